// ZQLiveTrackSurroundings.cpp: the track and log book's neighbours in the
// program. See ZQLiveTrackSurroundings.hpp.
#include "shell/ZQLiveTrackSurroundings.hpp"

#include "display/ZQChartSelector.hpp"
#include "display/ZQLayerInteraction.hpp"
#include "display/ZQLayerView.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQTrack.hpp"
#include "shell/ZQInterfaceController.hpp"

// All three pointers are borrowed and must outlive their use here. Each method tests just the one
// it needs, so any of them may be null without disabling the others.
void ZQLiveTrackSurroundings::attach(ZQInterfaceController* controller, ZQChartSelector* selector,
                                     ZQPlanningLayerInterface* planning) {
  controller_ = controller;
  selector_ = selector;
  planning_ = planning;
}

void ZQLiveTrackSurroundings::redrawTrack(const std::shared_ptr<ZQTrack>& track,
                                          bool lastSegmentOnly, bool archived) {
  // A null track is skipped; otherwise the caller's shared_ptr keeps the track alive while the raw
  // pointer is in use.
  if (track) layerView_.redrawTrack(track.get(), lastSegmentOnly, archived);
}

void ZQLiveTrackSurroundings::dismissTransientLabel() {
  layerView_.dismissTransientLabel();
}

void ZQLiveTrackSurroundings::dismissFoundPositionLabel() {
  layerView_.dismissFoundPositionLabel();
}

void ZQLiveTrackSurroundings::invalidateCursorRects() {
  layerView_.interaction().invalidateCursorRects();
}

void ZQLiveTrackSurroundings::arrangeRelatedChartsForPosition(
    const std::shared_ptr<ZQPosition>& position) {
  if (selector_) selector_->arrangeRelatedChartsForPosition(position);
}

int ZQLiveTrackSurroundings::navigationPanelTab() const {
  // -1 stands for no tab while no controller is attached.
  return controller_ ? controller_->navPanelTab() : -1;
}

void ZQLiveTrackSurroundings::showNavigationPanelTab(int tab) {
  if (controller_) controller_->setNavPanelTab(tab);
}

kh::UndoManager* ZQLiveTrackSurroundings::undoManager() {
  // Points at the controller's own undo manager: callers must test for null and must not delete
  // it.
  return controller_ ? &controller_->windowWillReturnUndoManager() : nullptr;
}

bool ZQLiveTrackSurroundings::chartHasTidalData() const {
  // Asks the shared chart rather than an attached object, so the answer doesn't depend on
  // attach(); with no chart it is false.
  const std::shared_ptr<ZQChart>& chart = ZQChart::sharedChart();
  return chart && chart->tidalData();
}

void ZQLiveTrackSurroundings::readTidalData() {
  // Without a planning layer the request is dropped, not kept for later.
  if (planning_) planning_->readTidalData();
}
