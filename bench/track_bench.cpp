// track_bench.cpp: a recorded track of 100,000 points (ten segments of
// 10,000 fixes two seconds apart, zig-zagging so smoothing keeps them, with
// some poor HDOP and a few jumps):
//  - WritePlist / ReadPlist: its property-list form to XML bytes and back to a
//    track (what the current-track and archive files cost), with the peak
//    resident memory each adds; /1 the same through the binary form;
//  - CalculateDimensions, Prune (HDOP 2 and outliers 0.5), Trim (the older half);
//  - AppendAndSmooth: 100,000 fixes appended one by one to a new segment,
//    each smoothing the point before last as the live side does;
//  - SmoothedFix/N: the cost of one more fix on a segment that already holds
//    N points, for N = 1,000 and 100,000: it should not grow with N.
//  - ConvertToPlist / InitWithPlist: the track's own share of writing and
//    reading, without the XML.
// Peak memory: the resident set's high-water mark (reset through
// /proc/self/clear_refs) above the resident size before, after the
// allocator has returned what it could; libplist's own allocations count.
// Run: scripts/bench track_bench
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/PropertyList.hpp"

namespace {

constexpr std::size_t kPoints = 100000;
constexpr std::size_t kSegments = 10;
constexpr double kFixSeconds = 2.0;
constexpr double kSmoothingAngle = 5.0;       // degrees
constexpr double kSmoothingDistance = 0.001;  // NM
constexpr double kStepSeconds = 0.2;          // of arc north per fix, about 6 m
constexpr double kZigZagSeconds = 0.1;        // of arc east and back

// Kilobytes from a "Vm...:" line of /proc/self/status.
double statusKB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size()));
  }
  return 0.0;
}

// The peak resident size above the size at construction.
class PeakMeter {
 public:
  PeakMeter() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";  // resets VmHWM to the current size
    baseKB_ = statusKB("VmRSS:");
  }
  double peakMB() const { return (statusKB("VmHWM:") - baseKB_) / 1024.0; }

 private:
  double baseKB_ = 0.0;
};

std::shared_ptr<ZQPosition> fix(std::size_t i) {
  auto p = std::make_shared<ZQPosition>(103, -1, true);
  p->setLat(180000.0 + static_cast<double>(i) * kStepSeconds);
  p->setLon(-3600.0 + ((i % 2 == 0) ? 0.0 : kZigZagSeconds) + (i % 997 == 0 ? 30.0 : 0.0));
  p->setDateCreated(kh::Date{static_cast<double>(i) * kFixSeconds});
  p->setHdop(i % 50 == 0 ? 3.5 : 0.9);
  return p;
}

std::vector<std::shared_ptr<ZQPosition>> fixes(std::size_t count, std::size_t first = 0) {
  std::vector<std::shared_ptr<ZQPosition>> list;
  list.reserve(count);
  for (std::size_t i = 0; i < count; ++i) list.push_back(fix(first + i));
  return list;
}

std::shared_ptr<ZQTrack> recordedTrack() {
  auto track = std::make_shared<ZQTrack>();
  const std::vector<std::shared_ptr<ZQPosition>> all = fixes(kPoints);
  const std::size_t perSegment = kPoints / kSegments;
  for (std::size_t s = 0; s < kSegments; ++s) {
    track->addNewSegment()->setPositions(
        {all.begin() + static_cast<std::ptrdiff_t>(s * perSegment),
         all.begin() + static_cast<std::ptrdiff_t>((s + 1) * perSegment)});
  }
  track->calculateDimensions();
  return track;
}

const std::shared_ptr<ZQTrack>& sharedTrack() {
  static const std::shared_ptr<ZQTrack> track = recordedTrack();
  return track;
}

// Arg 0: XML, as the passage-data files are written; 1: the binary form, for comparison.
kh::PlistFormat formatOf(const benchmark::State& state) {
  return state.range(0) == 0 ? kh::PlistFormat::xml : kh::PlistFormat::binary;
}

kh::Bytes trackBytes(const ZQTrack& track, kh::PlistFormat format) {
  std::optional<kh::Dictionary> plist = track.convertToPlist();
  std::optional<kh::Bytes> bytes =
      plist ? kh::writePropertyList(kh::Value(std::move(*plist)), format) : std::nullopt;
  return bytes.value_or(kh::Bytes{});
}

void pointsCounter(benchmark::State& state, std::size_t points) {
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void WritePlist(benchmark::State& state) {
  const ZQTrack& track = *sharedTrack();
  double peak = 0.0;
  std::size_t size = 0;
  for (auto _ : state) {
    PeakMeter meter;
    kh::Bytes xml = trackBytes(track, formatOf(state));
    peak = meter.peakMB();
    size = xml.size();
    benchmark::DoNotOptimize(xml);
  }
  if (size == 0) state.SkipWithError("nothing written");
  pointsCounter(state, kPoints);
  state.counters["peak_MB"] = peak;
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(WritePlist)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ReadPlist(benchmark::State& state) {
  const kh::Bytes xml = trackBytes(*sharedTrack(), formatOf(state));
  double peak = 0.0;
  for (auto _ : state) {
    PeakMeter meter;
    std::optional<kh::Value> plist = kh::readPropertyList(xml);
    std::shared_ptr<ZQTrack> track = plist ? ZQTrack::initWithPlist(*plist) : nullptr;
    peak = meter.peakMB();
    if (!track || track->countOfSegments() != kSegments) {
      state.SkipWithError("not read back");
      break;
    }
  }
  pointsCounter(state, kPoints);
  state.counters["peak_MB"] = peak;
}
BENCHMARK(ReadPlist)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The track's own share of the two above: the dictionary, without the XML.
void ConvertToPlist(benchmark::State& state) {
  const ZQTrack& track = *sharedTrack();
  double peak = 0.0;
  for (auto _ : state) {
    PeakMeter meter;
    benchmark::DoNotOptimize(track.convertToPlist());
    peak = meter.peakMB();
  }
  pointsCounter(state, kPoints);
  state.counters["peak_MB"] = peak;
}
BENCHMARK(ConvertToPlist)->Unit(benchmark::kMillisecond);

void InitWithPlist(benchmark::State& state) {
  const kh::Value plist(*sharedTrack()->convertToPlist());
  for (auto _ : state) benchmark::DoNotOptimize(ZQTrack::initWithPlist(plist));
  pointsCounter(state, kPoints);
}
BENCHMARK(InitWithPlist)->Unit(benchmark::kMillisecond);

void CalculateDimensions(benchmark::State& state) {
  ZQTrack& track = *sharedTrack();
  for (auto _ : state) track.calculateDimensions();
  pointsCounter(state, kPoints);
  state.counters["length_NM"] = track.length();
}
BENCHMARK(CalculateDimensions)->Unit(benchmark::kMillisecond);

void Prune(benchmark::State& state) {
  std::size_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::shared_ptr<ZQTrack> track = sharedTrack()->copyTrack();
    state.ResumeTiming();
    track->pruneWithHDOPFilter(2.0, 0.5);
    kept = track->lonLatValues().size();
  }
  pointsCounter(state, kPoints);
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(Prune)->Unit(benchmark::kMillisecond);

void Trim(benchmark::State& state) {
  const kh::Date half{static_cast<double>(kPoints / 2) * kFixSeconds + 1.0};
  std::size_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::shared_ptr<ZQTrack> track = sharedTrack()->copyTrack();
    state.ResumeTiming();
    track->trimPointsOlderThanDate(half);
    kept = track->lonLatValues().size();
  }
  pointsCounter(state, kPoints);
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(Trim)->Unit(benchmark::kMillisecond);

void AppendAndSmooth(benchmark::State& state) {
  const std::vector<std::shared_ptr<ZQPosition>> arriving = fixes(kPoints);
  std::size_t count = 0;
  for (auto _ : state) {
    ZQPath segment(203, -1, true);
    for (const auto& p : arriving) {
      segment.appendPosition(p);
      segment.smoothPositionAtIndex(static_cast<int>(segment.countOfPositions()) - 2,
                                    kSmoothingAngle, kSmoothingDistance);
    }
    count = segment.countOfPositions();
  }
  state.counters["fixes/s"] = benchmark::Counter(static_cast<double>(kPoints),
                                                 benchmark::Counter::kIsIterationInvariantRate);
  state.counters["kept"] = static_cast<double>(count);
}
BENCHMARK(AppendAndSmooth)->Unit(benchmark::kMillisecond);

void SmoothedFix(benchmark::State& state) {
  constexpr std::size_t kBatch = 1000;
  const auto held = static_cast<std::size_t>(state.range(0));
  ZQPath segment(203, -1, true);
  ZQPath::PositionList start = fixes(held);
  start.reserve(held + kBatch);
  segment.setPositions(std::move(start));
  const std::vector<std::shared_ptr<ZQPosition>> arriving = fixes(kBatch, held);
  for (auto _ : state) {
    for (const auto& p : arriving) {
      segment.appendPosition(p);
      segment.smoothPositionAtIndex(static_cast<int>(segment.countOfPositions()) - 2,
                                    kSmoothingAngle, kSmoothingDistance);
    }
    state.PauseTiming();
    // Back to N points from the end, without touching the rest of the list.
    while (segment.countOfPositions() > held) {
      segment.removeObjectFromPositionsAtIndex(segment.countOfPositions() - 1);
    }
    state.ResumeTiming();
  }
  state.counters["ns/fix"] = benchmark::Counter(
      static_cast<double>(kBatch) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(SmoothedFix)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
