// chart_view_demo: the chart view on its own, for looking at what a person
// sees. It writes a generated chart database into a temporary folder, puts
// the two-panel chart's files (with chart-like tiles) into one of its charts'
// folders, opens that chart through the program's chart opener, shows it at
// a magnification (1.5 unless told), and saves a screenshot of the screen
// when asked.
//
// Over the chart the layer view draws a scene of plotted objects with the
// program's registered settings: three waypoints (one locked), a route
// leaving the main panel across its border, a region coloured inside and a
// rectangular one, the own boat with a track of two segments and its
// projected leg, an archived track and two AIS ships. Waypoints and route
// points carry their name flags; the pointer rests on a waypoint (its
// rollover label up, its flag hidden), a proposed fix is found (Clear and
// "Confirm fix") and the chart's context menu is open over a route point.
//
//   xvfb-run -s '-screen 0 1920x1080x24' build/bin/chart_view_demo --screenshot shot.png
//   build/bin/chart_view_demo --magnification 2      (stays open)
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "ais/ZQAISShip.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSChartDatabase.hpp"
#include "charts/model/ZQARCSChartOpener.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQARCSControllerOpenerHost.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQLayerInteraction.hpp"
#include "display/ZQLayerView.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Numbers.hpp"
#include "platform/Resources.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/QtRunLoopBackend.hpp"
#include "shell/KeelhavenNotifications.hpp"
#include "shell/ZQRegisteredDefaults.hpp"
#include "testing/ChartBinaryFixtures.hpp"
#include "testing/ChartDatabaseFixtures.hpp"
#include "testing/ScriptedAlertPresenter.hpp"

namespace {

namespace fx = kh::fixtures;

constexpr const char* kChartNumber = "1101";  // a verified GB chart of the generated database

std::shared_ptr<ZQARCSChart> entryFor(ZQARCSController& controller, const char* number) {
  for (const auto& chart : controller.installedCharts())
    if (chart->chartNumber() == number) return chart;
  return nullptr;
}

// The database of every status, with the two-panel chart's files in the
// folder of chart 1101; returns the opened chart, or null.
std::shared_ptr<ZQARCSChart> openGeneratedChart(const std::filesystem::path& root,
                                                kh::UserDefaults& defaults) {
  auto written = fx::writeChartDatabase(fx::everyStatusDatabase(), root);
  kh::Array active;
  for (const auto& [key, folder] : written.folderKeys) defaults.setObject(kh::Value(folder), key);
  for (const auto& [country, folder] : written.publisherFolders) active.emplace_back(country);
  defaults.setObject(kh::Value(std::move(active)), ZQDactiveCountries);
  defaults.setBool(true, ZQDchartStubsOK);
  ZQARCSController& controller = ZQARCSController::sharedARCSController();
  controller.setDefaults_(&defaults);
  controller.readInstalledCharts();
  controller.checkStatusOfInstalledCharts();
  auto entry = entryFor(controller, kChartNumber);
  if (!entry) return nullptr;

  auto opener = kh::makeSharedChartOpener(nullptr);
  // The first opening verifies the database's files against the catalogue
  // (the database holds only HDR, CHR and CHI, so it opens nothing).
  opener->openHCRFChartNumber(kChartNumber, nullptr, nullptr, kh::kResolutionBoth, 1, 4, 3);
  fx::ChartBinaryFixture chart = fx::smallTwoPanelChart(7, true);
  chart.chartNumber = kChartNumber;
  bool exists = false;
  const auto folder = entry->pathOnVolume(nullptr, &exists);
  if (!folder || !exists) return nullptr;
  chart.writeTo(*folder);
  entry->setNInsetPlans(chart.nInsetPlans);
  entry->setXPixelsHR(chart.xTilesHR * 128);
  entry->setYPixelsHR(chart.yTilesHR * 128);
  entry->setXPixelsLR(chart.xTilesLR * 128);
  entry->setYPixelsLR(chart.yTilesLR * 128);
  entry->setXTilesHR(chart.xTilesHR);
  entry->setYTilesHR(chart.yTilesHR);
  entry->setXTilesLR(chart.xTilesLR);
  entry->setYTilesLR(chart.yTilesLR);
  return opener->openHCRFChartNumber(kChartNumber, nullptr, nullptr, kh::kResolutionBoth, 1, 4, 3);
}

// --- The layer's scene -----------------------------------------------------------------------
// Objects are placed by their high-resolution pixel on the main panel (y up)
// and kept in WGS84, as the user's objects are.

kh::Point wgs84At(const ZQChart& chart, kh::Point pixel) {
  const kh::Point local = chart.lonLatForXYHighRes(pixel, 0);
  const auto& panel = *chart.panels().at(0);
  return {float(local.x - 60 * kh::lenientDouble(panel.shiftToLocalMinsE())),
          float(local.y - 60 * kh::lenientDouble(panel.shiftToLocalMinsN()))};
}

std::shared_ptr<ZQPosition> positionAt(const ZQChart& chart, kh::Point pixel, int type,
                                       double minutesAgo = 0) {
  auto p = std::make_shared<ZQPosition>(type, kZQPanelForLocalWGS84, true);
  const kh::Point lonLat = wgs84At(chart, pixel);
  p->setLon(lonLat.x);
  p->setLat(lonLat.y);
  p->setDateCreated(kh::Date::now().addingSeconds(-60 * minutesAgo));
  chart.createScreenPointsForPosition(p.get());
  p->setOnChart(p->isOnChart(&chart));
  return p;
}

std::shared_ptr<ZQPath> pathThrough(const ZQChart& chart, int type,
                                    const std::vector<kh::Point>& pixels) {
  auto path = std::make_shared<ZQPath>(type, kZQPanelForLocalWGS84, true);
  const int pointType =
      type == kZQGraphicTrackSegment ? kZQGraphicTrackPoint : kZQGraphicRoutePoint;
  double minutes = double(pixels.size());
  for (const kh::Point& q : pixels)
    path->appendPosition(positionAt(chart, q, pointType, minutes--));
  path->setOnChart(path->isOnChart(&chart));
  return path;
}

std::shared_ptr<ZQTrack> trackThrough(const ZQChart& chart,
                                      const std::vector<std::vector<kh::Point>>& segments,
                                      const kh::Color& colour) {
  auto track = std::make_shared<ZQTrack>();
  for (const auto& pixels : segments)
    track->insertObject(pathThrough(chart, kZQGraphicTrackSegment, pixels),
                        track->countOfSegments());
  track->setColour(colour);
  track->setOnChart(true);
  return track;
}

// A vessel at the last point of its track, heading for the point.
void moving(const ZQChart& chart, ZQKHAISSender& v, kh::Point to, double minutesAhead) {
  v.createCurrentAndProjectedLegs();
  const auto& last = v.track()->lastPosition();
  v.setPosition(last);
  v.currentLeg()->setStartPosition(last);
  v.currentLeg()->setEndPosition(last);
  v.currentLeg()->setSpeedOverGround(6);
  v.projectedLeg()->setStartPosition(last);
  v.projectedLeg()->setEndPosition(positionAt(chart, to, kZQGraphicTrackPoint, -minutesAhead));
  v.projectedLeg()->setDuration(60 * minutesAhead);
}

std::shared_ptr<ZQKHAISSender> aisShip(const ZQChart& chart, const char* mmsi,
                                       std::vector<kh::Point> track, kh::Point to, double course) {
  auto ship = std::make_shared<ZQAISShip>(mmsi);
  ship->setCourseOverGround(course);
  ship->setSpeedOverGround(9);
  auto v = ZQKHAISSender::initWithAISSender(ship);
  v->setTrack(trackThrough(chart, {std::move(track)}, kh::Color::rgb(0.1, 0.2, 0.6)));
  moving(chart, *v, to, 10);
  v->position()->setLargeness(2.6f);  // a 26-pixel icon
  return v;
}

void fillTheLayer(const ZQChart& chart, ZQChartView& view, ZQLayerView& layer,
                  kh::UserDefaults& defaults) {
  auto& planning = view.defaultPlanningLayerController();
  const auto named = [](std::shared_ptr<ZQPosition> p, const char* name) {
    p->setName(std::string(name));
    return p;
  };
  auto locked = named(positionAt(chart, {110, 330}, kZQGraphicWaypoint), "Old Quay");
  locked->setLocked(true);
  planning.setWaypoints({named(positionAt(chart, {60, 300}, kZQGraphicWaypoint), "Keel Point"),
                         locked,
                         named(positionAt(chart, {235, 75}, kZQGraphicWaypoint), "Outer Mark")});
  auto route =
      pathThrough(chart, kZQGraphicRoute, {{150, 250}, {220, 215}, {275, 160}, {350, 120}});
  route->setName(std::string("Passage"));
  const char* const pointNames[] = {"Start", "Buoy", "Narrows", "Harbour"};
  for (std::size_t i = 0; i < route->countOfPositions(); ++i)
    route->positions()[i]->setName(std::string(pointNames[i]));
  planning.setRoutes({route});
  auto filled = pathThrough(chart, kZQGraphicRegion, {{25, 70}, {115, 45}, {140, 130}, {55, 150}});
  filled->setColour(defaults.colorForKey("colourRegion"));
  filled->setName(std::string("Anchorage"));
  auto square =
      pathThrough(chart, kZQGraphicRegion, {{175, 300}, {255, 300}, {255, 350}, {175, 350}});
  square->setRectangular(true);
  square->setName(std::string("Firing Range"));
  square->setColour(kh::Color::rgb(0.6, 0.1, 0.6));
  planning.setRegions({filled, square});

  auto boat = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
  boat->setTrack(
      trackThrough(chart, {{{30, 190}, {60, 205}, {95, 200}}, {{115, 185}, {145, 175}, {170, 165}}},
                   defaults.colorForKey("colourTrack").value_or(kh::Color{})));
  boat->setNavigationMethod(2);  // dead reckoning: a manual fix can be confirmed
  moving(chart, *boat, {250, 115}, 60);
  boat->position()->setLargeness(2.4f);
  layer.setOurBoat(boat);

  auto& live = view.defaultLiveLayerController();
  live.setArchivedTracks(
      {trackThrough(chart, {{{15, 25}, {90, 35}, {170, 30}, {280, 50}}},
                    defaults.colorForKey("colourArchivedTrack").value_or(kh::Color{}))});
  live.setAisSenders(
      {aisShip(chart, "235000001", {{200, 345}, {215, 320}, {230, 295}}, {262, 240}, 150),
       aisShip(chart, "235000002", {{90, 250}, {70, 265}}, {35, 290}, 240)});
  layer.redrawAISSender(boat, false);
  for (const auto& target : live.aisSenders()) layer.redrawAISSender(target, false);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kh::QtRunLoopBackend backend;
  std::string screenshot;
  double magnification = 1.5;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0)
      screenshot = argv[++i];
    else if (std::strcmp(argv[i], "--magnification") == 0)
      magnification = std::atof(argv[++i]);
  }

  // Alerts of the first opening are answered quietly.
  auto alerts = std::make_shared<kh::ScriptedAlertPresenter>();
  kh::ScriptedAlertPresenter::Installed installed(alerts);
  fx::TemporaryFolder root;
  kh::UserDefaults defaults;  // in memory: the user's settings stay untouched
  defaults.registerDefaults(
      kh::registeredDefaults(kh::pathForResource("PresetDefaults", "plist"), root.path()));
  for (const char* key : {"planningLayerVisible", "liveLayerVisible", "AISLayerVisible",
                          "ArchiveLayerVisible", "showProjectedPosition", "regionsColouredInside",
                          "showWaypointLabels", "showRoutepointLabels"})
    defaults.setBool(true, key);
  const auto opened = openGeneratedChart(root.path(), defaults);
  if (!opened) {
    std::fprintf(stderr, "chart_view_demo: the generated chart did not open\n");
    return 1;
  }
  auto chart = std::make_shared<ZQChart>();
  chart->setValuesFromZQARCSChart(*opened);
  chart->switchToPanelIndex(0);

  std::unique_ptr<ZQLayerView> layer;  // outlives the window and its chart view
  QMainWindow window;
  window.setWindowTitle("Keelhaven chart view");
  auto* view = new ZQChartView(&window, defaults);
  window.setCentralWidget(view);
  window.resize(1100, 760);
  view->awakeFromNib();
  layer = std::make_unique<ZQLayerView>(*view, defaults);
  layer->awakeFromNib();
  view->setLayerView(layer.get());
  ZQChart::replaceSharedChartWithChart(chart);
  kh::NotificationCenter::defaultCenter().postNotificationName(kZQNNewMainChart);
  view->setArcsTiles(chart->tilesHR());
  window.show();
  view->defaultInterfaceController().setMagnification(float(magnification));
  fillTheLayer(*chart, *view, *layer, defaults);
  layer->setGraphicSizes(float(magnification));

  // The pointer, the application and the scene's labels. A screen shot
  // needs the application active and the pointer where the scene says,
  // whatever the X server's own pointer does.
  ZQLayerInteraction& interaction = layer->interaction();
  std::optional<kh::Point> pointer;
  interaction.context().setPointerSource([&] { return pointer; });
  interaction.context().setApplicationActiveSource([] { return true; });
  const auto waypoint = view->defaultPlanningLayerController().waypointsOnChart().at(0);
  const auto route = view->defaultPlanningLayerController().routesOnChart().at(0);
  const kh::Point waypointPoint = waypoint->screenPoints().at(0).xyPointHR();
  const kh::Point routePoint = route->positions().at(1)->screenPoints().at(0).xyPointHR();

  // A proposed fix, found: its label has Clear and "Confirm fix".
  auto& live = view->defaultLiveLayerController();
  live.createFixAtLonLat(chart->lonLatForXYHighRes({262, 222}, 0));
  layer->displayLabelForFoundPosition(live.fixPosition(), live.fixPosition());

  // The context menu over a route point: its rollover while the menu is
  // built, then the pointer goes to rest on a waypoint.
  auto& rects = view->trackingRects();
  QMenu* menu = nullptr;
  QTimer::singleShot(200, &window, [&] {
    interaction.tracking().resetCursorRects(rects);
    pointer = routePoint;
    rects.mouseMovedTo(routePoint);
    menu = layer->menuForEvent(routePoint);
    interaction.dismissTransientLabel();
    pointer = waypointPoint;
    rects.mouseMovedTo(waypointPoint);
    if (menu) {
      const QPointF at = view->convertToViewport(routePoint);
      menu->popup(view->viewport()->mapToGlobal(at.toPoint()) + QPoint(6, 6));
    }
  });

  if (screenshot.empty()) return app.exec();
  QTimer::singleShot(900, &window, [&] {
    // The screen, so the open menu (a window of its own) is in the picture.
    const QRect area = window.frameGeometry().united(menu ? menu->geometry() : QRect());
    const QPixmap shot = window.screen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                     area.height());
    const bool saved = shot.save(QString::fromStdString(screenshot));
    std::fprintf(stderr, "chart_view_demo: %s %s\n", saved ? "saved" : "could not save",
                 screenshot.c_str());
    app.exit(saved ? 0 : 1);
  });
  return app.exec();
}
