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
#include "charts/model/ZQARCSRawChartData.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "charts/model/ZQChartDataHost.hpp"
#include "platform/Value.hpp"

class ZQARCSChart;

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
