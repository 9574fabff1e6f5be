// ZQPlanningChartViewLink.hpp: the chart view and its layer view as the
// planning layer sees them during edits: the pointer of a drag, autoscrolling,
// the chart-wide mouse action, the end of a drag the planning layer ended
// itself, the cursor rects, and the labels an edit dismisses.
//
// The found-position label and the name flags are the layer view's labels;
// until they exist there is none to dismiss.
//
// Example (shell/main.cpp):
//   ZQPlanningChartViewLink chartLink(*chartView, &layerViewOverTheChart);
//   planningConnections.chartView = &chartLink;
//   planningConnections.labels = &chartLink;
#pragma once

#include "shell/ZQPlanningWindows.hpp"

class ZQChartView;
class ZQLayerView;

class ZQPlanningChartViewLink final : public kh::PlanningChartView, public kh::PlanningLabels {
 public:
  /// The layer view may be null (the chart view's default layer).
  ZQPlanningChartViewLink(ZQChartView& view, ZQLayerView* layerView);

  std::optional<kh::Point> pointerLocation() const override;
  void autoscroll(kh::Point point) override;
  int chartMouseAction() const override;
  void endPointDrag() override;
  void invalidateCursorRects() override;
  std::optional<kh::Point> visibleCentre() const override;

  std::shared_ptr<ZQPosition> foundPosition() const override;
  std::shared_ptr<kh::Object> foundParentGraphic() const override;

 private:
  ZQChartView& view_;
  ZQLayerView* layerView_;
};
