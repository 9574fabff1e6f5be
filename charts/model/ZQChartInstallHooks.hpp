// ZQChartInstallHooks.hpp: what the chart database needs of the chart
// manager (the installer window and its operations). The chart manager
// installs its own implementation when it is made; until then the default
// does the least: it refills headers from the charts' HDR files, attaches the
// disk catalogue records, finds catalogue pointers and shows no window.
//
// Example:
//   kh::chartInstallHooks().setCatEntryCatForCharts(entries);
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class ZQARCSChart;

namespace kh {

class ChartInstallHooks {
 public:
  using Charts = std::vector<std::shared_ptr<ZQARCSChart>>;
  virtual ~ChartInstallHooks();

  /// Brings the chart manager window to the front (the database read calls it
  /// when no chart is installed).
  virtual void showChartPortfolio() = 0;
  /// Refills each entry's header fields from its HDR file on disk; nothing is
  /// reported per entry.
  virtual void populateHeadersForCharts(const Charts& charts) = 0;
  /// Sets each entry's catEntryCat from the publisher's disk CHART.CAT at the
  /// offset that the disk CHART.PTR gives, or null.
  virtual void setCatEntryCatForCharts(const Charts& charts) = 0;
  /// The offset of the chart's record in CHART.CAT, from the volume's
  /// CHART.PTR or (null volume) the publisher's disk pointers: -1 not listed,
  /// -2 no pointer file, -3 no chart.
  virtual std::int32_t pointerForChart(const ZQARCSChart* chart,
                                       const std::filesystem::path* volume) = 0;
};

/// The least the chart database needs, without a window.
class DefaultChartInstallHooks : public ChartInstallHooks {
 public:
  void showChartPortfolio() override {}
  void populateHeadersForCharts(const Charts& charts) override;
  void setCatEntryCatForCharts(const Charts& charts) override;
  std::int32_t pointerForChart(const ZQARCSChart* chart,
                               const std::filesystem::path* volume) override;
};

/// The hooks in use: the default until the chart manager sets its own.
ChartInstallHooks& chartInstallHooks();
/// Null restores the default.
void setChartInstallHooks(std::shared_ptr<ChartInstallHooks> hooks);

}  // namespace kh
