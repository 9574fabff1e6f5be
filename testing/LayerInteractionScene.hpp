// LayerInteractionScene.hpp: a chart view over a generated two-panel chart
// whose panels overlap, with its layer view and so the layer's labels,
// tracking rects and context menu (ZQLayerInteraction), and every kind of
// plotted object placed by hand in lists of the scene's own (tests only;
// header-only, Qt).
//
// The chart is the generated one of ChartViewFakes.hpp (4 x 3 tiles, a pixel
// a tenth of a second of arc on both panels) with panel 0 covering x 0..288
// and panel 1 x 224..448: points with 224 <= x < 288 lie on both. Objects are
// placed at chart pixels and get the same pixel on both panels.
//
// Example:
//   kh::testing::LayerInteractionScene s;
//   auto w = s.addWaypoint({120, 200}, "Keel Point");
//   s.rebuild();                           // the tracking rects
//   s.moveTo({120, 200});                 // the tracking rects see the pointer
//   s.rollover();                         // w's record
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/ZQChartView.hpp"
#include "display/ZQGraphicSizes.hpp"
#include "display/ZQLayerCaches.hpp"
#include "display/ZQLayerContents.hpp"
#include "display/ZQLayerInteraction.hpp"
#include "display/ZQLayerRedraw.hpp"
#include "display/ZQLayerView.hpp"
#include "display/ZQRedrawSink.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/ZQBlackBox.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Dates.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "testing/ChartViewFakes.hpp"
#include "testing/ScriptedAlertPresenter.hpp"

namespace kh::testing {

struct CountingSink : ZQRedrawSink {
  void setNeedsDisplayInRect(kh::Rect rect) override { rects.push_back(rect); }
  std::vector<kh::Rect> rects;
};

inline constexpr float kSizeOfTrackingRects = 5;  // half a rect's side at 100 %
inline constexpr float kRadiusOfMarkers = 4;
inline constexpr float kWidthOfMarkers = 1;

struct LayerInteractionScene {
  explicit LayerInteractionScene(QSize size = QSize(640, 520)) {
    kh::qtTestApplication();
    for (const char* key : {"planningLayerVisible", "liveLayerVisible", "AISLayerVisible",
                            "ArchiveLayerVisible", "showWaypointLabels", "showRoutepointLabels"})
      defaults.setBool(true, key);
    defaults.setFloat(kSizeOfTrackingRects, "sizeOfTrackingRects");
    defaults.setFloat(kRadiusOfMarkers, "radiusOfMarkers");
    defaults.setFloat(kWidthOfMarkers, "widthOfMarkers");
    fixed = std::make_unique<kh::fakes::GeneratedChartInView>(defaults, center, alerts.get(), size);
    chart = fixed->chart;
    chart->setPanels({kh::fakes::generatedPanel({{0, 0}, {288, 384}}, 50000),
                      kh::fakes::generatedPanel({{224, 0}, {224, 384}}, 20000)});
    chart->switchToPanelIndex(0);
    view = fixed->view.get();
    layer = std::make_unique<ZQLayerView>(*view, defaults, center);
    layer->awakeFromNib();
    layer->recogniseNewMainChart();
    layer->setOurBoat(boat);
    layer->setGraphicSizes(1.0f);
    layer->redraw().setSink(sink);
    view->setLayerView(layer.get());
    caches = &layer->caches();
    redraw = &layer->redraw();
    interaction = &layer->interaction();
    ZQLayerContext& c = interaction->context();
    c.setContents([this] { return contents; });
    c.setApplicationActiveSource([] { return true; });
    c.setPointerSource([this] { return pointer; });
    c.texts() = ZQLabelTexts(&blackBox);
    c.texts().setOurBoatSource([this] { return boat; });
    c.texts().setCloseHauledAngleSource([] { return 45.0; });
  }
  ~LayerInteractionScene() {
    view->setLayerView(nullptr);
    layer.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  LayerInteractionScene(const LayerInteractionScene&) = delete;
  LayerInteractionScene& operator=(const LayerInteractionScene&) = delete;

  // --- Placing objects --------------------------------------------------------------------
  std::shared_ptr<ZQPosition> addWaypoint(kh::Point pixel, const std::string& name) {
    auto w = kh::fakes::positionAt(pixel);
    w->setName(name);
    w->setOnChart(true);
    contents.waypoints.push_back(w);
    shareLists();
    return w;
  }
  std::shared_ptr<ZQPath> addPath(int type, const std::vector<kh::Point>& pixels,
                                  const std::string& name) {
    auto path = kh::fakes::pathThrough(type, pixels);
    path->setName(name);
    int i = 0;
    for (const auto& p : path->positions()) {
      p->setName(name + " " + std::to_string(++i));
      p->setOnChart(true);
    }
    path->setOnChart(true);
    (type == kZQGraphicRegion ? contents.regions : contents.routes).push_back(path);
    shareLists();
    return path;
  }
  /// A track of one segment through the pixels (type 301, its points 103).
  std::shared_ptr<ZQTrack> trackThrough(const std::vector<kh::Point>& pixels,
                                        const std::string& name) {
    auto track = std::make_shared<ZQTrack>(kZQGraphicTrack, 0, true);
    track->setName(name);
    auto segment = track->addNewSegment();
    for (kh::Point px : pixels) {
      auto p = kh::fakes::positionAt(px, kZQGraphicTrackPoint);
      p->setOnChart(true);
      segment->appendPosition(p);
    }
    segment->setOnChart(true);
    track->setOnChart(true);
    return track;
  }
  std::shared_ptr<ZQKHAISSender> addAISTarget(kh::Point pixel) {
    auto target = kh::fakes::aisTarget();
    auto p = kh::fakes::positionAt(pixel, kZQGraphicAISTarget);
    p->setOnChart(true);
    target->setPosition(p);
    contents.aisSenders.push_back(target);
    shareLists();
    return target;
  }
  void placeOwnBoat(kh::Point pixel) {
    auto p = kh::fakes::positionAt(pixel, kZQGraphicOwnVessel);
    p->setOnChart(true);
    boat->setPosition(p);
  }

  /// The chart view's default planning and live layers list the scene's
  /// objects too, so the layer view draws them (and their name flags).
  void shareLists() {
    view->defaultPlanningLayerController().setWaypoints(contents.waypoints);
    view->defaultPlanningLayerController().setRoutes(contents.routes);
    view->defaultPlanningLayerController().setRegions(contents.regions);
    view->defaultLiveLayerController().setAisSenders(contents.aisSenders);
  }
  /// Builds every object's caches and paints the view (a drawing pass, with
  /// the name flags it prepares); returns the viewport's picture.
  QImage paint() {
    layer->setGraphicSizes(float(view->magnification()));
    return view->viewport()->grab().toImage();
  }

  // --- The pointer ----------------------------------------------------------------------------
  /// The pointer moves to the chart point (the tracking rects' exits and entries).
  void moveTo(kh::Point p) {
    pointer = p;
    view->trackingRects().mouseMovedTo(p);
  }
  void rebuild() { interaction->tracking().resetCursorRects(view->trackingRects()); }
  std::shared_ptr<ZQTrackingRect> rollover() const { return interaction->rolloverTrackingRect(); }
  /// Lets deleted labels go.
  static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  kh::UserDefaults defaults;
  kh::NotificationCenter center;
  kh::VirtualClock clock{*kh::dateFromCalendar(2009, 3, 9, 14, 5, 0, kh::TimeZone::gmt())};
  ZQBlackBox blackBox{defaults, center, kh::RunLoop::main()};
  std::shared_ptr<kh::ScriptedAlertPresenter> alerts =
      std::make_shared<kh::ScriptedAlertPresenter>();
  std::unique_ptr<kh::fakes::GeneratedChartInView> fixed;
  std::shared_ptr<ZQChart> chart;
  ZQChartView* view = nullptr;
  std::shared_ptr<ZQKHAISSender> boat = kh::fakes::anOwnBoat();
  CountingSink sink;
  std::unique_ptr<ZQLayerView> layer;
  ZQLayerCaches* caches = nullptr;
  ZQLayerRedraw* redraw = nullptr;
  ZQLayerInteraction* interaction = nullptr;
  ZQLayerContents contents;
  std::optional<kh::Point> pointer;
};

/// One object of each kind on the scene's chart: a waypoint on panel 0, a
/// route of three points, a rectangular region on panel 1, an AIS target,
/// the own boat on panel 1 with a track of three points.
struct SceneObjects {
  explicit SceneObjects(LayerInteractionScene& s) {
    waypoint = s.addWaypoint({120, 200}, "Keel Point");
    route = s.addPath(kZQGraphicRoute, {{60, 100}, {140, 100}, {140, 160}}, "Passage");
    region = s.addPath(kZQGraphicRegion, {{300, 60}, {380, 60}, {380, 140}, {300, 140}}, "Box");
    region->setRectangular(true);
    target = s.addAISTarget({200, 50});
    s.placeOwnBoat({400, 250});
    s.boat->setTrack(s.trackThrough({{40, 300}, {60, 300}, {80, 300}}, "Track of today"));
  }
  std::shared_ptr<ZQPosition> waypoint;
  std::shared_ptr<ZQPath> route, region;
  std::shared_ptr<ZQKHAISSender> target;
};

}  // namespace kh::testing
