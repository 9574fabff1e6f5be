// AlertPresenter.hpp: modal alert panels and the system beep, as controllers
// see them. Controllers hold an AlertPresenter (or use the default one) and
// never include Qt, so their logic runs headless in tests with the scripted
// presenter of testing/ScriptedAlertPresenter.hpp. The program installs the
// Qt presenter (platform/qt/QtAlertPresenter.hpp) at start.
//
// Every text is plain text: a chart file's or an AIS target's text shown in an
// alert can never become markup.
//
// Example:
//   kh::Alert alert{.style = kh::AlertStyle::warning,
//                   .messageText = "Unusual start time",
//                   .informativeText = "The start time is set earlier ...",
//                   .buttons = {"Cancel", "Proceed"}};
//   if (presenter.runModal(alert) == kh::kAlertSecondButtonReturn) proceed();
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.hpp"

namespace kh {

enum class AlertStyle { informational, warning, critical };

/// What runModal returns: the first, second or third button.
inline constexpr int kAlertFirstButtonReturn = 1000;
inline constexpr int kAlertSecondButtonReturn = 1001;
inline constexpr int kAlertThirdButtonReturn = 1002;
inline constexpr std::size_t kAlertMaxButtons = 3;

struct Alert {
  AlertStyle style = AlertStyle::warning;
  std::string title{};            // the panel's window title; empty: the program's name
  std::string messageText{};      // the short bold sentence
  std::string informativeText{};  // the explanation below it, may be empty
  /// Up to three, first is the default (Return). None means one "OK". Buttons
  /// past the third are dropped.
  std::vector<std::string> buttons{};
};

class AlertPresenter {
 public:
  virtual ~AlertPresenter() = default;
  /// Shows the alert and waits for the answer: kAlertFirstButtonReturn + the
  /// index of the chosen button.
  virtual int runModal(const Alert& alert) = 0;
  /// The system beep of a refused user action.
  virtual void beep() = 0;
};

/// Used when no presenter was installed (a headless tool): logs the alert and
/// answers the first button; the beep does nothing.
class LoggingAlertPresenter final : public AlertPresenter {
 public:
  int runModal(const Alert& alert) override {
    log("Alert: " + alert.messageText + (alert.informativeText.empty() ? "" : " ") +
        alert.informativeText);
    return kAlertFirstButtonReturn;
  }
  void beep() override {}
};

namespace detail {
inline std::shared_ptr<AlertPresenter>& defaultAlertPresenterSlot() {
  static std::shared_ptr<AlertPresenter> slot = std::make_shared<LoggingAlertPresenter>();
  return slot;
}
}  // namespace detail

/// The presenter controllers use unless they were given one. Main thread only.
inline AlertPresenter& defaultAlertPresenter() {
  return *detail::defaultAlertPresenterSlot();
}
/// Installs the presenter (null goes back to the logging one); returns the one before.
inline std::shared_ptr<AlertPresenter> setDefaultAlertPresenter(
    std::shared_ptr<AlertPresenter> presenter) {
  if (!presenter) presenter = std::make_shared<LoggingAlertPresenter>();
  return std::exchange(detail::defaultAlertPresenterSlot(), std::move(presenter));
}

}  // namespace kh
