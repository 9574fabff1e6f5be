// ZQLayerLabels.hpp: the layer view's calls into its callout labels, name
// flags and tracking rects: showing the found-position and rollover labels
// again after a redraw, preparing and showing name flags during a drawing
// pass, removing them, having the tracking rects rebuilt, and the rollover
// the redraws compare with.
//
// The labels and the hit-testing replace this; until then every call does
// nothing and there is no rollover, so the layer draws and redraws without
// labels.
//
// Example:
//   labels.prepareLabelForPosition(point, route, xy, i, fill, stroke);  // per flag, while drawing
//   labels.redisplayAffectedPermaLabels();                              // at the end of the pass
#pragma once

#include <memory>

#include "platform/Color.hpp"
#include "platform/Geometry.hpp"
#include "platform/Object.hpp"

class ZQPosition;

class ZQLayerLabels {
 public:
  virtual ~ZQLayerLabels();

  /// Shows the found-position label at the position, which belongs to parent.
  virtual void displayLabelForFoundPosition(const std::shared_ptr<ZQPosition>& /*position*/,
                                            const std::shared_ptr<kh::Object>& /*parent*/) {}
  /// Removes the found-position label (its diamond unmarked, a fix's ending the fix).
  virtual void dismissFoundPositionLabel() {}
  /// Labels the historical copies of the AIS target whose history is shown.
  virtual void displayAISHistory() {}
  /// Shows the rollover's label again (its object moved).
  virtual void displayRolloverLabel() {}
  /// The position under the pointer and its owner (a path, the waypoint
  /// itself, a track or a vessel); null without a rollover.
  virtual const ZQPosition* rolloverPosition() const { return nullptr; }
  virtual const kh::Object* rolloverUltimateParentGraphic() const { return nullptr; }

  /// During a drawing pass: a name flag for the position at the view point on
  /// panel i, filled and outlined in the colours.
  virtual void prepareLabelForPosition(const std::shared_ptr<ZQPosition>& /*position*/,
                                       const std::shared_ptr<kh::Object>& /*parent*/,
                                       kh::Point /*viewPoint*/, int /*panelIndex*/,
                                       const kh::Color& /*fill*/, const kh::Color& /*stroke*/) {}
  /// At the end of a drawing pass: the flags prepared during it are shown.
  virtual void redisplayAffectedPermaLabels() {}
  /// Removes every name flag; the next pass prepares them again.
  virtual void purgePermaLabels() {}
  /// Removes the name flags of one object.
  virtual void dismissPermaLabelsForGraphic(const kh::Object* /*graphic*/) {}
  /// Has the tracking rects rebuilt (the window's cursor rects invalidated).
  virtual void invalidateCursorRects() {}
};
