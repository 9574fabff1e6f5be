// ZQHCRFAgreementController.hpp: the publisher's terms and conditions, shown
// before the first chart of that publisher is opened in a run. The terms are
// the plain text of LICENCE.TXT in the publisher's chart database folder; the
// outcome is kept per publisher for the run (agreementStatus: 0 not yet
// shown, 1 terms file missing, 2 accepted, 3 declined; GB starts accepted).
//
// The controller reaches its window ("LicenceAgreement") through
// kh::AgreementWindow; the program installs the Qt window's factory
// (charts/qt/ZQHCRFAgreementWindow.hpp), tests a scripted one. Alerts go
// through the alert presenter.
//
// Example:
//   ZQHCRFAgreementController terms;
//   if (!terms.acceptAgreementForPublisher(chart->publisher().get())) return;
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "charts/model/AgreementWindow.hpp"
#include "charts/model/PortolanConstants.hpp"

namespace kh {
class AlertPresenter;

}  // namespace kh

class ZQHCRFPublisher;

class ZQHCRFAgreementController {
 public:
  using WindowFactory = std::function<std::unique_ptr<kh::AgreementWindow>()>;

  /// Makes the window with the installed factory (none: every showing of the
  /// terms ends as declined, since nobody could accept them). A null
  /// presenter means the default one.
  explicit ZQHCRFAgreementController(kh::AlertPresenter* alerts = nullptr);
  ZQHCRFAgreementController(std::unique_ptr<kh::AgreementWindow> window,
                            kh::AlertPresenter* alerts);
  ~ZQHCRFAgreementController();

  static void setWindowFactory_(WindowFactory factory);

  /// True when the publisher's charts may be opened; asks the user the first
  /// time in the run (see the header comment). False for a null publisher.
  bool acceptAgreementForPublisher(ZQHCRFPublisher* publisher);
  /// The buttons' action: ends the window's modal run with the tag.
  void acceptOrDecline(int senderTag);

 private:
  kh::AlertPresenter& alerts() const;
  std::unique_ptr<kh::AgreementWindow> window_;
  kh::AlertPresenter* alerts_;
};
