// ZQChartInstallHooks.cpp: the default chart-manager services of the chart database.
#include "charts/model/ZQChartInstallHooks.hpp"

#include <mutex>

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"

namespace kh {

namespace {
// Guards which hooks object is installed. Calls made through the reference from
// chartInstallHooks() run outside this lock.
std::mutex gHooksMutex;
std::shared_ptr<ChartInstallHooks>& hooksSlot() {
  // Made on first use, so a call during static initialisation elsewhere still finds the default in
  // place.
  static std::shared_ptr<ChartInstallHooks> hooks = std::make_shared<DefaultChartInstallHooks>();
  return hooks;
}
}  // namespace

ChartInstallHooks::~ChartInstallHooks() = default;

void DefaultChartInstallHooks::populateHeadersForCharts(const Charts& charts) {
  for (const auto& chart : charts) {
    if (!chart) continue;
    auto header = chart->headerOnVolume(nullptr);
    // A chart without a header is still passed on, with null in the header's place.
    ZQARCSChart::populateHeaderForChart(chart.get(), header ? &*header : nullptr);
  }
}

void DefaultChartInstallHooks::setCatEntryCatForCharts(const Charts& charts) {
  for (const auto& chart : charts) {
    if (!chart) continue;
    auto catalogue = chart->publisher() ? chart->publisher()->chartCatalogue() : nullptr;
    if (!catalogue) {
      // Clears the record set earlier, so an entry without a publisher or catalogue does not keep
      // an outdated one.
      chart->setCatEntryCat(nullptr);
      continue;
    }
    // The result of pointerForChart goes on as it is, so catalogueEntryAtPointer also receives the
    // negative codes for a chart not listed or a missing pointer file.
    chart->setCatEntryCat(ZQARCSCatalogueEntry::catalogueEntryAtPointer(
        pointerForChart(chart.get(), nullptr), catalogue.get()));
  }
}

std::int32_t DefaultChartInstallHooks::pointerForChart(const ZQARCSChart* chart,
                                                       const std::filesystem::path* volume) {
  if (!chart) return kCataloguePointerNoChart;
  // With a volume, its pointer file is parsed on each call and the chart's publisher is not
  // consulted; without one, the publisher's own pointer map answers.
  if (volume) {
    auto data = ZQARCSController::sharedARCSController().catalogueOfType(ZQDPTR, *volume);
    if (!data) return kCataloguePointerNoFile;
    const auto pointers = ZQHCRFPublisher::parseCataloguePointers(*data);
    auto found = pointers.find(chart->chartNumber());
    return found == pointers.end() ? kCataloguePointerNotListed : found->second;
  }
  auto pointers = chart->publisher() ? chart->publisher()->cataloguePointers() : nullptr;
  if (!pointers) return kCataloguePointerNoFile;
  auto found = pointers->find(chart->chartNumber());
  return found == pointers->end() ? kCataloguePointerNotListed : found->second;
}

ChartInstallHooks& chartInstallHooks() {
  std::lock_guard lock(gHooksMutex);
  return *hooksSlot();
}

void setChartInstallHooks(std::shared_ptr<ChartInstallHooks> hooks) {
  std::lock_guard lock(gHooksMutex);
  // Null puts a newly made default in the slot, so the slot is not left empty and
  // chartInstallHooks() can dereference it.
  hooksSlot() = hooks ? std::move(hooks) : std::make_shared<DefaultChartInstallHooks>();
}

}  // namespace kh
