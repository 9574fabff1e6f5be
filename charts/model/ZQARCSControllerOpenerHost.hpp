// ZQARCSControllerOpenerHost.hpp: the chart opener's way to the program's
// chart database: the chart-database controller for the entries, statuses,
// code tables and files; the publisher's terms
// controller for the terms; and the alert "Could not open chart %@" for the
// reasons.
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
  /// A null presenter means the default one.
  explicit ZQARCSControllerOpenerHost(ZQARCSController& controller,
                                      kh::AlertPresenter* alerts = nullptr);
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
  /// A modal alert titled "Could not open chart %@" (the number) whose
  /// message is the status text of the reason, with one default button.
  void displayReason(int reason, std::string_view chartNumber) override;

 private:
  ZQARCSController& controller_;
  kh::AlertPresenter* alerts_;
  kh::Value codeTables_;  // what codes_ looks in
  std::unique_ptr<kh::ValueChartCodeLookup> codes_;
};

namespace kh {

/// The alert of a reason for not opening a chart.
Alert alertForNotOpeningChart(int reason, std::string_view chartNumber);

/// An opener over the shared controller, asking the terms
/// through a ZQHCRFAgreementController (made on first need). The host lives
/// as long as the program.
std::unique_ptr<ZQARCSChartOpener> makeSharedChartOpener(
    std::unique_ptr<ZQChartOpenerWindow> window);

}  // namespace kh
