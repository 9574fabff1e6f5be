// ZQLayerRedraw.hpp: how the rest of the program tells the layer view that
// something changed. A redraw marks the area of an object's old caches,
// rebuilds them, then marks the area of the new ones, so both the old and the
// new shapes are drawn again and nothing else; setGraphicSizes recomputes
// the sizes for a magnification and rebuilds every cache that depends on
// them, marking nothing (the caller redisplays the whole view).
//
// Areas are the caches' padded bounds (bounds grown by 5 view units),
// handed to a sink. A cache built for another chart (its length is not the
// open chart's panel count) marks nothing until it is rebuilt.
//
// Plain C++: the labels and tracking rects are reached through
// ZQLayerLabels, the scroll that follows the own boat through a callback.
//
// Example:
//   ZQLayerRedraw redraw(caches, defaults, sink);
//   redraw.redrawGraphic(waypoint);                 // marks old and new marker areas
//   redraw.redrawAISSender(ourBoat, true);          // only the growing segment is rebuilt
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "display/ZQLayerCaches.hpp"
#include "display/ZQLayerContents.hpp"
#include "platform/Object.hpp"

namespace kh {
class UserDefaults;
}
class ZQLayerLabels;
class ZQRedrawSink;

class ZQLayerRedraw {
 public:
  ZQLayerRedraw(ZQLayerCaches& caches, const kh::UserDefaults& defaults, ZQRedrawSink& sink);

  ZQLayerCaches& caches() const { return caches_; }
  /// Where the areas are marked from now on.
  void setSink(ZQRedrawSink& sink) { sink_ = &sink; }
  /// Null: labels that do nothing.
  void setLabels(ZQLayerLabels* labels);
  ZQLayerLabels& labels() const { return *labels_; }
  /// Called after the own boat was redrawn, unless the found-position label
  /// shows it: the view follows the boat (scrollToCentreAISSender).
  void setOurBoatCentring(std::function<void(ZQKHAISSender&)> centre) {
    centreOurBoat_ = std::move(centre);
  }

  // --- The fields the redraws read ------------------------------------------------------
  const std::shared_ptr<ZQPosition>& foundPosition() const { return foundPosition_; }
  void setFoundPosition(std::shared_ptr<ZQPosition> value) { foundPosition_ = std::move(value); }
  const std::shared_ptr<kh::Object>& foundParentGraphic() const { return foundParentGraphic_; }
  void setFoundParentGraphic(std::shared_ptr<kh::Object> value) {
    foundParentGraphic_ = std::move(value);
  }
  /// The historical copies of the target whose sightings are shown; empty
  /// while no history is shown.
  const std::vector<std::shared_ptr<ZQKHAISSender>>& aisHistoryReps() const {
    return aisHistoryReps_;
  }
  void setAisHistoryReps(std::vector<std::shared_ptr<ZQKHAISSender>> reps) {
    aisHistoryReps_ = std::move(reps);
  }

  // --- Operations -------------------------------------------------------------------------
  /// The sizes for magnification g, then every size-dependent cache rebuilt:
  /// routes, regions, the active plan's go-to route, waypoints, the own
  /// boat, the AIS targets; archived tracks only get their widths and dashes.
  /// Every name flag is removed. Marks nothing.
  void setGraphicSizes(float g, const ZQLayerContents& contents);
  /// "VisibilityChanged": marks a path's or a track's area, removes the name
  /// flags of an object now hidden and has the tracking rects rebuilt.
  void visibilityChanged(const kh::Object* object);
  /// A position, path or bearing changed. Anything else is logged and left.
  void redrawGraphic(const std::shared_ptr<kh::Object>& graphic);
  void redrawTrack(ZQTrack* track, bool lastSegmentOnly, bool archived);
  void redrawAISSender(const std::shared_ptr<ZQKHAISSender>& vessel, bool lastSegmentOnly);
  /// Each historical copy, last segment only.
  void redrawAISHistory();

  void markRectsToDrawForBeziers(const ZQLayerCaches::Cache& beziers) const;
  void markRectsToDrawForPosition(const ZQPosition* position) const;
  void markRectsToDrawForPath(const ZQPath* path) const;
  void markRectsToDrawForTrack(const ZQTrack* track, bool lastSegmentOnly, bool archived) const;
  void markRectsToDrawForAISSender(const ZQKHAISSender* vessel, bool lastSegmentOnly) const;

 private:
  ZQLayerCaches& caches_;
  const kh::UserDefaults& defaults_;
  ZQRedrawSink* sink_;
  ZQLayerLabels* labels_;
  std::function<void(ZQKHAISSender&)> centreOurBoat_;
  std::shared_ptr<ZQPosition> foundPosition_;
  std::shared_ptr<kh::Object> foundParentGraphic_;
  std::vector<std::shared_ptr<ZQKHAISSender>> aisHistoryReps_;
};
