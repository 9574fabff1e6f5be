// ChartInstallationHooks.cpp: the default answers used until the chart
// manager installs its own.
#include "charts/model/ChartInstallationHooks.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/Log.hpp"
#include "platform/SideBySide.hpp"

namespace kh {

namespace {

// Guards the pointer in slot(), not the hooks object behind it. Being a local static, it is made
// on first use, so hooks can be fetched or installed even while another file's statics are
// initialised.
std::mutex& slotMutex() {
  static std::mutex mutex;
  return mutex;
}

// Callers hold slotMutex(). The pointer is never null: it starts with the default hooks, and the
// setter swaps a null for new ones, so chartInstallationHooks() dereferences it unchecked.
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
    // A chart without a header is passed over and keeps the fields it had.
    if (header) ZQARCSChart::populateHeaderForChart(chart.get(), &*header);
  }
}

// Works in three passes: find each record's place, read the records, attach them. Only the middle
// pass runs on several threads; publishers and charts are touched by the calling thread alone.
void ChartInstallationHooks::setCatEntryCatForCharts(const Charts& charts) {
  // The pointers and the catalogue are fetched once per publisher: a missing
  // CHART.PTR logs at each fetch.
  struct Catalogue {
    std::shared_ptr<const ZQHCRFPublisher::CataloguePointers> pointers;
    // Keeps the bytes alive while the raw pointers in places refer to them, so the map must
    // outlive the reading.
    std::shared_ptr<const Bytes> bytes;
  };
  std::map<ZQHCRFPublisher*, Catalogue> catalogues;
  // Where each chart's record lies; the records are read from it below.
  struct Place {
    const Bytes* catalogue = nullptr;
    std::int32_t offset = 0;
  };
  std::vector<Place> places(charts.size());
  for (std::size_t i = 0; i < charts.size(); ++i) {
    const auto& chart = charts[i];
    ZQHCRFPublisher* publisher = chart ? chart->publisher().get() : nullptr;
    if (!publisher) continue;
    auto found = catalogues.find(publisher);
    // A publisher whose files are missing is entered too, with nulls, so its other charts don't
    // fetch again.
    if (found == catalogues.end())
      found = catalogues
                  .emplace(publisher,
                           Catalogue{publisher->cataloguePointers(), publisher->chartCatalogue()})
                  .first;
    const Catalogue& catalogue = found->second;
    if (!catalogue.pointers || !catalogue.bytes) continue;
    auto offset = catalogue.pointers->find(chart->chartNumber());
    if (offset != catalogue.pointers->end()) places[i] = {catalogue.bytes.get(), offset->second};
  }

  // Reading the records is most of the work and touches nothing shared: a
  // long list is read in parts side by side. The records are then set here,
  // in the list's order.
  std::vector<std::shared_ptr<ZQARCSCatalogueEntry>> records(charts.size());
  // Each part writes only the elements of its own range in a vector already at full size, so no
  // lock is needed.
  const auto readRecords = [&places, &records](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      if (places[i].catalogue)
        records[i] =
            ZQARCSCatalogueEntry::catalogueEntryAtPointer(places[i].offset, places[i].catalogue);
  };
  constexpr std::size_t kRecordsPerPart = 512;
  constexpr std::size_t kMostParts = 4;
  // With four threads or more, 2100 charts give 2100 / 512 = 4 parts and 1100 give 2; under 512
  // the quotient 0 is raised to 1.
  const std::size_t parts = std::clamp<std::size_t>(
      std::min(charts.size() / kRecordsPerPart, kh::machineThreads()), 1, kMostParts);
  kh::runSideBySide(parts, [&](std::size_t part) {
    // Multiplying before dividing makes neighbouring parts meet and the last end at the list's
    // size: 2101 charts in 4 parts split at 525, 1050 and 1575, the last part taking 526.
    readRecords(charts.size() * part / parts, charts.size() * (part + 1) / parts);
  });

  // Charts without a record are set as well, to null, which clears a record left from an earlier
  // catalogue.
  for (std::size_t i = 0; i < charts.size(); ++i)
    if (charts[i]) charts[i]->setCatEntryCat(std::move(records[i]));
}

std::optional<std::filesystem::path> ChartInstallationHooks::insertedCDPath() const {
  return std::nullopt;
}

// Asks the virtual insertedCDPath(), so an implementation that overrides only that gets the
// catalogue of its own CD here.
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
    // A given volume is the only source: its file is parsed at each call, and a missing one
    // doesn't fall back to the publisher's pointers.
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

// The lock covers the fetch only. The reference lasts as long as something owns these hooks, so
// don't keep it across a replacement.
ChartInstallationHooks& chartInstallationHooks() {
  std::lock_guard lock(slotMutex());
  return *slot();
}

std::shared_ptr<ChartInstallationHooks> setChartInstallationHooks(
    std::shared_ptr<ChartInstallationHooks> hooks) {
  if (!hooks) hooks = std::make_shared<ChartInstallationHooks>();
  std::lock_guard lock(slotMutex());
  // The previous hooks go to the caller, so they are not destroyed under the lock.
  return std::exchange(slot(), std::move(hooks));
}

}  // namespace kh
