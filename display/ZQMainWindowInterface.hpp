// ZQMainWindowInterface.hpp: what the chart display reads of the main window
// controller: the interaction modes, the screening veil and the
// magnification; and what the chart selector asks of it around an opening:
// the modes 512 and 1024, the magnification, and the layouts of the
// small-chart and related-charts windows. The main window controller
// (ZQInterfaceController) implements it; until it is connected,
// ZQDefaultMainWindow answers: no mode, no screening, magnification 1.0, and
// it sizes the chart view to each new chart as the main window's zoom would;
// it has no chart-side windows to lay out.
//
// Example:
//   if (mainWindow.isInMode(kZQModeWaypoints)) planning.createWaypointAtLonLat(lonLat);
//   if (mainWindow.screening() > 0) painter.fillRect(dirty, kh::Color::grey(1, screening));
#pragma once

#include <cstdint>
#include <optional>

#include "platform/Geometry.hpp"
#include "platform/NotificationCenter.hpp"

class ZQChartView;

/// Interaction-mode bits (isInMode:, turnOnMode:, turnOffMode:).
inline constexpr int kZQModeRoutePoints = 1;
inline constexpr int kZQModeRegionPoints = 2;
inline constexpr int kZQModeWaypoints = 4;
inline constexpr int kZQModeFixByClicking = 16;
inline constexpr int kZQModeFixByBearings = 32;
inline constexpr int kZQModeDatumShiftByClicking = 64;
inline constexpr int kZQModeChartSwitch = 512;  // a chart switch or datum shift in progress
inline constexpr int kZQModeRelatedChartsHeld = 1024;

class ZQMainWindowInterface {
 public:
  virtual ~ZQMainWindowInterface();
  /// YES when any bit of the mask is set in the interaction-mode set.
  virtual bool isInMode(int mask) const = 0;
  /// 0 while screening (over-zooming) is off, else the "screeningLevel"
  /// setting read when it was switched on: the white veil's alpha.
  virtual float screening() const = 0;
  /// The chart's magnification, 1.0 at 100 %.
  virtual float magnification() const = 0;

  // --- What the chart selector asks ------------------------------------------------
  virtual void turnOnMode(int mask) = 0;
  /// Clears the bits of the mask.
  virtual void turnOffMode(int mask) = 0;
  /// Zooms about the centre of the visible rect.
  virtual void setMagnification(float value) = 0;
  /// Lays out the small-chart window, open or collapsed as
  /// "smallChartWindowOpen" says.
  virtual void redrawSmallChartWindow() = 0;
  /// Lays out the related-charts window as "relatedChartsWindowOpen" says.
  virtual void redrawRelatedChartsWindow() = 0;
  /// Flips "relatedChartsWindowOpen" and lays the window out again.
  virtual void toggleRelatedChartsOpen() = 0;

  // --- What the layer view's labels and context menu ask --------------------------------
  // A main window that does not zoom freely or screen need not answer these:
  // it is zoomed by its magnification, and the rest log and do nothing.
  /// YES when the magnification lies outside 0.99 to 1.01.
  virtual bool zoomed() const;
  /// Screening on (the white veil, zooming beyond the normal range) or off
  /// (back to 100 %).
  virtual void toggleScreening();
  /// Zooms about the chart view's point.
  virtual void setMagnification(float value, kh::Point centre);
  /// The magnification at which the whole chart fits, the free zoom's least
  /// (1.0 here).
  virtual float magnificationToFit() const;
};

/// The working default: a mode set, a screening value and a magnification
/// that the program's start-up (or a test, or the demo) sets. Given a chart
/// view, it sizes the view on every "NewMainChart" to the new chart at the
/// current magnification.
class ZQDefaultMainWindow : public ZQMainWindowInterface {
 public:
  explicit ZQDefaultMainWindow(
      ZQChartView* chartView = nullptr,
      kh::NotificationCenter& center = kh::NotificationCenter::defaultCenter());
  ~ZQDefaultMainWindow() override;
  ZQDefaultMainWindow(const ZQDefaultMainWindow&) = delete;
  ZQDefaultMainWindow& operator=(const ZQDefaultMainWindow&) = delete;

  bool isInMode(int mask) const override { return (modes_ & mask) != 0; }
  float screening() const override { return screening_; }
  float magnification() const override { return magnification_; }

  void turnOnMode(int mask) override { modes_ |= mask; }
  void turnOffMode(int mask) override { modes_ &= ~mask; }
  void setScreening(float value) { screening_ = value; }
  /// Off: magnification 1.0 and no veil; on: the veil at "screeningLevel".
  void toggleScreening() override;
  /// Sets the magnification and, with a chart view, zooms it about the
  /// centre of its visible rect (or the given point). Values that are not
  /// finite and above 0 are ignored.
  void setMagnification(float value) override;
  void setMagnification(float value, kh::Point centre) override;
  /// The visible rect's size over the chart's, the smaller ratio; 1.0
  /// without a chart view or chart.
  float magnificationToFit() const override;
  void redrawSmallChartWindow() override {}
  void redrawRelatedChartsWindow() override {}
  void toggleRelatedChartsOpen() override {}

 private:
  void zoom(float value, std::optional<kh::Point> centre);

  ZQChartView* chartView_;
  kh::NotificationCenter& center_;
  int modes_ = 0;
  float screening_ = 0.0f;
  float magnification_ = 1.0f;
};
