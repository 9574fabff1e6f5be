// chart_database_bench.cpp: reading, rebuilding and re-statusing a generated
// chart database of 5000 charts across the three publishers (ARCS Skipper,
// Seafarer RNC Chart and NZMariner, with their disk catalogues).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "charts/model/ChartInstallationHooks.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSChartDatabase.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/Files.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/ChartDatabaseFixtures.hpp"

namespace {

constexpr int kCharts = 5000;

// Holds what the benchmarks share: the generated files in a temporary folder, the settings that
// point the controller at them, and a log capture with its echo off. The controller keeps working
// from these settings between benchmarks, so one instance has to serve the whole run.
struct Database {
  kh::fixtures::TemporaryFolder root;
  kh::UserDefaults defaults;
  kh::LogCapture quiet;
  std::vector<std::filesystem::path> stubFiles;
  Database() {
    quiet.setEcho(false);
    auto written =
        kh::fixtures::writeChartDatabase(kh::fixtures::largeChartDatabase(kCharts), root.path());
    // Only services whose stub file exists are listed, because the two stub stages open each
    // listed path and use its bytes without looking again.
    for (const auto& [id, folder] : written.serviceFolders)
      if (std::filesystem::exists(folder / "HCRFChartStubs.kstb"))
        stubFiles.push_back(folder / "HCRFChartStubs.kstb");
    kh::Array active;
    // The settings must name the generated folders and active countries before the controller is
    // given them below.
    for (const auto& [key, folder] : written.folderKeys) defaults.setObject(kh::Value(folder), key);
    for (const auto& [country, folder] : written.publisherFolders) active.emplace_back(country);
    defaults.setObject(kh::Value(std::move(active)), ZQDactiveCountries);
    ZQARCSController::sharedARCSController().setDefaults_(&defaults);
  }
  // A destructor's body runs before the members go, so the controller lets go of the settings
  // while they still exist.
  ~Database() { ZQARCSController::sharedARCSController().setDefaults_(nullptr); }
};

// Built on the first call. Benchmarks call it ahead of their loops, so generating 5000 charts does
// not land in the first timed pass.
Database& database() {
  // Destroyed at exit, so the generated database leaves no files behind.
  static Database db;
  return db;
}

// One full read from a reset state. The catalogues and the shared database are reset first, so a
// pass does not lean on what the previous one left; those resets are part of the measured time.
void read(bool rebuild) {
  auto& controller = ZQARCSController::sharedARCSController();
  // The flag is the inverse of rebuild: read(false) stores true, read(true) stores false. It is
  // written on every call because the settings outlive a benchmark, and a rebuild's false would
  // otherwise carry into a later plain read.
  database().defaults.setBool(!rebuild, ZQDchartStubsOK);
  for (const auto& publisher : controller.publishers()) publisher->nilOutCatalogues();
  ZQARCSChartDatabase::shared().resetForNewRun_();
  controller.readInstalledCharts();
  // Captured messages would otherwise pile up from pass to pass.
  database().quiet.clear();
}

void BM_ReadChartDatabase(benchmark::State& state) {
  database();
  for (auto _ : state) read(false);
  state.counters["charts"] =
      static_cast<double>(ZQARCSController::sharedARCSController().installedCharts().size());
}
BENCHMARK(BM_ReadChartDatabase)->Unit(benchmark::kMillisecond);

// The read at launch: no list of an earlier read to let go of first.
void BM_ReadChartDatabaseAtLaunch(benchmark::State& state) {
  database();
  auto& controller = ZQARCSController::sharedARCSController();
  for (auto _ : state) {
    state.PauseTiming();
    // The old list is released with the clock stopped, so only the read itself is timed.
    controller.setInstalledCharts({});
    state.ResumeTiming();
    read(false);
  }
  state.counters["charts"] = double(controller.installedCharts().size());
}
BENCHMARK(BM_ReadChartDatabaseAtLaunch)->Unit(benchmark::kMillisecond);

// The stages of the read: the stub files' bytes as property lists, the same
// unarchived into entries, the disk catalogue records of the entries, and the
// status pass (below).
void BM_ReadStageParseStubs(benchmark::State& state) {
  const Database& db = database();
  // Loaded ahead of the loop, which leaves disk access out of the figure.
  std::vector<kh::Bytes> files;
  for (const auto& path : db.stubFiles) files.push_back(*kh::readFile(path));
  std::size_t bytes = 0;
  for (auto _ : state)
    for (const kh::Bytes& file : files) {
      benchmark::DoNotOptimize(kh::readPropertyList(file));
      // Summed over all passes, since SetBytesProcessed expects the run's total and not one
      // pass's.
      bytes += file.size();
    }
  state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_ReadStageParseStubs)->Unit(benchmark::kMillisecond);

void BM_ReadStageUnarchiveStubs(benchmark::State& state) {
  const Database& db = database();
  std::vector<kh::Bytes> files;
  for (const auto& path : db.stubFiles) files.push_back(*kh::readFile(path));
  ZQARCSChart::registerArchiveClasses_();
  std::size_t entries = 0;
  for (auto _ : state)
    for (const kh::Bytes& file : files)
      entries +=
          kh::KeyedUnarchiver::unarchiveArrayOfObjectsWithData(file, ZQARCSChart::archiveClasses_())
              ->size();
  // The total divided by the passes: 50000 entries over 10 passes shows as 5000.
  state.counters["entries"] = double(entries) / double(state.iterations());
}
BENCHMARK(BM_ReadStageUnarchiveStubs)->Unit(benchmark::kMillisecond);

void BM_ReadStageCatalogueRecords(benchmark::State& state) {
  database();
  // Fills the installed list that the loop hands to the hook.
  read(false);
  auto& controller = ZQARCSController::sharedARCSController();
  for (auto _ : state) {
    // Dropped in each pass so that the hook does not find the catalogues of the pass before.
    for (const auto& publisher : controller.publishers()) publisher->nilOutCatalogues();
    kh::chartInstallationHooks().setCatEntryCatForCharts(controller.installedCharts());
  }
}
BENCHMARK(BM_ReadStageCatalogueRecords)->Unit(benchmark::kMillisecond);

void BM_RebuildChartDatabase(benchmark::State& state) {
  database();
  for (auto _ : state) read(true);
}
BENCHMARK(BM_RebuildChartDatabase)->Unit(benchmark::kMillisecond);

void BM_StatusPass(benchmark::State& state) {
  database();
  // The status pass works on the installed list, so a read has to come first; it stays outside the
  // timing.
  read(false);
  auto& controller = ZQARCSController::sharedARCSController();
  for (auto _ : state) controller.checkStatusOfInstalledCharts();
  state.counters["openable"] = controller.existOpenableCharts() ? 1 : 0;
}
BENCHMARK(BM_StatusPass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
