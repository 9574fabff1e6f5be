// ais_targets_bench.cpp: the whole path from serial text to AIS targets,
// through ZQAISController: position reports of 10000 distinct stations, fed
// in 2048-byte chunks as the serial port hands them over (sentences cut at
// the chunk ends included).
//  - KnownTargets: every station already known; the steady state at sea.
//  - FirstSight: every report makes a new target (an empty database).
//  - bytes_per_target: heap held per target created, from the allocator's
//    count before and after 10000 first sightings.
// Run: scripts/bench ais_targets_bench
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ais/ZQAISController.hpp"
#include "platform/Log.hpp"
#include "testing/AisFeeds.hpp"

namespace {

constexpr std::size_t kTargets = 10000;
constexpr std::size_t kChunkBytes = 2048;  // the most one serial poll hands over
constexpr std::uint32_t kFirstMmsi = 232000000;

std::vector<std::string> chunked(const std::vector<std::string>& sentences) {
  std::string text;
  for (const std::string& s : sentences) text += s;
  return kh::chunksOfSize(text, kChunkBytes);
}

// Quiet: the controller logs that it has no database file.
std::unique_ptr<ZQAISController> newController() {
  kh::LogCapture quiet;
  quiet.setEcho(false);
  return std::make_unique<ZQAISController>(std::filesystem::path());
}

void KnownTargets(benchmark::State& state) {
  auto ais = newController();
  for (const std::string& chunk : chunked(kh::syntheticPositionReports(kTargets, kFirstMmsi))) {
    ais->decodeAISStuffInNMEAString(chunk);
  }
  // Fresh values for the same stations, so every field changes.
  const std::vector<std::string> chunks =
      chunked(kh::syntheticPositionReports(kTargets, kFirstMmsi, 17));
  for (auto _ : state) {
    for (const std::string& chunk : chunks) ais->decodeAISStuffInNMEAString(chunk);
  }
  if (ais->countOfSenders() != kTargets) state.SkipWithError("targets were lost");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kTargets));
  state.counters["targets"] = static_cast<double>(ais->countOfSenders());
}
BENCHMARK(KnownTargets)->Unit(benchmark::kMillisecond);

void FirstSight(benchmark::State& state) {
  const std::vector<std::string> chunks =
      chunked(kh::syntheticPositionReports(kTargets, kFirstMmsi));
  double bytesPerTarget = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto ais = newController();
    const std::size_t before = mallinfo2().uordblks;
    state.ResumeTiming();
    for (const std::string& chunk : chunks) ais->decodeAISStuffInNMEAString(chunk);
    state.PauseTiming();
    const std::size_t after = mallinfo2().uordblks;
    bytesPerTarget = static_cast<double>(after - before) / static_cast<double>(kTargets);
    if (ais->countOfSenders() != kTargets) state.SkipWithError("targets were lost");
    ais.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kTargets));
  state.counters["bytes_per_target"] = bytesPerTarget;
}
BENCHMARK(FirstSight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
