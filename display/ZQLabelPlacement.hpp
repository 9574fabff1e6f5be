// ZQLabelPlacement.hpp: where a callout label goes round its point. The
// label's corner touches the marker's edge: above and to the right of the
// point (quadrant 0) unless it would reach into the corner of the small-chart
// window (then below left, 2), near the related-charts window (above left,
// 3), past the visible rect's right edge (above left, 3) or past its top
// (below right, 1); the first rule that applies wins. A window that is
// missing or hidden imposes nothing.
//
// Sizes: the label's own size in screen points, the marker size in view
// units (high-resolution chart pixels); the frame is in view units, y up.
//
// Example:
//   ZQLabelPlacement place{.labelSize = {100, 40}, .focusPoint = p, .magnification = 2,
//                          .radiusOfMarkers = r, .widthOfMarkers = w, .visibleRect = visible};
//   int quadrant = 0;
//   kh::Rect frame = place.frame(&quadrant);
#pragma once

#include <optional>

#include "platform/Geometry.hpp"

struct ZQLabelPlacement {
  kh::Size labelSize;    // screen points
  kh::Point focusPoint;  // view units
  double magnification = 1;
  float radiusOfMarkers = 0;  // view units
  float widthOfMarkers = 0;   // view units
  kh::Rect visibleRect;
  /// The lower-left corner of the small-chart window, in view units; none
  /// when the window is missing or hidden.
  std::optional<kh::Point> smallChartOrigin;
  /// The lower-left corner of the related-charts window and its height in
  /// screen points; no rule when the corner is none.
  std::optional<kh::Point> relatedChartsOrigin;
  float relatedChartsHeight = 0;

  /// The frame, and the quadrant through the pointer when one is given.
  kh::Rect frame(int* quadrant) const;
};
