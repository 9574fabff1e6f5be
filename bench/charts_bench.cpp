// charts_bench.cpp: decoding and CRC-32 throughput on the generated large
// chart (80 x 60 HR tiles of chart-like content), each beside the machine's
// own memset / memcpy rate and zlib's crc32 on the same bytes.
//
// Decoding counts MB of RGB (3 bytes a pixel, what the chart holds); the
// decoder writes 4-byte pixels, so the memset it is compared with writes the
// same 4-byte buffers. The ratio counters give decode / memset and
// crc / zlib crc32.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "charts/model/ZQARCSChartData.hpp"
#include "charts/model/ZQARCSTileDecoder.hpp"
#include "charts/model/ZQCRC32.hpp"
#include "testing/ChartBinaryFixtures.hpp"

namespace {

// Tiles and chart index are set up once, before any timing. The results of the index calls are
// dereferenced unchecked, so the fixture must yield a readable CHI, a PAL record of subtype 1 and
// one of subtype 4.
struct Large {
  Large() : chart(kh::fixtures::largeChart()) {
    tiles = *kh::indexTileData(&chart.CHI, "CHI");
    auto index = *kh::indexPALRecords(&chart.PAL);
    // Must run before the decoder is made, which takes its palette and its lookup table from this
    // index.
    kh::buildPalettesAndLookupTables(index, chart.PAL);
    decoder =
        *ZQTileDecoder::make(*kh::paletteOfSubtype(index, 1), *kh::lookupTableOfSubtype(index, 4));
    // One slot of kTilePixelCount pixels per tile, in index order; tile i starts at i *
    // kTilePixelCount. Filling with zeros also touches the memory before the first timed pass.
    images.assign(tiles.size() * kh::kTilePixelCount, 0);
  }
  kh::fixtures::ChartBinaryFixture chart;
  std::vector<std::shared_ptr<ZQARCSTile>> tiles;
  // Members are built before the constructor body runs, so the decoder starts from an empty
  // palette and code table and is replaced once the chart's own are indexed.
  ZQTileDecoder decoder = *ZQTileDecoder::make(ZQPalette{}, ZQPackingCodeTable{});
  std::vector<std::uint32_t> images;
  double rgbBytes() const { return double(tiles.size()) * kh::kTilePixelCount * 3; }
};

// Built on the first call and then shared. Callers fetch it ahead of their timed loops, so
// building the chart is not measured, and they all write into the same images.
Large& large() {
  static Large l;
  return l;
}

// Decodes tiles from up to but not including to. Each tile writes at its own slot, so threads
// given ranges that do not overlap need no lock for the images; they do share the decoder and CHR.
void decodeRange(Large& l, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    benchmark::DoNotOptimize(l.decoder.decodeTile(l.chart.CHR, l.tiles[i]->offset(),
                                                  l.images.data() + i * kh::kTilePixelCount));
}

void BM_DecodeOneCore(benchmark::State& state) {
  Large& l = large();
  for (auto _ : state) decodeRange(l, 0, l.tiles.size());
  state.SetBytesProcessed(std::int64_t(state.iterations() * l.rgbBytes()));
  state.counters["tiles"] = double(l.tiles.size());
  state.counters["packedMB"] = double(l.chart.CHR.size()) / 1e6;
}

void BM_DecodeAllCores(benchmark::State& state) {
  Large& l = large();
  // hardware_concurrency may return 0 when the count is unknown, which would make the division
  // below fail.
  const unsigned n = std::max(1u, std::thread::hardware_concurrency());
  for (auto _ : state) {
    std::vector<std::thread> threads;
    // Rounded up so that n shares cover all tiles: 4800 tiles on 7 threads give 686 each, and the
    // last thread takes the 684 from 4116 on.
    const std::size_t per = (l.tiles.size() + n - 1) / n;
    for (unsigned t = 0; t < n; ++t)
      threads.emplace_back([&, t] {
        // Both ends are clamped, since rounding up can run past the end: with 10 tiles on 8
        // threads the share is 2, and threads 5 to 7 get the empty range 10 to 10.
        decodeRange(l, std::min(l.tiles.size(), t * per), std::min(l.tiles.size(), (t + 1) * per));
      });
    // Joined inside the timed loop, so starting and ending the threads is part of the measured
    // cost.
    for (auto& th : threads) th.join();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * l.rgbBytes()));
  state.counters["threads"] = n;
}

// The same tile buffers, written whole by memset (4 bytes a pixel), counted as
// the same MB of RGB so the rates compare directly.
void BM_MemsetSameBuffers(benchmark::State& state) {
  Large& l = large();
  for (auto _ : state) {
    for (std::size_t i = 0; i < l.tiles.size(); ++i)
      std::memset(l.images.data() + i * kh::kTilePixelCount, int(i & 0xFF),
                  kh::kTilePixelCount * 4);
    // Makes the compiler treat the written pixels as read, so the memset calls cannot be dropped
    // as dead stores.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * l.rgbBytes()));
}

void BM_MemcpySameBuffers(benchmark::State& state) {
  Large& l = large();
  // A single source tile is copied into each slot, so reads stay on one small buffer while writes
  // walk through all the images.
  std::vector<std::uint32_t> source(kh::kTilePixelCount, 0x12345678u);
  for (auto _ : state) {
    for (std::size_t i = 0; i < l.tiles.size(); ++i)
      std::memcpy(l.images.data() + i * kh::kTilePixelCount, source.data(),
                  kh::kTilePixelCount * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * l.rgbBytes()));
}

void BM_CRC32Ours(benchmark::State& state) {
  Large& l = large();
  for (auto _ : state) benchmark::DoNotOptimize(kh::calculateChecksumForData(l.chart.CHR));
  state.SetBytesProcessed(std::int64_t(state.iterations() * l.chart.CHR.size()));
}

void BM_CRC32Zlib(benchmark::State& state) {
  // zlib is given CHR without its last 4 bytes, so CHR must hold at least 4 or the length would
  // wrap round.
  Large& l = large();
  for (auto _ : state)
    benchmark::DoNotOptimize(::crc32(0L, l.chart.CHR.data(), uInt(l.chart.CHR.size() - 4)));
  state.SetBytesProcessed(std::int64_t(state.iterations() * l.chart.CHR.size()));
}

BENCHMARK(BM_DecodeOneCore)->Unit(benchmark::kMillisecond);
// Real time is needed here: the calling thread mostly waits in join, so its own CPU time would not
// show the work.
BENCHMARK(BM_DecodeAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemsetSameBuffers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySameBuffers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CRC32Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CRC32Zlib)->Unit(benchmark::kMillisecond);

// Prints the ratios after the runs, from one timed pass of each.
double secondsOf(auto&& f) {
  // One untimed call first, so that first-use costs stay out of the measurement.
  f();
  const auto start = std::chrono::steady_clock::now();
  int rounds = 0;
  // Runs at least once, then until half a second has passed; passes of 200 ms stop after the
  // third, at 600 ms, and yield 0.2 s.
  do {
    f();
    ++rounds;
  } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// Works with seconds per pass, so a ratio of rates is the inverse ratio of times: a decode of 20
// ms beside a memset of 5 ms prints 0.25.
void printRatios() {
  Large& l = large();
  const double decode = secondsOf([&] { decodeRange(l, 0, l.tiles.size()); });
  const double memsetTime = secondsOf([&] {
    for (std::size_t i = 0; i < l.tiles.size(); ++i)
      std::memset(l.images.data() + i * kh::kTilePixelCount, int(i), kh::kTilePixelCount * 4);
    benchmark::ClobberMemory();
  });
  std::vector<std::uint32_t> source(kh::kTilePixelCount, 1);
  const double memcpyTime = secondsOf([&] {
    for (std::size_t i = 0; i < l.tiles.size(); ++i)
      std::memcpy(l.images.data() + i * kh::kTilePixelCount, source.data(),
                  kh::kTilePixelCount * 4);
    benchmark::ClobberMemory();
  });
  // Collects the checksums and is printed below, so the compiler cannot discard the calls.
  std::uint32_t sink = 0;
  const double ours = secondsOf([&] { sink ^= kh::calculateChecksumForData(l.chart.CHR); });
  const double zlib = secondsOf([&] {
    sink ^= std::uint32_t(::crc32(0L, l.chart.CHR.data(), uInt(l.chart.CHR.size() - 4)));
  });
  std::printf("decode one core: %.0f MB RGB/s; memset %.0f, memcpy %.0f (same buffers)\n",
              l.rgbBytes() / decode / 1e6, l.rgbBytes() / memsetTime / 1e6,
              l.rgbBytes() / memcpyTime / 1e6);
  std::printf("ratio decode/memset %.2f, decode/memcpy %.2f\n", memsetTime / decode,
              memcpyTime / decode);
  std::printf("crc32 ours %.0f MB/s, zlib %.0f MB/s, ratio %.2f (%u)\n",
              l.chart.CHR.size() / ours / 1e6, l.chart.CHR.size() / zlib / 1e6, zlib / ours,
              sink & 1u);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Runs whatever benchmarks were selected, so a filtered run prints the ratios too.
  printRatios();
  benchmark::Shutdown();
  return 0;
}
