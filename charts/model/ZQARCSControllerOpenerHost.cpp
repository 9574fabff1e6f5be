// ZQARCSControllerOpenerHost.cpp: the opener's host over the chart database.
#include "charts/model/ZQARCSControllerOpenerHost.hpp"

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChartCodes.hpp"
#include "charts/model/ZQARCSChartStatus.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQARCSPanelReader.hpp"
#include "charts/model/ZQARCSStatusTextTransformer.hpp"
#include "charts/model/ZQHCRFAgreementController.hpp"
#include "platform/AlertPresenter.hpp"

namespace {

constexpr std::string_view kNoteTypes = "types";
constexpr std::string_view kNoteCategories = "categories";

// The terms controller as the opener asks it.
class AgreementOverController final : public ZQChartAgreement {
 public:
  bool acceptAgreementForPublisher(const std::shared_ptr<ZQHCRFPublisher>& publisher) override {
    return controller_.acceptAgreementForPublisher(publisher.get());
  }

 private:
  ZQHCRFAgreementController controller_;
};

}  // namespace

// The code tables of the database, held for one opening at a time.
class ZQARCSControllerOpenerHost::CodeLookup final : public ZQChartCodeLookup {
 public:
  void setCodes(std::shared_ptr<const ZQARCSChartCodes> codes) { codes_ = std::move(codes); }
  std::optional<std::string> textForCode(std::string_view table,
                                         std::string_view code) const override {
    return codes_ ? codes_->textForCode(table, code) : std::nullopt;
  }
  std::optional<std::string> noteTypeText(std::string_view type) const override {
    return codes_ ? codes_->textForCode(ZQDnoteCodes, type, kNoteTypes) : std::nullopt;
  }
  std::optional<std::string> noteCategoryText(std::string_view letter) const override {
    return codes_ ? codes_->textForCode(ZQDnoteCodes, letter, kNoteCategories) : std::nullopt;
  }

 private:
  std::shared_ptr<const ZQARCSChartCodes> codes_;
};

ZQARCSControllerOpenerHost::ZQARCSControllerOpenerHost(ZQARCSController& controller,
                                                       kh::AlertPresenter* alerts)
    : controller_(controller), alerts_(alerts), codes_(std::make_unique<CodeLookup>()) {}

ZQARCSControllerOpenerHost::~ZQARCSControllerOpenerHost() = default;

std::shared_ptr<ZQARCSChart> ZQARCSControllerOpenerHost::chartForChartNumber(
    std::string_view number, const ZQHCRFChartService* service) {
  return controller_.chartForChartNumber(number, service);
}

std::shared_ptr<ZQARCSChart> ZQARCSControllerOpenerHost::chartForChartNumber(
    std::string_view number, const ZQHCRFPublisher* publisher) {
  return controller_.chartForChartNumber(number, publisher);
}

std::int32_t ZQARCSControllerOpenerHost::statusWithVerification(ZQARCSChart& entry, bool verify) {
  return ZQARCSChartStatus::statusWithVerification(entry, verify);
}

const ZQChartCodeLookup& ZQARCSControllerOpenerHost::chartCodeLookup() {
  codes_->setCodes(controller_.chartCodes());
  return *codes_;
}

const ZQChartOpenerHost::Charts& ZQARCSControllerOpenerHost::installedCharts() {
  return controller_.installedCharts();
}

std::vector<std::shared_ptr<ZQHCRFPublisher>> ZQARCSControllerOpenerHost::publishers() {
  return controller_.publishers();
}

kh::UserDefaults& ZQARCSControllerOpenerHost::defaults() {
  return controller_.defaults();
}

bool ZQARCSControllerOpenerHost::hasChartCodes() const {
  return controller_.chartCodes() != nullptr;
}

bool ZQARCSControllerOpenerHost::createChartCodeDictionary() {
  return controller_.createChartCodeDictionary();
}

void ZQARCSControllerOpenerHost::displayReason(int reason, std::string_view chartNumber) {
  kh::AlertPresenter& alerts = alerts_ ? *alerts_ : kh::defaultAlertPresenter();
  alerts.runModal(kh::alertForNotOpeningChart(reason, chartNumber));
}

namespace kh {

Alert alertForNotOpeningChart(int reason, std::string_view chartNumber) {
  Alert alert;
  alert.style = AlertStyle::warning;
  // Put in by concatenation: a chart number is never a format.
  alert.messageText = "Could not open chart " + std::string(chartNumber);
  alert.informativeText = ZQARCSStatusTextTransformer::textForStatus(reason);
  return alert;
}

std::unique_ptr<ZQARCSChartOpener> makeSharedChartOpener(
    std::unique_ptr<ZQChartOpenerWindow> window) {
  static ZQARCSControllerOpenerHost* host =
      new ZQARCSControllerOpenerHost(ZQARCSController::sharedARCSController());
  return std::make_unique<ZQARCSChartOpener>(*host, std::move(window), [] {
    return std::unique_ptr<ZQChartAgreement>(std::make_unique<AgreementOverController>());
  });
}

}  // namespace kh
