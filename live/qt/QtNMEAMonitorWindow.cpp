// QtNMEAMonitorWindow.cpp: see QtNMEAMonitorWindow.hpp.
#include "live/qt/QtNMEAMonitorWindow.hpp"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/Observable.hpp"
#include "platform/qt/QtWindowFrameAutosave.hpp"

namespace {

// The monitor's window: tells the monitor when it closes.
class MonitorWidget final : public QWidget {
 public:
  explicit MonitorWidget(ZQNMEAMonitor& monitor) : monitor_(monitor) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Closing only hides the widget, as it isn't set to delete itself, so the same window can be
    // shown again later.
    monitor_.windowWillClose();
    QWidget::closeEvent(event);
  }

 private:
  ZQNMEAMonitor& monitor_;
};

}  // namespace

QtNMEAMonitorWindow::QtNMEAMonitorWindow(ZQNMEAMonitor& monitor) : monitor_(monitor) {
  auto* window = new MonitorWidget(monitor);
  window_ptr_ = window;
  window->setWindowTitle("NMEA Monitor");
  window->resize(560, 480);

  nmeaView_ptr_ = new QPlainTextEdit(window);
  nmeaView_ptr_->setReadOnly(true);
  nmeaView_ptr_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  nmeaView_ptr_->setLineWrapMode(QPlainTextEdit::NoWrap);

  outputting_ = new QCheckBox("Show serial data", window);
  // Set before the signal is connected, so showing the monitor's present state doesn't call back
  // into it.
  outputting_->setChecked(monitor.outputting());
  QObject::connect(outputting_, &QCheckBox::toggled,
                   [this](bool on) { monitor_.setOutputting(on); });
  kh::addObserver(monitor, "outputting", this, [this](const kh::Change&) {
    // Box and monitor update each other, and the comparison ends the echo: setOutputting(false)
    // unchecks the box, whose signal sets false again, and by then the two agree.
    if (outputting_->isChecked() != monitor_.outputting())
      outputting_->setChecked(monitor_.outputting());
  });

  clear_ = new QPushButton("Clear", window);
  QObject::connect(clear_, &QPushButton::clicked, [this] { monitor_.clearNMEAView(); });

  auto* controls = new QHBoxLayout;
  controls->addWidget(outputting_);
  controls->addStretch(1);
  controls->addWidget(clear_);
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(nmeaView_ptr_, 1);
  layout->addLayout(controls);
  // Fills the view at once, since the monitor may hold cycles from before this window was made.
  setText(monitor.viewText());
}

QtNMEAMonitorWindow::~QtNMEAMonitorWindow() {
  // The observer's callback uses this and the check box, so it has to go before the window takes
  // the box with it.
  kh::removeObserver(this);
  // Deletes the view, box and button too, as the window's children. If the window is already gone
  // the QPointer is null, and deleting null does nothing.
  delete window_ptr_.data();
}

void QtNMEAMonitorWindow::setFrameAutosaveName(const std::string& name) {
  if (window_ptr_) kh::setFrameAutosaveName(*window_ptr_, name);
}

void QtNMEAMonitorWindow::setText(const std::string& text) {
  if (!nmeaView_ptr_) return;
  nmeaView_ptr_->setPlainText(QString::fromStdString(text));
  // The newest cycle is at the end.
  nmeaView_ptr_->verticalScrollBar()->setValue(nmeaView_ptr_->verticalScrollBar()->maximum());
}

void QtNMEAMonitorWindow::show() {
  if (!window_ptr_) return;
  window_ptr_->show();
  window_ptr_->raise();
  window_ptr_->activateWindow();
}
