// ZQSimpleLabelPlacer.cpp: above right, else left and/or below.
#include "display/ZQSimpleLabelPlacer.hpp"

#include "platform/qt/QtScrollView.hpp"

std::optional<kh::Rect> ZQSimpleLabelPlacer::frameForLabelOfSize(kh::Size size, kh::Point focus,
                                                                 int* quadrant) {
  const double mag = view_.magnification();
  const float m = markerSize_;
  const float w = float(size.width / mag) + m;
  const float h = float(size.height / mag) + m;
  float x = focus.x - m / 2;
  float y = focus.y - m / 2;
  const kh::Rect visible = view_.visibleRect();
  const bool left = x + w > visible.maxX();
  const bool below = y + h > visible.maxY();
  // Moving by all but the marker's side puts the opposite edge on the marker: with focus x 50,
  // marker 8 and w 58, x goes from 46 to -4 and the right edge from 104 to 54.
  if (left) x -= w - m;
  if (below) y -= h - m;
  // Quadrants run clockwise: 0 above right, 1 below right, 2 below left, 3 above left.
  const int q = left ? (below ? 2 : 3) : (below ? 1 : 0);
  if (quadrant) *quadrant = q;
  return kh::Rect{{x, y}, {w, h}};
}
