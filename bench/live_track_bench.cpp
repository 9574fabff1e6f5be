// live_track_bench.cpp: the own boat's recording through the live layer
// controller, each beside the piece it is built on:
//  - UpdateTrackAndLog: 100,000 fixes 2 s apart through updateTrackAndLog
//    (append, smoothing, on-chart flags, dimensions, entries, leg resets),
//    the periodic save left out (its interval longer than the run), beside
//    AppendAndSmooth: the same fixes only appended and smoothed, as the
//    track itself does it;
//  - SaveCurrentTrack: the 100,000-point track written to CurrentTrack.plist
//    (its dictionary, the XML, the atomic write), with backup (/1) and without
//    (/0), beside WritePlistFile: its dictionary made once and written by the
//    platform's writer alone; the file's size is a counter;
//  - ReadCurrentTrack: currentTrackFromFile on that file, beside
//    ReadPlistFile: the platform's reader alone.
// Run: scripts/bench live_track_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "live/LiveConstants.hpp"
#include "live/ZQKHAISSender.hpp"
#include "live/ZQLiveLayerController.hpp"
#include "live/ZQLiveTrackAndLog.hpp"
#include "live/ZQLog.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Files.hpp"
#include "platform/PropertyList.hpp"
#include "platform/UserDefaults.hpp"
#include "shell/DefaultsKeys.hpp"
#include "testing/RunCommand.hpp"

namespace {

// At 2 s apart the fixes span 200,000 s, and at 0.2 seconds of arc each they cover 20,000 seconds,
// about 5.6 degrees of latitude.
constexpr std::size_t kFixes = 100000;
constexpr double kFixSeconds = 2.0;
constexpr double kStepSeconds = 0.2;          // of arc north per fix, about 6 m
// About 2 m at latitude 50 against 6 m north, so each step heads some 18 degrees off north and the
// next turns back, well beyond the 5 degree angle tolerance.
constexpr double kZigZagSeconds = 0.1;        // of arc east and back, so smoothing keeps points
constexpr double kSmoothingAngle = 5.0;       // degrees
constexpr double kSmoothingDistance = 0.001;  // NM

// Stands in for the main window: it reports no mode as active and swallows warnings, so nothing
// interrupts a run. Its one real answer is the scratch folder, where the controller keeps
// CurrentTrack.plist.
class Window final : public ZQLiveMainWindow {
 public:
  explicit Window(std::string folder) : folder_(std::move(folder)) {}
  bool isInMode(int) const override { return false; }
  void showWarning(const std::string&, const std::string&, bool, bool,
                   std::shared_ptr<ZQAlarmTriggering>, int) override {}
  void showPrefs() override {}
  std::string passageDataFolder() override { return folder_; }

 private:
  std::string folder_;
};

// Hands the controller the same tolerances that AppendAndSmooth passes directly, so both smooth by
// the same limits.
class Surroundings final : public ZQTrackAndLogSurroundings {
 public:
  double trackSmoothingAngleTolerance() const override { return kSmoothingAngle; }
  double trackSmoothingDistanceTolerance() const override { return kSmoothingDistance; }
};

// Dates follow from the index alone and rise strictly, fix 3 lying 6 s after fix 0.
kh::Date fixDate(std::size_t i) {
  return kh::Date{8.0e8 + static_cast<double>(i) * kFixSeconds};
}

// Coordinates are in seconds of arc: 180000 is 50 degrees, -1800 is minus half a degree. Fix 3
// lands at 180000.6, -1799.9. Depending only on i, the path is identical in each benchmark and
// each pass.
void moveTo(ZQPosition& p, std::size_t i) {
  p.setLat(180000.0 + static_cast<double>(i) * kStepSeconds);
  p.setLon(-1800.0 + (i % 2 == 0 ? 0.0 : kZigZagSeconds));
  p.setDateCreated(fixDate(i));
}

// A live layer on a scratch passage-data folder with its own settings.
struct Live {
  Live()
      : folder(kh::testing::uniqueTemporaryPath("live-track-bench")),
        made(kh::makeFolders(folder)),
        defaults(folder / "settings"),
        window(folder.string()) {
    // The saving interval of 1.0e9 s lies far beyond the 200,000 s that the fixes span, which
    // keeps the periodic save out of the timing.
    defaults.registerDefaults({{std::string(kh::keys::trackSavingInterval), 1.0e9},
                               {std::string(kh::keys::logEntryCreationInterval), 3600.0},
                               {std::string(kh::keys::relatedChartsUpdateInterval), 60.0},
                               {std::string(kh::keys::projectedPositionIntervalMins), 10.0}});
    // The controller gets plain pointers to members of this struct, so they must stay in place and
    // outlive it.
    ZQLiveLayerController::Neighbours n;
    n.defaults = &defaults;
    n.ourBoat = boat;
    n.mainWindow = &window;
    n.trackSurroundings = &surroundings;
    live = std::make_shared<ZQLiveLayerController>(std::move(n));
  }
  // The controller goes first, while the settings, window and surroundings it points to still
  // exist; only then is its folder deleted.
  ~Live() {
    live.reset();
    std::filesystem::remove_all(folder);
  }

  std::filesystem::path folder;
  // Kept as a member so that the folder is created between naming it and opening the settings
  // inside it. Members are initialised in the order declared here, so moving this line would break
  // that.
  bool made;
  kh::UserDefaults defaults;
  Window window;
  Surroundings surroundings;
  std::shared_ptr<ZQKHAISSender> boat = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
  std::shared_ptr<ZQLiveLayerController> live;
};

// The counter is scaled by the number of iterations and divided by the time: 100,000 fixes in 50
// ms show as 2 million a second.
void perFix(benchmark::State& state) {
  state.counters["fixes/s"] = benchmark::Counter(static_cast<double>(kFixes),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

void UpdateTrackAndLog(benchmark::State& state) {
  for (auto _ : state) {
    // Each pass needs a new boat and controller, as the track would otherwise go on growing from
    // the pass before; setting them up is not timed.
    state.PauseTiming();
    Live l;
    l.live->recording().createNewSegmentOnPanel(kZQPanelForLocalWGS84, true, true, false);
    l.boat->setNavigationMethod(kZQNavigationGPS);
    state.ResumeTiming();
    for (std::size_t i = 0; i < kFixes; ++i) {
      // Fetched again for each fix, because an update can reset the leg and a kept pointer might
      // then be an old one.
      const std::shared_ptr<ZQLeg> leg = l.boat->currentLeg();
      // The fix arrives by moving the leg's own end in place; updateTrackAndLog takes no argument
      // and works from the boat's state.
      moveTo(ZQLiveTrackAndLog::ownEndPosition(*leg), i);
      l.live->recording().updateTrackAndLog();
    }
    state.PauseTiming();
    benchmark::DoNotOptimize(l.boat->track()->lastSegment()->countOfPositions());
    // How many points are left after smoothing, which tells whether the zigzag kept the track
    // long.
    state.counters["points"] =
        static_cast<double>(l.boat->track()->lastSegment()->countOfPositions());
    state.ResumeTiming();
  }
  perFix(state);
}
BENCHMARK(UpdateTrackAndLog)->Unit(benchmark::kMillisecond);

void AppendAndSmooth(benchmark::State& state) {
  for (auto _ : state) {
    auto segment = std::make_shared<ZQPath>(kZQGraphicTrackSegment, kZQPanelForLocalWGS84, true);
    for (std::size_t i = 0; i < kFixes; ++i) {
      auto p = std::make_shared<ZQPosition>(kZQGraphicTrackPoint, kZQPanelForLocalWGS84, true);
      moveTo(*p, i);
      segment->appendPosition(std::move(p));
      // Counted again after each append, since smoothing may have removed a point.
      const int n = static_cast<int>(segment->countOfPositions());
      // Smooths the point before the newest, the latest one with a neighbour on both sides; with 3
      // points that is index 1. Fewer than 3 have no such point.
      if (n >= 3) segment->smoothPositionAtIndex(n - 2, kSmoothingAngle, kSmoothingDistance);
    }
    benchmark::DoNotOptimize(segment->countOfPositions());
  }
  perFix(state);
}
BENCHMARK(AppendAndSmooth)->Unit(benchmark::kMillisecond);

// Builds the track for the file benchmarks from the same path, but without smoothing.
std::shared_ptr<ZQTrack> bigTrack() {
  auto track = std::make_shared<ZQTrack>(kZQGraphicTrack, kZQPanelForLocalWGS84, true);
  auto segment = track->addNewSegment();
  ZQPath::PositionList points;
  points.reserve(kFixes);
  for (std::size_t i = 0; i < kFixes; ++i) {
    auto p = std::make_shared<ZQPosition>(kZQGraphicTrackPoint, kZQPanelForLocalWGS84, true);
    moveTo(*p, i);
    p->setHdop(0.9);
    points.push_back(std::move(p));
  }
  // The list is handed over whole and no smoothing is called, so the segment holds all kFixes
  // points, the number ReadCurrentTrack expects back.
  segment->setPositions(std::move(points));
  return track;
}

// The track is built ahead of the loop, so only saving is timed. The argument chooses the backup,
// and file_size throws if no file was written.
void SaveCurrentTrack(benchmark::State& state) {
  Live l;
  l.boat->setTrack(bigTrack());
  for (auto _ : state) l.live->recording().saveCurrentTrackWithBackup(state.range(0) != 0);
  state.counters["file_MB"] =
      static_cast<double>(std::filesystem::file_size(l.folder / "CurrentTrack.plist")) / 1e6;
}
BENCHMARK(SaveCurrentTrack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void WritePlistFile(benchmark::State& state) {
  Live l;
  // Converted once, outside the loop, so the gap to SaveCurrentTrack shows what the conversion and
  // the controller's other work cost.
  const kh::Value plist(*bigTrack()->convertToPlist());
  const std::filesystem::path file = l.folder / "Plain.plist";
  for (auto _ : state) kh::writePropertyListFile(file, plist);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
BENCHMARK(WritePlistFile)->Unit(benchmark::kMillisecond);

void ReadCurrentTrack(benchmark::State& state) {
  Live l;
  l.boat->setTrack(bigTrack());
  l.live->recording().saveCurrentTrackWithBackup(false);
  std::size_t points = 0;
  for (auto _ : state) {
    std::shared_ptr<ZQTrack> read = l.live->recording().currentTrackFromFile();
    // A failed read counts as 0 points. The value outlives the loop so that the check below can
    // look at the last pass without being timed.
    points = read ? read->lastSegment()->countOfPositions() : 0;
  }
  if (points != kFixes) state.SkipWithError("the track did not read back whole");
}
BENCHMARK(ReadCurrentTrack)->Unit(benchmark::kMillisecond);

// Live serves only as a scratch folder that removes itself. The file is written once before the
// loop, and parsing stops at the plain value, with no track objects built.
void ReadPlistFile(benchmark::State& state) {
  Live l;
  const std::filesystem::path file = l.folder / "Plain.plist";
  kh::writePropertyListFile(file, kh::Value(*bigTrack()->convertToPlist()));
  for (auto _ : state) benchmark::DoNotOptimize(kh::readPropertyListFile(file));
}
BENCHMARK(ReadPlistFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
