// ZQLabelViewDelegate.hpp: how a callout label asks where to go. The label
// gives its size in its own units (screen points) and the point it points
// at in its superview's coordinates (the chart view's); the delegate answers
// the label's frame in the superview's coordinates and the quadrant, the side
// of the point the label lies on:
//   0 above and to the right, 1 below right, 2 below left, 3 above left.
// The frame must leave the label's corner on that side, with room for the
// highlight square, at the focus point. The layer view places its labels;
// ZQSimpleLabelPlacer is a plain placer for other uses.
#pragma once

#include <optional>

#include "platform/Geometry.hpp"

class ZQLabelViewDelegate {
 public:
  virtual ~ZQLabelViewDelegate();
  /// The frame and the quadrant (written through the pointer), or nullopt
  /// when this delegate does not place labels (the label then stays hidden
  /// and never moves).
  virtual std::optional<kh::Rect> frameForLabelOfSize(kh::Size size, kh::Point focusPoint,
                                                      int* quadrant);
};
