// ZQMainWindowInterface.cpp: the main window's default: modes, screening and
// magnification kept here; the chart view sized to each new chart.
#include "display/ZQMainWindowInterface.hpp"

#include <algorithm>
#include <cmath>

#include "display/ZQChartView.hpp"
#include "navigation/ZQChart.hpp"
#include "platform/Log.hpp"
#include "shell/KeelhavenNotifications.hpp"

// Supplies fallback answers for a main window that neither screens nor zooms, and a working
// default that keeps its own state. In the default, both ways of setting the magnification, and
// switching screening off, end in one zoom routine that stores the value, passes it to the chart
// view and then announces the change. A chart notification separately resizes the view.
ZQMainWindowInterface::~ZQMainWindowInterface() = default;

bool ZQMainWindowInterface::zoomed() const {
  const float m = magnification();
  return m > 1.01f || m < 0.99f;
}
void ZQMainWindowInterface::toggleScreening() {
  kh::log("toggleScreening: this main window does not screen. Ignoring.");
}
void ZQMainWindowInterface::setMagnification(float, kh::Point) {
  kh::log("setMagnification: this main window does not zoom. Ignoring.");
}
float ZQMainWindowInterface::magnificationToFit() const {
  return 1.0f;
}

ZQDefaultMainWindow::ZQDefaultMainWindow(ZQChartView* chartView, kh::NotificationCenter& center)
    : chartView_(chartView), center_(center) {
  if (!chartView_) return;
  // The callback captures this, so the destructor has to remove the observer.
  center_.addObserver(this, kZQNNewMainChart, nullptr, [this](const kh::Notification&) {
    const auto& chart = ZQChart::sharedChart();
    if (chart) chartView_->setDocumentSize(chart->chartRectHR().size);
  });
}

ZQDefaultMainWindow::~ZQDefaultMainWindow() {
  center_.removeObserver(this);
}

void ZQDefaultMainWindow::setMagnification(float value) {
  zoom(value, std::nullopt);
}

void ZQDefaultMainWindow::setMagnification(float value, kh::Point centre) {
  zoom(value, centre);
}

void ZQDefaultMainWindow::zoom(float value, std::optional<kh::Point> centre) {
  if (!std::isfinite(value) || !(value > 0)) return;
  // Kept before the overwrite because observers get the ratio, not the new value: going from 1.0
  // to 2.0 posts 2.0, and back to 1.0 posts 0.5. The guard above keeps the divisor above zero.
  const float previous = magnification_;
  magnification_ = value;
  // Without a view the value is stored but no notification goes out.
  if (!chartView_) return;
  if (centre)
    chartView_->setMagnification(value, *centre);
  else
    chartView_->setMagnification(value);
  center_.postNotificationName(kZQNZoomDidChange, nullptr,
                               kh::Value(kh::Dictionary{{std::string(kZQKZoomFactor),
                                                         kh::Value(double(value / previous))}}));
}

void ZQDefaultMainWindow::toggleScreening() {
  if (screening_ > 0) {
    setMagnification(1.0f);
    screening_ = 0;
  } else {
    // A setting of 0 leaves screening off, so the next toggle reads it again.
    screening_ = chartView_ ? chartView_->defaults().floatForKey("screeningLevel") : 0.0f;
  }
  if (chartView_) chartView_->setNeedsDisplay();
}

float ZQDefaultMainWindow::magnificationToFit() const {
  const auto& chart = ZQChart::sharedChart();
  if (!chartView_ || !chart) return 1.0f;
  const kh::Size document = chart->chartRectHR().size;
  const kh::Rect visible = chartView_->visibleRect();
  if (!(document.width > 0) || !(document.height > 0)) return 1.0f;
  // At magnification 2 with 500 by 400 visible of 2000 by 1000, the ratios are 0.25 and 0.4,
  // giving 0.5.
  const double fit = magnification_ * std::min(visible.size.width / document.width,
                                               visible.size.height / document.height);
  return std::isfinite(fit) && fit > 0 ? float(fit) : 1.0f;
}
