// ZQLayerContext.hpp: what the layer view's labels, tracking rects and
// context menu share: the chart view with its neighbours (main window,
// planning and live layers), the layer's redraws and sizes, the settings,
// the lists of plotted objects, the related-charts arranger and the
// floating windows the labels keep clear of; and the layer switches read
// from the settings at every use.
//
// It holds references only; the layer view owns it and everything it names
// outlives it. Seams for tests: the pointer's place, whether the application
// is active, the lists, the arranger.
//
// Example:
//   ZQLayerContext context(chartView, redraw, defaults);
//   context.setContents([&] { return layerContents(); });
//   if (context.planningLayerVisible()) ...
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "display/ZQLabelTexts.hpp"
#include "display/ZQLayerContents.hpp"
#include "platform/Geometry.hpp"

class ZQChart;
class ZQChartView;
class ZQKHAISSender;
class ZQLayerRedraw;
class ZQLiveLayerInterface;
class ZQMainWindowInterface;
class ZQPlanningLayerInterface;
class ZQPosition;
class ZQRelatedChartsArranger;
struct ZQGraphicSizes;
namespace kh {
class UserDefaults;
}

class ZQLayerContext {
 public:
  ZQLayerContext(ZQChartView& chartView, ZQLayerRedraw& redraw, kh::UserDefaults& defaults);

  ZQChartView& chartView() const { return chartView_; }
  /// NO once the chart view is gone (a window closed before the layer view
  /// let go of it): teardown then leaves it alone.
  bool chartViewAlive() const { return !chartViewGuard_.isNull(); }
  ZQLayerRedraw& redraw() const { return redraw_; }
  kh::UserDefaults& defaults() const { return defaults_; }
  /// The open chart (the chart view's); null before one, and while the
  /// shared chart is an empty one (no panels).
  const std::shared_ptr<ZQChart>& chart() const;
  ZQMainWindowInterface& mainWindow() const;
  ZQPlanningLayerInterface& planning() const;
  ZQLiveLayerInterface& live() const;
  const ZQGraphicSizes& sizes() const;
  /// The own boat the layer draws (the process's unless a test gave another).
  std::shared_ptr<ZQKHAISSender> ourBoat() const;
  const ZQLabelTexts& texts() const { return texts_; }
  ZQLabelTexts& texts() { return texts_; }

  // --- Lists and neighbours without an interface of their own -------------------------
  /// The routes, regions and waypoints on the chart, the AIS targets and the
  /// archived tracks, as the layers list them now (empty lists until given).
  void setContents(std::function<ZQLayerContents()> contents) { contents_ = std::move(contents); }
  ZQLayerContents contents() const { return contents_ ? contents_() : ZQLayerContents{}; }
  /// Null: the arranger that does nothing (the chart selector connects its own).
  void setRelatedChartsArranger(ZQRelatedChartsArranger* arranger);
  ZQRelatedChartsArranger& relatedChartsArranger() const;
  /// The overview and related-charts windows (null, or hidden: no placement rule).
  void setSmallChartWindow(QWidget* window) { smallChartWindow_ = window; }
  void setRelatedChartsWindow(QWidget* window) { relatedChartsWindow_ = window; }
  QWidget* smallChartWindow() const { return smallChartWindow_; }
  QWidget* relatedChartsWindow() const { return relatedChartsWindow_; }

  // --- Seams ---------------------------------------------------------------------------------
  /// The pointer in the chart view's coordinates, or nullopt when it is not
  /// over the chart; by default the cursor's place.
  void setPointerSource(std::function<std::optional<kh::Point>()> source) {
    pointer_ = std::move(source);
  }
  std::optional<kh::Point> pointer() const;
  /// Whether the application is active (entering and leaving rects count only
  /// then); by default Qt's application state.
  void setApplicationActiveSource(std::function<bool()> source) { active_ = std::move(source); }
  bool applicationIsActive() const;
  /// Whether Option hides the own boat now; by default the chart view's layer
  /// view says (the layer view gives its own flag).
  void setHideOurBoatSource(std::function<bool()> source) { hideOurBoat_ = std::move(source); }

  // --- The layer switches (the settings read at every use) ---------------------------------
  bool planningLayerVisible() const;
  /// "liveLayerVisible", and NO while Option hides the own boat.
  bool liveLayerVisible() const;
  bool aisLayerVisible() const;
  bool archiveLayerVisible() const;
  /// Artificial time is on (the planning layer says): no AIS target is drawn or hit.
  bool artificialTimeOn() const;
  /// The main window's magnification, 1.0 at 100 % (never 0 or not finite).
  double magnification() const;
  int chartMouseAction() const;
  /// The active panel's metres per high-resolution pixel of latitude divided
  /// by the magnification; nullopt without a chart or an active panel.
  std::optional<double> metresPerLatitudeScreenPixel() const;
  /// The live track's smoothing: the angle (degrees, the setting
  /// "trackpointStraightnessSmoothingTolerance") and the distance in NM:
  /// "trackpointProximityToleranceNormal" metres, above magnification 2 no
  /// more than 25 screen pixels' worth but not below
  /// "trackpointProximityToleranceMin" (unscaled without an active panel).
  double trackSmoothingAngleTolerance() const;
  double trackSmoothingDistanceTolerance() const;
  /// The system beep of a refused action.
  void beep() const;

 private:
  ZQChartView& chartView_;
  QPointer<QObject> chartViewGuard_;
  ZQLayerRedraw& redraw_;
  kh::UserDefaults& defaults_;
  ZQLabelTexts texts_;
  std::function<ZQLayerContents()> contents_;
  ZQRelatedChartsArranger* arranger_ = nullptr;
  QPointer<QWidget> smallChartWindow_;
  QPointer<QWidget> relatedChartsWindow_;
  std::function<std::optional<kh::Point>()> pointer_;
  std::function<bool()> active_;
  std::function<bool()> hideOurBoat_;
};
