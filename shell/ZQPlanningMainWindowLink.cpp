#include "shell/ZQPlanningMainWindowLink.hpp"

#include "shell/ZQInterfaceController.hpp"
#include "shell/ZQInterfaceWindows.hpp"

ZQPlanningMainWindowLink::ZQPlanningMainWindowLink(ZQInterfaceController& controller,
                                                   Windows windows)
    : controller_(controller), w_(std::move(windows)) {}

std::string ZQPlanningMainWindowLink::passageDataFolder() {
  return controller_.passageDataFolder();
}

void ZQPlanningMainWindowLink::checkForMissingFiles() {
  controller_.checkForMissingFiles();
}

kh::UndoManager* ZQPlanningMainWindowLink::undoManager() {
  return &controller_.windowWillReturnUndoManager();
}

void ZQPlanningMainWindowLink::showNavPanelTab(int tab) {
  if (navPanelVisible() && controller_.navPanelTab() == tab) return;
  controller_.setNavPanelTab(tab);
  if (w_.navPanel && !w_.navPanel->isVisible()) w_.navPanel->orderFront();
}

int ZQPlanningMainWindowLink::navPanelTab() const {
  return controller_.navPanelTab();
}

bool ZQPlanningMainWindowLink::navPanelVisible() const {
  return w_.navPanel && w_.navPanel->isVisible();
}

void ZQPlanningMainWindowLink::turnOnMode(int mode) {
  controller_.turnOnMode(mode);
}

void ZQPlanningMainWindowLink::setMode(int mode) {
  controller_.setMode(mode);
}
