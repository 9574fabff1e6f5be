// archive_bench.cpp: the keyed unarchiver against a hostile archive: 22
// arrays each holding the next twice (under 800 bytes, four million values
// if read afresh at each reference), refused by the work budget; beside it
// the same shape 8 deep, which reads whole (256 numbers).
#include <benchmark/benchmark.h>

#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "testing/ArchiveFixtures.hpp"

namespace {

void decodeRoot(benchmark::State& state, int depth, bool expectRead) {
  const kh::Bytes archive = kh::fixtures::nestedSharedArchive(depth);
  kh::LogCapture quiet;
  quiet.setEcho(false);
  for (auto _ : state) {
    kh::KeyedUnarchiver unarchiver(archive);
    auto value = unarchiver.decodeValueForKey("root");
    if (value.has_value() != expectRead) state.SkipWithError("unexpected outcome");
    benchmark::DoNotOptimize(value);
    quiet.clear();
  }
  state.counters["bytes"] = static_cast<double>(archive.size());
}

void BM_HostileNestedArchiveRefused(benchmark::State& state) {
  decodeRoot(state, 22, false);
}
BENCHMARK(BM_HostileNestedArchiveRefused)->Unit(benchmark::kMillisecond);

void BM_ShallowNestedArchiveRead(benchmark::State& state) {
  decodeRoot(state, 8, true);
}
BENCHMARK(BM_ShallowNestedArchiveRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
