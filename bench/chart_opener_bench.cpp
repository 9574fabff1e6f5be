// chart_opener_bench.cpp: opening the generated large chart (80 x 60 HR
// tiles, 20 x 15 LR) through the chart opener at resolutions 1, 2 and 3, the
// opening split into its stages (reading the files, their CRC-32, the tile
// indexes, the palettes and tables, decoding HR and LR on one core and on
// all), and the lookups by position over a generated database of 5000 charts,
// per position and for a route of 500 points.
//
// Counters: decodedMB is the memory the opened tiles hold (4 bytes a pixel);
// peakRSS_MB is the process's peak resident size so far (it only grows, so
// read it on the first benchmark that reaches it).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <random>
#include <thread>

#include "charts/model/CoverageIndex.hpp"
#include "charts/model/ValueChartCodeLookup.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSChartOpener.hpp"
#include "charts/model/ZQARCSPanelReader.hpp"
#include "charts/model/ZQARCSPlanCatalogueEntry.hpp"
#include "charts/model/ZQCRC32.hpp"
#include "platform/Files.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/ChartBinaryFixtures.hpp"
#include "testing/ChartTextFixtures.hpp"

namespace {

namespace fx = kh::fixtures;

// Dividing by 1024 gives units of 1024 kilobytes: 524288 becomes 512. The decodedMB counter
// divides bytes by 1e6 instead, so the two differ by about 5 percent for the same amount of
// memory.
double peakRSSMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The opener's host reduced to fixed answers and public fields that the fixtures fill. LargeChart
// sets entry and folder for openings; ChartDatabase sets only charts, which is what the lookups by
// position use.
class BenchHost : public ZQChartOpenerHost {
 public:
  BenchHost() : codes_(kh::Value::null()) {}
  // The number asked for is ignored: both overloads return the one entry, which is null until a
  // fixture sets it.
  std::shared_ptr<ZQARCSChart> chartForChartNumber(std::string_view,
                                                   const ZQHCRFChartService*) override {
    return entry;
  }
  std::shared_ptr<ZQARCSChart> chartForChartNumber(std::string_view,
                                                   const ZQHCRFPublisher*) override {
    return entry;
  }
  // The same status for any chart, with no verification work, so none of that cost enters the
  // opening's time.
  std::int32_t statusWithVerification(ZQARCSChart&, bool) override { return 2274; }
  // Goes to the folder on each call, so a whole opening includes reading the files.
  std::shared_ptr<ZQARCSRawChartData> readDataForChart(const ZQARCSChart& chart) override {
    return kh::readDataForChart(*this, folder, chart.chartNumber(), chart.nInsetPlans());
  }
  const ZQChartCodeLookup& chartCodeLookup() override { return codes_; }
  const Charts& installedCharts() override { return charts; }
  std::vector<std::shared_ptr<ZQHCRFPublisher>> publishers() override { return {}; }
  kh::UserDefaults& defaults() override { return userDefaults; }
  bool hasChartCodes() const override { return true; }
  bool createChartCodeDictionary() override { return true; }
  // Reasons are dropped. A refused opening shows only as a null chart, which BM_OpenLargeChart
  // turns into a skipped run.
  void displayReason(int, std::string_view) override {}

  std::shared_ptr<ZQARCSChart> entry;
  std::filesystem::path folder;
  Charts charts;
  kh::UserDefaults userDefaults;

 private:
  kh::ValueChartCodeLookup codes_;
};

// Agrees at once for any publisher, so an opening never waits for an answer.
class Accepting : public ZQChartAgreement {
 public:
  bool acceptAgreementForPublisher(const std::shared_ptr<ZQHCRFPublisher>&) override {
    return true;
  }
};

// The large chart as files on disk, as bytes in memory and as a database entry. The whole opening
// and the file stage use the files; the other stages take the fixture's bytes directly, which
// keeps the disk out of their times.
struct LargeChart {
  LargeChart() : fixture(fx::largeChart()) {
    folder = folderHolder.path() / "chart";
    std::filesystem::create_directories(folder);
    fixture.writeTo(folder);
    host.folder = folder;
    host.entry = std::make_shared<ZQARCSChart>();
    // Number, plan count, tile counts and scale factor are copied from the fixture that wrote the
    // files, so entry and files agree. A change to the fixture's shape follows through here.
    host.entry->setChartNumber(fixture.chartNumber);
    host.entry->setNInsetPlans(fixture.nInsetPlans);
    host.entry->setXTilesHR(fixture.xTilesHR);
    host.entry->setYTilesHR(fixture.yTilesHR);
    host.entry->setXTilesLR(fixture.xTilesLR);
    host.entry->setYTilesLR(fixture.yTilesLR);
    host.entry->setHiLoScaleFactor(fixture.hiLoScaleFactor);
  }
  // Declared first, so it is destroyed last, after the host that refers to the folder.
  fx::TemporaryFolder folderHolder;
  std::filesystem::path folder;
  fx::ChartBinaryFixture fixture;
  BenchHost host;
};

// The library may call a benchmark function several times while it settles the number of passes.
// The static keeps the chart from being generated and written again on each call.
LargeChart& large() {
  static LargeChart chart;
  return chart;
}

// The thread count is set before the opener is handed out, so it holds from the first opening. The
// last argument is a factory: the opener gets a way to make an agreement, not a finished one.
std::unique_ptr<ZQARCSChartOpener> makeOpener(BenchHost& host, unsigned threads) {
  auto opener = std::make_unique<ZQARCSChartOpener>(host, nullptr,
                                                    [] { return std::make_unique<Accepting>(); });
  opener->setDecodeThreadCount_(threads);
  return opener;
}

unsigned allCores() {
  // hardware_concurrency may return 0 when the count is unknown; the floor of 1 keeps the decoder
  // with a thread to work on.
  return std::max(1u, std::thread::hardware_concurrency());
}

// --- The whole opening ---------------------------------------------------------

void BM_OpenLargeChart(benchmark::State& state) {
  LargeChart& l = large();
  const int resolution = int(state.range(0));
  const unsigned threads = state.range(1) ? allCores() : 1;
  auto opener = makeOpener(l.host, threads);
  std::size_t tiles = 0;
  for (auto _ : state) {
    // The handle to the chart goes at the end of the loop body with the clock running, unlike
    // BM_StageDecode, which stops the clock before it frees its images.
    auto chart =
        opener->openHCRFChartNumber(l.fixture.chartNumber, nullptr, nullptr, resolution, 1, 4, 3);
    if (!chart) {
      state.SkipWithError("the chart did not open");
      break;
    }
    // Both lists are counted, so the figure holds whichever of them the resolution fills: up to 80
    // x 60 + 20 x 15 = 5100 tiles.
    tiles = chart->tilesHR().size() + chart->tilesLR().size();
    benchmark::DoNotOptimize(chart);
  }
  state.counters["tiles"] = double(tiles);
  state.counters["threads"] = threads;
  // With tiles of 128 x 128 pixels, 5100 tiles give 5100 x 16384 x 4 bytes, about 334 MB.
  state.counters["decodedMB"] = double(tiles) * kh::kTilePixelCount * 4 / 1e6;
  state.counters["peakRSS_MB"] = peakRSSMB();
}
// Six runs: three resolutions, each on one core and on all. Real time is used because the default
// CPU time covers the main thread only and would miss the work of the decoding threads.
BENCHMARK(BM_OpenLargeChart)
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->ArgNames({"resolution", "allCores"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// --- Its stages ------------------------------------------------------------------

void BM_StageReadFiles(benchmark::State& state) {
  LargeChart& l = large();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Reset in each pass, so it ends as the size of one pass and can be multiplied by the passes
    // below.
    bytes = 0;
    for (const char* extension : {"p00", "n00", "CHR", "CHI", "LOR", "LOI", "PAL"}) {
      auto data = kh::readFile(l.folder / (l.fixture.chartNumber + "." + extension));
      // A file that cannot be read adds nothing to the total and does not stop the run.
      bytes += data ? data->size() : 0;
      benchmark::DoNotOptimize(data);
    }
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_StageReadFiles)->Unit(benchmark::kMillisecond);

void BM_StageCRC(benchmark::State& state) {
  const fx::ChartBinaryFixture& f = large().fixture;
  // One pass covers the four tile files, so this sum times the passes is the total.
  std::size_t bytes = f.CHR.size() + f.CHI.size() + f.LOR.size() + f.LOI.size();
  for (auto _ : state)
    for (const kh::Bytes* file : {&f.CHR, &f.CHI, &f.LOR, &f.LOI})
      benchmark::DoNotOptimize(kh::calculateChecksumForData(*file));
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_StageCRC)->Unit(benchmark::kMillisecond);

void BM_StageIndex(benchmark::State& state) {
  const fx::ChartBinaryFixture& f = large().fixture;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kh::indexTileData(&f.CHI, "CHI"));
    benchmark::DoNotOptimize(kh::indexTileData(&f.LOI, "LOI"));
  }
}
BENCHMARK(BM_StageIndex)->Unit(benchmark::kMicrosecond);

void BM_StagePalette(benchmark::State& state) {
  const fx::ChartBinaryFixture& f = large().fixture;
  for (auto _ : state) {
    auto index = kh::indexPALRecords(&f.PAL);
    // The build runs only if the index was made, so an empty result is not dereferenced. The index
    // is made afresh in each pass because the build works on it.
    benchmark::DoNotOptimize(index && kh::buildPalettesAndLookupTables(*index, f.PAL));
  }
}
BENCHMARK(BM_StagePalette)->Unit(benchmark::kMicrosecond);

void BM_StageDecode(benchmark::State& state) {
  const fx::ChartBinaryFixture& f = large().fixture;
  // 2 selects the HR files and 1 the LR files; the choice also decides the tile counts and the
  // argument of 4 or 3 below.
  const bool hr = state.range(0) == 2;
  const unsigned threads = state.range(1) ? allCores() : 1;
  // Palettes and tables are made once, ahead of the loop; their cost belongs to BM_StagePalette.
  auto palIndex = *kh::indexPALRecords(&f.PAL);
  kh::buildPalettesAndLookupTables(palIndex, f.PAL);
  std::size_t tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();  // the decoder turns the rows: every pass needs a fresh index
    auto index = *kh::indexTileData(hr ? &f.CHI : &f.LOI, "index");
    state.ResumeTiming();
    // The 1, 4 and 3 match the last arguments BM_OpenLargeChart gives the opener, so this stage
    // can be set against the whole opening.
    auto decoded = kh::generateChartTilesParallel(hr ? f.CHR : f.LOR, index, palIndex, 1,
                                                  hr ? 4 : 3, hr ? f.xTilesHR : f.xTilesLR,
                                                  hr ? f.yTilesHR : f.yTilesLR, threads);
    // A failed decode is reported as 0 tiles, and so as 0 bytes; check that counter before
    // trusting a fast time.
    tiles = decoded ? decoded->size() : 0;
    state.PauseTiming();
    decoded.reset();
    index.clear();  // freeing the images is not the decoder's time
    state.ResumeTiming();
  }
  // Throughput counts 3 colour bytes a pixel, not the 4 held in memory: 4800 HR tiles come to
  // about 236 MB a pass.
  const double rgb = double(tiles) * kh::kTilePixelCount * 3;
  state.SetBytesProcessed(std::int64_t(double(state.iterations()) * rgb));
  state.counters["tiles"] = double(tiles);
  state.counters["threads"] = threads;
}
BENCHMARK(BM_StageDecode)
    ->ArgsProduct({{2, 1}, {0, 1}})
    ->ArgNames({"resolution", "allCores"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// --- Lookups by position -----------------------------------------------------------

struct ChartDatabase {
  ChartDatabase() {
    // The fixed seed repeats the same charts from run to run with the same standard library.
    // Charts and positions draw from this one generator in turn, so an added draw shifts
    // everything after it.
    std::mt19937 rng(42);
    // Charts over the world's waters at every scale: small-scale charts of
    // tens of degrees down to harbour plans of a few minutes, some with inset
    // plans, some across the antimeridian, a few not openable.
    std::uniform_real_distribution<double> lon(-180.0, 180.0), lat(-70.0, 70.0), unit(0.0, 1.0);
    const int scales[] = {3500000, 1500000, 500000, 200000, 75000, 50000, 25000, 12500};
    for (int i = 0; i < 5000; ++i) {
      const int scale = scales[i % 8];
      // The factor lies between 0.5 and 1.5: scale 3500000 spans 17.5 to 52.5 degrees, scale 12500
      // about 0.06 to 0.19.
      const double span = double(scale) / 1e5 * (0.5 + unit(rng));  // degrees
      const double west = lon(rng), south = lat(rng);
      // Takes degrees and returns the outline in seconds of arc, clockwise from the south-west
      // corner. East may exceed 180; north is capped at 89, so a box from 69 with a span of 35
      // stops there and not at 104.
      auto ring = [&](double w, double s, double e, double n) {
        // Eight vertices: a box with its edges broken once each.
        auto wrap = [](double x) { return x > 180.0 ? x - 360.0 : x; };
        std::vector<kh::Point> v;
        // Midpoints are taken before wrapping. For west 170 and east 190 the middle is 180 and the
        // east side becomes -170; averaging the wrapped values would put the middle at 0, across
        // the world.
        const double xs[] = {w, w, w, (w + e) / 2, e, e, e, (w + e) / 2};
        const double ys[] = {s, (s + n) / 2, n, n, n, (s + n) / 2, s, s};
        for (int k = 0; k < 8; ++k)
          v.push_back({float(wrap(xs[k]) * 3600.0), float(std::min(ys[k], 89.0) * 3600.0)});
        return v;
      };
      auto record = std::make_shared<ZQARCSCatalogueEntry>();
      record->setChartNumber(std::to_string(1000 + i));
      record->setSscale(scale);
      record->setVertices(ring(west, south, west + span, south + span));
      // True for one chart in six. The first is i = 6: scale 25000, with a plan at 6250.
      if (scale <= 75000 && i % 3 == 0) {
        auto plan = std::make_shared<ZQARCSPlanCatalogueEntry>();
        plan->setChartNumber(record->chartNumber());
        plan->setSscale(scale / 4);
        // The plan runs from a quarter to a half of the chart's span on both axes, so it lies
        // inside its chart and a position there can match both.
        plan->setVertices(
            ring(west + span / 4, south + span / 4, west + span / 2, south + span / 2));
        record->setPlanCatalogueEntries({plan});
      }
      auto chart = std::make_shared<ZQARCSChart>();
      chart->setChartNumber(record->chartNumber());
      chart->setCatEntryCurrent(record);
      // Multiples of 50 get 2240, which makes 100 of the 5000 charts.
      chart->setStatus(i % 50 == 0 ? 2240 : 2274);
      host.charts.push_back(chart);
    }
    for (int i = 0; i < 500; ++i)
      positions.push_back({float(lon(rng) * 3600), float(lat(rng) * 3600)});
    // A coastal passage of 500 points.
    for (int i = 0; i < 500; ++i)
      route.push_back({float((-5.0 + i * 0.01) * 3600), float((50.0 + i * 0.004) * 3600)});
  }
  BenchHost host;
  std::vector<kh::Point> positions;
  // Runs from longitude -5, latitude 50 to about -0.01 and 51.996, in steps of 0.01 and 0.004
  // degrees.
  std::vector<kh::Point> route;
};

ChartDatabase& database() {
  static ChartDatabase db;
  return db;
}

void BM_PanelsCoveringLonLat(benchmark::State& state) {
  ChartDatabase& db = database();
  auto opener = makeOpener(db.host, 1);
  opener->panelsCoveringLonLat(db.positions[0]);  // outlines built once
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    found += opener->panelsCoveringLonLat(db.positions[i]).size();
    // Goes round the 500 positions, so one lucky or crowded spot does not decide the time. A run
    // of fewer than 500 passes averages over the first positions only.
    i = (i + 1) % db.positions.size();
  }
  state.counters["charts"] = double(db.host.charts.size());
  state.counters["foundPerPosition"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_PanelsCoveringLonLat)->Unit(benchmark::kMicrosecond);

void BM_PanelsCoveringLonLatFirstCall(benchmark::State& state) {
  ChartDatabase& db = database();
  for (auto _ : state) {
    // Making and destroying the opener is timed along with the lookup.
    auto opener = makeOpener(db.host, 1);  // a fresh opener builds every outline
    benchmark::DoNotOptimize(opener->panelsCoveringLonLat(db.positions[0]));
  }
}
BENCHMARK(BM_PanelsCoveringLonLatFirstCall)->Unit(benchmark::kMillisecond);

void BM_PanelsCoveringRoute500(benchmark::State& state) {
  ChartDatabase& db = database();
  auto opener = makeOpener(db.host, 1);
  opener->panelsCoveringLonLat(db.positions[0]);
  std::size_t found = 0;
  // Overwritten, not summed: the route is the same in each pass, so the last count stands for all.
  for (auto _ : state) found = opener->panelsCoveringLonLatsInArray(db.route).size();
  state.counters["best"] = double(found);
}
BENCHMARK(BM_PanelsCoveringRoute500)->Unit(benchmark::kMillisecond);

// The coverage index alone: its grid (1) against the pass over every chart's
// box that answered before it (0), on the same charts and positions.
void BM_CoverageIndexLonLat(benchmark::State& state) {
  ChartDatabase& db = database();
  const bool grid = state.range(0) == 1;
  kh::CoverageIndex index;
  // Fills the index before the clock starts, so neither variant is charged for the outlines.
  index.panelsCoveringLonLat(db.host.charts, db.positions[0], nullptr);  // outlines built once
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    const kh::Point p = db.positions[i];
    // Both variants get the same charts and positions, so their foundPerPosition counters can be
    // compared as a check that they agree.
    found += grid ? index.panelsCoveringLonLat(db.host.charts, p, nullptr).size()
                  : index.panelsCoveringLonLatByScan_(db.host.charts, p, nullptr).size();
    i = (i + 1) % db.positions.size();
  }
  state.counters["foundPerPosition"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_CoverageIndexLonLat)->ArgName("grid")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CoverageIndexRoute500(benchmark::State& state) {
  ChartDatabase& db = database();
  const bool grid = state.range(0) == 1;
  kh::CoverageIndex index;
  index.panelsCoveringLonLat(db.host.charts, db.positions[0], nullptr);
  std::size_t found = 0;
  for (auto _ : state)
    found = grid ? index.panelsCoveringLonLats(db.host.charts, db.route, nullptr).size()
                 : index.panelsCoveringLonLatsByScan_(db.host.charts, db.route, nullptr).size();
  state.counters["best"] = double(found);
}
BENCHMARK(BM_CoverageIndexRoute500)->ArgName("grid")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// After a chart's status changes the index is brought up to date (outlines
// kept, the grid built again) at the next lookup.
void BM_CoverageIndexAfterStatusChange(benchmark::State& state) {
  ChartDatabase& db = database();
  kh::CoverageIndex index;
  index.panelsCoveringLonLat(db.host.charts, db.positions[0], nullptr);
  // Index 1 is not a multiple of 50, so this chart starts at 2274.
  auto& chart = *db.host.charts[1];
  for (auto _ : state) {
    // Switching between two values makes every pass a real change; setting the same status again
    // might leave the index nothing to do.
    chart.setStatus(chart.status() == 2274 ? 2275 : 2274);
    benchmark::DoNotOptimize(index.panelsCoveringLonLat(db.host.charts, db.positions[0], nullptr));
  }
}
BENCHMARK(BM_CoverageIndexAfterStatusChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
