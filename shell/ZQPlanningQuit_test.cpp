// Quit and sleep lose no planning edit: adds, renames, moves and deletions in
// each list, then the quit path of the Quit command or of SIGTERM (the signal
// handler's request), or a sleep; afterwards the files read back equal to the
// lists, also when the quit comes in the middle of a point drag or of a name
// being typed into a list.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "display/ZQTrackingRect.hpp"
#include "shell/QuitController.hpp"
#include "shell/ZQAppDelegate.hpp"
#include "testing/PlanningScene.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

namespace fk = kh::fakes;
using S = fk::PlanningScene;

enum class Way { menu, sigterm, sleep };
enum class Interrupted { nothing, drag, rename };

using Entry = std::tuple<std::string, double, double, std::size_t>;  // name, lat, lon, points

template <typename List>
std::vector<Entry> entries(const List& list) {
  std::vector<Entry> all;
  for (const auto& object : list) {
    const auto* path = dynamic_cast<const ZQPath*>(object.get());
    const auto* position =
        path ? path->firstPosition().get() : dynamic_cast<const ZQPosition*>(object.get());
    all.emplace_back(object->name().value_or(""), position ? position->lat() : 0.0,
                     position ? position->lon() : 0.0, path ? path->countOfPositions() : 1);
  }
  std::sort(all.begin(), all.end());
  return all;
}

void edit(fk::PlanningScene& scene, Interrupted interrupted) {
  ZQPlanningLayerController& planning = *scene.planning;
  // Waypoints: two added (one of them general), one renamed, one moved, one deleted.
  planning.insertObjectInWaypointsAtIndex(S::localWaypoint("Added", {60, 60}), 0);
  planning.insertObjectInWaypointsAtIndex(S::waypoint("Added general"), 0);
  planning.waypointWithName("Nab")->setName(std::string("Nab renamed"));
  planning.waypointWithName("Bar")->setLat(180020);
  planning.deleteWaypoint(planning.waypointWithName("Gone"));
  // Routes and regions: one added, one renamed, a point moved, a point added,
  // one deleted.
  for (int type : {kZQGraphicRoute, kZQGraphicRegion}) {
    const std::string word = type == kZQGraphicRoute ? "Route" : "Region";
    auto added = fk::pathThrough(type, {{10, 10}, {20, 20}});
    added->setName(word + " added");
    if (type == kZQGraphicRoute)
      planning.insertObjectInRoutesAtIndex(added, 0);
    else
      planning.insertObjectInRegionsAtIndex(added, 0);
    const auto& list = type == kZQGraphicRoute ? planning.routes() : planning.regions();
    std::shared_ptr<ZQPath> one, two, three;
    for (const auto& path : list) {
      if (path->name() == word + " one") one = path;
      if (path->name() == word + " two") two = path;
      if (path->name() == word + " three") three = path;
    }
    one->setName(word + " one renamed");
    two->firstPosition()->setLat(180033);
    two->insertPosition(fk::positionAt({90, 90}, kZQGraphicRoutePoint), 1);
    planning.deletePath(three);
  }
  scene.clock.runPending();
  if (interrupted == Interrupted::drag) {
    const auto waypoint = planning.waypointWithName("Bar");
    scene.layer.rollover = fk::rolloverOn(waypoint, waypoint, 0);
    planning.dragPositionAtLonLat(fk::generatedLonLat({30, 30}));
    scene.chartView.mouseAction = 21;
    scene.chartView.pointer = kh::Point{70, 80};
    scene.clock.advance(0.1);  // one step: the waypoint is at (70, 80), not yet put down
  } else if (interrupted == Interrupted::rename) {
    auto route = planning.routes().back();
    scene.routeTable.pendingEdit = [route] { route->setName(std::string("Typed")); };
  }
}

void quit(fk::PlanningScene& scene, Way way) {
  ZQAppDelegate::Connections connections;
  connections.planningLayerController = scene.planning.get();
  connections.defaults = &kh::UserDefaults::standard();
  connections.alerts = scene.alerts.get();
  ZQAppDelegate delegate(connections);
  if (way == Way::sleep) {
    bool slept = false;
    delegate.willSleep([&] { slept = true; });
    ASSERT_TRUE(slept);
    return;
  }
  int exited = -1;
  kh::QuitController quitting(delegate, kh::UserDefaults::standard(), *scene.alerts,
                              [&](int status) { exited = status; });
  // SIGTERM reaches the quit path as this request (shell/main.cpp).
  quitting.requestQuit(way == Way::menu ? kh::QuitReason::menu : kh::QuitReason::signal,
                       way == Way::menu ? "" : "SIGTERM");
  scene.clock.runPending();
  ASSERT_EQ(exited, 0);
}

TEST(PlanningQuit, TheFilesHoldEveryEditAfterAQuitOrASleep) {
  for (Way way : {Way::menu, Way::sigterm, Way::sleep}) {
    for (Interrupted interrupted : {Interrupted::nothing, Interrupted::drag, Interrupted::rename}) {
      SCOPED_TRACE(std::to_string(int(way)) + " " + std::to_string(int(interrupted)));
      fk::PlanningScene scene;
      scene.openChart("2000");
      {
        // What the files held before: two waypoints and three of each path.
        kh::Array waypoints, routes, regions;
        for (const char* name : {"Nab", "Bar", "Gone"})
          waypoints.push_back(kh::Value(*S::localWaypoint(name, {40, 40})->convertToPlist()));
        for (int type : {kZQGraphicRoute, kZQGraphicRegion}) {
          const std::string word = type == kZQGraphicRoute ? "Route" : "Region";
          for (const char* n : {" one", " two", " three"}) {
            auto path = fk::pathThrough(type, {{30, 30}, {40, 50}, {60, 50}});
            path->setName(word + n);
            (type == kZQGraphicRoute ? routes : regions)
                .push_back(kh::Value(*path->convertToPlist()));
          }
        }
        std::filesystem::create_directories(scene.file("WaypointsChart2000").parent_path());
        kh::writePropertyListFile(scene.file("WaypointsChart2000"), kh::Value(waypoints));
        kh::writePropertyListFile(scene.file("RoutesChart2000"), kh::Value(routes));
        kh::writePropertyListFile(scene.file("RegionsChart2000"), kh::Value(regions));
      }
      scene.planning->readRoutesRegionsAndWaypoints();
      edit(scene, interrupted);
      quit(scene, way);
      if (interrupted == Interrupted::drag) {
        EXPECT_EQ(scene.chartView.dragsEnded, 1);
        const auto bar = scene.planning->waypointWithName("Bar");
        EXPECT_NEAR(bar->lon(), fk::generatedLonLat({70, 80}).x, 0.01);
      }
      if (interrupted == Interrupted::rename) {
        EXPECT_EQ(scene.routeTable.commits, 1);
      }
      auto reader = scene.make();
      reader->readRoutesRegionsAndWaypoints();
      EXPECT_EQ(entries(reader->waypoints()), entries(scene.planning->waypoints()));
      EXPECT_EQ(entries(reader->routes()), entries(scene.planning->routes()));
      EXPECT_EQ(entries(reader->regions()), entries(scene.planning->regions()));
      EXPECT_EQ(reader->waypoints().size(), 4u);
      EXPECT_EQ(reader->routes().size(), 3u);
      if (interrupted == Interrupted::rename) {
        EXPECT_TRUE(reader->routes().back()->name() == std::optional<std::string>("Typed"));
      }
    }
  }
}

}  // namespace
