// ZQARCSController+Status.cpp: the status pass over the installed charts and
// the gathering of the checksums a chart's verification compares.
#include "charts/model/ZQARCSController.hpp"

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "charts/model/ChartInstallationHooks.hpp"
#include "charts/model/HCRFRecords.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQCRC32.hpp"
#include "platform/Log.hpp"
#include "platform/LogDeferral.hpp"
#include "platform/Numbers.hpp"
#include "platform/SideBySide.hpp"

namespace {

// A CHART.CAT record's checksums of the updated raster and index files lie
// at these offsets from the record's start, eight hexadecimal characters each.
constexpr std::size_t kCatalogueRasterChecksumOffset = 177;
constexpr std::size_t kCatalogueIndexChecksumOffset = 185;
constexpr std::size_t kChecksumWidth = 8;

// The catalogue's checksum text: blank (or absent) counts as none.
void storeCatalogueChecksum(kh::Dictionary& item, std::string_view text) {
  const std::string_view trimmed = kh::trimWhiteSpace(text);
  const auto binary = static_cast<std::uint32_t>(kh::lenientHex(trimmed));
  item.set(std::string(kh::kItemCorrectCRCAsString),
           trimmed.empty() ? std::string("00000000") : std::string(trimmed));
  item.set(std::string(kh::kItemCorrectCRCBinary), static_cast<std::int64_t>(binary));
}

}  // namespace

void ZQARCSController::checkStatusOfInstalledCharts() {
  // Whether each chart's folder is on disk is found first, side by side: the
  // charts of each service in parts of a few hundred, each part through
  // listings of its own, each folder listed once for all the charts of the
  // part in it. Only looking at the disk happens there. The lines it logs (a
  // refused chart number) are held back and logged afterwards, part after
  // part; the statuses are set here, in the list's order.
  std::map<const ZQHCRFChartService*, std::vector<std::size_t>> chartsOfService;
  for (std::size_t i = 0; i < installedCharts_.size(); ++i)
    if (installedCharts_[i])
      chartsOfService[installedCharts_[i]->chartService().get()].push_back(i);
  constexpr std::size_t kChartsPerPart = 512;
  constexpr std::size_t kMostPartsOfAService = 4;
  struct Part {
    std::span<const std::size_t> charts;
    std::vector<std::string> lines;
  };
  std::vector<Part> parts;
  for (const auto& [service, charts] : chartsOfService) {
    const std::size_t count =
        std::clamp<std::size_t>(charts.size() / kChartsPerPart, 1, kMostPartsOfAService);
    for (std::size_t p = 0; p < count; ++p) {
      const std::size_t from = charts.size() * p / count;
      const std::size_t to = charts.size() * (p + 1) / count;
      parts.push_back({std::span<const std::size_t>(charts).subspan(from, to - from), {}});
    }
  }
  std::vector<char> onDisk(installedCharts_.size(), 0);
  kh::runSideBySide(parts.size(), [this, &parts, &onDisk](std::size_t p) {
    kh::LogDeferral deferral;
    ZQARCSChart::DiskLookups lookups;
    for (const std::size_t i : parts[p].charts)
      onDisk[i] = installedCharts_[i]->pathOnDisk({}, &lookups).has_value();
    parts[p].lines = deferral.take();
  });
  for (const Part& part : parts)
    for (const std::string& line : part.lines) kh::log(line);

  bool openable = false;
  for (std::size_t i = 0; i < installedCharts_.size(); ++i) {
    const auto& chart = installedCharts_[i];
    if (!chart) continue;
    const std::int32_t status = chart->statusWithFolderOnDisk_(onDisk[i] != 0, false);
    chart->setStatus(status);
    openable = openable || status >= kh::kChartStatusOpenable;
  }
  setExistOpenableCharts(openable);
}

std::optional<std::vector<kh::Dictionary>> ZQARCSController::getChecksumsForChart(
    const ZQARCSChart& chart, std::vector<kh::Dictionary> items, std::int32_t operationType,
    std::int32_t* errorCode) const {
  auto fail = [errorCode](std::int32_t code) -> std::optional<std::vector<kh::Dictionary>> {
    if (errorCode) *errorCode = code;
    return std::nullopt;
  };
  if (errorCode) *errorCode = 0;
  if (items.empty()) return items;

  std::int32_t offset = kh::kCataloguePointerNotListed;
  std::shared_ptr<const kh::Bytes> cdCatalogue;
  if (operationType == kh::kOperationUpdate) {
    const kh::ChartInstallationHooks& hooks = kh::chartInstallationHooks();
    auto cd = hooks.insertedCDPath();
    offset = hooks.pointerForChart(&chart, cd ? &*cd : nullptr);
    cdCatalogue = hooks.chartCatalogueOnInsertedCD();
    if (!cd || offset < 0 || !cdCatalogue) return fail(kh::kChecksumErrorNoUpdateCDRecord);
  } else if (operationType != kh::kOperationVerify) {
    return fail(kh::kChecksumErrorUnknownOperation);
  }

  for (std::size_t k = 0; k < items.size(); ++k) {
    kh::Dictionary& item = items[k];
    const bool raster = k == 0;
    if (operationType == kh::kOperationVerify) {
      const auto& record = chart.catEntryCurrent();
      const std::optional<std::string>* checksum = nullptr;
      if (record)
        checksum = raster ? &record->checksumUpdatedRaster() : &record->checksumUpdatedIndex();
      storeCatalogueChecksum(item, checksum && *checksum ? std::string_view(**checksum) : "");
    } else {
      const std::size_t at =
          static_cast<std::size_t>(offset) +
          (raster ? kCatalogueRasterChecksumOffset : kCatalogueIndexChecksumOffset);
      // A record cut short by the end of the catalogue has no checksum.
      auto field = kh::hcrfField(*cdCatalogue, at, kChecksumWidth);
      storeCatalogueChecksum(item, field ? *field : "");
    }
    const kh::Value& data = item[kh::kItemTestData];
    static const kh::Bytes kNoData;
    const kh::Bytes& bytes = data.data() ? *data.data() : kNoData;
    // Both are computed before the item grows: setting a key may move its values.
    const std::uint32_t appended = kh::storedChecksumOfData(bytes);
    const std::uint32_t calculated = kh::calculateChecksumForData(bytes);
    item.set(std::string(kh::kItemAppendedCRC), static_cast<std::int64_t>(appended));
    item.set(std::string(kh::kItemCalculatedCRC), static_cast<std::int64_t>(calculated));
  }
  return items;
}
