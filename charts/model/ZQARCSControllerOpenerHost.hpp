// ZQARCSControllerOpenerHost.hpp: the chart opener's way to the program's
// chart database: the chart-database controller for the entries, statuses,
// code tables, files and the alert "Could not open chart %@" for the
// reasons; the publisher's terms controller for the terms.
//
// Example:
//   auto opener = kh::makeSharedChartOpener(std::make_unique<ZQARCSChartOpenerWindow>());
//   auto chart = opener->openHCRFChartNumber("2000", gb, nullptr, 3, 1, 4, 3);
#pragma once

#include <memory>
#include <string_view>

#include "charts/model/ValueChartCodeLookup.hpp"
#include "charts/model/ZQARCSChartOpener.hpp"
#include "charts/model/ZQARCSPanelReader.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Value.hpp"

class ZQARCSChartCodes;
class ZQARCSController;
class ZQARCSControllerOpenerHost final : public ZQChartOpenerHost {
 public:
  explicit ZQARCSControllerOpenerHost(ZQARCSController& controller);
  ~ZQARCSControllerOpenerHost() override;

  std::shared_ptr<ZQARCSChart> chartForChartNumber(std::string_view number,
                                                   const ZQHCRFChartService* service) override;
  std::shared_ptr<ZQARCSChart> chartForChartNumber(std::string_view number,
                                                   const ZQHCRFPublisher* publisher) override;
  std::int32_t statusWithVerification(ZQARCSChart& entry, bool verify) override;
  const ZQChartCodeLookup& chartCodeLookup() override;
  const Charts& installedCharts() override;
  std::vector<std::shared_ptr<ZQHCRFPublisher>> publishers() override;
  kh::UserDefaults& defaults() override;
  bool hasChartCodes() const override;
  bool createChartCodeDictionary() override;
  /// The controller's displayReason.
  void displayReason(int reason, std::string_view chartNumber) override;

 private:
  ZQARCSController& controller_;
  kh::Value codeTables_;  // what codes_ looks in
  std::unique_ptr<kh::ValueChartCodeLookup> codes_;
};

namespace kh {

/// The alert of a reason for not opening a chart: titled "Could not open
/// chart %@" (the number), the status text of the reason as its message, one
/// default button. The controller's displayReason shows it.
Alert alertForNotOpeningChart(int reason, std::string_view chartNumber);

/// An opener over the shared controller, asking the terms
/// through a ZQHCRFAgreementController (made on first need). The host lives
/// as long as the program.
std::unique_ptr<ZQARCSChartOpener> makeSharedChartOpener(
    std::unique_ptr<ZQChartOpenerWindow> window);

}  // namespace kh
