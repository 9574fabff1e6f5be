// ZQARCSChartData.hpp: reading an opening chart's files into memory and
// building its tile and palette indexes: the work behind the chart database
// controller's readDataForChart, indexTiles, indexPALRecords and
// buildPalettesAndLookupTablesFromRawData.
//
// The controller's code tables and its reason alert are reached through
// ZQChartDataHost, so the reading is tested without a controller.
//
// Tile index file (CHI for CHR, LOI for LOR): 8-byte records (column, row
// from the top, 16-bit length, 32-bit offset, little-endian), then the
// file's CRC-32 in four bytes.
//
// Example:
//   auto data = kh::readDataForChart(host, chart);   // null: reason shown
//   if (data && data->highResTileIndex) ...
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "charts/model/ZQARCSPalette.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "platform/Value.hpp"

class ZQARCSChart;

/// The raw data of an opening chart; every file is held whole for the whole
/// opening, and the indexes keep offsets into the rasters.
struct ZQARCSRawChartData {
  std::vector<kh::Bytes> pArray;  ///< panel files 00 to nInsetPlans
  std::vector<kh::Bytes> nArray;  ///< note files 00 to nInsetPlans
  std::optional<kh::Bytes> CHR, LOR, CHI, LOI, PAL;
  std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> highResTileIndex;
  std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> lowResTileIndex;
  std::optional<ZQPaletteIndex> paletteIndex;

  /// The file under its extension key ("CHR", "LOR", "CHI", "LOI", "PAL");
  /// null when absent or the key is another.
  const kh::Bytes* dataForKey(std::string_view key) const;
};

/// What readDataForChart needs of the chart database controller.
class ZQChartDataHost {
 public:
  virtual ~ZQChartDataHost() = default;
  /// Whether the chart code tables have been built.
  virtual bool hasChartCodes() const = 0;
  /// Builds the chart code tables; false when they cannot be built.
  virtual bool createChartCodeDictionary() = 0;
  /// Tells the user why the chart could not be opened.
  virtual void displayReason(int reason, std::string_view chartNumber) = 0;
};

namespace kh {

/// Reads the chart's files from its folder in the chart database on disk
/// (ZQARCSChart::pathOnVolume with no volume). Null after the reason has been
/// shown: 212 no code tables, 204 a panel file missing, 205 a note file
/// missing, 206 CHR, LOR, CHI, LOI or PAL missing. An index that cannot be
/// built is left out (the opener reports it).
std::shared_ptr<ZQARCSRawChartData> readDataForChart(ZQChartDataHost& host,
                                                     const ZQARCSChart& chart);
/// The same for a chart folder given directly: files <folder>/<number>.<ext>.
std::shared_ptr<ZQARCSRawChartData> readDataForChart(ZQChartDataHost& host,
                                                     const std::filesystem::path& chartFolder,
                                                     std::string_view chartNumber,
                                                     std::int32_t nInsetPlans);

/// The tiles of the index file under `key` ("CHI" or "LOI"), in file order,
/// without images. nullopt with "No %@ data found" for missing data, with
/// "Byte count indicates %@ file is not properly formed" for a length that is
/// not 4 more than a multiple of 8, and for an offset of 2^31 or more.
std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> indexTiles(const ZQARCSRawChartData& data,
                                                                   std::string_view key);
/// The same over the index file's bytes; `key` names it in the log lines.
std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> indexTileData(const Bytes* data,
                                                                      std::string_view key);

/// The raw data's palette index with every palette and table built; nullopt
/// when the index is missing or a table or palette cannot be built.
std::optional<ZQPaletteIndex> buildPalettesAndLookupTablesFromRawData(
    const ZQARCSRawChartData& data);

}  // namespace kh
