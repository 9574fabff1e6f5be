// ZQSimpleLabelPlacer.hpp: a plain placer of callout labels: the label goes
// above and to the right of its point, with its highlight square on a marker
// of the given size there, and to the left or below when that would leave the
// chart view's visible rect. Sizes asked in screen points become chart-view
// units by the view's magnification. The layer view places its own labels;
// this one serves the default layer view's read-out and the demo.
//
// Example:
//   ZQSimpleLabelPlacer placer(chartView, 8.0f);
//   label->setDelegate(&placer);
#pragma once

#include "display/ZQLabelViewDelegate.hpp"

namespace kh {
class QtScrollView;
}

class ZQSimpleLabelPlacer : public ZQLabelViewDelegate {
 public:
  /// markerSize: the side of the mark the label's corner sits on, in chart-view units.
  explicit ZQSimpleLabelPlacer(const kh::QtScrollView& view, float markerSize = 0.0f)
      : view_(view), markerSize_(markerSize) {}

  std::optional<kh::Rect> frameForLabelOfSize(kh::Size size, kh::Point focusPoint,
                                              int* quadrant) override;

 private:
  const kh::QtScrollView& view_;
  float markerSize_;
};
