// planning_bench.cpp: the planning lists at the sizes of a well-used
// passage-data folder: 10,000 waypoints and 500 routes of 50 points.
//  - SaveLists/general|chart: both lists written (saveWaypoints and
//    saveRoutes: dictionaries, XML, backups, atomic writes), the objects in
//    WGS84 (the general files) or in a chart's datum (its own files);
//  - ReadLists/general|chart: readRoutesRegionsAndWaypoints from those files,
//    objects made, on-chart arrays and observation built (the target for
//    both: well under a second);
//  - InsertWaypointWithSave: one waypoint inserted into 10,000, with what an
//    insertion does (undo step, on-chart array, the sorted list controller)
//    and its save (the target: under 0.2 s);
//  - UpdateOnChartArray: the waypoints' on-chart array rebuilt over 10,000;
//  - GPXImportSave: the "Save" of an import of that size (the parsing is the
//    GPX reader's own figure, in gpx_bench);
//  - Reference_WriteBytes: the bytes of both files written atomically, what
//    a save costs once its text exists;
//  - Reference_ReadPlist: both general files read as property lists, what a
//    read costs before any object is made.
// The layer view and the live layer are recording fakes: their redraws are
// their own cost.
// Run: scripts/bench planning_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "navigation/ZQXMLCruncher.hpp"
#include "platform/Files.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "testing/PlanningScene.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

namespace fk = kh::fakes;
using Controller = ZQPlanningLayerController;

constexpr int kWaypoints = 10000;
constexpr int kRoutes = 500;
constexpr int kPointsPerRoute = 50;

// The lists, in WGS84 or in panel 0's datum of the generated chart.
void fill(Controller::PositionList& waypoints, Controller::PathList& routes, bool chart) {
  const int datum = chart ? 0 : kZQPanelForLocalWGS84;
  for (int i = 0; i < kWaypoints; ++i) {
    auto w = std::make_shared<ZQPosition>(kZQGraphicWaypoint, datum, true);
    w->setName("Waypoint " + std::to_string((i * 7919) % kWaypoints));
    w->setLat(180000 + (i % 384) / 10.0);
    w->setLon(-4000 + (i % 256) / 10.0);
    waypoints.push_back(w);
  }
  for (int r = 0; r < kRoutes; ++r) {
    auto route = std::make_shared<ZQPath>(kZQGraphicRoute, datum, true);
    route->setName("Route " + std::to_string(r));
    ZQPath::PositionList points;
    for (int i = 0; i < kPointsPerRoute; ++i) {
      auto p = std::make_shared<ZQPosition>(kZQGraphicRoutePoint, datum, true);
      p->setLat(180000 + (r + i) % 384 / 10.0);
      p->setLon(-4000 + (r * 3 + i) % 256 / 10.0);
      points.push_back(p);
    }
    route->setPositions(points);
    routes.push_back(route);
  }
}

struct Lists {
  explicit Lists(bool chart) {
    kh::qtTestApplication();
    scene.openChart("2000");
    scene.planning->readRoutesRegionsAndWaypoints();
    Controller::PositionList waypoints;
    Controller::PathList routes;
    fill(waypoints, routes, chart);
    scene.planning->setWaypoints(waypoints);
    scene.planning->setRoutes(routes);
  }
  fk::PlanningScene scene;
};

void BM_SaveLists(benchmark::State& state) {
  Lists lists(state.range(0) != 0);
  for (auto _ : state) {
    lists.scene.planning->saveWaypoints();
    lists.scene.planning->saveRoutes();
  }
  state.SetLabel(state.range(0) ? "chart" : "general");
}
BENCHMARK(BM_SaveLists)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadLists(benchmark::State& state) {
  Lists lists(state.range(0) != 0);
  lists.scene.planning->saveWaypoints();
  lists.scene.planning->saveRoutes();
  for (auto _ : state) lists.scene.planning->readRoutesRegionsAndWaypoints();
  state.counters["waypoints"] = static_cast<double>(lists.scene.planning->waypoints().size());
  state.SetLabel(state.range(0) ? "chart" : "general");
}
BENCHMARK(BM_ReadLists)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_InsertWaypointWithSave(benchmark::State& state) {
  Lists lists(true);
  Controller& planning = *lists.scene.planning;
  planning.waypointArrayController().setSortDescriptors({{"name"}});
  for (auto _ : state) {
    planning.insertObjectInWaypointsAtIndex(fk::PlanningScene::localWaypoint("New", {100, 100}),
                                            planning.waypoints().size());
    state.PauseTiming();
    planning.removeObjectFromWaypointsAtIndex(planning.waypoints().size() - 1);
    lists.scene.clock.runPending();
    lists.scene.mainWindow.undo.removeAllActions();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertWaypointWithSave)->Unit(benchmark::kMillisecond);

void BM_UpdateOnChartArray(benchmark::State& state) {
  Lists lists(true);
  for (auto _ : state) lists.scene.planning->updateOnChartArray(kZQGraphicWaypoint);
  state.counters["onChart"] = static_cast<double>(lists.scene.planning->waypointsOnChart().size());
}
BENCHMARK(BM_UpdateOnChartArray)->Unit(benchmark::kMillisecond);

void BM_GPXImportSave(benchmark::State& state) {
  kh::qtTestApplication();
  fk::PlanningScene scene;
  scene.openChart("2000");
  scene.planning->readRoutesRegionsAndWaypoints();
  // The file an export of the lists writes, as an import reads it.
  Controller::PositionList waypoints;
  Controller::PathList routes;
  fill(waypoints, routes, false);
  const auto file = scene.folder.path() / "lists.gpx";
  ZQXMLCruncher().saveAsGPXWaypoints(&waypoints, &routes, nullptr, file);
  for (auto _ : state) {
    state.PauseTiming();
    auto imported = ZQXMLCruncher().objectDictionaryWithParsedGPXFile(file);
    scene.planning->setWaypoints({});
    scene.planning->setRoutes({});
    scene.planning->saveWaypoints();
    scene.planning->saveRoutes();
    state.ResumeTiming();
    scene.planning->saveImportedObjects(*imported);
  }
  state.counters["waypoints"] = static_cast<double>(scene.planning->waypoints().size());
}
BENCHMARK(BM_GPXImportSave)->Unit(benchmark::kMillisecond);

void BM_Reference_WriteBytes(benchmark::State& state) {
  Lists lists(false);
  lists.scene.planning->saveWaypoints();
  lists.scene.planning->saveRoutes();
  const auto waypoints = kh::readFile(lists.scene.file("Waypoints"));
  const auto routes = kh::readFile(lists.scene.file("Routes"));
  const auto out = lists.scene.folder.path() / "copy.plist";
  for (auto _ : state) {
    kh::writeFileAtomically(out, *waypoints);
    kh::writeFileAtomically(out, *routes);
  }
  state.counters["MB"] = static_cast<double>(waypoints->size() + routes->size()) / 1e6;
}
BENCHMARK(BM_Reference_WriteBytes)->Unit(benchmark::kMillisecond);

void BM_Reference_ReadPlist(benchmark::State& state) {
  Lists lists(false);
  lists.scene.planning->saveWaypoints();
  lists.scene.planning->saveRoutes();
  for (auto _ : state) {
    benchmark::DoNotOptimize(kh::readPropertyListFile(lists.scene.file("Waypoints")));
    benchmark::DoNotOptimize(kh::readPropertyListFile(lists.scene.file("Routes")));
  }
}
BENCHMARK(BM_Reference_ReadPlist)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
