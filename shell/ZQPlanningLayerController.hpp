// ZQPlanningLayerController.hpp: the owner of the user's planning objects:
// the waypoints, routes and regions, their files in the passage-data folder,
// the members of each list that lie on the open chart, the edits of the
// lists and of the paths' points with their undo steps, the point drags and
// clicks of the chart view, the navigation panel's list tabs (through their
// array controllers and tables), and the GPX import and export commands.
//
// It is the chart view's planning layer (ZQPlanningLayerInterface). It
// reaches its windows and neighbours through small interfaces
// (shell/ZQPlanningWindows.hpp, the chart display's layer-view and
// live-layer interfaces), so everything here runs headless on the virtual
// clock in tests. One instance per process (planningLayerController).
//
// Lists don't exist until first read (at a chart's opening, or a GPX
// import); saving a list never read does nothing. Routes and regions are
// written at sleep, quit, chart change and GPX import, waypoints also after
// each insertion (shell/ZQPassageListFiles.hpp says how).
//
// Differences from the described behaviour, on purpose:
// - A list file that can't be read whole is kept aside before any save, and
//   the user is told once (ZQPassageListFiles).
// - Each list remembers the chart it was read for; its chart part is saved
//   under that chart's number, so a save between a chart's "NewMainChart"
//   and the next read never files one chart's objects under another.
// - Reading the lists whole (chart change, GPX import) clears the planning
//   undo steps; steps hold their objects by shared ownership.
// - A failed save is told to the user (at sleep and quit through the report).
// - GPX "Save" reads the lists again only when both saves succeeded.
// - Quit and sleep commit a pending table edit and end a running drag first.
// - An emptied list is saved as an empty array, not a deleted file.
// - Path notifications are taken only from the paths of the lists (a route
//   being built by a GPX import registers no undo step).
//
// Example (shell/main.cpp):
//   ZQPlanningLayerController planning({.defaults = &defaults, .mainWindow = &adapter, ...});
//   chartView->setPlanningLayerController(&planning);
//   planning.awakeFromNib();
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "display/ZQPlanningLayerInterface.hpp"
#include "platform/Date.hpp"
#include "platform/Geometry.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Object.hpp"
#include "platform/Observable.hpp"
#include "platform/Timer.hpp"
#include "shell/ZQPassageListFiles.hpp"
#include "shell/ZQPlanningWindows.hpp"
#include "shell/ZQWptRteTrkAC.hpp"

class ZQChart;
class ZQKHAISSender;
class ZQKHFinder;
class ZQLeg;
class ZQLayerViewInterface;
class ZQLiveLayerInterface;
class ZQPath;
class ZQPosition;
class ZQTrack;
class ZQTrackingRect;
class ZQXMLCruncher;
struct ZQGPXImport;

namespace kh {
class AlertPresenter;
class UndoManager;
class UserDefaults;
}  // namespace kh

/// The navigation panel's list tabs.
inline constexpr int kZQWaypointsTab = 3;
inline constexpr int kZQRoutesTab = 4;
inline constexpr int kZQRegionsTab = 8;

class ZQPlanningLayerController final : public kh::Object, public ZQPlanningLayerInterface {
 public:
  /// The neighbours; none owned. A null one is left out (no redraws without
  /// a layer view, ...), except the defaults, which are required.
  struct Connections {
    kh::UserDefaults* defaults = nullptr;
    kh::NotificationCenter* center = nullptr;  // null: the default centre
    kh::AlertPresenter* alerts = nullptr;      // null: the default presenter
    kh::PlanningMainWindow* mainWindow = nullptr;
    ZQLayerViewInterface* layerView = nullptr;
    ZQLiveLayerInterface* liveLayer = nullptr;
    kh::PlanningChartView* chartView = nullptr;
    kh::PlanningLabels* labels = nullptr;
    kh::ObjectFinder* finder = nullptr;
    kh::GPXPanels* gpxPanels = nullptr;
    ZQXMLCruncher* cruncher = nullptr;  // null: the shared one
    /// The own boat; empty: ZQKHAISSender::ourBoat.
    std::function<std::shared_ptr<ZQKHAISSender>()> ourBoat = {};
  };
  /// The three list tables of the navigation panel; each may be null.
  struct Tables {
    kh::PlanningListTable* waypoints = nullptr;
    kh::PlanningListTable* routes = nullptr;
    kh::PlanningListTable* regions = nullptr;
  };

  explicit ZQPlanningLayerController(Connections connections);
  ~ZQPlanningLayerController() override;
  ZQPlanningLayerController(const ZQPlanningLayerController&) = delete;
  ZQPlanningLayerController& operator=(const ZQPlanningLayerController&) = delete;
  std::string className() const override { return "ZQPlanningLayerController"; }

  /// The one instance (the last one made that still exists), or null.
  static ZQPlanningLayerController* planningLayerController();

  /// Once the windows exist: the list controllers sorted by name (ignoring
  /// case) and filtered to the open chart, the tables connected.
  void awakeFromNib(Tables tables);
  void awakeFromNib() { awakeFromNib(Tables{}); }
  void recogniseNewMainChart();
  const std::shared_ptr<ZQChart>& chart() const { return chart_; }

  // --- Lists ----------------------------------------------------------------------------
  using PathList = std::vector<std::shared_ptr<ZQPath>>;
  using PositionList = std::vector<std::shared_ptr<ZQPosition>>;
  /// Whether the lists have been read (they exist).
  bool routesExist() const { return routes_.has_value(); }
  bool waypointsExist() const { return waypoints_.has_value(); }
  const PathList& routes() const;
  const PathList& regions() const;
  const PositionList& waypoints() const;
  std::vector<std::shared_ptr<ZQPath>> routesOnChart() const override { return routesOnChart_; }
  std::vector<std::shared_ptr<ZQPath>> regionsOnChart() const override { return regionsOnChart_; }
  std::vector<std::shared_ptr<ZQPosition>> waypointsOnChart() const override {
    return waypointsOnChart_;
  }
  /// The lists set whole, as a read sets them (no undo step).
  void setRoutes(PathList routes) { replaceList(201, std::move(routes)); }
  void setRegions(PathList regions) { replaceList(202, std::move(regions)); }
  void setWaypoints(PositionList waypoints) { replaceWaypoints(std::move(waypoints)); }
  /// The chart each list was read for (none: no chart was open).
  const std::optional<std::string>& routesChartNumber() const { return routesChart_; }
  const std::optional<std::string>& waypointsChartNumber() const { return waypointsChart_; }

  /// The list of the type: 101 waypoints, 201 routes, 202 regions.
  ZQWptRteTrkAC* arrayControllerForType(int type);
  ZQWptRteTrkAC& waypointArrayController() { return waypointAC_; }
  ZQWptRteTrkAC& routeArrayController() { return routeAC_; }
  ZQWptRteTrkAC& regionsAC() { return regionAC_; }

  std::shared_ptr<ZQPosition> waypointWithName(std::string_view name) const;
  std::shared_ptr<ZQPosition> waypointWithDateCreated(kh::Date date) const;
  std::shared_ptr<ZQPath> routeWithDateCreated(kh::Date date) const;
  std::shared_ptr<ZQPath> regionWithDateCreated(kh::Date date) const;

  // --- Files ------------------------------------------------------------------------------
  /// Checks for missing files, then reads the routes, regions and waypoints
  /// (general and the open chart's) and replaces the lists. The planning undo
  /// steps go; a file that can't be read whole is kept aside and told.
  void readRoutesRegionsAndWaypoints() override;
  /// Routes then regions, or the waypoints, each general then chart part; a
  /// failure is told to the user.
  void saveRoutes() override;
  void saveWaypoints() override;
  /// The same, reporting instead of telling (sleep and quit).
  kh::SaveReport saveRoutesReporting();
  kh::SaveReport saveWaypointsReporting();
  /// Nothing yet: the tides and the datum shifts are later parts of the
  /// program.
  void saveAllTidalData() override {}
  void removeDiamondsFromLayerView() override {}
  void readDatumShifts() override {}
  void readTidalData() override {}
  void orderOutTideWindow() override {}
  /// Rebuilds the list's on-chart array (routes, regions or waypoints) and
  /// its share of the live layer's range circles.
  void updateOnChartArray(int type);
  ZQPassageListFiles& files() { return files_; }

  // --- Sleep and quit -------------------------------------------------------------------
  /// Commits a pending table edit, ends a running drag, then saves.
  kh::SaveReport willSleepWillQuit(bool quitting) override;
  bool artificialTimeOn() const override;
  kh::Date supposedDate() const override;
  void updateDiamondVisuals() override {}
  double artificialTimeOffset() const { return artificialTimeOffset_; }

  // --- Validation -------------------------------------------------------------------------
  enum class MenuCommand { importGPX, exportGPX, showArtificialTimeSheet, other };
  bool validateMenuItem(MenuCommand command) const;
  /// "WaypointsToolbarItemID", "RoutesToolbarItemID", "RegionsToolbarItemID",
  /// "TidesToolbarItemID"; any other item NO.
  bool validateToolbarItem(std::string_view identifier) const;

  // --- List tabs ----------------------------------------------------------------------------
  void showWaypointsTab();
  void showRoutesTab();
  void showRegionsTab();
  /// A double click in a list: finds its selected member.
  void findWaypoint();
  void findRoute();
  void findRegion();
  /// The navigation panel closed: every mode off.
  void windowWillClose();
  /// The route or region table's selection changed: the selected path is
  /// focused (drawn highlighted), the one before loses the focus.
  void tableViewSelectionDidChange(int type);
  void editWaypoint(const std::shared_ptr<ZQPosition>& waypoint);
  void editRoute();
  void editRegion();
  const kh::ObjectPtr& objectAddedToTable() const { return objectAddedToTable_; }

  // --- Edits ---------------------------------------------------------------------------------
  void appendToCurrentPathOfType(int type, kh::Point lonLatLocalDatum) override;
  /// A new point at the lon/lat (active panel's datum) in the path at the
  /// index (-1 or past the end appends); null when refused (beep).
  std::shared_ptr<ZQPosition> insertPositionWithLonLatLocalDatum(
      kh::Point lonLat, const std::shared_ptr<ZQPath>& path, int index);
  void deletePath(const std::shared_ptr<ZQPath>& path) override;
  std::shared_ptr<ZQPosition> createWaypointAtLonLat(kh::Point lonLat) override;
  /// A copy of the own boat's position (or last recorded one) as a waypoint.
  std::shared_ptr<ZQPosition> createWaypointAtLatestPosition();
  void deleteWaypoint(const std::shared_ptr<ZQPosition>& waypoint) override;
  /// A new rectangular region, selected in its list.
  void addRectangularPath();
  /// The waypoints tab's add button: a waypoint at the centre of the chart's
  /// visible area (a beep when no panel lies there).
  void addWaypoint();

  // The indexed operations of the lists (undoable).
  void insertObjectInRoutesAtIndex(std::shared_ptr<ZQPath> route, std::size_t index);
  void removeObjectFromRoutesAtIndex(std::size_t index);
  void insertObjectInRegionsAtIndex(std::shared_ptr<ZQPath> region, std::size_t index);
  void removeObjectFromRegionsAtIndex(std::size_t index);
  void insertObjectInWaypointsAtIndex(std::shared_ptr<ZQPosition> waypoint, std::size_t index);
  void removeObjectFromWaypointsAtIndex(std::size_t index);

  // --- Drags ------------------------------------------------------------------------------------
  void dragPositionAtLonLat(kh::Point lonLat) override;
  /// One step of the drag (the 0.1 s timer).
  void continueDraggingPosition();
  void finishDraggingAtLonLat(kh::Point lonLat) override;
  bool dragging() const { return dragTimer_ != nullptr; }
  kh::Point dragStartLonLat() const { return dragStartLonLat_; }
  void dragBearingFromPoint(kh::Point) override {}
  void finishDraggingBearing() override {}
  std::shared_ptr<ZQPath> draggedRoute() const override { return nullptr; }
  // What the layer view's labels and context menu ask of a dragged bearing;
  // bearing drags and the course to steer are a later part of the program,
  // so there is none.
  std::shared_ptr<ZQLeg> draggedLeg() const override { return nullptr; }
  void clearDraggedBearing() override;
  void showCourseToSteerTab() override;

  // --- GPX ---------------------------------------------------------------------------------------
  void importGPX();
  void exportGPX();
  /// The panels, once the window they run on exists.
  void setGPXPanels(kh::GPXPanels* panels) { c_.gpxPanels = panels; }
  /// The outcome of the open panel: reads, asks "Save" or "Discard", imports.
  void openPanelDidEnd(const std::optional<std::filesystem::path>& file);
  void savePanelDidEnd(const std::optional<kh::GPXPanels::SaveChoice>& choice);
  /// An import's "Save": the waypoints and routes appended and written to
  /// their files (read back when both saves succeed), the tracks archived.
  void saveImportedObjects(const ZQGPXImport& imported);

  kh::Value valueForKey(std::string_view key) const override;

 private:
  // The point drag in progress: the rollover it began on, its owner and point.
  struct Drag {
    std::shared_ptr<ZQTrackingRect> rect;
    std::shared_ptr<kh::Object> parent;
    int type = 0;
    std::shared_ptr<ZQPosition> position;
  };
  kh::UserDefaults& defaults() const;
  kh::NotificationCenter& center() const;
  kh::AlertPresenter& alerts() const;
  /// The undo manager for a change, or null without a key window.
  kh::UndoManager* undoer() const;
  kh::UndoManager* anyUndoer() const;
  void setUndoName(kh::UndoManager& undo, const char* name) const;
  std::shared_ptr<ZQKHAISSender> ourBoat() const;

  PathList* pathListForType(int type);
  const PathList* pathListForType(int type) const;
  std::string_view listKey(int type) const;
  bool isListedPath(const kh::Object* object, int* type) const;
  void redraw(const std::shared_ptr<kh::Object>& object);
  void invalidateCursorRectsOnNextTurn();

  // Files.
  PathList pathsFromFile(const std::filesystem::path& file, std::vector<std::string>& notices);
  PositionList waypointsFromFile(const std::filesystem::path& file,
                                 std::vector<std::string>& notices);
  kh::SaveReport savePathsOfType(int type);
  kh::SaveReport saveWaypointsNow();
  void tellSaveFailures(const kh::SaveReport& report);
  void replaceList(int type, PathList paths);
  void replaceWaypoints(PositionList waypoints);
  std::optional<std::string> openChartNumber() const;

  // Edits.
  void insertPath(int type, std::shared_ptr<ZQPath> path, std::size_t index);
  void removePath(int type, std::size_t index);
  void pathWillInsertPosition(const kh::Notification& note);
  void pathWillRemovePosition(const kh::Notification& note);
  void redrawPath(const std::shared_ptr<ZQPath>& path);
  void itemAddedToTable(const kh::Notification& note);
  void objectNameChanged(const kh::Notification& note);
  void startObservingPosition(const std::shared_ptr<ZQPosition>& waypoint);
  void stopObservingPosition(const ZQPosition* waypoint);
  void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<ZQPosition>& wp,
                              const kh::Value& oldValue);
  void changeKeyPath(const std::string& keyPath, const std::shared_ptr<ZQPosition>& wp,
                     const kh::Value& value);
  void endDragForQuit();
  /// Ends the drag: dropped at the lon/lat over its panel (the pixel given), else left where
  /// the last step put it.
  void finishDrag(kh::Point lonLat, std::optional<kh::Point> dropPixel);

  // GPX.
  ZQXMLCruncher& cruncher() const;

  Connections c_;
  Tables tables_;
  ZQPassageListFiles files_;
  std::shared_ptr<ZQChart> chart_;
  std::optional<PathList> routes_;
  std::optional<PathList> regions_;
  std::optional<PositionList> waypoints_;
  PathList routesOnChart_;
  PathList regionsOnChart_;
  PositionList waypointsOnChart_;
  std::optional<std::string> routesChart_;
  std::optional<std::string> waypointsChart_;
  ZQWptRteTrkAC waypointAC_;
  ZQWptRteTrkAC routeAC_;
  ZQWptRteTrkAC regionAC_;
  // The waypoints observed for lat and lon, with their two registrations.
  std::unordered_map<const ZQPosition*, std::array<kh::ObservationToken, 2>> observed_;
  kh::ObjectPtr objectAddedToTable_;
  kh::Point dragStartLonLat_;
  kh::TimerPtr dragTimer_;
  std::unique_ptr<Drag> drag_;
  double artificialTimeOffset_ = 0.0;
  kh::GPXPanels::ExportBoxes exportBoxes_{true, true, false, false};
  bool awake_ = false;
  bool unattended_ = false;  // saving for sleep or quit: report, don't ask
  std::set<std::string> failedSavesTold_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
