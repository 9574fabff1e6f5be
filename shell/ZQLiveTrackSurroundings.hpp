// ZQLiveTrackSurroundings.hpp: what the own boat's track and log book
// (live/ZQLiveTrackAndLog.hpp) asks of the program: the layer view's track
// redraws, labels and cursor rects, the chart selector's related charts, the
// main window controller's navigation-panel tabs and undo manager, and the
// planning layer's tidal data. shell/main.cpp makes it before the controllers
// exist and attaches them later; until then the defaults answer.
//
// Example:
//   ZQLiveTrackSurroundings trackSurroundings(layerView);
//   ...
//   trackSurroundings.attach(&interfaceController, &chartSelector, &planning);
#pragma once

#include "live/ZQLiveTrackAndLog.hpp"

class ZQChartSelector;
class ZQInterfaceController;
class ZQLayerView;
class ZQPlanningLayerInterface;

class ZQLiveTrackSurroundings final : public ZQTrackAndLogSurroundings {
 public:
  explicit ZQLiveTrackSurroundings(ZQLayerView& layerView) : layerView_(layerView) {}
  void attach(ZQInterfaceController* controller, ZQChartSelector* selector,
              ZQPlanningLayerInterface* planning);

  void redrawTrack(const std::shared_ptr<ZQTrack>& track, bool lastSegmentOnly,
                   bool archived) override;
  void dismissTransientLabel() override;
  void dismissFoundPositionLabel() override;
  void invalidateCursorRects() override;
  void arrangeRelatedChartsForPosition(const std::shared_ptr<ZQPosition>& position) override;
  int navigationPanelTab() const override;
  void showNavigationPanelTab(int tab) override;
  kh::UndoManager* undoManager() override;
  bool chartHasTidalData() const override;
  void readTidalData() override;

 private:
  ZQLayerView& layerView_;
  ZQInterfaceController* controller_ = nullptr;
  ZQChartSelector* selector_ = nullptr;
  ZQPlanningLayerInterface* planning_ = nullptr;
};
