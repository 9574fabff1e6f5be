// ZQARCSChartOpenerWindow.hpp: the chart opener's progress window over Qt 6
// Widgets: a progress bar from 0 to 100, the number of the chart being
// opened, and Cancel. The opener runs it as a modal session by hand: begin
// shows it application-modal with the run loop in the modal-panel mode, each
// run handles the events waiting (a press of Cancel among them), end hides
// it. Closing the window or Escape is Cancel too.
//
// Example:
//   auto window = std::make_unique<ZQARCSChartOpenerWindow>();
//   ZQARCSChartOpener opener(host, std::move(window), makeAgreement);
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string_view>

#include "charts/model/ZQChartOpenerWindow.hpp"
#include "platform/RunLoop.hpp"

class QLabel;
class QProgressBar;
class QPushButton;

class ZQARCSChartOpenerWindow final : public QDialog, public ZQChartOpenerWindow {
  Q_OBJECT

 public:
  /// The run loop whose mode the session sets: the main one unless given.
  explicit ZQARCSChartOpenerWindow(QWidget* parent = nullptr, kh::RunLoop* loop = nullptr);
  ~ZQARCSChartOpenerWindow() override;

  void beginModalSession() override;
  bool runModalSessionOnce() override;
  void stopModal() override;
  void endModalSession() override;
  void setProgress(double value) override;
  void setChartNumber(std::string_view number) override;
  void display() override;
  void setCancelAction(std::function<void()> action) override;

  // The controls, for tests and the layout.
  QProgressBar* progressBar() const { return progressBar_; }
  QLabel* chartNumberField() const { return chartNumberField_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  /// The bar's value, 0 to 100 (the bar itself counts tenths).
  double progress() const;
  bool inSession() const { return session_.has_value(); }

 public slots:
  /// Cancel: the opener's cancelOpening.
  void cancelOpening();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  kh::RunLoop& loop_;
  QProgressBar* progressBar_ = nullptr;
  QLabel* chartNumberField_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  std::function<void()> cancelAction_;
  std::optional<kh::RunLoop::ModeScope> session_;
  bool stopped_ = false;
};
