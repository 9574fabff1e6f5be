// ZQLayerContext.cpp: the shared collaborators and the layer switches.
#include "display/ZQLayerContext.hpp"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

#include "charts/model/ZQARCSPanel.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQLayerRedraw.hpp"
#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "display/ZQRelatedChartsArranger.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/ZQChart.hpp"
#include "platform/UserDefaults.hpp"

namespace {

constexpr int kHighResolution = 2;               // metresPerLatitudePixelForResolution
constexpr double kSmoothingZoomThreshold = 2.0;  // magnification above which it narrows
// The cap is a length on screen, so what it means in metres shrinks as the chart is magnified.
constexpr double kSmoothingScreenPixels = 25.0;
constexpr double kMetresPerNauticalMile = 1852.0;

// The arranger is built at the first call and lives until the program ends, so the reference
// handed out stays valid and all contexts share one object.
ZQNoRelatedCharts& noRelatedCharts() {
  static ZQNoRelatedCharts arranger;
  return arranger;
}
}  // namespace

// The texts keep a callback that captures this, so the context has to stay at its address: a
// copy's texts would go on asking the original. The QPointer beside the plain reference is what
// notices the chart view's destruction.
ZQLayerContext::ZQLayerContext(ZQChartView& chartView, ZQLayerRedraw& redraw,
                               kh::UserDefaults& defaults)
    : chartView_(chartView), chartViewGuard_(&chartView), redraw_(redraw), defaults_(defaults) {
  texts_.setOurBoatSource([this] { return ourBoat(); });  // the boat the layer draws
}

// The empty pointer is static because the result is a reference; a local one would dangle. A chart
// without panels comes back as null too, so callers need only the one test.
const std::shared_ptr<ZQChart>& ZQLayerContext::chart() const {
  static const std::shared_ptr<ZQChart> none;
  const auto& chart = chartView_.chart();
  return chart && !chart->panels().empty() ? chart : none;
}
ZQMainWindowInterface& ZQLayerContext::mainWindow() const {
  return chartView_.interfaceController();
}
ZQPlanningLayerInterface& ZQLayerContext::planning() const {
  return chartView_.planningLayerController();
}
ZQLiveLayerInterface& ZQLayerContext::live() const {
  return chartView_.liveLayerController();
}
const ZQGraphicSizes& ZQLayerContext::sizes() const {
  return redraw_.caches().sizes();
}
// The boat held by the layer's caches wins, and the process-wide one stands in only while they
// have none.
std::shared_ptr<ZQKHAISSender> ZQLayerContext::ourBoat() const {
  const auto& boat = redraw_.caches().ourBoat();
  return boat ? boat : ZQKHAISSender::ourBoat();
}

void ZQLayerContext::setRelatedChartsArranger(ZQRelatedChartsArranger* arranger) {
  arranger_ = arranger;
}
ZQRelatedChartsArranger& ZQLayerContext::relatedChartsArranger() const {
  return arranger_ ? *arranger_ : noRelatedCharts();
}

// A source that was set replaces the cursor entirely, its nullopt included. Otherwise the global
// position is made local to the viewport and tested there, before scrolling enters into it through
// the conversion.
std::optional<kh::Point> ZQLayerContext::pointer() const {
  if (pointer_) return pointer_();
  const QPoint local = chartView_.viewport()->mapFromGlobal(QCursor::pos());
  if (!chartView_.viewport()->rect().contains(local)) return std::nullopt;
  return chartView_.convertFromViewport(QPointF(local));
}

bool ZQLayerContext::applicationIsActive() const {
  if (active_) return active_();
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool ZQLayerContext::planningLayerVisible() const {
  return defaults_.boolForKey("planningLayerVisible");
}
bool ZQLayerContext::liveLayerVisible() const {
  const bool hidden =
      hideOurBoat_ ? hideOurBoat_() : chartView_.layerView().temporarilyHideOurBoat();
  return defaults_.boolForKey("liveLayerVisible") && !hidden;
}
bool ZQLayerContext::aisLayerVisible() const {
  return defaults_.boolForKey("AISLayerVisible");
}
bool ZQLayerContext::archiveLayerVisible() const {
  return defaults_.boolForKey("ArchiveLayerVisible");
}
bool ZQLayerContext::artificialTimeOn() const {
  return planning().artificialTimeOn();
}

// NaN, infinity, zero and negative values all become 1.0, so metresPerLatitudeScreenPixel() can
// divide by the result.
double ZQLayerContext::magnification() const {
  const double m = mainWindow().magnification();
  return std::isfinite(m) && m > 0 ? m : 1.0;
}

int ZQLayerContext::chartMouseAction() const {
  return chartView_.chartMouseAction();
}

std::optional<double> ZQLayerContext::metresPerLatitudeScreenPixel() const {
  const auto& c = chart();
  if (!c || !c->currentPanel() || c->activePanelIndex() < 0) return std::nullopt;
  const double metres = c->currentPanel()->metresPerLatitudePixelForResolution(kHighResolution);
  // Written as !(metres > 0) to refuse zero and negatives alike. With 4 metres and magnification
  // 4, the line below gives 1 metre per screen pixel.
  if (!std::isfinite(metres) || !(metres > 0)) return std::nullopt;
  return metres / magnification();
}

double ZQLayerContext::trackSmoothingAngleTolerance() const {
  return defaults_.floatForKey("trackpointStraightnessSmoothingTolerance");
}

double ZQLayerContext::trackSmoothingDistanceTolerance() const {
  double t = defaults_.floatForKey("trackpointProximityToleranceNormal");  // metres
  // At exactly 2.0 the normal tolerance still holds. Above it, with 50 metres normal and 1 metre
  // per screen pixel, 50 / 25 = 2 exceeds 1, so t becomes 25 metres, or 30 if the minimum setting
  // is 30. At 3 metres per pixel 2 does not exceed 3, and t stays 50.
  if (magnification() > kSmoothingZoomThreshold) {
    if (const auto s = metresPerLatitudeScreenPixel(); s && t / kSmoothingScreenPixels > *s)
      t = std::max(double(defaults_.floatForKey("trackpointProximityToleranceMin")),
                   kSmoothingScreenPixels * *s);
  }
  // The settings are in metres but callers get nautical miles: 25 metres come out as about 0.0135.
  return t / kMetresPerNauticalMile;
}

void ZQLayerContext::beep() const {
  chartView_.alerts().beep();
}
