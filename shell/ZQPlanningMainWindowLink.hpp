// ZQPlanningMainWindowLink.hpp: the main window controller as the planning
// layer sees it (kh::PlanningMainWindow): its passage-data folder and
// missing-file check, its undo manager, the navigation panel's tabs and the
// interaction modes. Which window is key is the windows' to say: the program
// asks Qt, tests answer themselves.
//
// Example (shell/main.cpp):
//   ZQPlanningMainWindowLink link;          // the planning layer is made with it
//   ...
//   link.connect(interfaceController, {.navPanel = &window.navPanel(), .hasKeyWindow = ...});
#pragma once

#include <functional>

#include "shell/ZQPlanningWindows.hpp"

class ZQInterfaceController;
namespace kh {
class NavigationPanel;
}

class ZQPlanningMainWindowLink final : public kh::PlanningMainWindow {
 public:
  /// What the windows answer; an empty question answers NO, an empty action
  /// does nothing.
  struct Windows {
    kh::NavigationPanel* navPanel = nullptr;
    std::function<bool()> hasKeyWindow = {};
    std::function<bool()> chartWindowIsKey = {};
    std::function<bool()> otherWindowIsKey = {};
    std::function<void()> makeNavPanelKey = {};
  };
  ZQPlanningMainWindowLink(ZQInterfaceController& controller, Windows windows);
  /// Connected later (the program makes the planning layer before the main
  /// window controller that needs it); until then it answers as a program
  /// without windows: no folder, no undo, no key window.
  ZQPlanningMainWindowLink() = default;
  void connect(ZQInterfaceController& controller, Windows windows);
  /// Before the controller goes.
  void disconnect() { connect_(nullptr); }

  std::string passageDataFolder() override;
  void checkForMissingFiles() override;
  kh::UndoManager* undoManager() override;
  bool hasKeyWindow() const override { return ask(w_.hasKeyWindow); }
  bool chartWindowIsKey() const override { return ask(w_.chartWindowIsKey); }
  bool otherWindowIsKey() const override { return ask(w_.otherWindowIsKey); }
  /// A tab already shown stays as it is (its modes too).
  void showNavPanelTab(int tab) override;
  int navPanelTab() const override;
  bool navPanelVisible() const override;
  void makeNavPanelKey() override {
    if (w_.makeNavPanelKey) w_.makeNavPanelKey();
  }
  void turnOnMode(int mode) override;
  void setMode(int mode) override;

 private:
  void connect_(ZQInterfaceController* controller) {
    controller_ = controller;
    w_ = {};
  }
  static bool ask(const std::function<bool()>& question) { return question && question(); }

  ZQInterfaceController* controller_ = nullptr;
  Windows w_;
};
