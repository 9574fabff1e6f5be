// ZQCountdownAlertController.hpp: a two-button alert whose text counts
// seconds down and which answers for its default button when the time runs
// out. It never blocks: run() shows the window and a one-second timer of the
// run loop's default mode updates the text (so the count pauses while a menu
// is tracked or a modal panel runs). The live layer asks "Resume GPS?" with it
// when the computer wakes.
//
// The body format has one integer mark, "%d", replaced by the seconds left
// (plain substitution). With a duration of 30 the body shows 30 at once, then
// 29 down to 0 once a second, and the alert ends with code 1 at the tick that
// shows 0. The default button ends it with 1, the alternate button with 0;
// the delegate closes the window.
//
// The window is reached through ZQCountdownAlertWindow; the program installs
// the Qt window's factory (live/qt/QtCountdownAlertWindow.hpp).
//
// Example:
//   countdown_ = ZQCountdownAlertController::alertWithButtonTitles(
//       {"Resume Now", "Stop"}, "Resume GPS?", "GPS will resume in %d seconds.", 30, this);
//   countdown_->run();
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.hpp"
#include "platform/Timer.hpp"

class ZQCountdownAlertController;

/// Told when the alert ends (optional; nothing by default).
class ZQCountdownAlertControllerDelegate {
 public:
  virtual ~ZQCountdownAlertControllerDelegate() = default;
  /// Code 1: the default button or the time ran out; 0: the alternate button.
  virtual void alertController(ZQCountdownAlertController&, int /*code*/) {}
};

/// The alert's window ("CountdownAlert" layout). Its two buttons call
/// finish with their tags.
class ZQCountdownAlertWindow {
 public:
  virtual ~ZQCountdownAlertWindow() = default;
  virtual void setDefaultButton(const std::string& title, int tag) = 0;
  virtual void setAlternateButton(const std::string& title, int tag) = 0;
  virtual void showApplicationIcon() = 0;
  virtual void setHeading(const std::string& text) = 0;
  virtual void setBodyText(const std::string& text) = 0;
  /// Centred, in front, the key window.
  virtual void show() = 0;
  virtual void close() = 0;
};

class ZQCountdownAlertController : public kh::Object {
 public:
  using WindowFactory =
      std::function<std::unique_ptr<ZQCountdownAlertWindow>(ZQCountdownAlertController&)>;
  static void setWindowFactory_(WindowFactory factory);

  /// The button tags.
  static constexpr int kDefaultButtonTag = 1;
  static constexpr int kAlternateButtonTag = 0;

  static std::shared_ptr<ZQCountdownAlertController> alertWithButtonTitles(
      std::vector<std::string> buttonTitles, std::string heading, std::string bodyTextFormat,
      int durationSeconds, ZQCountdownAlertControllerDelegate* delegate);
  /// Keeps the values (up to two titles), secondsRemaining the duration;
  /// makes the window and runs windowDidLoad. Made shared (the countdown's
  /// timer holds it weakly).
  ZQCountdownAlertController(std::vector<std::string> buttonTitles, std::string heading,
                             std::string bodyTextFormat, int durationSeconds,
                             ZQCountdownAlertControllerDelegate* delegate);
  /// Stops the timer.
  ~ZQCountdownAlertController() override;
  ZQCountdownAlertController(const ZQCountdownAlertController&) = delete;
  ZQCountdownAlertController& operator=(const ZQCountdownAlertController&) = delete;
  std::string className() const override { return "ZQCountdownAlertController"; }

  /// The buttons (the first title or "OK", tag 1; the second or "Cancel",
  /// tag 0), the application's icon and the heading.
  void windowDidLoad();
  /// Shows the first body text, starts the countdown, shows the window.
  void run();
  /// A button: finishWithCode with its tag.
  void finish(int senderTag);
  /// Stops and forgets the timer and tells the delegate.
  void finishWithCode(int code);
  /// The body with the seconds left; then one second less, and at -1 the end.
  void updateBodyText();
  void closeWindow();

  const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }
  const std::string& headingText() const { return headingText_; }
  const std::string& bodyTextFormat() const { return bodyTextFormat_; }
  /// What the body field shows.
  const std::string& bodyText() const { return bodyText_; }
  int secondsRemaining() const { return secondsRemaining_; }
  const kh::TimerPtr& countdownTimer() const { return countdownTimer_; }
  ZQCountdownAlertControllerDelegate* delegate() const { return delegate_; }
  ZQCountdownAlertWindow* window() const { return window_.get(); }

 private:
  void stopTimer();

  std::unique_ptr<ZQCountdownAlertWindow> window_;
  ZQCountdownAlertControllerDelegate* delegate_;
  std::vector<std::string> buttonTitles_;
  std::string headingText_;
  std::string bodyTextFormat_;
  kh::TimerPtr countdownTimer_;
  int secondsRemaining_;
  std::string bodyText_;
};
