/*
 * Passes the planning layer's requests on to the chart view, and its questions about found labels
 * to the layer view. It keeps no state beyond the two pointers and owns neither object, so both
 * must outlive it.
 */
#include "shell/ZQPlanningChartViewLink.hpp"

#include "display/ZQChartView.hpp"
#include "display/ZQLayerView.hpp"
#include "display/ZQLayerViewInterface.hpp"

namespace {
/// How near the pointer may come to the visible area's edge before it
/// scrolls: chart pixels on each side of it.
constexpr float kAutoscrollMargin = 16.0f;
}  // namespace

ZQPlanningChartViewLink::ZQPlanningChartViewLink(ZQChartView& view, ZQLayerView* layerView)
    : view_(view), layerView_(layerView) {}

std::optional<kh::Point> ZQPlanningChartViewLink::pointerLocation() const {
  return view_.pointerWhileButtonDown();
}

void ZQPlanningChartViewLink::autoscroll(kh::Point point) {
  // Asks for a square centred on the point: (100, 50) gives the origin (84, 34) and a size of 32
  // by 32.
  view_.scrollRectToVisible({{point.x - kAutoscrollMargin, point.y - kAutoscrollMargin},
                             {2 * kAutoscrollMargin, 2 * kAutoscrollMargin}});
}

int ZQPlanningChartViewLink::chartMouseAction() const {
  return view_.chartMouseAction();
}

void ZQPlanningChartViewLink::endPointDrag() {
  // Without a point drag under way there is nothing to end, and another mouse action must not be
  // reset by this call.
  if (view_.chartMouseAction() != kZQMouseActionPointDrag) return;
  view_.setChartMouseAction(kZQMouseActionNone);
  view_.layerView().stopEschewingTrackingRects();
}

void ZQPlanningChartViewLink::invalidateCursorRects() {
  view_.invalidateLayerViewCursorRects();
}

std::shared_ptr<ZQPosition> ZQPlanningChartViewLink::foundPosition() const {
  return layerView_ ? layerView_->foundPosition() : nullptr;
}

std::shared_ptr<kh::Object> ZQPlanningChartViewLink::foundParentGraphic() const {
  return layerView_ ? layerView_->foundParentGraphic() : nullptr;
}

std::optional<kh::Point> ZQPlanningChartViewLink::visibleCentre() const {
  const kh::Rect visible = view_.visibleRect();
  // An empty visible area has no useful centre, so the caller gets nullopt and not a point on its
  // edge.
  if (visible.size.width <= 0 || visible.size.height <= 0) return std::nullopt;
  return kh::Point{visible.midX(), visible.midY()};
}
