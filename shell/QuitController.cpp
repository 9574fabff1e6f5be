/*
 * Drives a quit from request to exit as a small state machine over running_, finished_ and
 * forced_. A request starts the saves through the delegate, whose report arrives in savesDone;
 * that finishes, runs the saves again or returns to idle. Once finished_ is set it stays set, so
 * further requests are ignored.
 */
#include "shell/QuitController.hpp"

#include "platform/AlertPresenter.hpp"
#include "platform/Log.hpp"
#include "platform/UserDefaults.hpp"
#include "shell/ZQAppDelegate.hpp"

namespace kh {

QuitController::QuitController(ZQAppDelegate& delegate, UserDefaults& defaults,
                               AlertPresenter& alerts, std::function<void(int)> exit)
    : delegate_(delegate), defaults_(defaults), alerts_(alerts), exit_(std::move(exit)) {}

void QuitController::requestQuit(QuitReason reason, const std::string& detail) {
  if (finished_) return;
  if (running_) {
    // Asked again while the user decides: a signal or logout can't wait for
    // the answer, so the program quits once the alert is answered.
    if (reason != QuitReason::menu) forced_ = true;
    // reason_ keeps the first reason, so a menu quit joined by a signal still shows its alert if a
    // save fails.
    return;
  }
  if (!detail.empty()) log("Quitting on " + detail + ".");
  reason_ = reason;
  // Set before the saves start: a callback arriving within runSaves may clear it, and a later
  // assignment would undo that.
  running_ = true;
  runSaves();
}

void QuitController::runSaves() {
  // The delegate may call back later, once a chart switch has ended.
  delegate_.willSleepWillQuit(true, [this](const SaveReport& report) { savesDone(report); });
}

void QuitController::savesDone(const SaveReport& report) {
  for (const std::string& notice : report.notices) log(notice);
  if (report.ok()) {
    if (!report.notices.empty() && reason_ == QuitReason::menu) {
      std::string text;
      for (const std::string& notice : report.notices) text += (text.empty() ? "" : "\n") + notice;
      alerts_.runModal(Alert{.style = AlertStyle::informational,
                             .messageText = "Your data was saved elsewhere",
                             .informativeText = text,
                             .buttons = {"OK"}});
    }
    finish();
    return;
  }
  for (const std::string& file : report.failedFiles) log("Could not save " + file + " at quit.");
  if (reason_ != QuitReason::menu) {
    finish();
    return;
  }
  std::string files;
  for (const std::string& file : report.failedFiles) files += "\n" + file;
  const int answer = alerts_.runModal(
      Alert{.style = AlertStyle::critical,
            .messageText = "Some of your data could not be saved",
            .informativeText = "Keelhaven could not write these files:" + files +
                               "\n\nIf you quit now, the changes they hold are lost.",
            .buttons = {kTryAgain, kDontQuit, kQuitAnyway}});
  // forced_ is tested first, so it overrides even "Try Again" and "Don't Quit".
  if (forced_ || answer == kAlertThirdButtonReturn) {
    finish();
  } else if (answer == kAlertFirstButtonReturn) {
    // Nothing limits the retries; running_ stays true and each round ends in savesDone with a new
    // report.
    runSaves();
  } else {
    running_ = false;  // "Don't Quit": the program goes on; a later quit starts afresh
  }
}

void QuitController::finish() {
  delegate_.stopObservingSleepAndWake();
  if (!defaults_.synchronize()) log("The settings could not be saved at quit.");
  running_ = false;
  // Both flags change before exit_ is called, so a request made from inside it returns at once.
  finished_ = true;
  if (exit_) exit_(0);
}

// Leaves out the defaults sync as well as the saves, but still stops the sleep and wake observers.
void QuitController::quitWithoutSaving() {
  if (finished_) return;
  log("Quitting without saving.");
  delegate_.stopObservingSleepAndWake();
  running_ = false;
  finished_ = true;
  if (exit_) exit_(0);
}

}  // namespace kh
