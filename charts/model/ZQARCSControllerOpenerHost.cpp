// ZQARCSControllerOpenerHost.cpp: the opener's host over the chart database.
#include "charts/model/ZQARCSControllerOpenerHost.hpp"

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSChartCodes.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQARCSPanelReader.hpp"
#include "charts/model/ZQARCSStatusTextTransformer.hpp"
#include "charts/model/ZQHCRFAgreementController.hpp"
#include "platform/AlertPresenter.hpp"

namespace {

// The terms controller as the opener asks it.
class AgreementOverController final : public ZQChartAgreement {
 public:
  // The caller's shared pointer keeps the publisher alive for the length of the call; the
  // controller gets only the raw pointer.
  bool acceptAgreementForPublisher(const std::shared_ptr<ZQHCRFPublisher>& publisher) override {
    return controller_.acceptAgreementForPublisher(publisher.get());
  }

 private:
  // Held by value, so each adapter brings its own terms controller and both are destroyed
  // together.
  ZQHCRFAgreementController controller_;
};

}  // namespace

// codeTables_ is declared before codes_ in the class, so it already exists when the lookup is
// built over it. Swapping the two declarations would hand the lookup an object not yet
// constructed.
ZQARCSControllerOpenerHost::ZQARCSControllerOpenerHost(ZQARCSController& controller)
    : controller_(controller), codes_(std::make_unique<kh::ValueChartCodeLookup>(codeTables_)) {}

ZQARCSControllerOpenerHost::~ZQARCSControllerOpenerHost() = default;

// The two overloads differ only in the pointer type of their second parameter, so a bare nullptr
// is ambiguous; a caller with no service or publisher must pass a typed null pointer.
std::shared_ptr<ZQARCSChart> ZQARCSControllerOpenerHost::chartForChartNumber(
    std::string_view number, const ZQHCRFChartService* service) {
  return controller_.chartForChartNumber(number, service);
}

std::shared_ptr<ZQARCSChart> ZQARCSControllerOpenerHost::chartForChartNumber(
    std::string_view number, const ZQHCRFPublisher* publisher) {
  return controller_.chartForChartNumber(number, publisher);
}

std::int32_t ZQARCSControllerOpenerHost::statusWithVerification(ZQARCSChart& entry, bool verify) {
  return entry.statusWithVerification(verify);
}

// The same lookup object is returned on each call and only the tables under it are replaced. A
// reference kept from an earlier call therefore sees the newer tables after the next call.
const ZQChartCodeLookup& ZQARCSControllerOpenerHost::chartCodeLookup() {
  // The tables as they are now, held for the opening that asks.
  const auto codes = controller_.chartCodes();
  // With no chart codes the tables become a null Value, so those of an earlier opening do not
  // linger.
  codeTables_ = codes ? kh::Value(codes->dictionary()) : kh::Value();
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

// Asked of the controller each time and not remembered here, so a change in its codes shows at the
// next call.
bool ZQARCSControllerOpenerHost::hasChartCodes() const {
  return controller_.chartCodes() != nullptr;
}

bool ZQARCSControllerOpenerHost::createChartCodeDictionary() {
  return controller_.createChartCodeDictionary();
}

void ZQARCSControllerOpenerHost::displayReason(int reason, std::string_view chartNumber) {
  controller_.displayReason(reason, chartNumber);
}

namespace kh {

Alert alertForNotOpeningChart(int reason, std::string_view chartNumber) {
  Alert alert;
  alert.style = AlertStyle::warning;
  // Put in by concatenation: a chart number is never a format.
  alert.messageText = "Could not open chart " + std::string(chartNumber);
  // Reason 202 gives "Chart not found in your chart database. [202]"; the code at the end comes
  // with the status text.
  alert.informativeText = ZQARCSStatusTextTransformer::textForStatus(reason);
  return alert;
}

std::unique_ptr<ZQARCSChartOpener> makeSharedChartOpener(
    std::unique_ptr<ZQChartOpenerWindow> window) {
  // Made on the first call and never deleted. The openers hold a reference to this host, so it
  // must outlive them, even one destroyed while the program exits.
  static ZQARCSControllerOpenerHost* host =
      new ZQARCSControllerOpenerHost(ZQARCSController::sharedARCSController());
  // The opener receives a factory, not a finished agreement, so no terms controller is built until
  // the factory is called.
  return std::make_unique<ZQARCSChartOpener>(*host, std::move(window), [] {
    return std::unique_ptr<ZQChartAgreement>(std::make_unique<AgreementOverController>());
  });
}

}  // namespace kh
