/*
 * Shows a modal panel with a title and a busy bar while the caller works on the main thread.
 * beginModalSession returns as soon as the panel is up, so the bar moves when the caller lets
 * events run through processEvents.
 */
#include "charts/qt/ZQWaitPanelWindow.hpp"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
QString qt(const std::string& text) {
  return QString::fromStdString(text);
}
}  // namespace

// CustomizeWindowHint with just the title hint leaves out the close button.
ZQWaitPanelWindow::ZQWaitPanelWindow(QWidget* parent)
    : panel_ptr_(new QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)) {
  QDialog& panel = *panel_ptr_;
  panel.setObjectName("WaitPanel");
  panel.setWindowModality(Qt::ApplicationModal);
  title_ = new QLabel(&panel);
  title_->setTextFormat(Qt::PlainText);
  title_->setAlignment(Qt::AlignCenter);
  progressIndicator_ptr_ = new QProgressBar(&panel);
  progressIndicator_ptr_->setTextVisible(false);
  progressIndicator_ptr_->setRange(0, 1);
  progressIndicator_ptr_->setMinimumWidth(280);  // a bar long enough to see it move
  auto* layout = new QVBoxLayout(&panel);
  layout->addWidget(title_);
  layout->addWidget(progressIndicator_ptr_);
}

ZQWaitPanelWindow::~ZQWaitPanelWindow() {
  // Null if the parent deleted the panel first, and deleting null does nothing.
  delete panel_ptr_.data();
}

void ZQWaitPanelWindow::setTitle(const std::string& title) {
  panel_ptr_->setWindowTitle(qt(title));
  title_->setText(qt(title));
}

void ZQWaitPanelWindow::beginModalSession() {
  panel_ptr_->show();
  panel_ptr_->raise();
  processEvents();  // shown and drawn before the caller's work begins
}

void ZQWaitPanelWindow::startAnimation() {
  // A range of 0 to 0 is QProgressBar's busy state; 0 to 1 is an ordinary, still bar.
  progressIndicator_ptr_->setRange(0, 0);
}

void ZQWaitPanelWindow::stopAnimation() {
  progressIndicator_ptr_->setRange(0, 1);
  progressIndicator_ptr_->reset();
}

void ZQWaitPanelWindow::endModalSession() {
  panel_ptr_->hide();
}

void ZQWaitPanelWindow::processEvents() {
  // Excluded input is not discarded: Qt delivers it when events are next processed without this
  // flag.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
