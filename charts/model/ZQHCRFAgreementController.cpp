// ZQHCRFAgreementController.cpp: asking for a publisher's terms.
#include "charts/model/ZQHCRFAgreementController.hpp"

#include <utility>

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQARCSStatusTextTransformer.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "charts/model/ZQStringExtensions.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/StringTable.hpp"

namespace {

// One factory shared by every controller. Being a function static, it is constructed on first use,
// so it can be installed at any time, even during static initialisation.
ZQHCRFAgreementController::WindowFactory& factorySlot() {
  static ZQHCRFAgreementController::WindowFactory factory;
  return factory;
}

}  // namespace

// The factory runs here, once per controller, so one installed later does not reach a controller
// that already exists. It is tested first because calling an empty std::function throws.
ZQHCRFAgreementController::ZQHCRFAgreementController(kh::AlertPresenter* alerts)
    : ZQHCRFAgreementController(factorySlot() ? factorySlot()() : nullptr, alerts) {}

ZQHCRFAgreementController::ZQHCRFAgreementController(std::unique_ptr<kh::AgreementWindow> window,
                                                     kh::AlertPresenter* alerts)
    : window_(std::move(window)), alerts_(alerts) {}

ZQHCRFAgreementController::~ZQHCRFAgreementController() = default;

void ZQHCRFAgreementController::setWindowFactory_(WindowFactory factory) {
  factorySlot() = std::move(factory);
}

// Resolved at each use rather than kept, so a null presenter means whatever the default is when
// the alert is shown.
kh::AlertPresenter& ZQHCRFAgreementController::alerts() const {
  return alerts_ ? *alerts_ : kh::defaultAlertPresenter();
}

// Meant to be called while acceptAgreementForPublisher waits in runModal; the tag ends that wait
// and decides the outcome there.
void ZQHCRFAgreementController::acceptOrDecline(int senderTag) {
  if (window_) window_->endModal(senderTag);
}

// The outcome is kept in the publisher, not here, so an answer given through one controller holds
// for the others. Only a status that is neither accepted, declined nor file missing gets past the
// switch to the terms.
bool ZQHCRFAgreementController::acceptAgreementForPublisher(ZQHCRFPublisher* publisher) {
  if (!publisher) return false;
  switch (publisher->agreementStatus()) {
    case kh::kAgreementAccepted:
      return true;
    case kh::kAgreementFileMissing:
    case kh::kAgreementDeclined:
      return false;
    default:
      break;
  }

  const std::string& brand = publisher->brand();
  std::optional<std::string> terms;
  // A publisher without a folder and a folder without the file both leave the terms unset and end
  // in the same alert.
  if (auto folder = publisher->folderPathHD())
    if (auto path = kh::findPathIgnoringCase(*folder, std::string(ZQDLICENCETXT)))
      terms = ZQStringExtensions::stringFromASCIIFile(*path);
  if (!terms) {
    // Recording this makes later calls return false at the switch, so the alert appears once.
    publisher->setAgreementStatus(kh::kAgreementFileMissing);
    std::string text = kh::localizedStringWithObjects(
        "The file containing the terms and conditions for using %@ charts is missing. You are not "
        "permitted to open the charts without accepting the terms and conditions. Please contact "
        "us at ",
        {brand});
    text += kh::supportAddress(ZQARCSController::sharedARCSController().defaults());
    text += kh::localizedString(" for assistance.");
    alerts().runModal(kh::Alert{.style = kh::AlertStyle::warning,
                                .messageText = kh::localizedString("Licence agreement missing"),
                                .informativeText = text,
                                .buttons = {kh::localizedString("OK")}});
    return false;
  }

  // Tested after the terms are read, so a missing file is reported even when there is no window.
  if (!window_) {
    // Nobody was asked, so nobody declined: this opening is refused and the
    // terms are asked again once a window can show them.
    kh::log("No window to show the " + brand +
            " terms and conditions in. Not opening the chart; the terms stay unanswered.");
    return false;
  }
  window_->setTitle(kh::localizedStringWithObjects("%@ Terms and Conditions", {brand}));
  window_->setText(*terms);
  const int code = window_->runModal();
  // Closed but kept, since the same controller may show another publisher's terms; it is also gone
  // before the refusal alert comes up.
  window_->close();
  // Only the accept tag accepts; every other code the window returns counts as declined.
  if (code == kh::kAgreementAcceptTag) {
    publisher->setAgreementStatus(kh::kAgreementAccepted);
    return true;
  }
  publisher->setAgreementStatus(kh::kAgreementDeclined);
  alerts().runModal(kh::Alert{
      .style = kh::AlertStyle::warning,
      .messageText = kh::localizedStringWithObjects("%@ chart opening not permitted", {brand}),
      .informativeText = kh::localizedStringWithObjects(
          "You are not permitted to open %@ charts without accepting the terms and conditions. If "
          "you do in fact want to use these charts, please quit and relaunch Keelhaven and accept "
          "the terms and conditions next time they are presented.",
          {brand}),
      .buttons = {kh::localizedString("OK")}});
  return false;
}
