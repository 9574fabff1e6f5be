// ZQARCSChartOpenerWindow.cpp: the progress window of the chart opener.
#include "charts/qt/ZQARCSChartOpenerWindow.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The bar counts tenths so that steps of 15.6 show as they are.
constexpr int kBarScale = 10;
constexpr int kBarMaximum = 100 * kBarScale;
constexpr int kBarWidth = 320;  // pixels: room for the bar beside the number

}  // namespace

ZQARCSChartOpenerWindow::ZQARCSChartOpenerWindow(QWidget* parent, kh::RunLoop* loop)
    : QDialog(parent), loop_(loop ? *loop : kh::RunLoop::main()) {
  setWindowTitle(tr("Opening Chart"));
  setObjectName("ARCSChartOpener");
  setWindowModality(Qt::ApplicationModal);

  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName("progressBar");
  progressBar_->setRange(0, kBarMaximum);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);
  progressBar_->setMinimumWidth(kBarWidth);

  chartNumberField_ = new QLabel(this);
  chartNumberField_->setObjectName("chartNumberField");
  chartNumberField_->setTextFormat(Qt::PlainText);  // a chart number is never markup

  cancelButton_ = new QPushButton(tr("Cancel"), this);
  cancelButton_->setObjectName("cancelButton");
  cancelButton_->setAutoDefault(false);
  connect(cancelButton_, &QPushButton::clicked, this, &ZQARCSChartOpenerWindow::cancelOpening);

  auto* top = new QHBoxLayout;
  top->addWidget(chartNumberField_);
  top->addWidget(progressBar_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancelButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
}

ZQARCSChartOpenerWindow::~ZQARCSChartOpenerWindow() = default;

void ZQARCSChartOpenerWindow::beginModalSession() {
  stopped_ = false;
  if (!session_) session_.emplace(loop_, kh::kModalPanelRunLoopMode);
  show();
  raise();
  activateWindow();
}

bool ZQARCSChartOpenerWindow::runModalSessionOnce() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !stopped_;
}

void ZQARCSChartOpenerWindow::stopModal() {
  stopped_ = true;
}

void ZQARCSChartOpenerWindow::endModalSession() {
  hide();
  session_.reset();
}

void ZQARCSChartOpenerWindow::setProgress(double value) {
  const double clamped = std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 100.0);
  progressBar_->setValue(int(std::lround(clamped * kBarScale)));
}

double ZQARCSChartOpenerWindow::progress() const {
  return double(progressBar_->value()) / kBarScale;
}

void ZQARCSChartOpenerWindow::setChartNumber(std::string_view number) {
  chartNumberField_->setText(QString::fromUtf8(number.data(), qsizetype(number.size())));
}

void ZQARCSChartOpenerWindow::display() {
  // Painted now, without handling input: the bar moves while tiles decode.
  if (!isVisible()) return;
  progressBar_->repaint();
  chartNumberField_->repaint();
}

void ZQARCSChartOpenerWindow::setCancelAction(std::function<void()> action) {
  cancelAction_ = std::move(action);
}

void ZQARCSChartOpenerWindow::cancelOpening() {
  if (cancelAction_)
    cancelAction_();
  else
    stopModal();
}

void ZQARCSChartOpenerWindow::reject() {
  cancelOpening();
}

void ZQARCSChartOpenerWindow::closeEvent(QCloseEvent* event) {
  // The opener hides the window when its session ends; closing it by hand
  // asks for Cancel instead.
  event->ignore();
  cancelOpening();
}
