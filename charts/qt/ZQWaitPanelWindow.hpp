// ZQWaitPanelWindow.hpp: the wait panel ("WaitPanel") over Qt Widgets: a
// small application-modal panel with its title and an indeterminate progress
// bar. Qt animates the bar on the main thread, so while the caller works on
// the main thread, ZQWaitPanelC calls processEvents now and then, which runs
// timers and painting but no user input. The program installs
//   ZQWaitPanelC::setWindowFactory_([] { return std::make_unique<ZQWaitPanelWindow>(); });
#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>
#include <string>

#include "charts/model/WaitPanelWindow.hpp"

class QLabel;
class QProgressBar;
class QWidget;

class ZQWaitPanelWindow final : public kh::WaitPanelWindow {
 public:
  explicit ZQWaitPanelWindow(QWidget* parent = nullptr);
  ~ZQWaitPanelWindow() override;

  void setTitle(const std::string& title) override;
  void beginModalSession() override;
  void startAnimation() override;
  void stopAnimation() override;
  void endModalSession() override;
  void processEvents() override;

  // For tests.
  QDialog& panel_() { return *panel_ptr_; }
  QProgressBar& progressIndicator_() { return *progressIndicator_ptr_; }
  QLabel& titleLabel_() { return *title_; }

 private:
  // A QPointer: the dialog's parent window may delete it first (at quit).
  QPointer<QDialog> panel_ptr_;
  QProgressBar* progressIndicator_ptr_ = nullptr;  // `progressIndicator`, owned by the panel
  QLabel* title_ = nullptr;
};
