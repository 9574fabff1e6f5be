// ZQARCSTileDecoder.cpp: the tile decoder.
//
// Counts in the packed format are in pixels of the 3-byte HCRF bitmap, so the
// bitmap offsets of the format (384 bytes a row, 49152 a tile, type 7 only
// between bytes 384 and 48768) are here 128, 16384 and 128 to 16256 pixels.
#include "charts/model/ZQARCSTileDecoder.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "charts/model/ZQARCSChartData.hpp"
#include "platform/Log.hpp"
#include "platform/Printf.hpp"

namespace {

constexpr std::size_t kRow = kh::kTileSide;         // pixels of one row
constexpr std::size_t kEnd = kh::kTilePixelCount;   // pixels of one tile
constexpr std::size_t kLastRowStart = kEnd - kRow;  // byte 48768 of the bitmap

// Tiles a thread claims at a time: large enough to keep the shared counter
// cold, small enough to balance the last tiles among the threads.
constexpr std::size_t kTilesPerClaim = 8;

// The log line of a tile that failed to decode.
void logTileFailure(const ZQARCSTile& tile, ZQTileDecodeResult result) {
  kh::log(kh::printfString("Tile %d,%d at offset %d %s. Returning nil.", int(tile.xCoord()),
                           int(tile.yCoord()), int(tile.offset()),
                           result == ZQTileDecodeResult::badOffset
                               ? "lies outside the raster file"
                               : "runs past the end of the raster file"));
}

}  // namespace

std::optional<ZQTileDecoder> ZQTileDecoder::make(const ZQPalette& palette,
                                                 const ZQPackingCodeTable& table) {
  ZQTileDecoder decoder;
  auto colour = [&](std::uint8_t k, bool& ok) -> std::uint32_t {
    if (k >= kh::kPaletteColourCount) {
      ok = false;
      return 0;
    }
    return ZQARCSTileImage::rgb32(palette[4u * k + 1], palette[4u * k + 2], palette[4u * k + 3]);
  };
  bool ok = true;
  for (std::size_t k = 0; k < kh::kPackingCodeSlotCount; ++k) {
    const std::uint8_t* slot = table.data() + k * kh::kPackingCodeSlotBytes;
    Step& step = decoder.steps_[k];
    step.type = slot[0];
    switch (slot[0]) {
      case 1:
        step.colour1 = colour(slot[1], ok);
        step.count = std::uint16_t(slot[2] | slot[3] << 8);
        break;
      case 2:
        step.colour1 = colour(slot[1], ok);
        break;
      case 3:
      case 5:
        step.colour1 = colour(slot[1], ok);
        step.colour2 = colour(slot[2], ok);
        break;
      case 4:
        step.colour1 = colour(slot[1], ok);
        step.count = std::uint16_t(slot[2] | slot[3] << 8);
        step.colour2 = colour(slot[4], ok);
        break;
      case 6:
        step.colour1 = colour(slot[1], ok);
        step.colour2 = colour(slot[2], ok);
        step.colour3 = colour(slot[3], ok);
        break;
      default:
        break;  // 7 has no values; others are logged when met
    }
    if (!ok) {
      kh::log(kh::printfString("Packing code %d names a colour outside the palette", int(k)));
      return std::nullopt;
    }
  }
  return decoder;
}

ZQTileDecodeResult ZQTileDecoder::decodeTile(std::span<const std::uint8_t> raster,
                                             std::int64_t offset, std::uint32_t* out) const {
  if (offset < 0 || std::uint64_t(offset) >= raster.size()) return ZQTileDecodeResult::badOffset;
  const std::uint8_t* const data = raster.data();
  const std::size_t size = raster.size();
  std::size_t s = std::size_t(offset);
  std::size_t p = 0;
  bool loggedUnknown = false;
  bool loggedMidLine = false;

  auto run = [&](std::uint32_t colour, std::size_t count) {
    const std::size_t n = std::min(count, kEnd - p);
    std::fill_n(out + p, n, colour);
    p += n;
  };
  auto put = [&](std::uint32_t colour) {
    if (p < kEnd) out[p++] = colour;
  };
  // The inline count of types 2 and 5; false when the raster ends first.
  auto inlineCount = [&](std::size_t& count) {
    if (size - s < 2) return false;
    const std::uint8_t n = data[s + 1];
    if (n >= 128) {
      count = 257u - n;
      s += 2;
      return true;
    }
    if (size - s < 3) return false;
    count = std::size_t(n) * 256u + data[s + 2];
    s += 3;
    return true;
  };

  while (p < kEnd) {
    if (s >= size) return ZQTileDecodeResult::rasterEnded;
    const Step& step = steps_[data[s]];
    switch (step.type) {
      case 1:
        run(step.colour1, step.count);
        s += 1;
        break;
      case 2: {
        std::size_t count = 0;
        if (!inlineCount(count)) return ZQTileDecodeResult::rasterEnded;
        run(step.colour1, count);
        break;
      }
      case 3:
        put(step.colour1);
        put(step.colour2);
        s += 1;
        break;
      case 4:
        run(step.colour1, step.count);
        put(step.colour2);
        s += 1;
        break;
      case 5: {
        std::size_t count = 0;
        if (!inlineCount(count)) return ZQTileDecodeResult::rasterEnded;
        run(step.colour1, count);
        put(step.colour2);
        break;
      }
      case 6:
        put(step.colour1);
        put(step.colour2);
        put(step.colour3);
        s += 1;
        break;
      case 7: {
        if (size - s < 2) return ZQTileDecodeResult::rasterEnded;
        const std::size_t m = data[s + 1];
        if (p % kRow != 0 && !loggedMidLine) {
          kh::log("Error: encountered PackingType 7 in the middle of a line");
          loggedMidLine = true;
        }
        // Before the second row there is no row above, and past the start of
        // the last row nothing fits: such a code copies nothing. Its count
        // byte is consumed either way, so it is never taken for a code.
        if (p >= kRow && p <= kLastRowStart) {
          std::size_t remaining = std::min(kRow * m, kEnd - p);
          while (remaining > 0) {
            // Chunks of one row never overlap their source, the row above.
            const std::size_t n = std::min(remaining, kRow);
            std::memcpy(out + p, out + p - kRow, n * sizeof(std::uint32_t));
            p += n;
            remaining -= n;
          }
        }
        s += 2;
        break;
      }
      default:
        // Logged once per tile: every further line would name the same offset.
        if (!loggedUnknown) {
          kh::log(kh::printfString(
              "Error: encountered unknown Packing Type:%d (s/be 1 to 7) in raster file "
              "at offset %lld",
              int(step.type), static_cast<long long>(offset)));
          loggedUnknown = true;
        }
        s += 1;
        break;
    }
  }
  return ZQTileDecodeResult::ok;
}

namespace kh {

bool chartTileCountsAreReasonable(std::int32_t xTilesHR, std::int32_t yTilesHR,
                                  std::int32_t xTilesLR, std::int32_t yTilesLR, int resolution) {
  if (xTilesHR < 0 || yTilesHR < 0 || xTilesLR < 0 || yTilesLR < 0) return false;
  std::uint64_t tiles = 0;
  if (resolution == kResolutionHigh || resolution == kResolutionBoth)
    tiles += std::uint64_t(xTilesHR) * std::uint64_t(yTilesHR);
  if (resolution == kResolutionLow || resolution == kResolutionBoth)
    tiles += std::uint64_t(xTilesLR) * std::uint64_t(yTilesLR);
  return tiles <= kMaxTilesPerChart;
}

std::optional<ZQTileDecoder> tileDecoderForChart(
    const std::vector<std::shared_ptr<ZQARCSTile>>& tileIndex,
    const ZQPaletteIndex& colourLookupTables, int paletteType, int lookupTableType,
    std::int32_t xTiles, std::int32_t yTiles) {
  const ZQPalette* palette = paletteOfSubtype(colourLookupTables, paletteType);
  const ZQPackingCodeTable* table = lookupTableOfSubtype(colourLookupTables, lookupTableType);
  if (palette == nullptr || table == nullptr) {
    log(
        kh::printfString("No palette of subtype %d or lookup table of subtype %d in the PAL file. "
                         "Returning nil.",
                         paletteType, lookupTableType));
    return std::nullopt;
  }
  // The index must be the header's grid, row by row from the top, before a
  // single image is allocated: an absurd header or index is refused here.
  const std::uint64_t expected =
      xTiles > 0 && yTiles > 0 ? std::uint64_t(xTiles) * std::uint64_t(yTiles) : 0;
  if (expected == 0 || expected > kMaxTilesPerChart || tileIndex.size() != expected) {
    log(kh::printfString(
        "Tile index holds %zu tiles where the header gives %d x %d. Returning nil.",
        tileIndex.size(), int(xTiles), int(yTiles)));
    return std::nullopt;
  }
  for (std::size_t i = 0; i < tileIndex.size(); ++i) {
    const ZQARCSTile* tile = tileIndex[i].get();
    if (tile == nullptr || tile->xCoord() != std::int32_t(i % std::size_t(xTiles)) ||
        tile->yCoord() != std::int32_t(i / std::size_t(xTiles))) {
      log(kh::printfString(
          "Tile %zu of the index is not at its place in the %d x %d grid. Returning nil.", i,
          int(xTiles), int(yTiles)));
      return std::nullopt;
    }
  }
  return ZQTileDecoder::make(*palette, *table);
}

std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> generateChartTiles(
    std::span<const std::uint8_t> raster, const std::vector<std::shared_ptr<ZQARCSTile>>& tileIndex,
    const ZQPaletteIndex& colourLookupTables, int paletteType, int lookupTableType,
    std::int32_t xTiles, std::int32_t yTiles, const TileProgress& progress) {
  const std::optional<ZQTileDecoder> decoder = tileDecoderForChart(
      tileIndex, colourLookupTables, paletteType, lookupTableType, xTiles, yTiles);
  if (!decoder) return std::nullopt;

  std::vector<std::shared_ptr<const ZQARCSTileImage>> images;
  images.reserve(tileIndex.size());
  for (std::size_t i = 0; i < tileIndex.size(); ++i) {
    if (progress && i % kTileProgressStep == 0) progress(i);
    auto image = std::make_shared<ZQARCSTileImage>();
    const ZQTileDecodeResult result =
        decoder->decodeTile(raster, tileIndex[i]->offset(), image->pixels());
    if (result != ZQTileDecodeResult::ok) {
      logTileFailure(*tileIndex[i], result);
      return std::nullopt;
    }
    images.push_back(std::move(image));
  }
  const std::int32_t top = tileIndex.back()->yCoord();
  for (std::size_t i = 0; i < tileIndex.size(); ++i) {
    tileIndex[i]->setImage(std::move(images[i]));
    tileIndex[i]->setYCoord(top - tileIndex[i]->yCoord());
  }
  return tileIndex;
}

std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> generateChartTilesParallel(
    std::span<const std::uint8_t> raster, const std::vector<std::shared_ptr<ZQARCSTile>>& tileIndex,
    const ZQPaletteIndex& colourLookupTables, int paletteType, int lookupTableType,
    std::int32_t xTiles, std::int32_t yTiles, unsigned threads, const TileProgress& progress) {
  const std::size_t n = tileIndex.size();
  if (threads <= 1 || n < kParallelDecodeMinTiles)
    return generateChartTiles(raster, tileIndex, colourLookupTables, paletteType, lookupTableType,
                              xTiles, yTiles, progress);

  // The one-thread decoder's checks, with its log lines, before a single
  // image is allocated.
  const std::optional<ZQTileDecoder> decoder = tileDecoderForChart(
      tileIndex, colourLookupTables, paletteType, lookupTableType, xTiles, yTiles);
  if (!decoder) return std::nullopt;

  // Threads claim runs of tiles in increasing order. A failure at tile f
  // stops further claims; every tile below f was claimed earlier and is
  // finished, so the lowest failing tile is the one the one-thread decoder
  // would have stopped at.
  enum : int { kNoFailure = -1, kOutOfMemory = 99 };
  std::vector<std::shared_ptr<const ZQARCSTileImage>> images(n);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::atomic<std::size_t> failedAt{n};
  std::vector<int> results(n, kNoFailure);

  auto noteFailure = [&](std::size_t i) {
    std::size_t current = failedAt.load();
    while (i < current && !failedAt.compare_exchange_weak(current, i)) {
    }
  };
  // Decodes one claim; false when nothing was left to claim.
  auto work = [&]() -> bool {
    if (failedAt.load(std::memory_order_relaxed) < n) return false;
    const std::size_t start = next.fetch_add(kTilesPerClaim, std::memory_order_relaxed);
    if (start >= n) return false;
    const std::size_t end = std::min(n, start + kTilesPerClaim);
    for (std::size_t i = start; i < end; ++i) {
      if (i > failedAt.load(std::memory_order_relaxed)) break;
      try {
        auto image = std::make_shared<ZQARCSTileImage>();
        const ZQTileDecodeResult result =
            decoder->decodeTile(raster, tileIndex[i]->offset(), image->pixels());
        if (result != ZQTileDecodeResult::ok) {
          results[i] = int(result);
          noteFailure(i);
          break;
        }
        images[i] = std::move(image);
      } catch (const std::bad_alloc&) {
        results[i] = kOutOfMemory;
        noteFailure(i);
        break;
      }
    }
    done.fetch_add(end - start, std::memory_order_release);
    return true;
  };

  std::vector<std::thread> workers;
  workers.reserve(threads - 1);
  for (unsigned t = 1; t < threads; ++t) {
    try {
      workers.emplace_back([&] {
        while (work()) {
        }
      });
    } catch (const std::system_error&) {
      break;  // fewer threads; the calling thread decodes what is left
    }
  }
  // The calling thread decodes too and reports each step of 200 tiles once
  // the tiles before it are done.
  std::size_t nextStep = 0;
  auto report = [&](std::size_t finished) {
    while (nextStep < n && nextStep <= finished) {
      if (progress) progress(nextStep);
      nextStep += kTileProgressStep;
    }
  };
  report(0);
  while (work()) report(done.load(std::memory_order_acquire));
  for (std::thread& worker : workers) worker.join();

  const std::size_t failed = failedAt.load();
  if (failed < n) {
    const ZQARCSTile& tile = *tileIndex[failed];
    if (results[failed] == kOutOfMemory)
      log(kh::printfString("Not enough memory for tile %d,%d. Returning nil.", int(tile.xCoord()),
                           int(tile.yCoord())));
    else
      logTileFailure(tile, ZQTileDecodeResult(results[failed]));
    return std::nullopt;
  }
  report(n);
  const std::int32_t top = tileIndex.back()->yCoord();
  for (std::size_t i = 0; i < n; ++i) {
    tileIndex[i]->setImage(std::move(images[i]));
    tileIndex[i]->setYCoord(top - tileIndex[i]->yCoord());
  }
  return tileIndex;
}

std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> generateChartTilesFromRawData(
    const ZQARCSRawChartData& data, std::string_view rasterKey,
    const std::vector<std::shared_ptr<ZQARCSTile>>& tileIndex,
    const ZQPaletteIndex& colourLookupTables, int paletteType, int lookupTableType,
    std::int32_t xTiles, std::int32_t yTiles, const TileProgress& progress, unsigned threads) {
  const Bytes* raster = data.dataForKey(rasterKey);
  if (raster == nullptr) {
    log(kh::printfString("No %.*s data found", int(rasterKey.size()), rasterKey.data()));
    return std::nullopt;
  }
  return generateChartTilesParallel(*raster, tileIndex, colourLookupTables, paletteType,
                                    lookupTableType, xTiles, yTiles, threads, progress);
}

}  // namespace kh
