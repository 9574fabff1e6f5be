// ZQLabelPlacement.cpp: the four rules, in order.
#include "display/ZQLabelPlacement.hpp"

#include <cmath>

kh::Rect ZQLabelPlacement::frame(int* quadrant) const {
  const double g = std::isfinite(magnification) && magnification > 0 ? magnification : 1.0;
  const float m = 2 * radiusOfMarkers + 3 * widthOfMarkers;  // a marker's size
  const float w = float(labelSize.width / g) + m;
  const float h = float(labelSize.height / g) + m;
  float x = focusPoint.x - m / 2;
  float y = focusPoint.y - m / 2;
  int q = 0;
  if (smallChartOrigin && x + w > smallChartOrigin->x && y + h > smallChartOrigin->y) {
    x -= w - m;  // it would reach into the overview's corner: below left
    y -= h - m;
    q = 2;
  } else if (relatedChartsOrigin && relatedChartsOrigin->x + w > x &&
             x + w > relatedChartsOrigin->x &&
             relatedChartsOrigin->y + float(relatedChartsHeight / g) > y) {
    x -= w - m;  // the related charts' left edge lies within the label's width
    q = 3;
  } else if (x + w > visibleRect.maxX()) {
    x -= w - m;
    q = 3;
  } else if (y + h > visibleRect.maxY()) {
    y -= h - m;
    q = 1;
  }
  if (quadrant) *quadrant = q;
  return kh::Rect{{x, y}, {w, h}};
}
