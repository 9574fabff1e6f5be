// ZQChartOpenerHost.hpp: what the chart opener (ZQARCSChartOpener) needs of
// the chart database controller. ZQARCSControllerOpenerHost wires it to the
// real controller; tests use stubs.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "charts/model/ZQARCSChartData.hpp"

class ZQARCSChart;
class ZQChartCodeLookup;
class ZQHCRFChartService;
class ZQHCRFPublisher;
namespace kh {
class UserDefaults;
}

/// What the opener needs of the chart database controller. hasChartCodes,
/// createChartCodeDictionary and displayReason come from ZQChartDataHost;
/// displayReason shows the alert "Could not open chart %@" with the status
/// text of the reason.
class ZQChartOpenerHost : public ZQChartDataHost {
 public:
  using Charts = std::vector<std::shared_ptr<ZQARCSChart>>;

  /// The first entry with that number and service, whatever its status.
  virtual std::shared_ptr<ZQARCSChart> chartForChartNumber(std::string_view number,
                                                           const ZQHCRFChartService* service) = 0;
  /// The entry to open for a number; publisher may be null.
  virtual std::shared_ptr<ZQARCSChart> chartForChartNumber(std::string_view number,
                                                           const ZQHCRFPublisher* publisher) = 0;
  /// The entry's status, its data verified first when `verify` is set.
  virtual std::int32_t statusWithVerification(ZQARCSChart& entry, bool verify) = 0;
  /// The chart's files and indexes; null after the reason has been shown.
  virtual std::shared_ptr<ZQARCSRawChartData> readDataForChart(const ZQARCSChart& chart) {
    return kh::readDataForChart(*this, chart);
  }
  /// The chart code tables as the panel reader uses them.
  virtual const ZQChartCodeLookup& chartCodeLookup() = 0;
  virtual const Charts& installedCharts() = 0;
  /// The publishers in table order.
  virtual std::vector<std::shared_ptr<ZQHCRFPublisher>> publishers() = 0;
  virtual kh::UserDefaults& defaults() = 0;
};
