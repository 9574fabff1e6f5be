// ZQPlanningWindows.hpp: the windows and neighbours of the planning layer
// controller (shell/ZQPlanningLayerController.hpp) as it sees them, so its
// lists, files, edits, drags and GPX commands run headless in tests. The
// program gives it Qt implementations (shell/ZQPlanningListTabs.hpp,
// shell/ZQGPXPanels.hpp, shell/ZQPlanningAdapters.hpp); tests give recording
// fakes.
//
// Coordinates are the chart view's: high-resolution chart pixels, y up.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Geometry.hpp"
#include "platform/Object.hpp"

class ZQPosition;

namespace kh {

class UndoManager;

/// The main window controller and the key window, as the planning layer
/// needs them.
class PlanningMainWindow {
 public:
  virtual ~PlanningMainWindow() = default;
  /// The passage-data folder in use (a vanished one found again or replaced).
  virtual std::string passageDataFolder() = 0;
  /// Offers the backup of each vanished general passage file.
  virtual void checkForMissingFiles() = 0;
  /// The undo manager of the program's windows; null in a tool without one.
  virtual UndoManager* undoManager() = 0;
  /// Whether one of the program's windows is the key window (without one
  /// there is no undo manager: changes are made without an undo entry).
  virtual bool hasKeyWindow() const = 0;
  /// The chart window is the key window.
  virtual bool chartWindowIsKey() const = 0;
  /// A window other than the chart window and the navigation panel is key.
  virtual bool otherWindowIsKey() const = 0;

  /// The navigation panel shows the tab (every mode cleared first) and comes
  /// to the front when hidden.
  virtual void showNavPanelTab(int tab) = 0;
  virtual int navPanelTab() const = 0;
  virtual bool navPanelVisible() const = 0;
  virtual void makeNavPanelKey() = 0;
  virtual void turnOnMode(int mode) = 0;
  virtual void setMode(int mode) = 0;
  /// Whether the tides window is the frontmost window (the Tides item).
  virtual bool tideWindowIsFront() const { return false; }
};

/// One of the navigation panel's list tables (waypoints, routes, regions).
class PlanningListTable {
 public:
  virtual ~PlanningListTable() = default;
  /// Starts editing the cell of the row (an index of the arranged objects).
  virtual void editCell(std::size_t row, int column) = 0;
  /// Ends an edit in progress, keeping what was typed; nothing without one.
  virtual void commitEditing() = 0;
  /// Empties the search field as its cancel button does: the list shows all
  /// its objects again.
  virtual void clearSearchField() = 0;
};

/// What the planning layer asks of the chart view during a point drag.
class PlanningChartView {
 public:
  virtual ~PlanningChartView() = default;
  /// The pointer of the mouse event in progress (chart-view coordinates);
  /// nullopt when no button is down.
  virtual std::optional<Point> pointerLocation() const = 0;
  /// Scrolls so the point comes into view.
  virtual void autoscroll(Point point) = 0;
  /// The chart-wide mouse action (21 while a planning point is dragged).
  virtual int chartMouseAction() const = 0;
  /// The planning layer ended a point drag itself (quit, sleep): the chart
  /// view's mouse action goes back to none and its tracking rects come back.
  virtual void endPointDrag() = 0;
  /// Has the layer view's tracking and cursor rects rebuilt.
  virtual void invalidateCursorRects() = 0;
  /// The centre of the chart's visible area; nullopt when there is none.
  virtual std::optional<Point> visibleCentre() const { return std::nullopt; }
};

/// The layer view's labels that planning edits dismiss: the found-position
/// label and the name flags. Until the labels exist there is nothing to
/// dismiss.
class PlanningLabels {
 public:
  virtual ~PlanningLabels() = default;
  virtual std::shared_ptr<ZQPosition> foundPosition() const { return nullptr; }
  virtual std::shared_ptr<Object> foundParentGraphic() const { return nullptr; }
  virtual void dismissFoundPositionLabel() {}
  /// The name flags of the object (renamed, removed).
  virtual void dismissPermaLabelsForGraphic(const Object* /*graphic*/) {}
};

/// Finding a plotted object on the chart (a double click in a list). Until
/// finding exists it does nothing.
class ObjectFinder {
 public:
  virtual ~ObjectFinder() = default;
  virtual void findObject(const ObjectPtr& /*object*/) {}
};

/// The GPX commands' file panels, window-modal on the chart window. Each
/// answers through its callback, later or at once.
class GPXPanels {
 public:
  /// The export boxes by tag: 0 waypoints, 1 routes, 2 the own boat's
  /// current track, 3 the archived tracks.
  using ExportBoxes = std::array<bool, 4>;
  struct SaveChoice {
    std::filesystem::path path;  // ends in ".gpx" (in any case)
    ExportBoxes boxes{};
  };
  virtual ~GPXPanels() = default;
  /// Chooses a file whose name ends in ".gpx", in any case; nullopt: Cancel.
  virtual void runOpenPanel(std::function<void(std::optional<std::filesystem::path>)> done) = 0;
  /// Chooses where to export, with the message and the four boxes (their
  /// states given); ".gpx" is appended to a name without it. nullopt: Cancel.
  virtual void runSavePanel(const std::string& message, ExportBoxes boxes,
                            std::function<void(std::optional<SaveChoice>)> done) = 0;
};

}  // namespace kh
