// PlanningScene.hpp: a planning layer controller with its fakes, for tests
// (header-only): a passage-data folder in a temporary folder, the virtual
// clock, a scripted alert presenter, recording layer view and live layer, the
// fake main window, tables, chart view and GPX panels of PlanningFakes.hpp,
// and the generated two-panel chart of ChartViewFakes.hpp as the open chart.
//
// Example:
//   kh::fakes::PlanningScene scene;
//   scene.openChart("2000");
//   scene.planning->readRoutesRegionsAndWaypoints();
//   scene.planning->insertObjectInWaypointsAtIndex(scene.waypoint("Nab"), 0);
//   EXPECT_EQ(scene.namesInFile("WaypointsChart2000"), (std::vector<std::string>{"Nab"}));
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "navigation/ZQChart.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/PropertyList.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"
#include "shell/ZQPlanningLayerController.hpp"
#include "testing/ChartTextFixtures.hpp"
#include "testing/ChartViewFakes.hpp"
#include "testing/PlanningFakes.hpp"
#include "testing/ScriptedAlertPresenter.hpp"

namespace kh::fakes {

struct PlanningScene {
  PlanningScene() : mainWindow(folder.path() / "PassageData") {
    std::filesystem::create_directories(mainWindow.folder);
    planning = make();
  }
  ~PlanningScene() {
    planning.reset();
    ZQChart::replaceSharedChartWithChart(nullptr);
  }
  PlanningScene(const PlanningScene&) = delete;
  PlanningScene& operator=(const PlanningScene&) = delete;

  /// A controller on the scene's fakes (the program makes one per run).
  std::unique_ptr<ZQPlanningLayerController> make() {
    ZQPlanningLayerController::Connections c;
    c.defaults = &kh::UserDefaults::standard();
    c.alerts = alerts.get();
    c.mainWindow = &mainWindow;
    c.layerView = &layer;
    c.liveLayer = &live;
    c.chartView = &chartView;
    c.gpxPanels = &panels;
    c.ourBoat = [this] { return boat; };
    auto made = std::make_unique<ZQPlanningLayerController>(c);
    made->awakeFromNib(
        {.waypoints = &waypointTable, .routes = &routeTable, .regions = &regionTable});
    if (ZQChart::aChartIsOpen()) made->recogniseNewMainChart();
    return made;
  }

  /// The generated chart under the number becomes the open chart.
  std::shared_ptr<ZQChart> openChart(const std::string& number = "2000") {
    auto chart = generatedChart();
    chart->setChartNumber(number);
    ZQChart::replaceSharedChartWithChart(chart);
    kh::NotificationCenter::defaultCenter().postNotificationName(kZQNNewMainChart);
    return chart;
  }

  std::filesystem::path file(const std::string& base) const {
    const std::string::size_type chart = base.find("Chart");
    if (chart == std::string::npos) return mainWindow.folder / (base + ".plist");
    return mainWindow.folder / "ChartSpecificData" / base.substr(chart + 5) / (base + ".plist");
  }
  /// The names of the objects in a list file, in order; nullopt when the
  /// file is missing or no array.
  std::optional<std::vector<std::string>> namesInFile(const std::string& base) const {
    auto plist = kh::readPropertyListFile(file(base));
    if (!plist || !plist->isArray()) return std::nullopt;
    std::vector<std::string> names;
    for (const kh::Value& element : *plist->array()) names.push_back(element["name"].stringValue());
    return names;
  }

  /// A waypoint in WGS84 (a general one), or on panel 0's datum at a chart pixel.
  static std::shared_ptr<ZQPosition> waypoint(const std::string& name) {
    auto w = std::make_shared<ZQPosition>(kZQGraphicWaypoint, kZQPanelForLocalWGS84, true);
    w->setName(name);
    w->setLat(180100);
    w->setLon(-3990);
    return w;
  }
  static std::shared_ptr<ZQPosition> localWaypoint(const std::string& name, kh::Point pixel) {
    auto w = positionAt(pixel, kZQGraphicWaypoint);
    w->setName(name);
    return w;
  }
  static std::shared_ptr<ZQPath> route(const std::string& name, int points = 3,
                                       int type = kZQGraphicRoute) {
    auto r = std::make_shared<ZQPath>(type, kZQPanelForLocalWGS84, true);
    r->setName(name);
    ZQPath::PositionList positions;
    for (int i = 0; i < points; ++i) {
      auto p = std::make_shared<ZQPosition>(kZQGraphicRoutePoint, kZQPanelForLocalWGS84, true);
      p->setLat(180000 + 10 * i);
      p->setLon(-4000 + 10 * i);
      positions.push_back(p);
    }
    r->setPositions(positions);
    return r;
  }
  static std::vector<std::string> namesOf(const auto& list) {
    std::vector<std::string> names;
    for (const auto& object : list) names.push_back(object->name().value_or(""));
    return names;
  }

  kh::fixtures::TemporaryFolder folder;
  kh::VirtualClock clock{kh::Date{770000000.0}};
  std::shared_ptr<kh::ScriptedAlertPresenter> alerts =
      std::make_shared<kh::ScriptedAlertPresenter>();
  Log log;
  RecordingLayerView layer{log};
  RecordingLiveLayer live{log};
  PlanningMainWindow mainWindow;
  PlanningListTable waypointTable, routeTable, regionTable;
  PlanningChartView chartView;
  GPXPanels panels;
  std::shared_ptr<ZQKHAISSender> boat = anOwnBoat();
  std::unique_ptr<ZQPlanningLayerController> planning;
};

}  // namespace kh::fakes
