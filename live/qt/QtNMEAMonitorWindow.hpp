// QtNMEAMonitorWindow.hpp: the NMEA monitor's window over Qt Widgets: the
// text of the last read cycles in a read-only, fixed-pitch view, a check box
// that switches recording ("outputting") and a button that clears the view.
// Closing the window stops the recording. The program installs
//   ZQNMEAMonitor::setWindowFactory_([](ZQNMEAMonitor& m) {
//     return std::make_unique<QtNMEAMonitorWindow>(m); });
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

#include "live/ZQNMEAMonitor.hpp"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class QtNMEAMonitorWindow final : public ZQNMEAMonitorWindow {
 public:
  explicit QtNMEAMonitorWindow(ZQNMEAMonitor& monitor);
  ~QtNMEAMonitorWindow() override;

  void setFrameAutosaveName(const std::string& name) override;
  void setText(const std::string& text) override;
  void show() override;

  // For tests.
  QWidget& window_() { return *window_ptr_; }
  QPlainTextEdit& nmeaView_() { return *nmeaView_ptr_; }
  QCheckBox& outputtingBox_() { return *outputting_; }
  QPushButton& clearButton_() { return *clear_; }

 private:
  ZQNMEAMonitor& monitor_;
  QPointer<QWidget> window_ptr_;
  QPlainTextEdit* nmeaView_ptr_ = nullptr;  // `nmeaView`, owned by the window
  QCheckBox* outputting_ = nullptr;
  QPushButton* clear_ = nullptr;
};
