/*
 * Passes the planning layer's requests on to the main window controller and the navigation panel.
 * Both are plain pointers that may be null, before connect or after disconnect, so each method
 * checks first and falls back to an empty string, null, -1, false or doing nothing.
 */
#include "shell/ZQPlanningMainWindowLink.hpp"

#include "shell/ZQInterfaceController.hpp"
#include "shell/ZQInterfaceWindows.hpp"

ZQPlanningMainWindowLink::ZQPlanningMainWindowLink(ZQInterfaceController& controller,
                                                   Windows windows)
    : controller_(&controller), w_(std::move(windows)) {}

void ZQPlanningMainWindowLink::connect(ZQInterfaceController& controller, Windows windows) {
  controller_ = &controller;
  w_ = std::move(windows);
}

std::string ZQPlanningMainWindowLink::passageDataFolder() {
  return controller_ ? controller_->passageDataFolder() : std::string();
}

void ZQPlanningMainWindowLink::checkForMissingFiles() {
  if (controller_) controller_->checkForMissingFiles();
}

kh::UndoManager* ZQPlanningMainWindowLink::undoManager() {
  return controller_ ? &controller_->windowWillReturnUndoManager() : nullptr;
}

void ZQPlanningMainWindowLink::showNavPanelTab(int tab) {
  if (!controller_) return;
  // Needs both conditions: with the right tab chosen but the panel hidden, it goes on to bring the
  // panel up.
  if (navPanelVisible() && controller_->navPanelTab() == tab) return;
  controller_->setNavPanelTab(tab);
  if (w_.navPanel && !w_.navPanel->isVisible()) w_.navPanel->orderFront();
}

int ZQPlanningMainWindowLink::navPanelTab() const {
  return controller_ ? controller_->navPanelTab() : -1;
}

bool ZQPlanningMainWindowLink::navPanelVisible() const {
  return w_.navPanel && w_.navPanel->isVisible();
}

void ZQPlanningMainWindowLink::turnOnMode(int mode) {
  if (controller_) controller_->turnOnMode(mode);
}

void ZQPlanningMainWindowLink::setMode(int mode) {
  if (controller_) controller_->setMode(mode);
}
