// tides_bench.cpp: tidal streams, a day's dead reckoning and a six-hour course
// to steer through 30 tidal diamonds, with tide tables of a week, a month and
// a year (about 27, 116 and 1412 tides). The target: a six-hour course to
// steer with a year's table under 10 ms. Run: scripts/bench tides_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "navigation/ZQChart.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTidalData.hpp"
#include "testing/TidalFixtures.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

constexpr float kLon = -3600.0f;   // 1 W
constexpr float kLat = 180000.0f;  // 50 N
constexpr double kHour = 3600.0;

// The open chart with 30 diamonds and a table of `days` from 1 January 2024;
// returns the moment half-way through the table.
kh::Date openChartWithTable(int days) {
  kh::useTemporaryUserDefaults();
  auto chart = std::make_shared<ZQChart>();
  auto tides = kh::testing::makeDiamondGrid(30, kLon, kLat);
  tides->setReferencePort(kh::testing::makeTidePort(2024, 1, 1, days));
  chart->setTidalData(tides);
  ZQChart::replaceSharedChartWithChart(chart);
  return tides->referencePort()
      ->tides()[tides->referencePort()->tides().size() / 2]
      ->dateAndTime()
      ->addingSeconds(-12 * kHour);
}

void StreamAtPointAndDate(benchmark::State& state) {
  const kh::Date middle = openChartWithTable(static_cast<int>(state.range(0)));
  const ZQTidalData& tides = *ZQChart::sharedChart()->tidalData();
  double minute = 0;
  for (auto _ : state) {
    auto stream = tides.tidalStreamForLonLat({kLon + 500.0f, kLat + 400.0f},
                                             middle.addingSeconds(60.0 * minute));
    benchmark::DoNotOptimize(stream);
    minute = minute < 1440 ? minute + 1 : 0;
  }
  ZQChart::replaceSharedChartWithChart(nullptr);
}

void DeadReckoningOfADay(benchmark::State& state) {
  const kh::Date middle = openChartWithTable(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ZQLeg leg;
    leg.startPosition()->setLon(kLon);
    leg.startPosition()->setLat(kLat);
    leg.startPosition()->setDateCreated(middle);
    leg.endPosition()->setDateCreated(middle.addingSeconds(24 * kHour));
    leg.setMagHeading(45.0);
    leg.setSpeedThroughWater(0.5);  // stays among the diamonds all day
    leg.setUseDiamonds(true);
    if (leg.doEstimatedPositionCalculations() != 0) state.SkipWithError("dead reckoning failed");
  }
  state.counters["steps/s"] = benchmark::Counter(1440.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  ZQChart::replaceSharedChartWithChart(nullptr);
}

void CourseToSteerOfSixHours(benchmark::State& state) {
  const kh::Date middle = openChartWithTable(static_cast<int>(state.range(0)));
  double hours = 0;
  for (auto _ : state) {
    ZQLeg leg;
    leg.startPosition()->setLon(kLon);
    leg.startPosition()->setLat(kLat);
    leg.startPosition()->setDateCreated(middle);
    leg.setCourseOverGround(30.0);
    leg.setDistance(33.0);
    leg.setSpeedThroughWater(5.0);
    leg.setUseDiamonds(true);
    if (leg.calculateCourseToSteer() != 0) state.SkipWithError("course to steer failed");
    hours = leg.duration() / kHour;
  }
  state.counters["hours"] = hours;
  ZQChart::replaceSharedChartWithChart(nullptr);
}

}  // namespace

// Table lengths in days: a week, a month, a year.
BENCHMARK(StreamAtPointAndDate)->Arg(7)->Arg(30)->Arg(365);
BENCHMARK(DeadReckoningOfADay)->Arg(7)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);
BENCHMARK(CourseToSteerOfSixHours)->Arg(7)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
