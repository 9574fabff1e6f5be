// ZQLayerRedraw.cpp: sizes, redraws and the areas they mark.
#include "display/ZQLayerRedraw.hpp"

#include <algorithm>

#include "display/ZQLayerLabels.hpp"
#include "display/ZQRedrawSink.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/ZQBearing.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPassagePlan.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Log.hpp"
#include "platform/UserDefaults.hpp"

namespace {

// Turns a change to a chart object into rectangles for the sink. A redraw of one object marks its
// present caches, has ZQLayerCaches rebuild them and marks again; the first marking must come
// before the rebuild, which replaces the old shapes. The marking functions break an object down
// into bezier caches and pass these to markRectsToDrawForBeziers, which filters them. Label
// refreshes and the centring of the boat follow once the areas are marked. Resizing rebuilds
// without marking, and a visibility change marks without rebuilding.
ZQLayerLabels& noLabels() {
  // Lives until the program ends, so labels_ can point at it without owning it and is never null.
  static ZQLayerLabels labels;
  return labels;
}

// Sender types of the vessel wrapper.
constexpr int kSenderShip = 1;
constexpr int kSenderAircraft = 4;
constexpr int kSenderOwnBoat = 10;

}  // namespace

ZQLayerRedraw::ZQLayerRedraw(ZQLayerCaches& caches, const kh::UserDefaults& defaults,
                             ZQRedrawSink& sink)
    : caches_(caches), defaults_(defaults), sink_(&sink), labels_(&noLabels()) {}

// The labels are borrowed: they must stay alive until replaced or cleared with null.
void ZQLayerRedraw::setLabels(ZQLayerLabels* labels) {
  labels_ = labels ? labels : &noLabels();
}

// --- Sizes ----------------------------------------------------------------------------------

void ZQLayerRedraw::setGraphicSizes(float g, const ZQLayerContents& contents) {
  // The sizes go in before the rebuilds below, which read them: a marker radius of 4 at g = 1 is 2
  // at g = 2.
  caches_.setSizes(ZQGraphicSizes::forMagnification(defaults_, g));
  for (const auto& route : contents.routes) caches_.createBeziersForPath(route.get(), false);
  for (const auto& region : contents.regions) caches_.createBeziersForPath(region.get(), false);
  // The go-to route is reached through the boat's active plan, not through contents, so it needs
  // its own rebuild.
  const auto& boat = caches_.ourBoat();
  if (boat && boat->activePassagePlan())
    caches_.createBeziersForPath(boat->activePassagePlan()->rollingSingleLegRoute().get(), false);
  for (const auto& waypoint : contents.waypoints) caches_.createBeziersForPosition(waypoint.get());
  caches_.createBeziersForAISSender(boat.get(), false);
  for (const auto& target : contents.aisSenders)
    caches_.createBeziersForAISSender(target.get(), false);
  for (const auto& track : contents.archivedTracks)
    caches_.setLineWidthsAndDashPatternForTrack(track.get());
  labels_->purgePermaLabels();
}

// --- Visibility -----------------------------------------------------------------------------

void ZQLayerRedraw::visibilityChanged(const kh::Object* object) {
  // Objects of other classes get no area marked but still reach the steps below. A track is marked
  // whole and as archived, so the ring at its end is included.
  if (const auto* path = dynamic_cast<const ZQPath*>(object))
    markRectsToDrawForPath(path);
  else if (const auto* track = dynamic_cast<const ZQTrack*>(object))
    markRectsToDrawForTrack(track, false, true);
  // Reads the visibility as it is now, so the object must be switched before this is called.
  const auto* graphic = dynamic_cast<const ZQKHGraphic*>(object);
  if (graphic && !graphic->visible()) labels_->dismissPermaLabelsForGraphic(object);
  labels_->invalidateCursorRects();
}

// --- Redraws ----------------------------------------------------------------------------------

void ZQLayerRedraw::redrawGraphic(const std::shared_ptr<kh::Object>& graphic) {
  if (!graphic) return;
  if (auto position = std::dynamic_pointer_cast<ZQPosition>(graphic)) {
    markRectsToDrawForPosition(position.get());
    caches_.createBeziersForPosition(position.get());
    markRectsToDrawForPosition(position.get());
    // The found-position label wins: a position that is also under the pointer doesn't get its
    // rollover label refreshed.
    if (position == foundPosition_)
      labels_->displayLabelForFoundPosition(position, position);
    else if (position.get() == labels_->rolloverPosition())
      labels_->displayRolloverLabel();
  } else if (auto path = std::dynamic_pointer_cast<ZQPath>(graphic)) {
    markRectsToDrawForPath(path.get());
    caches_.createBeziersForPath(path.get(), false);
    markRectsToDrawForPath(path.get());
    if (graphic == foundParentGraphic_) {
      // The found point keeps its label while it is still in the path (an
      // edit elsewhere in the route must not move it to the first point).
      const auto& points = path->positions();
      // With no found position, or one that has left the path, the label falls back to the first
      // position; foundPosition_ isn't changed here.
      const bool stillThere =
          foundPosition_ && std::find(points.begin(), points.end(), foundPosition_) != points.end();
      labels_->displayLabelForFoundPosition(stillThere ? foundPosition_ : path->firstPosition(),
                                            path);
    } else if (graphic.get() == labels_->rolloverUltimateParentGraphic()) {
      labels_->displayRolloverLabel();
    }
  } else if (auto bearing = std::dynamic_pointer_cast<ZQBearing>(graphic)) {
    // A bearing has a single bezier, not a cache per panel, so it skips the chart check and is
    // tested for null and empty here.
    if (bearing->bezier() && !bearing->bezier()->isEmpty())
      sink_->setNeedsDisplayInRect(bearing->bezier()->paddedBounds());
    caches_.createBezierForBearing(bearing.get());
    if (bearing->bezier() && !bearing->bezier()->isEmpty())
      sink_->setNeedsDisplayInRect(bearing->bezier()->paddedBounds());
  } else {
    kh::log("Attempting to redraw graphic of unexpected class (" + graphic->className() + ")");
  }
}

void ZQLayerRedraw::redrawTrack(ZQTrack* track, bool last, bool archived) {
  // Marks the whole track even when last is true; the second marking then covers just the rebuilt
  // segment, as the others kept their shapes.
  markRectsToDrawForTrack(track, false, archived);
  caches_.createBeziersForTrack(track, last);
  markRectsToDrawForTrack(track, last, archived);
}

void ZQLayerRedraw::redrawAISSender(const std::shared_ptr<ZQKHAISSender>& vessel, bool last) {
  if (!vessel) return;
  markRectsToDrawForAISSender(vessel.get(), false);
  caches_.createBeziersForAISSender(vessel.get(), last);
  markRectsToDrawForAISSender(vessel.get(), last);
  // Compares object identity, not sender type. A boat shown by the found-position label gets that
  // label refreshed and isn't centred.
  if (std::static_pointer_cast<kh::Object>(vessel) == foundParentGraphic_)
    labels_->displayLabelForFoundPosition(vessel->position(), vessel);
  else if (vessel == caches_.ourBoat() && centreOurBoat_)
    centreOurBoat_(*vessel);
}

void ZQLayerRedraw::redrawAISHistory() {
  for (const auto& rep : aisHistoryReps_) redrawAISSender(rep, true);
}

// --- Marking ----------------------------------------------------------------------------------

void ZQLayerRedraw::markRectsToDrawForBeziers(const ZQLayerCaches::Cache& beziers) const {
  // Drops the whole cache on a mismatch: two entries built for two panels mark nothing once a
  // one-panel chart is open.
  if (!caches_.fitsChart(beziers)) return;
  for (const auto& path : beziers)
    if (path && !path->isEmpty()) sink_->setNeedsDisplayInRect(path->paddedBounds());
}

void ZQLayerRedraw::markRectsToDrawForPosition(const ZQPosition* position) const {
  if (position == nullptr) return;
  markRectsToDrawForBeziers(position->beziersHR());
  markRectsToDrawForBeziers(position->rangeCircleBeziersHR());
}

void ZQLayerRedraw::markRectsToDrawForPath(const ZQPath* path) const {
  if (path == nullptr) return;
  markRectsToDrawForBeziers(path->bezierMarkerChainsHR());
  markRectsToDrawForBeziers(path->rangeCircleBeziersHR());
}

void ZQLayerRedraw::markRectsToDrawForTrack(const ZQTrack* track, bool last, bool archived) const {
  if (track == nullptr) return;
  if (last) {
    if (const auto segment = track->lastSegment())
      markRectsToDrawForBeziers(segment->bezierLinesHR());
  } else {
    for (const auto& segment : track->segments())
      markRectsToDrawForBeziers(segment->bezierLinesHR());
    markRectsToDrawForBeziers(track->bezierGapsHR());
  }
  if (!archived) return;
  // The ring that ends an archived track, with its line's width.
  const auto end = track->lastPosition();
  if (!end) return;
  const ZQGraphicSizes& s = caches_.sizes();
  // Half the square's side: a crosshair of 8 and a marker width of 1 give 9, so an 18 by 18 square
  // centred on the point.
  const float half = s.sizeOfTrackCrosshair + s.widthOfMarkers;
  for (const ZQScreenPoint& point : end->screenPoints()) {
    const kh::Point c = point.xyPointHR();
    sink_->setNeedsDisplayInRect(kh::Rect{{c.x - half, c.y - half}, {2 * half, 2 * half}});
  }
}

void ZQLayerRedraw::markRectsToDrawForAISSender(const ZQKHAISSender* vessel, bool last) const {
  if (vessel == nullptr) return;
  const int type = vessel->senderType();
  // Other sender types have just their position marked, below. The own boat's current leg is left
  // out even if it has one, while its projected leg is marked.
  if (type == kSenderShip || type == kSenderAircraft || type == kSenderOwnBoat) {
    markRectsToDrawForTrack(vessel->track().get(), last, false);
    if (type != kSenderOwnBoat && vessel->currentLeg())
      markRectsToDrawForBeziers(vessel->currentLeg()->beziersHR());
    if (vessel->projectedLeg()) markRectsToDrawForBeziers(vessel->projectedLeg()->beziersHR());
  }
  markRectsToDrawForPosition(vessel->position().get());
}
