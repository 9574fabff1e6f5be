// ZQPlanningLayerInterface.hpp: what the chart view calls of the planning
// layer controller: dragging a waypoint or a route or region point, Shift-drags
// of bearing lines, and Command-clicks that add route or region points and
// waypoints. Lon/lat points are seconds of arc (x the longitude) in the datum
// of the panel named with each call; view points are the chart view's
// coordinates.
//
// The application shell asks it for its saves at sleep and quit, the
// program-wide date and artificial time (the shell's part below).
//
// The planning layer controller (ZQPlanningLayerController) implements it.
// Until it is connected, ZQDefaultPlanningLayer answers with a planning layer
// that has waypoints but no routes or regions yet: Command-clicks in
// waypoint mode add waypoints, a dragged point is put down where it is
// released, a route or region point has no selected path to go to (beep and
// alert), and bearing drags draw nothing. It writes no file at sleep or quit
// (the passage files are the planning layer's own, and a list never read must
// not replace one), artificial time is off and the program-wide date is now.
// Around a chart opening, likewise, it has no files to save or read and no
// tidal data: its waypoints stay and get their screen points on the new chart.
// Deleting a waypoint or a route or region takes it off the lists here and
// redraws its area (no undo yet); there is never a dragged bearing, and the
// course-to-steer commands log and do nothing.
//
// Example:
//   planning.dragPositionAtLonLat(chart.lonLatForXYHighRes(p, panel));
//   ...
//   planning.finishDraggingAtLonLat(chart.lonLatForXYHighRes(q, chart.activePanelIndex()));
#pragma once

#include <memory>
#include <vector>

#include "platform/Date.hpp"
#include "platform/Geometry.hpp"
#include "platform/RunLoop.hpp"
#include "shell/ZQSleeping.hpp"

class ZQChartView;
class ZQLeg;
class ZQPath;
class ZQPosition;

class ZQPlanningLayerInterface : public kh::ZQSleeping {
 public:
  ~ZQPlanningLayerInterface() override;
  /// Starts dragging the point under the layer view's rollover (lon/lat in
  /// the press panel's datum).
  virtual void dragPositionAtLonLat(kh::Point lonLat) = 0;
  /// Ends the point drag (lon/lat in the active panel's datum); the point
  /// goes back with a beep when the release is not over its panel.
  virtual void finishDraggingAtLonLat(kh::Point lonLat) = 0;
  /// Starts a bearing drag as the chart view's mouse action says (31 from an
  /// empty point, 32 from a position, 33 adding a point).
  virtual void dragBearingFromPoint(kh::Point viewPoint) = 0;
  virtual void finishDraggingBearing() = 0;
  /// Appends a point to the selected route (201) or region (202).
  virtual void appendToCurrentPathOfType(int type, kh::Point lonLatLocalDatum) = 0;
  /// A new waypoint at the lon/lat (active panel's datum), or null.
  virtual std::shared_ptr<ZQPosition> createWaypointAtLonLat(kh::Point lonLat) = 0;

  // --- What the application shell asks ----------------------------------------------
  /// At sleep and quit: saves routes, regions, waypoints and tidal data.
  kh::SaveReport willSleepWillQuit(bool quitting) override = 0;
  /// The process-wide flag artificialTimeOn (set only by artificial time).
  virtual bool artificialTimeOn() const = 0;
  /// The program-wide date: now plus the artificial time offset.
  virtual kh::Date supposedDate() const = 0;
  /// Has the open chart's tidal diamonds redrawn for supposedDate.
  virtual void updateDiamondVisuals() = 0;

  // --- What the layer view draws ------------------------------------------------------
  /// The routes (201), regions (202) and waypoints (101) on the open chart.
  virtual std::vector<std::shared_ptr<ZQPath>> routesOnChart() const = 0;
  virtual std::vector<std::shared_ptr<ZQPath>> regionsOnChart() const = 0;
  virtual std::vector<std::shared_ptr<ZQPosition>> waypointsOnChart() const = 0;
  /// The two-point path (204) of the bearing line being dragged, or null.
  virtual std::shared_ptr<ZQPath> draggedRoute() const = 0;

  // --- What the chart selector's opening asks -----------------------------------------
  /// Save the routes and regions, and the waypoints, of the outgoing chart
  /// (the general files and the chart's own); failures are logged.
  virtual void saveRoutes() = 0;
  virtual void saveWaypoints() = 0;
  /// Saves the reference ports and the open chart's tidal data, when loaded.
  virtual void saveAllTidalData() = 0;
  /// Takes the open chart's tidal-diamond buttons off the layer view.
  virtual void removeDiamondsFromLayerView() = 0;
  /// Reads the open chart's datum shifts and applies them to its panels.
  virtual void readDatumShifts() = 0;
  /// Reads the routes, regions and waypoints (general and the open chart's)
  /// and replaces the lists.
  virtual void readRoutesRegionsAndWaypoints() = 0;
  /// Reads the open chart's tidal data when it has none yet and shows the
  /// tides tab.
  virtual void readTidalData() = 0;
  virtual void orderOutTideWindow() = 0;

  // --- What the layer view's labels and context menu ask --------------------------------
  /// The leg of the bearing line being dragged, or null.
  virtual std::shared_ptr<ZQLeg> draggedLeg() const = 0;
  /// Removes the waypoint (undoably, "Delete Waypoint"); null is ignored.
  virtual void deleteWaypoint(const std::shared_ptr<ZQPosition>& waypoint) = 0;
  /// Removes a route or region (undoably, "Delete Route" / "Delete Region");
  /// other types are ignored.
  virtual void deletePath(const std::shared_ptr<ZQPath>& path) = 0;
  /// Removes the dragged bearing from the chart and hides the navigation panel.
  virtual void clearDraggedBearing() = 0;
  /// The course to steer along the dragged line, shown in the navigation panel.
  virtual void showCourseToSteerTab() = 0;
};

/// The working default (see the file comment). It reaches the chart, the
/// rollover and the redraws through the chart view it is given.
class ZQDefaultPlanningLayer : public ZQPlanningLayerInterface {
 public:
  /// Beeps and alerts go through the chart view's presenter.
  explicit ZQDefaultPlanningLayer(ZQChartView& chartView);
  ~ZQDefaultPlanningLayer() override;

  void dragPositionAtLonLat(kh::Point lonLat) override;
  void finishDraggingAtLonLat(kh::Point lonLat) override;
  void dragBearingFromPoint(kh::Point viewPoint) override;
  void finishDraggingBearing() override;
  void appendToCurrentPathOfType(int type, kh::Point lonLatLocalDatum) override;
  std::shared_ptr<ZQPosition> createWaypointAtLonLat(kh::Point lonLat) override;
  kh::SaveReport willSleepWillQuit(bool) override { return {}; }
  /// The process-wide flag where the vessels keep it (off until artificial time sets it).
  bool artificialTimeOn() const override;
  kh::Date supposedDate() const override { return kh::RunLoop::main().now(); }
  void updateDiamondVisuals() override {}

  /// The lists as they are set (tests and the demo fill them); no bearing
  /// line is ever dragged.
  std::vector<std::shared_ptr<ZQPath>> routesOnChart() const override { return routes_; }
  std::vector<std::shared_ptr<ZQPath>> regionsOnChart() const override { return regions_; }
  std::vector<std::shared_ptr<ZQPosition>> waypointsOnChart() const override { return waypoints_; }
  std::shared_ptr<ZQPath> draggedRoute() const override { return nullptr; }
  void setRoutes(std::vector<std::shared_ptr<ZQPath>> routes) { routes_ = std::move(routes); }
  void setRegions(std::vector<std::shared_ptr<ZQPath>> regions) { regions_ = std::move(regions); }
  void setWaypoints(std::vector<std::shared_ptr<ZQPosition>> w) { waypoints_ = std::move(w); }
  void saveRoutes() override {}
  void saveWaypoints() override {}
  void saveAllTidalData() override {}
  void removeDiamondsFromLayerView() override {}
  void readDatumShifts() override {}
  /// The waypoints get their screen points and on-chart flags for the open chart.
  void readRoutesRegionsAndWaypoints() override;
  void readTidalData() override {}
  void orderOutTideWindow() override {}

  std::shared_ptr<ZQLeg> draggedLeg() const override { return nullptr; }
  void deleteWaypoint(const std::shared_ptr<ZQPosition>& waypoint) override;
  void deletePath(const std::shared_ptr<ZQPath>& path) override;
  void clearDraggedBearing() override;
  void showCourseToSteerTab() override;

  /// The waypoints made here, in order.
  const std::vector<std::shared_ptr<ZQPosition>>& waypoints() const { return waypoints_; }

 private:
  ZQChartView& chartView_;
  std::vector<std::shared_ptr<ZQPath>> routes_;
  std::vector<std::shared_ptr<ZQPath>> regions_;
  std::vector<std::shared_ptr<ZQPosition>> waypoints_;
  std::shared_ptr<ZQPosition> dragged_;
  int draggedPanel_ = -2;
};
