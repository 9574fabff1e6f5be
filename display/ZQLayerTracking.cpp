// ZQLayerTracking.cpp: making the rects, the rollover, withholding and the
// scroll settle.
#include "display/ZQLayerTracking.hpp"

#include "charts/model/ZQARCSPanel.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQGraphicSizes.hpp"
#include "display/ZQLayerContext.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPassagePlan.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UserDefaults.hpp"

namespace {

// Turns plotted points into registered tracking rects, and the entry and exit events of those
// rects into one current rollover record. A rebuild clears the old rects, tests the rollover
// against the pointer, then walks the plotted objects group by group, and every candidate ends in
// addRect. That method fills records_ and byTag_ together, because events find their record by
// tag. A scroll withholds the rects through a flag until a timer, pushed back by each further
// step, lets them return. The rollover has its own shared pointer, so it can outlive the list it
// came from.
constexpr double kScrollSettleSeconds = 0.2;  // the rects come back this long after a scroll

// The drags that started on the rollover keep it when the pointer leaves its rect.
bool dragKeepsRollover(int action) {
  return action == kZQMouseActionPointDrag || action == kZQMouseActionBearingFromPosition ||
         action == kZQMouseActionBearingAddingPoint || action == kZQMouseActionRangeCircle;
}

}  // namespace

ZQLayerTracking::Labels::~Labels() = default;

ZQLayerTracking::ZQLayerTracking(ZQLayerContext& context, Labels& labels)
    : context_(context), labels_(labels) {
  context_.chartView().setLayerViewCursorClient(this);
}

ZQLayerTracking::~ZQLayerTracking() {
  // The timer's callback holds this object's address, so it must be stopped before the object
  // goes.
  if (scrollTimer_) scrollTimer_->invalidate();
  if (!context_.chartViewAlive()) return;  // its rects went with it
  clearTrackingRects();
  context_.chartView().setLayerViewCursorClient(nullptr);
}

// --- Rebuilding ------------------------------------------------------------------------------

void ZQLayerTracking::resetCursorRects(kh::QtTrackingRects&) {
  // A kept rollover loses its registered rect here but stays a valid record through rollover_.
  clearTrackingRects();
  // Done before the early return, so the rollover is tested even while rects are withheld, and
  // before the making, so a newly added position's record isn't dropped at once.
  dropRolloverNotUnderPointer();
  if (eschewTrackingRects_) return;
  makeTrackingRects();
  // Reached only after a real rebuild: a position added while rects are withheld stays marked
  // until they return.
  newlyAddedPosition_ = nullptr;
}

void ZQLayerTracking::clearTrackingRects() {
  kh::QtTrackingRects& rects = context_.chartView().trackingRects();
  for (const auto& record : records_) rects.removeTrackingRect(record->tag());
  records_.clear();
  byTag_.clear();
}

kh::Rect ZQLayerTracking::rectCentredOnTrackingPoint(kh::Point p) const {
  const float s = context_.sizes().sizeOfTrackingRects;
  // With a half side of 5, the point (120, 200) gives a square from (115, 195) to (125, 205).
  return kh::Rect{{p.x - s, p.y - s}, {2 * s, 2 * s}};
}

void ZQLayerTracking::addRect(const std::shared_ptr<kh::Object>& owner,
                              const std::shared_ptr<ZQPosition>& position, bool isMidpoint,
                              int index, bool assumeInside, std::size_t j, kh::Point p) {
  // The test is on the point, not its square, so a rect near the edge may reach beyond the visible
  // part.
  if (!visible_.contains(p)) return;
  const auto& panel = context_.chart()->panels()[j];
  if (!panel || !panel->panelBorderHR() || !panel->panelBorderHR()->containsPoint(p)) return;
  auto record = ZQTrackingRect::trackingRectAtPoint(p, context_.chartView().trackingRects(), this,
                                                    rectCentredOnTrackingPoint(p), assumeInside,
                                                    owner, position, isMidpoint, index, int(j));
  // A new position on several panels sets this once per panel, and the last one registered stays
  // the rollover.
  if (assumeInside) rollover_ = record;  // the newly added position, under the pointer
  byTag_[record->tag()] = record;
  records_.push_back(std::move(record));
}

void ZQLayerTracking::addPositionRects(const std::shared_ptr<kh::Object>& owner,
                                       const std::shared_ptr<ZQPosition>& position, int index,
                                       bool assumeInside) {
  const std::size_t n = context_.chart()->panels().size();
  const auto& points = position->screenPoints();
  for (std::size_t j = 0; j < n && j < points.size(); ++j)
    addRect(owner, position, false, index, assumeInside, j, points[j].xyPointHR());
}

void ZQLayerTracking::addPathRects(const std::shared_ptr<ZQPath>& path) {
  if (!path || !path->visible()) return;
  const auto& points = path->positions();
  const bool rectangular = path->rectangular();
  const std::size_t n = context_.chart()->panels().size();
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Corners 1 and 3 get no rect, and the corners kept carry their own index, 0 or 2.
    if (rectangular && i != 0 && i != 2) continue;  // the two corners that can be dragged
    const std::shared_ptr<ZQPosition>& position = points[i];
    // The first point stands in as its own predecessor, so the chart test below then looks at that
    // point alone.
    const std::shared_ptr<ZQPosition>& previous = points[i == 0 ? 0 : i - 1];
    if (!position || !previous) continue;
    // One end on the chart is enough, because the leg's midpoint may still lie inside a panel.
    // With points 0 and 1 off the chart and 2 on it, only i = 2 goes on.
    if (!position->onChart() && !previous->onChart()) continue;
    const bool isNew = position == newlyAddedPosition_;
    const auto& here = position->screenPoints();
    const auto& there = previous->screenPoints();
    // Panel by panel: the vertex rect, then the midpoint rect of the leg ending here.
    for (std::size_t j = 0; j < n && j < here.size(); ++j) {
      const kh::Point p = here[j].xyPointHR();
      addRect(path, position, false, int(i), isNew, j, p);
      if (rectangular || i == 0 || j >= there.size()) continue;
      const kh::Point q = there[j].xyPointHR();
      // The midpoint carries the index of the point that ends the leg: from (60, 100) to (140,
      // 100), it lies at (100, 100) with index 1.
      addRect(path, position, true, int(i), false, j, {(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f});
    }
  }
}

void ZQLayerTracking::addTrackRects(const std::shared_ptr<kh::Object>& owner) {
  const auto* track = dynamic_cast<const ZQTrack*>(owner.get());
  // The cast also gives null for a null owner, so callers may pass an empty track.
  if (!track || !track->onChart() || !track->visible()) return;
  for (const auto& segment : track->segments()) {
    if (!segment || !segment->onChart()) continue;
    const auto& points = segment->positions();
    for (std::size_t i = 0; i < points.size(); ++i)
      if (points[i] && points[i]->onChart()) addPositionRects(owner, points[i], int(i), false);
  }
}

void ZQLayerTracking::makeTrackingRects() {
  // The helpers below use chart() without a test of their own and rely on this one.
  if (!context_.chart()) return;  // no chart, nothing to point at
  visible_ = context_.chartView().visibleRect();
  const ZQLayerContents contents = context_.contents();
  const std::shared_ptr<ZQKHAISSender> boat = context_.ourBoat();

  if (context_.planningLayerVisible()) {
    for (const auto& route : contents.routes) addPathRects(route);
    for (const auto& region : contents.regions) addPathRects(region);
    const auto plan = boat ? boat->activePassagePlan() : nullptr;
    if (plan && plan->rollingSingleLegRoute() && plan->activeLegIsAdHoc())
      addPathRects(plan->rollingSingleLegRoute());
    // The index counts empty entries too, so it stays the place in contents.waypoints.
    for (std::size_t i = 0; i < contents.waypoints.size(); ++i) {
      const auto& waypoint = contents.waypoints[i];
      if (waypoint) addPositionRects(waypoint, waypoint, int(i), waypoint == newlyAddedPosition_);
    }
  }
  // Artificial time takes away the AIS targets only; the own boat below depends on the live layer
  // alone.
  if (context_.aisLayerVisible() && !context_.artificialTimeOn()) {
    for (std::size_t i = 0; i < contents.aisSenders.size(); ++i) {
      const auto& target = contents.aisSenders[i];
      const auto position = target ? target->position() : nullptr;
      if (position && position->onChart()) addPositionRects(target, position, int(i), false);
    }
  }
  const bool live = context_.liveLayerVisible();
  if (live && boat) {
    const auto position = boat->position();
    if (position && position->onChart()) addPositionRects(boat, position, 0, false);
  }
  if (context_.chartMouseAction() == kZQMouseActionReadOut) {
    if (live && boat && boat->track()) addTrackRects(boat->track());
    if (context_.archiveLayerVisible())
      for (const auto& track : contents.archivedTracks) addTrackRects(track);
  }
}

// --- Entering and leaving ----------------------------------------------------------------------

void ZQLayerTracking::mouseEntered(const kh::QtTrackingRects::Event& event) {
  // The first rect entered wins: where two overlap, the second entry is ignored while a rollover
  // stands.
  if (!context_.applicationIsActive() || rollover_) return;
  const auto it = byTag_.find(event.tag);
  if (it == byTag_.end()) return;
  rollover_ = it->second;
  if (rollover_->ultimateParentGraphic().get() != labels_.foundParentGraphic())
    labels_.displayRolloverLabel();
}

void ZQLayerTracking::mouseExited(const kh::QtTrackingRects::Event&) {
  // The event's tag isn't looked at, since a kept rollover may carry the tag of a rect that a
  // rebuild has replaced.
  if (!context_.applicationIsActive() || !rollover_ || menuShowing_) return;
  if (dragKeepsRollover(context_.chartMouseAction())) return;
  labels_.dismissTransientLabel();
  rollover_ = nullptr;  // in case the labels left it
}

void ZQLayerTracking::dropRolloverNotUnderPointer() {
  if (!rollover_) return;
  const int action = context_.chartMouseAction();
  // Broader than dragKeepsRollover: every action but these two keeps the rollover here, even hand
  // scrolling, which loses it on an exit.
  if (action != kZQMouseActionNone && action != kZQMouseActionReadOut) return;
  const auto pointer = context_.pointer();
  // With no pointer position known, the rollover ends as well.
  if (pointer && rollover_->trackingRect().contains(*pointer)) return;
  labels_.dismissTransientLabel();
  rollover_ = nullptr;
}

// --- Withholding and scrolling
// --------------------------------------------------------------------

void ZQLayerTracking::startEschewingTrackingRects() {
  // The flag is set before the view is asked for new rects, because resetCursorRects reads it.
  eschewTrackingRects_ = true;
  context_.chartView().invalidateLayerViewCursorRects();
}

void ZQLayerTracking::stopEschewingTrackingRects() {
  eschewTrackingRects_ = false;
  context_.chartView().invalidateLayerViewCursorRects();
}

void ZQLayerTracking::didScroll() {
  if (scrollTimer_) {
    // The rects are already withheld, so only the deadline moves: steps at 0 and 0.15 s bring the
    // rects back at 0.35 s.
    scrollTimer_->setFireDate(kh::RunLoop::main().now().addingSeconds(kScrollSettleSeconds));
  } else {
    startEschewingTrackingRects();
    scrollTimer_ = kh::RunLoop::main().scheduleTimer(
        kScrollSettleSeconds, false, [this](kh::Timer&) { scrollingReallyStopped(); });
  }
  // Needed at every step, because withheld rects send no exit event to end the rollover.
  dropRolloverNotUnderPointer();
  labels_.recycleOffscreenPermaLabels();
}

void ZQLayerTracking::scrollingReallyStopped() {
  if (scrollTimer_) scrollTimer_->invalidate();
  // A null timer means no scroll is settling; the next didScroll then withholds the rects afresh.
  scrollTimer_ = nullptr;
  stopEschewingTrackingRects();
}

kh::Point ZQLayerTracking::scrollToCentreAISSender(const ZQKHAISSender& vessel) {
  // A running mouse action forces 0 whatever the preference says, so the active panel can't change
  // in the middle of a drag.
  const int behaviour = context_.chartMouseAction() != kZQMouseActionNone
                            ? 0
                            : (context_.defaults().boolForKey("scrollChartWithPosition") ? 1 : 0);
  ZQChartView& view = context_.chartView();
  const kh::Point p = view.scrollToPosition(vessel.position().get(), behaviour);
  const auto& chart = context_.chart();
  if (behaviour == 1 && chart) {
    const int panel = chart->panelForXYHighRes(p);
    if (panel != chart->activePanelIndex()) chart->switchToPanelIndex(panel);
  }
  return p;
}
