// The planning lists' saves killed at random moments: a child process saves
// 10,000 waypoints and 500 routes of 50 points over and over, alternating two
// contents, through the planning layer controller; the test kills it with
// SIGKILL at 200 random moments and each time finds every list file and its
// backup whole and equal, byte for byte, to one of the two contents. At the
// end a new controller reads them. The seed is printed; KH_KILL_SEED repeats a
// run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "platform/Files.hpp"
#include "testing/KilledSaves.hpp"
#include "testing/PlanningScene.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

namespace fs = std::filesystem;
using Controller = ZQPlanningLayerController;

constexpr int kWaypoints = 10000;
constexpr int kRoutes = 500;
constexpr int kPointsPerRoute = 50;
constexpr int kKills = 200;
const char* const kFiles[] = {"Waypoints", "WaypointsBackup", "Routes",
                              "RoutesBackup", "Regions", "RegionsBackup"};

struct Contents {
  Controller::PositionList waypoints;
  Controller::PathList routes;
};

// The same objects in every process, to the byte: names, places and dates
// come from the tag and the index alone.
Contents contents(char tag) {
  Contents c;
  const double base = tag == 'A' ? 0.0 : 1.0;
  for (int i = 0; i < kWaypoints; ++i) {
    auto waypoint = std::make_shared<ZQPosition>(kZQGraphicWaypoint, kZQPanelForLocalWGS84, true);
    waypoint->setName(std::string(1, tag) + " waypoint " + std::to_string(i));
    waypoint->setDateCreated(kh::Date{700000000.0 + i});
    waypoint->setLat(180000 + base + i * 0.5);
    waypoint->setLon(-4000 - base - i * 0.25);
    c.waypoints.push_back(waypoint);
  }
  for (int r = 0; r < kRoutes; ++r) {
    auto route = std::make_shared<ZQPath>(kZQGraphicRoute, kZQPanelForLocalWGS84, true);
    route->setName(std::string(1, tag) + " route " + std::to_string(r));
    route->setDateCreated(kh::Date{710000000.0 + r});
    ZQPath::PositionList points;
    for (int i = 0; i < kPointsPerRoute; ++i) {
      auto point = std::make_shared<ZQPosition>(kZQGraphicRoutePoint, kZQPanelForLocalWGS84, true);
      point->setName("Point " + std::to_string(i));
      point->setDateCreated(kh::Date{720000000.0 + r * kPointsPerRoute + i});
      point->setLat(170000 + base + r + i * 0.1);
      point->setLon(-5000 + base + r - i * 0.1);
      points.push_back(point);
    }
    route->setPositions(points);
    c.routes.push_back(route);
  }
  return c;
}

struct Saver {
  explicit Saver(const fs::path& folder) : mainWindow(folder) {}
  void save(const Contents& c) {
    planning->setWaypoints(c.waypoints);
    planning->setRoutes(c.routes);
    planning->setRegions({});
    planning->saveWaypoints();
    planning->saveRoutes();
  }
  kh::fakes::PlanningMainWindow mainWindow;
  std::unique_ptr<Controller> planning = std::make_unique<Controller>(
      Controller::Connections{.defaults = &kh::UserDefaults::standard(), .mainWindow = &mainWindow});
};

// The child's whole life: saving the two contents in turn until it is killed.
// It is a fork of the test (no exec), so the contents it saves are made once.
[[noreturn]] void saveForEver(const fs::path& folder, const Contents& a, const Contents& b,
                              int ready) {
  Saver saver(folder);
  kh::testing::sayReady(ready);
  for (;;) {
    saver.save(b);
    saver.save(a);
  }
}

kh::Bytes bytesOf(const fs::path& file) {
  return kh::readFile(file).value_or(kh::Bytes{});
}

TEST(PlanningKill, KilledSavesLeaveEveryListFileWhole) {
  kh::fixtures::TemporaryFolder scratch;
  const fs::path target = scratch.path() / "PassageData";
  fs::create_directories(target);
  // The two contents as the saves write them; the folder starts with A saved
  // twice, so every file and backup exists from the first kill on.
  std::map<std::string, std::array<kh::Bytes, 2>> expected;
  const Contents a = contents('A'), b = contents('B');
  const auto started = std::chrono::steady_clock::now();
  {
    for (int i = 0; i < 2; ++i) {
      const fs::path reference = scratch.path() / (i == 0 ? "A" : "B");
      fs::create_directories(reference);
      Saver saver(reference);
      saver.save(i == 0 ? a : b);
      for (const char* name : {"Waypoints", "Routes", "Regions"})
        expected[name][i] = bytesOf(reference / (std::string(name) + ".plist"));
    }
    Saver saver(target);
    saver.save(a);
    saver.save(a);
  }
  // Four saves were timed here; the kills fall anywhere in a child's cycle
  // of two.
  const auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - started) /
                     2;
  unsigned seed = std::random_device{}();
  if (const char* given = std::getenv("KH_KILL_SEED")) seed = static_cast<unsigned>(std::stoul(given));
  std::printf("PlanningKill seed %u (KH_KILL_SEED=%u repeats it), kills within %lld us\n", seed,
              seed, static_cast<long long>(cycle.count()));
  std::mt19937 random(seed);
  std::uniform_int_distribution<long long> delay(0, cycle.count());
  int changes = 0;
  std::map<std::string, int> last;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill) + ", seed " + std::to_string(seed));
    ASSERT_TRUE(kh::testing::killWhileSaving(
        [&](int readyFd) { saveForEver(target, a, b, readyFd); },
        std::chrono::microseconds(delay(random))));
    // A write cut off leaves its temporary file, which no reader looks at.
    for (const auto& entry : fs::directory_iterator(target))
      if (entry.path().filename().string().starts_with(".")) fs::remove(entry.path());
    for (const char* name : kFiles) {
      SCOPED_TRACE(name);
      std::string list = name;
      if (const auto at = list.find("Backup"); at != std::string::npos) list.erase(at);
      const kh::Bytes found = bytesOf(target / (std::string(name) + ".plist"));
      const auto& two = expected[list];
      const int which = found == two[0] ? 0 : found == two[1] ? 1 : -1;
      ASSERT_NE(which, -1) << "a file cut short, mixed or missing (" << found.size() << " bytes)";
      if (last.count(name) && last[name] != which) ++changes;
      last[name] = which;
    }
  }
  // The kills came while the child was saving, not only before.
  EXPECT_GT(changes, kKills / 4);
  // The next start reads them.
  Saver reader(target);
  reader.planning->readRoutesRegionsAndWaypoints();
  ASSERT_EQ(reader.planning->waypoints().size(), static_cast<std::size_t>(kWaypoints));
  ASSERT_EQ(reader.planning->routes().size(), static_cast<std::size_t>(kRoutes));
  const char tag = (*reader.planning->waypoints().front()->name())[0];
  EXPECT_EQ(*reader.planning->waypoints().back()->name(),
            std::string(1, tag) + " waypoint " + std::to_string(kWaypoints - 1));
  EXPECT_EQ(reader.planning->routes().back()->countOfPositions(),
            static_cast<std::size_t>(kPointsPerRoute));
}

}  // namespace
