// QuitController.hpp: the one way the program quits. The Quit command
// (Ctrl+Q), SIGTERM, SIGINT, SIGHUP and the end of the user's session all ask
// here; the first request runs the quit, later ones while it runs change
// nothing. The quit has the application delegate save everything
// (applicationWillTerminate), then syncs the user defaults and ends the event
// loop with status 0.
//
// A save that failed is never passed over in silence. After the Quit command
// an alert names the files and offers "Try Again" (the saves run again),
// "Don't Quit" (the program goes on) and "Quit Anyway". After a signal or at
// the end of the session nobody can answer, so each file is logged and the
// program quits.
//
// Example:
//   kh::QuitController quit(delegate, kh::UserDefaults::standard(), alerts,
//                           [](int status) { QCoreApplication::exit(status); });
//   quitAction->connect(... [&] { quit.requestQuit(kh::QuitReason::menu); });
#pragma once

#include <functional>
#include <string>

class ZQAppDelegate;

namespace kh {

class AlertPresenter;
class UserDefaults;
struct SaveReport;

enum class QuitReason { menu, signal, logout };

class QuitController {
 public:
  QuitController(ZQAppDelegate& delegate, UserDefaults& defaults, AlertPresenter& alerts,
                 std::function<void(int status)> exit);

  /// Starts the quit, unless one runs or has run. detail names the signal for
  /// the log ("SIGTERM").
  void requestQuit(QuitReason reason, const std::string& detail = {});
  /// Ends the program at once without the saves ("Quit" of an alert that
  /// stops the start of work on a chart).
  void quitWithoutSaving();
  /// A quit is running or has ended the loop.
  bool quitting() const { return running_ || finished_; }

  /// The alert's buttons, for tests.
  static constexpr const char* kTryAgain = "Try Again";
  static constexpr const char* kDontQuit = "Don't Quit";
  static constexpr const char* kQuitAnyway = "Quit Anyway";

 private:
  void runSaves();
  void savesDone(const SaveReport& report);
  void finish();

  ZQAppDelegate& delegate_;
  UserDefaults& defaults_;
  AlertPresenter& alerts_;
  std::function<void(int)> exit_;
  QuitReason reason_ = QuitReason::menu;
  bool running_ = false;
  bool finished_ = false;
  bool forced_ = false;  // a signal or logout came while the user was asked
};

}  // namespace kh
