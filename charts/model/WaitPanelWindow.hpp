// WaitPanelWindow.hpp: the wait panel's window (the "WaitPanel" layout) as
// ZQWaitPanelC drives it. The Qt window is charts/qt/ZQWaitPanelWindow; tests
// record one.
#pragma once

#include <string>

namespace kh {

/// The wait panel's window (the "WaitPanel" layout).
class WaitPanelWindow {
 public:
  virtual ~WaitPanelWindow() = default;
  virtual void setTitle(const std::string& title) = 0;
  /// Shows the panel application-modal and draws it once.
  virtual void beginModalSession() = 0;
  virtual void startAnimation() = 0;
  virtual void stopAnimation() = 0;
  /// Hides the panel and ends its modality.
  virtual void endModalSession() = 0;
  /// Runs pending events except user input (timers and painting).
  virtual void processEvents() = 0;
};

}  // namespace kh
