// ZQWaitPanelC.hpp: the shared modal wait panel ("Building chart database")
// with its indeterminate progress indicator, shown while long work runs on
// the main thread.
//
// The controller reaches its window through kh::WaitPanelWindow; the program
// installs the Qt window's factory (charts/qt/ZQWaitPanelWindow.hpp) and
// tests a recording one. Without a factory the panel is headless: it only
// keeps its state. Qt cannot animate a widget from another thread, so the
// worker calls letPanelAnimate_ now and then: it lets the event loop run
// (user input excluded) so the indicator moves, at most every 40 ms.
//
// While the panel runs, the main run loop is in the modal-panel mode, so
// default-mode timers wait, as they do under any modal panel.
//
// Example:
//   ZQWaitPanelC* panel = ZQWaitPanelC::sharedWaitPanelController();
//   panel->runModalWithTitle("Building chart database");
//   for (...) { work(); panel->letPanelAnimate_(); }
//   panel->stopModalRun();
#pragma once

#include "charts/model/WaitPanelWindow.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class ZQWaitPanelC {
 public:
  using WindowFactory = std::function<std::unique_ptr<kh::WaitPanelWindow>()>;

  /// The one wait panel controller, made on first use; null (logged "Failed
  /// to initialise ZQWaitPanelC properly") when the installed factory makes
  /// no window.
  static ZQWaitPanelC* sharedWaitPanelController();
  /// The factory of the panel's window, used when the controller is made
  /// (the program installs the Qt window's before any panel is shown).
  static void setWindowFactory_(WindowFactory factory);
  /// Replaces the window (tests; null: headless).
  void setWindow_(std::unique_ptr<kh::WaitPanelWindow> window);

  /// Shows the panel with the title and starts its indicator; returns at once.
  void runModalWithTitle(const std::string& title);
  /// Stops the indicator and the modal session and hides the panel.
  void stopModalRun();
  /// Lets the indicator move while the caller works (cheap to call often).
  void letPanelAnimate_();

  bool isRunning_() const { return running_; }
  const std::string& currentTitle_() const { return title_; }

 private:
  ZQWaitPanelC() = default;
  std::unique_ptr<kh::WaitPanelWindow> window_;
  bool running_ = false;
  std::string title_;
  std::chrono::steady_clock::time_point lastAnimation_{};
};
