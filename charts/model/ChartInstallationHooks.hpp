// ChartInstallationHooks.hpp: what the chart database and the chart status
// need of the chart manager (chart installation), behind one small interface.
// The chart manager installs its own implementation when it is made; until
// then the default one answers: no operation running, no CD inserted, the
// chart portfolio "shown" as a log line, headers read again from the charts'
// HDR files on disk and catalogue records attached from the publishers' disk
// catalogues. Tests install a stub with setChartInstallationHooks.
//
// Example:
//   kh::chartInstallationHooks().setCatEntryCatForCharts(entries);
//   auto previous = kh::setChartInstallationHooks(std::make_shared<MyStub>());
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "charts/model/PortolanConstants.hpp"
#include "platform/Value.hpp"

class ZQARCSChart;
class ZQHCRFChartService;

namespace kh {

/// What the status code needs of the chart manager's current operation.
struct ChartOperationInfo {
  std::int32_t type = 0;
  const ZQHCRFChartService* service = nullptr;  // identity, from the table
};

class ChartInstallationHooks {
 public:
  using Charts = std::vector<std::shared_ptr<ZQARCSChart>>;
  virtual ~ChartInstallationHooks();

  /// The chart manager's current operation, or nullopt.
  virtual std::optional<ChartOperationInfo> currentOperation() const;
  /// Brings the chart manager window to the front (the database holds no chart).
  virtual void showChartPortfolio();
  /// Refills each entry's header fields from its HDR file on disk.
  virtual void populateHeadersForCharts(const Charts& charts);
  /// Sets each entry's catEntryCat to its record in the publisher's disk
  /// CHART.CAT (through the disk CHART.PTR), or null.
  virtual void setCatEntryCatForCharts(const Charts& charts);
  /// The CD (or folder standing in for one) of the current operation.
  virtual std::optional<std::filesystem::path> insertedCDPath() const;
  /// CHARTCAT/CHART.CAT of the inserted CD, or null.
  virtual std::shared_ptr<const Bytes> chartCatalogueOnInsertedCD() const;
  /// The chart's offset in CHART.CAT: from the volume's CHART.PTR, or with no
  /// volume from the publisher's disk pointers. -1 not listed, -2 no pointer
  /// file, -3 no chart.
  virtual std::int32_t pointerForChart(const ZQARCSChart* chart,
                                       const std::filesystem::path* volume) const;
};

/// The hooks in use (the default ones until others are installed).
ChartInstallationHooks& chartInstallationHooks();
/// Installs hooks (null goes back to the default); returns the ones before.
std::shared_ptr<ChartInstallationHooks> setChartInstallationHooks(
    std::shared_ptr<ChartInstallationHooks> hooks);

}  // namespace kh
