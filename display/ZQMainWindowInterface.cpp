// ZQMainWindowInterface.cpp: the main window's default: modes, screening and
// magnification kept here; the chart view sized to each new chart.
#include "display/ZQMainWindowInterface.hpp"

#include <cmath>

#include "display/ZQChartView.hpp"
#include "navigation/ZQChart.hpp"
#include "shell/KeelhavenNotifications.hpp"

ZQMainWindowInterface::~ZQMainWindowInterface() = default;

ZQDefaultMainWindow::ZQDefaultMainWindow(ZQChartView* chartView, kh::NotificationCenter& center)
    : chartView_(chartView), center_(center) {
  if (!chartView_) return;
  center_.addObserver(this, kZQNNewMainChart, nullptr, [this](const kh::Notification&) {
    const auto& chart = ZQChart::sharedChart();
    if (chart) chartView_->setDocumentSize(chart->chartRectHR().size);
  });
}

ZQDefaultMainWindow::~ZQDefaultMainWindow() {
  center_.removeObserver(this);
}

void ZQDefaultMainWindow::setMagnification(float value) {
  if (!std::isfinite(value) || !(value > 0)) return;
  const float previous = magnification_;
  magnification_ = value;
  if (!chartView_) return;
  chartView_->setMagnification(value);
  center_.postNotificationName(kZQNZoomDidChange, nullptr,
                               kh::Value(kh::Dictionary{{std::string(kZQKZoomFactor),
                                                         kh::Value(double(value / previous))}}));
}
