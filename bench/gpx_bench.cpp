// gpx_bench.cpp: GPX import and export of one long track as receivers log
// it (a point a second with elevation and time), at 10,000 and 100,000
// points side by side, so time and memory per point show whether both grow
// linearly. Import is the whole road to the program's objects (a position
// per point), export from them to the written file. Memory is counted by this program's own
// allocator hooks: the peak of live heap bytes during one import or export, less what was live
// before it; expat's own buffers (fixed size, malloc) are not counted.
// Run: scripts/bench gpx_bench
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "navigation/ZQXMLCruncher.hpp"
#include "testing/GpxFixtures.hpp"

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void counted(void* p) {
  if (p == nullptr) return;
  const long long now = liveBytes += static_cast<long long>(malloc_usable_size(p));
  long long peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

// Peak heap bytes above the level at construction.
class PeakMeter {
 public:
  PeakMeter() : base_(liveBytes.load()) { peakBytes = base_; }
  double peakBytesAbove() const { return static_cast<double>(peakBytes.load() - base_); }

 private:
  long long base_;
};

std::filesystem::path trackFile(std::size_t points) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("keelhaven-bench-track-" + std::to_string(points) + ".gpx");
  if (!std::filesystem::exists(path)) {
    std::ofstream(path, std::ios::binary) << kh::testing::largeGPXTrack(points);
  }
  return path;
}

void BM_ImportTrack(benchmark::State& state) {
  const auto points = static_cast<std::size_t>(state.range(0));
  const std::filesystem::path path = trackFile(points);
  double peak = 0.0;
  for (auto _ : state) {
    PeakMeter meter;
    auto imported = ZQXMLCruncher::sharedCruncher().objectDictionaryWithParsedGPXFile(path);
    if (!imported ||
        imported->archivedTracks.at(0)->segments().at(0)->countOfPositions() != points) {
      state.SkipWithError("import failed");
      break;
    }
    peak = meter.peakBytesAbove();
    benchmark::DoNotOptimize(imported);
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points),
                                                  benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["bytes/point"] = peak / static_cast<double>(points);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_ImportTrack)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExportTrack(benchmark::State& state) {
  const auto points = static_cast<std::size_t>(state.range(0));
  const auto imported =
      ZQXMLCruncher::sharedCruncher().objectDictionaryWithParsedGPXFile(trackFile(points));
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / "keelhaven-bench-export.gpx";
  double peak = 0.0;
  for (auto _ : state) {
    PeakMeter meter;
    if (!ZQXMLCruncher::sharedCruncher().saveAsGPXWaypoints(nullptr, nullptr,
                                                            &imported->archivedTracks, out)) {
      state.SkipWithError("write failed");
      break;
    }
    peak = meter.peakBytesAbove();
  }
  std::filesystem::remove(out);
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points),
                                                  benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["bytes/point"] = peak / static_cast<double>(points);
}
BENCHMARK(BM_ExportTrack)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// The counting replacements of the global allocation functions. GCC takes
// free() of what the replaced operator new returned for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  counted(p);
  return p;
}
void operator delete(void* p) noexcept {
  if (p != nullptr) liveBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}

BENCHMARK_MAIN();
