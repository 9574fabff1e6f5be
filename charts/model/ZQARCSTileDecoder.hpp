// ZQARCSTileDecoder.hpp: decoding a chart's packed raster (CHR or LOR) into
// 128 x 128 tile images through a palette and a packing-code table.
//
// A tile's packed data is a run of code bytes starting at its offset in the
// raster file. Each code byte k is decoded through slot k of the packing-code
// table: a run of one colour (types 1, 2: count in the slot or inline in the
// raster), two or three single pixels (types 3, 6), a run then one pixel
// (types 4, 5), or a copy of the row above a number of times (type 7). The
// inline count of types 2 and 5 is one byte n >= 128 (257 - n pixels, 2 to
// 129) or two bytes n < 128, m (n * 256 + m pixels). Counts are in the
// packed format's 3-byte pixels; a tile is full after 128 x 128 pixels, and a
// run or copy that would pass its end stops there.
//
// Every read is checked against the raster and every write against the tile:
// a tile whose codes run off the end of the raster, or whose offset lies
// outside it, fails the raster (nullopt), never reads outside it.
//
// A whole chart's tiles can be decoded on several threads
// (generateChartTilesParallel): disjoint runs of tiles, the same images and
// the same failure as on one thread.
//
// Example:
//   auto decoder = ZQTileDecoder::make(palette, table);
//   auto image = std::make_shared<ZQARCSTileImage>();
//   if (decoder && decoder->decodeTile(raster, tile.offset(), image->pixels()) ==
//                      ZQTileDecodeResult::ok) ...
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "charts/model/ZQARCSPalette.hpp"
#include "charts/model/ZQARCSTile.hpp"

struct ZQARCSRawChartData;

enum class ZQTileDecodeResult {
  ok,
  badOffset,    ///< the tile's offset lies outside the raster
  rasterEnded,  ///< the raster ended (a code or an inline count) before the tile was full
};

/// A palette and a packing-code table joined into one table of 256 decoding
/// steps with the colours already as 32-bit pixels: one look-up per code byte.
class ZQTileDecoder {
 public:
  /// nullopt (logged) when a slot names a colour of 127 or more.
  static std::optional<ZQTileDecoder> make(const ZQPalette& palette,
                                           const ZQPackingCodeTable& table);

  /// Decodes the tile whose packed data begins at `offset` into `pixels`
  /// (16384 words, rows from the top). Every pixel is written when the result
  /// is ok. Unknown packing types and type 7 in the middle of a row are logged
  /// (once per tile) and decoding goes on, as the format's readers have always
  /// done.
  ZQTileDecodeResult decodeTile(std::span<const std::uint8_t> raster, std::int64_t offset,
                                std::uint32_t* pixels) const;

  struct Step {
    std::uint8_t type = 0;
    std::uint16_t count = 0;
    std::uint32_t colour1 = 0;
    std::uint32_t colour2 = 0;
    std::uint32_t colour3 = 0;
  };

 private:
  std::array<Step, kh::kPackingCodeSlotCount> steps_{};
};

namespace kh {

/// Called with the tile number at tiles 0, 200, 400, ... (progress bar).
using TileProgress = std::function<void(std::size_t tileNumber)>;
/// Tile numbers between two progress calls.
inline constexpr std::size_t kTileProgressStep = 200;

/// Whether decoding a chart with these tile counts at the resolution (1 LR,
/// 2 HR, 3 both) stays within kMaxTilesPerChart; negative counts are refused.
bool chartTileCountsAreReasonable(std::int32_t xTilesHR, std::int32_t yTilesHR,
                                  std::int32_t xTilesLR, std::int32_t yTilesLR, int resolution);

/// The decoder for a chart's tiles through the last palette of `paletteType`
/// and the last table of `lookupTableType`, after the index has been checked
/// against the header: xTiles x yTiles tiles (at most kMaxTilesPerChart), row
/// by row from the top, each row from the left. nullopt (logged) when the
/// palette or table is missing or the index does not match. Every decode of a
/// whole chart goes through it before a single image is allocated.
std::optional<ZQTileDecoder> tileDecoderForChart(
    const std::vector<std::shared_ptr<ZQARCSTile>>& tileIndex,
    const ZQPaletteIndex& colourLookupTables, int paletteType, int lookupTableType,
    std::int32_t xTiles, std::int32_t yTiles);

/// Decodes every tile of the index from the raster through the last palette
/// of `paletteType` and the last table of `lookupTableType`, sets each tile's
/// image and turns the rows to count from the bottom (top row = the last
/// tile's row; yCoord := top - yCoord). Before anything is allocated the index
/// must match the header: xTiles x yTiles tiles (at most kMaxTilesPerChart),
/// row by row from the top, each row from the left. nullopt (logged) when the
/// palette or table is missing, the index does not match, or a tile fails to
/// decode.
std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> generateChartTiles(
    std::span<const std::uint8_t> raster, const std::vector<std::shared_ptr<ZQARCSTile>>& tileIndex,
    const ZQPaletteIndex& colourLookupTables, int paletteType, int lookupTableType,
    std::int32_t xTiles, std::int32_t yTiles, const TileProgress& progress = {});

/// Fewest tiles for which decoding is shared among threads.
inline constexpr std::size_t kParallelDecodeMinTiles = 32;

/// generateChartTiles with the tiles shared among
/// `threads` threads (the calling thread among them) when there are at least
/// kParallelDecodeMinTiles: the same checks, the same images, the same rows
/// from the bottom, the same failure for the same damaged tile. `progress`
/// is called on the calling thread, with 0, 200, 400, ... below the tile
/// count, each once the tiles before it are done.
std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> generateChartTilesParallel(
    std::span<const std::uint8_t> raster, const std::vector<std::shared_ptr<ZQARCSTile>>& tileIndex,
    const ZQPaletteIndex& colourLookupTables, int paletteType, int lookupTableType,
    std::int32_t xTiles, std::int32_t yTiles, unsigned threads, const TileProgress& progress = {});

/// The same from raw chart data: the raster under `rasterKey` ("CHR" or
/// "LOR"), on `threads` threads; nullopt when that raster is missing.
std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> generateChartTilesFromRawData(
    const ZQARCSRawChartData& data, std::string_view rasterKey,
    const std::vector<std::shared_ptr<ZQARCSTile>>& tileIndex,
    const ZQPaletteIndex& colourLookupTables, int paletteType, int lookupTableType,
    std::int32_t xTiles, std::int32_t yTiles, const TileProgress& progress = {},
    unsigned threads = 1);

}  // namespace kh
