// PlanningFakes.hpp: stand-ins for the planning layer controller's windows
// and neighbours (tests only; header-only): the main window with a real undo
// manager and a passage-data folder, list tables that remember what they were
// asked, the chart view of a drag with a pointer the test moves, and GPX
// panels that answer from a script.
//
// Example:
//   kh::fakes::PlanningMainWindow mainWindow(folder.path());
//   ZQPlanningLayerController planning({.defaults = &defaults, .mainWindow = &mainWindow});
//   planning.readRoutesRegionsAndWaypoints();
//   EXPECT_EQ(mainWindow.undo.undoActionName(), "Add Waypoint");
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/UndoManager.hpp"
#include "shell/ZQPlanningWindows.hpp"

namespace kh::fakes {

class PlanningMainWindow : public kh::PlanningMainWindow {
 public:
  explicit PlanningMainWindow(std::filesystem::path folder) : folder(std::move(folder)) {}
  std::string passageDataFolder() override { return folder.string(); }
  void checkForMissingFiles() override {
    ++missingFileChecks;
    if (onCheckForMissingFiles) onCheckForMissingFiles();
  }
  kh::UndoManager* undoManager() override { return &undo; }
  bool hasKeyWindow() const override { return keyWindow; }
  bool chartWindowIsKey() const override { return chartKey; }
  bool otherWindowIsKey() const override { return otherKey; }
  void showNavPanelTab(int t) override {
    if (!(navVisible && tab == t)) modes = 0;
    tab = t;
    navVisible = true;
  }
  int navPanelTab() const override { return tab; }
  bool navPanelVisible() const override { return navVisible; }
  void makeNavPanelKey() override { ++navPanelMadeKey; }
  void turnOnMode(int m) override { modes |= m; }
  void setMode(int m) override { modes = m; }

  std::filesystem::path folder;
  kh::UndoManager undo;
  std::function<void()> onCheckForMissingFiles;
  int missingFileChecks = 0;
  bool keyWindow = true;
  bool chartKey = true;
  bool otherKey = false;
  int tab = -1;
  bool navVisible = false;
  int navPanelMadeKey = 0;
  int modes = 0;
};

class PlanningListTable : public kh::PlanningListTable {
 public:
  void editCell(std::size_t row, int column) override { edits.push_back({row, column}); }
  void commitEditing() override {
    ++commits;
    if (pendingEdit) std::exchange(pendingEdit, nullptr)();
  }
  void clearSearchField() override { ++searchCleared; }

  std::vector<std::pair<std::size_t, int>> edits;
  /// Applied by the next commit: the text being typed into a cell.
  std::function<void()> pendingEdit;
  int commits = 0;
  int searchCleared = 0;
};

class PlanningChartView : public kh::PlanningChartView {
 public:
  std::optional<kh::Point> pointerLocation() const override { return pointer; }
  void autoscroll(kh::Point p) override { autoscrolls.push_back(p); }
  int chartMouseAction() const override { return mouseAction; }
  void endPointDrag() override {
    ++dragsEnded;
    mouseAction = 0;
  }
  void invalidateCursorRects() override { ++invalidations; }

  std::optional<kh::Point> pointer;
  int mouseAction = 0;
  std::vector<kh::Point> autoscrolls;
  int dragsEnded = 0;
  int invalidations = 0;
};

/// Panels that answer at once from the queues (Cancel when a queue is empty).
class GPXPanels : public kh::GPXPanels {
 public:
  void runOpenPanel(std::function<void(std::optional<std::filesystem::path>)> done) override {
    ++openPanels;
    std::optional<std::filesystem::path> answer;
    if (!openAnswers.empty()) {
      answer = openAnswers.front();
      openAnswers.pop_front();
    }
    done(answer);
  }
  void runSavePanel(const std::string& message, ExportBoxes boxes,
                    std::function<void(std::optional<SaveChoice>)> done) override {
    messages.push_back(message);
    shownBoxes.push_back(boxes);
    std::optional<SaveChoice> answer;
    if (!saveAnswers.empty()) {
      answer = saveAnswers.front();
      saveAnswers.pop_front();
    }
    done(answer);
  }

  std::deque<std::optional<std::filesystem::path>> openAnswers;
  std::deque<std::optional<SaveChoice>> saveAnswers;
  int openPanels = 0;
  std::vector<std::string> messages;
  std::vector<ExportBoxes> shownBoxes;
};

}  // namespace kh::fakes
