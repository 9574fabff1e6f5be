// ChartInstallationHooks.cpp: the default answers used until the chart
// manager installs its own.
#include "charts/model/ChartInstallationHooks.hpp"

#include <map>
#include <mutex>
#include <utility>

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/Log.hpp"

namespace kh {

namespace {

std::mutex& slotMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<ChartInstallationHooks>& slot() {
  static std::shared_ptr<ChartInstallationHooks> hooks = std::make_shared<ChartInstallationHooks>();
  return hooks;
}

}  // namespace

ChartInstallationHooks::~ChartInstallationHooks() = default;

std::optional<ChartOperationInfo> ChartInstallationHooks::currentOperation() const {
  return std::nullopt;
}

void ChartInstallationHooks::showChartPortfolio() {
  log("No charts are installed: the chart manager should be shown");
}

void ChartInstallationHooks::populateHeadersForCharts(const Charts& charts) {
  for (const auto& chart : charts) {
    if (!chart) continue;
    auto header = chart->headerOnVolume(nullptr);
    if (header) ZQARCSChart::populateHeaderForChart(chart.get(), &*header);
  }
}

void ChartInstallationHooks::setCatEntryCatForCharts(const Charts& charts) {
  // The pointers and the catalogue are fetched once per publisher: a missing
  // CHART.PTR logs at each fetch.
  struct Catalogue {
    std::shared_ptr<const ZQHCRFPublisher::CataloguePointers> pointers;
    std::shared_ptr<const Bytes> bytes;
  };
  std::map<ZQHCRFPublisher*, Catalogue> catalogues;
  for (const auto& chart : charts) {
    if (!chart) continue;
    ZQHCRFPublisher* publisher = chart->publisher().get();
    std::shared_ptr<ZQARCSCatalogueEntry> record;
    if (publisher) {
      auto found = catalogues.find(publisher);
      if (found == catalogues.end())
        found = catalogues
                    .emplace(publisher,
                             Catalogue{publisher->cataloguePointers(), publisher->chartCatalogue()})
                    .first;
      const Catalogue& catalogue = found->second;
      if (catalogue.pointers && catalogue.bytes) {
        auto offset = catalogue.pointers->find(chart->chartNumber());
        if (offset != catalogue.pointers->end())
          record =
              ZQARCSCatalogueEntry::catalogueEntryAtPointer(offset->second, catalogue.bytes.get());
      }
    }
    chart->setCatEntryCat(std::move(record));
  }
}

std::optional<std::filesystem::path> ChartInstallationHooks::insertedCDPath() const {
  return std::nullopt;
}

std::shared_ptr<const Bytes> ChartInstallationHooks::chartCatalogueOnInsertedCD() const {
  auto cd = insertedCDPath();
  if (!cd) return nullptr;
  auto bytes = ZQARCSController::sharedARCSController().catalogueOfType(ZQDCHART, *cd);
  if (!bytes) return nullptr;
  return std::make_shared<const Bytes>(std::move(*bytes));
}

std::int32_t ChartInstallationHooks::pointerForChart(const ZQARCSChart* chart,
                                                     const std::filesystem::path* volume) const {
  if (!chart) return kCataloguePointerNoChart;
  std::shared_ptr<const ZQHCRFPublisher::CataloguePointers> pointers;
  if (volume) {
    auto bytes = ZQARCSController::sharedARCSController().catalogueOfType(ZQDPTR, *volume);
    if (!bytes) return kCataloguePointerNoFile;
    pointers = std::make_shared<const ZQHCRFPublisher::CataloguePointers>(
        ZQHCRFPublisher::parseCataloguePointers(*bytes));
  } else {
    if (!chart->publisher()) return kCataloguePointerNoFile;
    pointers = chart->publisher()->cataloguePointers();
    if (!pointers) return kCataloguePointerNoFile;
  }
  auto found = pointers->find(chart->chartNumber());
  return found == pointers->end() ? kCataloguePointerNotListed : found->second;
}

ChartInstallationHooks& chartInstallationHooks() {
  std::lock_guard lock(slotMutex());
  return *slot();
}

std::shared_ptr<ChartInstallationHooks> setChartInstallationHooks(
    std::shared_ptr<ChartInstallationHooks> hooks) {
  if (!hooks) hooks = std::make_shared<ChartInstallationHooks>();
  std::lock_guard lock(slotMutex());
  return std::exchange(slot(), std::move(hooks));
}

}  // namespace kh
