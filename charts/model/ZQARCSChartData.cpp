// ZQARCSChartData.cpp: an opening chart's files and their indexes.
#include "charts/model/ZQARCSChartData.hpp"

#include <cstdio>
#include <functional>
#include <string>

#include "charts/model/HCRFRecords.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"

namespace {

constexpr std::size_t kTileRecordLength = 8;
constexpr std::size_t kChecksumLength = 4;

// Makes the extension of a numbered file with at least two digits: 'p' and 1 give p01, 'n' and 12
// give n12. The buffer has room for the letter, the longest 32-bit number with its sign (11
// characters) and the final zero.
std::string extensionWithNumber(char letter, std::int32_t k) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%c%02d", letter, int(k));
  return buffer;
}

}  // namespace

namespace kh {

namespace {

// The reading behind both entry points: `read` gives a file of the chart by
// its extension, or nothing.
std::shared_ptr<ZQARCSRawChartData> readChartFiles(
    ZQChartDataHost& host, std::string_view chartNumber, std::int32_t nInsetPlans,
    const std::function<std::optional<Bytes>(std::string_view)>& read) {
  // The tables are built only when the host has none. This comes before the first read, so a chart
  // that lacks both tables and files is reported for the tables.
  if (!host.hasChartCodes() && !host.createChartCodeDictionary()) {
    host.displayReason(kReasonNoChartCodes, chartNumber);
    return nullptr;
  }
  auto data = std::make_shared<ZQARCSRawChartData>();
  // The bound is inclusive, since number 00 exists besides the inset plans: nInsetPlans = 1 reads
  // p00, n00, p01 and n01, in that order. Reading ends at the first missing file, so one reason at
  // most is shown.
  for (std::int32_t k = 0; k <= nInsetPlans; ++k) {
    auto panel = read(extensionWithNumber('p', k));
    if (!panel) {
      host.displayReason(kReasonPanelFileMissing, chartNumber);
      return nullptr;
    }
    // A panel and its notes are added in the same pass, so pArray[k] and nArray[k] belong to the
    // same number k.
    data->pArray.push_back(std::move(*panel));
    auto notes = read(extensionWithNumber('n', k));
    if (!notes) {
      host.displayReason(kReasonNoteFileMissing, chartNumber);
      return nullptr;
    }
    data->nArray.push_back(std::move(*notes));
  }
  // Each extension is paired with a pointer to the field that receives its bytes, so the order of
  // this list is the order of reading.
  for (auto [extension, file] :
       {std::pair{ZQDCHR, &data->CHR}, std::pair{ZQDLOR, &data->LOR}, std::pair{ZQDCHI, &data->CHI},
        std::pair{ZQDLOI, &data->LOI}, std::pair{ZQDPAL, &data->PAL}}) {
    *file = read(extension);
    if (!*file) {
      host.displayReason(kReasonRasterFileMissing, chartNumber);
      return nullptr;
    }
  }
  // The indexes are built from the bytes just stored, so this must follow the loop. An index that
  // fails stays empty and the data is returned all the same.
  data->highResTileIndex = indexTiles(*data, ZQDCHI);
  data->lowResTileIndex = indexTiles(*data, ZQDLOI);
  data->paletteIndex = indexPALRecords(data->dataForKey(ZQDPAL));
  return data;
}

}  // namespace

std::shared_ptr<ZQARCSRawChartData> readDataForChart(ZQChartDataHost& host,
                                                     const ZQARCSChart& chart) {
  // The chart's own resolver finds each file whatever the case of its names
  // below the service folder; a chart number that can't be a path component
  // finds none: its first panel file is missing.
  return readChartFiles(host, chart.chartNumber(), chart.nInsetPlans(),
                        [&](std::string_view extension) {
                          return chart.dataFromFileWithExtension(extension, nullptr);
                        });
}

std::shared_ptr<ZQARCSRawChartData> readDataForChart(ZQChartDataHost& host,
                                                     const std::filesystem::path& chartFolder,
                                                     std::string_view chartNumber,
                                                     std::int32_t nInsetPlans) {
  // An unusable folder or number is not refused here but through a reader that finds nothing. The
  // code tables are thus still checked first, and the host gets the ordinary reason for a missing
  // panel file.
  const bool usable = !chartFolder.empty() && isValidChartNumber(chartNumber);
  return readChartFiles(
      host, chartNumber, nInsetPlans, [&](std::string_view extension) -> std::optional<Bytes> {
        if (!usable) return std::nullopt;
        const std::string name = std::string(chartNumber) + "." + std::string(extension);
        auto path = findPathIgnoringCase(chartFolder, name);
        // A file that is there but can't be read ends up as nullopt too, so the caller treats it
        // as missing.
        return path ? readFile(*path) : std::nullopt;
      });
}

std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> indexTileData(const Bytes* data,
                                                                      std::string_view key) {
  const std::string name(key);
  if (data == nullptr) {
    log("No " + name + " data found");
    return std::nullopt;
  }
  // The size is tested first because the unsigned subtraction would wrap for a file under 4 bytes.
  // 12 bytes leave 8, one record; 8 bytes leave 4 and are refused; 4 bytes are a proper file with
  // no tiles.
  if (data->size() < kChecksumLength || (data->size() - kChecksumLength) % kTileRecordLength != 0) {
    log("Byte count indicates " + name + " file is not properly formed");
    return std::nullopt;
  }
  const std::size_t count = (data->size() - kChecksumLength) / kTileRecordLength;
  std::vector<std::shared_ptr<ZQARCSTile>> tiles;
  tiles.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* r = data->data() + i * kTileRecordLength;
    // The numbers are put together byte by byte, so the host's byte order and alignment don't
    // matter: 10 02 gives 0x0210 = 528. The casts to unsigned keep the shift by 24 from reaching a
    // sign bit.
    const std::uint32_t length = std::uint32_t(r[2]) | std::uint32_t(r[3]) << 8;
    const std::uint32_t offset = std::uint32_t(r[4]) | std::uint32_t(r[5]) << 8 |
                                 std::uint32_t(r[6]) << 16 | std::uint32_t(r[7]) << 24;
    // The tile keeps its offset as a signed 32-bit number, in which anything above 0x7FFFFFFF
    // would turn negative. One such record refuses the whole index, not just its tile.
    if (offset > 0x7FFFFFFFu) {
      log("Tile " + std::to_string(i) + " of the " + name +
          " file lies at an offset of 2 GB or more. Returning nil.");
      return std::nullopt;
    }
    tiles.push_back(
        std::make_shared<ZQARCSTile>(r[0], r[1], std::int32_t(length), std::int32_t(offset)));
  }
  return tiles;
}

std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> indexTiles(const ZQARCSRawChartData& data,
                                                                   std::string_view key) {
  // For a file that was not read the pointer is null, which indexTileData logs and answers with
  // nullopt.
  return indexTileData(data.dataForKey(key), key);
}

std::optional<ZQPaletteIndex> buildPalettesAndLookupTablesFromRawData(
    const ZQARCSRawChartData& data) {
  const Bytes* pal = data.dataForKey(ZQDPAL);
  if (!data.paletteIndex || pal == nullptr) return std::nullopt;
  // The tables are built in a copy: the raw data is const and keeps its index as it was, and a
  // build that fails halfway is dropped with the copy.
  ZQPaletteIndex index = *data.paletteIndex;
  if (!buildPalettesAndLookupTables(index, *pal)) return std::nullopt;
  return index;
}

}  // namespace kh
