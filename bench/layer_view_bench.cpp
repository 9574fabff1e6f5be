// layer_view_bench.cpp: the layer view's costs. A 1920 x 1080 viewport of a
// chart of two linear panels (8000 x 4000 high-resolution pixels, no tiles,
// so the chart view paints a flat grey) holds 1,000 waypoints and 20 routes
// of 50 legs spread over the part in view, and the own boat with its track.
//   Frame            the whole viewport painted at magnifications 1 and 2
//   FrameWithoutLayer the same frame with the chart view's empty default layer:
//                    the reference in the same run (the chart view's own share)
//   DirtyRectAtBoat  a 60 x 60 device-pixel paint round the own boat
//   SetGraphicSizes  the sweep that rebuilds every size-dependent cache
//   OwnBoatFix       one fix: the last point moves and the own boat is redrawn
//                    (its last segment rebuilt and marked), with 1k, 10k and
//                    50k points in that segment
//   FrameWithNameFlags the whole viewport with the 1,000 waypoints' name flags
//                    (painted boxes over the chart), at magnification 1: the
//                    drawing pass prepares, places and paints them; beside
//                    FrameWithoutNameFlags, the same render without flags,
//                    the reference in the same run
//   MakeTrackingRects the tracking rects rebuilt for 10,000 waypoints in view
//   TrackingRectQuery one pointer move among 10,000 registered rects (the
//                    exits and entries found through the grid index), beside
//                    TrackingRectLinearScan, a plain look at every rect
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

#include "display/ZQCalloutLabels.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQLayerInteraction.hpp"
#include "display/ZQLayerView.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Resources.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/QtTrackingRects.hpp"
#include "shell/ZQRegisteredDefaults.hpp"
#include "testing/LayerChartFixtures.hpp"

namespace {

namespace lt = kh::testing;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double k = 0.1;  // pixels per second of arc
constexpr double kLon0 = -2 * lt::kDegree, kLat0 = 48 * lt::kDegree;

// Lon/lat in degrees of a high-resolution pixel of the chart.
kh::Point lonLatOf(double x, double y) {
  return {float((kLon0 + x / k) / lt::kDegree), float((kLat0 + y / k) / lt::kDegree)};
}

struct Scene {
  Scene() {
    defaults.registerDefaults(
        kh::registeredDefaults(kh::pathForResource("PresetDefaults", "plist"), "/tmp"));
    for (const char* key : {"planningLayerVisible", "liveLayerVisible", "showProjectedPosition"})
      defaults.setBool(true, key);
    defaults.setBool(false, "scrollChartWithPosition");  // a fix redraws, it doesn't scroll
    chart = lt::chartWithPanels({lt::linearPanel(kLon0, kLat0, k, {{0, 0}, {4000, 4000}}),
                                 lt::linearPanel(kLon0, kLat0, k, {{4000, 0}, {4000, 4000}})});
    ZQChart::replaceSharedChartWithChart(chart);

    view = std::make_unique<ZQChartView>(nullptr, defaults);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(kWidth, kHeight);
    view->show();
    view->setInterfaceController(&mainWindow);
    layer = std::make_unique<ZQLayerView>(*view, defaults);
    layer->awakeFromNib();
    view->recogniseNewMainChart();
    layer->recogniseNewMainChart();
    view->setDocumentSize(chart->chartRectHR().size);

    // Objects over the 1920 x 1080 pixels round the panels' meeting line.
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> x(3040, 4960), y(1460, 2540);
    for (int i = 0; i < 1000; ++i) {
      const kh::Point q = lonLatOf(x(rng), y(rng));
      waypoints.push_back(lt::placedPosition(*chart, q.x, q.y));
    }
    // Routes as they are planned: legs of 30 to 90 pixels one after another,
    // turning as they go, kept in view.
    std::uniform_real_distribution<double> legLength(30, 90), turn(-1.0, 1.0);
    std::vector<std::shared_ptr<ZQPath>> routes;
    for (int r = 0; r < 20; ++r) {
      double px = x(rng), py = y(rng), heading = turn(rng) * 3.14159;
      std::vector<kh::Point> points{lonLatOf(px, py)};
      for (int j = 0; j < 50; ++j) {
        heading += turn(rng);
        const double d = legLength(rng);
        px = std::clamp(px + d * std::cos(heading), 3040.0, 4960.0);
        py = std::clamp(py + d * std::sin(heading), 1460.0, 2540.0);
        points.push_back(lonLatOf(px, py));
      }
      routes.push_back(lt::placedPath(*chart, kZQGraphicRoute, points));
    }
    view->defaultPlanningLayerController().setWaypoints(waypoints);
    for (int i = 0; i < 10000; ++i) {
      const kh::Point q = lonLatOf(x(rng), y(rng));
      manyWaypoints.push_back(lt::placedPosition(*chart, q.x, q.y));
    }
    view->defaultPlanningLayerController().setRoutes(routes);

    boat = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
    ownTrack(1000);
    layer->setOurBoat(boat);
    view->setLayerView(layer.get());
    zoom(1.0);
    frame = QImage(kWidth, kHeight, QImage::Format_RGB32);
  }

  // The own boat's track: one segment of n points ending at the boat, in view.
  void ownTrack(int n) {
    std::vector<kh::Point> points;
    for (int i = 0; i < n; ++i)
      points.push_back(lonLatOf(3200 + 1600.0 * i / n, 1600 + 200 * std::sin(i * 0.01)));
    auto track = std::make_shared<ZQTrack>();
    track->setSegments({lt::placedPath(*chart, kZQGraphicTrackSegment, points)});
    track->setColour(kh::Color::rgb(0.65, 0, 0));
    track->setOnChart(true);
    boat->setTrack(track);
    boat->setNavigationMethod(1);
    boat->createCurrentAndProjectedLegs();
    boat->setPosition(track->lastPosition());
    boat->currentLeg()->setStartPosition(track->lastPosition());
    boat->currentLeg()->setSpeedOverGround(6);
    boat->projectedLeg()->setStartPosition(track->lastPosition());
    const kh::Point ahead = lonLatOf(4900, 1700);
    boat->projectedLeg()->setEndPosition(lt::placedPosition(*chart, ahead.x, ahead.y));
    boat->projectedLeg()->setDuration(3600);
    layer->redrawAISSender(boat, false);
  }

  void zoom(double m) {
    mainWindow.setMagnification(float(m));
    view->setMagnification(m, {4000, 2000});
    const kh::Size seen = view->visibleRect().size;  // centred on the panels' meeting line
    view->scrollRectToVisible({{4000 - seen.width / 2, 2000 - seen.height / 2}, seen});
    layer->setGraphicSizes(float(m));
  }

  void paint(const QRect& rect) {
    QPainter painter(&frame);
    view->renderDocument(painter, rect);
  }
  /// The viewport with its child views (the labels) as the screen shows it.
  void render() { view->viewport()->render(&frame); }

  kh::UserDefaults defaults;
  ZQDefaultMainWindow mainWindow;  // no chart view: the magnification is only kept
  std::shared_ptr<ZQChart> chart;
  std::unique_ptr<ZQChartView> view;
  std::unique_ptr<ZQLayerView> layer;
  std::shared_ptr<ZQKHAISSender> boat;
  std::vector<std::shared_ptr<ZQPosition>> waypoints;
  std::vector<std::shared_ptr<ZQPosition>> manyWaypoints;  // for the tracking rects
  QImage frame;
};

std::unique_ptr<Scene> theScene;  // made on first use, gone before the application

Scene& scene() {
  if (!theScene) theScene = std::make_unique<Scene>();
  return *theScene;
}

void BM_Frame(benchmark::State& state) {
  Scene& s = scene();
  s.zoom(double(state.range(0)));
  for (auto _ : state) s.paint(QRect(0, 0, kWidth, kHeight));
  s.zoom(1.0);
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FrameWithoutLayer(benchmark::State& state) {
  Scene& s = scene();
  s.zoom(double(state.range(0)));
  s.view->setLayerView(nullptr);  // the chart view's empty default
  for (auto _ : state) s.paint(QRect(0, 0, kWidth, kHeight));
  s.view->setLayerView(s.layer.get());
  s.zoom(1.0);
}
BENCHMARK(BM_FrameWithoutLayer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_DirtyRectAtBoat(benchmark::State& state) {
  Scene& s = scene();
  const QPointF at = s.view->convertToViewport(s.boat->position()->screenPoints()[0].xyPointHR());
  const QRect rect(int(at.x()) - 30, int(at.y()) - 30, 60, 60);
  for (auto _ : state) s.paint(rect);
}
BENCHMARK(BM_DirtyRectAtBoat)->Unit(benchmark::kMicrosecond);

void BM_SetGraphicSizes(benchmark::State& state) {
  Scene& s = scene();
  float m = 1.0f;
  for (auto _ : state) {
    s.layer->setGraphicSizes(m);
    m = m == 1.0f ? 1.5f : 1.0f;
  }
  s.zoom(1.0);
}
BENCHMARK(BM_SetGraphicSizes)->Unit(benchmark::kMillisecond);

void BM_OwnBoatFix(benchmark::State& state) {
  Scene& s = scene();
  s.ownTrack(int(state.range(0)));
  const auto last = s.boat->track()->lastPosition();
  const double lon = last->lon();
  int step = 0;
  for (auto _ : state) {
    // The latest fix moves a little, as the next GPS position would.
    last->setLon(lon + (++step % 2) * 2.0);
    s.chart->createScreenPointsForPosition(last.get());
    s.layer->redrawAISSender(s.boat, true);
  }
  state.SetItemsProcessed(state.iterations());
  s.ownTrack(1000);
}
BENCHMARK(BM_OwnBoatFix)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// --- Name flags and tracking rects ---------------------------------------------------------

void BM_FrameWithNameFlags(benchmark::State& state) {
  Scene& s = scene();
  s.defaults.setBool(true, "showWaypointLabels");
  s.render();  // the flags made once; each frame moves and shows them again
  for (auto _ : state) {
    s.view->setNeedsDisplay();
    s.render();
  }
  state.counters["flags"] = double(s.layer->interaction().labels().visiblePermaLabelCount());
  s.layer->purgePermaLabels();
  s.defaults.setBool(false, "showWaypointLabels");
}
BENCHMARK(BM_FrameWithNameFlags)->Unit(benchmark::kMillisecond);

void BM_FrameWithoutNameFlags(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    s.view->setNeedsDisplay();
    s.render();
  }
}
BENCHMARK(BM_FrameWithoutNameFlags)->Unit(benchmark::kMillisecond);

void BM_MakeTrackingRects(benchmark::State& state) {
  Scene& s = scene();
  ZQLayerTracking& tracking = s.layer->interaction().tracking();
  s.view->defaultPlanningLayerController().setWaypoints(s.manyWaypoints);
  s.view->defaultPlanningLayerController().setRoutes({});
  for (auto _ : state) {
    tracking.clearTrackingRects();
    tracking.makeTrackingRects();
  }
  state.counters["rects"] = double(tracking.trackingRects().size());
  tracking.clearTrackingRects();
  s.view->defaultPlanningLayerController().setWaypoints(s.waypoints);
}
BENCHMARK(BM_MakeTrackingRects)->Unit(benchmark::kMillisecond);

struct QuietOwner : kh::QtTrackingRects::Owner {
  void mouseEntered(const kh::QtTrackingRects::Event&) override { ++events; }
  void mouseExited(const kh::QtTrackingRects::Event&) override { ++events; }
  long events = 0;
};

// 10,000 tracking squares of 10 x 10 over a 1920 x 1080 view, and pointer
// places among them, a third of them on a rect.
struct RectField {
  RectField() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, 1920), y(0, 1080);
    for (int i = 0; i < 10000; ++i) {
      const kh::Rect r{{x(rng), y(rng)}, {10, 10}};
      rects.push_back(r);
      field.addTrackingRect(r, &owner, nullptr, false);
      if (i % 3 == 0) points.push_back({r.midX(), r.midY()});
    }
    while (points.size() < 4096) points.push_back({x(rng), y(rng)});
    std::shuffle(points.begin(), points.end(), rng);
  }
  QuietOwner owner;
  kh::QtTrackingRects field;
  std::vector<kh::Rect> rects;
  std::vector<kh::Point> points;
};

void BM_TrackingRectQuery(benchmark::State& state) {
  RectField f;
  std::size_t i = 0;
  for (auto _ : state) f.field.mouseMovedTo(f.points[i++ % f.points.size()]);
  state.counters["events"] = benchmark::Counter(double(f.owner.events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TrackingRectQuery)->Unit(benchmark::kMicrosecond);

void BM_TrackingRectLinearScan(benchmark::State& state) {
  RectField f;
  std::size_t i = 0;
  for (auto _ : state) {
    const kh::Point p = f.points[i++ % f.points.size()];
    int holding = 0;
    for (const kh::Rect& r : f.rects) holding += r.contains(p) ? 1 : 0;
    benchmark::DoNotOptimize(holding);
  }
}
BENCHMARK(BM_TrackingRectLinearScan)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  theScene.reset();
  return 0;
}
