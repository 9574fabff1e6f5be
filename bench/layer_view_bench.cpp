// layer_view_bench.cpp: the layer view's costs, over the scene of
// testing/LayerViewScene.hpp (1,000 waypoints, 20 routes of 50 legs and the
// own boat with its track in a 1920 x 1080 viewport of a two-panel chart).
//   Frame             the whole viewport painted at magnifications 1 and 2
//                     (in bands side by side, as any large paint is)
//   FrameStraight     the same drawn straight, by one thread: the reference
//                     in the same run (how every frame was drawn before)
//   FramePlainly      the same with every path stroked and filled by Qt as it
//                     stands (no pictures or tiled outlines): what the pass's
//                     shortcuts are measured and checked against
//   FrameWithoutLayer the same frame with the chart view's empty default layer:
//                     the reference in the same run (the chart view's own share)
//   DirtyRectAtBoat   a 60 x 60 device-pixel paint round the own boat
//   SetGraphicSizes   the sweep that rebuilds every size-dependent cache
//   OwnBoatFix        one fix: the last point moves and the own boat is redrawn
//                     (its last segment rebuilt and marked), with 1k, 10k and
//                     50k points in that segment
//   FrameWithNameFlags the whole viewport with the 1,000 waypoints' name flags
//                     (painted boxes over the chart), at magnification 1: the
//                     drawing pass prepares, places and paints them; beside
//                     FrameWithoutNameFlags, the same render without flags,
//                     the reference in the same run
//   FrameWithNameFlagsAfterSizes the same frame after a zoom's sizes sweep
//                     (every flag placed again) with the flags' pictures kept
//                     (1) and, the reference, drawn again (0); for the flags
//                     the waypoints are named apart, one picture each
//   MakeTrackingRects the tracking rects rebuilt for 10,000 waypoints in view
//   TrackingRectQuery one pointer move among 10,000 registered rects (the
//                     exits and entries found through the grid index), beside
//                     TrackingRectLinearScan, a plain look at every rect
// With KH_LAYER_FRAMES=<folder> it first writes both frames at 1 and 2 there
// as PNG pictures and prints how far they differ, and the frame with the
// flags (layer-flags.png).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "bench/QtBenchmarkMain.hpp"
#include "display/ZQCalloutLabels.hpp"
#include "display/ZQLayerInteraction.hpp"
#include "platform/qt/QtTrackingRects.hpp"
#include "testing/LayerViewScene.hpp"

namespace {

using Scene = kh::testing::LayerViewScene;
constexpr int kWidth = Scene::kWidth;
constexpr int kHeight = Scene::kHeight;

std::unique_ptr<Scene> theScene;  // made on first use, gone before the application

Scene& scene() {
  if (!theScene) theScene = std::make_unique<Scene>();
  return *theScene;
}

// The waypoints named apart, as a user's are: flags of one text share a picture.
void nameWaypoints(Scene& s) {
  for (std::size_t i = 0; i < s.waypoints.size(); ++i)
    s.waypoints[i]->setName("Waypoint " + std::to_string(i + 1));
}

// Both frames at 1 and 2 into the folder, and how far they differ; and the
// frame with the name flags shown.
void writeFrames(const std::string& folder) {
  Scene& s = scene();
  nameWaypoints(s);
  s.defaults.setBool(true, "showWaypointLabels");
  s.view->setNeedsDisplay();
  s.render();  // the flags placed, their areas marked
  s.render();
  s.frame.save(QString::fromStdString(folder + "/layer-flags.png"));
  s.layer->purgePermaLabels();
  s.defaults.setBool(false, "showWaypointLabels");
  for (int m : {1, 2}) {
    s.zoom(m);
    s.layer->setDrawsPlainly(true);
    const QImage plain = s.paintAll().copy();
    s.layer->setDrawsPlainly(false);
    const QImage frame = s.paintAll().copy();
    const std::string at = folder + "/layer-m" + std::to_string(m);
    plain.save(QString::fromStdString(at + "-plain.png"));
    frame.save(QString::fromStdString(at + ".png"));
    for (int tolerance : {0, 8, 32}) {
      const auto d = kh::testing::differingShare(plain, frame, tolerance);
      std::printf("magnification %d: %.4f %% of pixels differ by more than %d (largest %d)\n", m,
                  100 * d.share, tolerance, d.largest);
    }
  }
  s.zoom(1.0);
}

void BM_Frame(benchmark::State& state) {
  Scene& s = scene();
  s.zoom(double(state.range(0)));
  for (auto _ : state) s.paint(QRect(0, 0, kWidth, kHeight));
  s.zoom(1.0);
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FrameStraight(benchmark::State& state) {
  Scene& s = scene();
  s.zoom(double(state.range(0)));
  s.view->setDrawsInBands(false);
  for (auto _ : state) s.paint(QRect(0, 0, kWidth, kHeight));
  s.view->setDrawsInBands(true);
  s.zoom(1.0);
}
BENCHMARK(BM_FrameStraight)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FramePlainly(benchmark::State& state) {
  Scene& s = scene();
  s.zoom(double(state.range(0)));
  s.layer->setDrawsPlainly(true);
  for (auto _ : state) s.paint(QRect(0, 0, kWidth, kHeight));
  s.layer->setDrawsPlainly(false);
  s.zoom(1.0);
}
BENCHMARK(BM_FramePlainly)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
  nameWaypoints(s);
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

// A zoom's sizes sweep drops every flag; the frame after it places them
// again. Arg 1 keeps the flags' pictures (a zoom changes nothing they show),
// arg 0 lets them go as well, so every picture is drawn again: the reference.
void BM_FrameWithNameFlagsAfterSizes(benchmark::State& state) {
  Scene& s = scene();
  ZQCalloutLabels& labels = s.layer->interaction().labels();
  nameWaypoints(s);
  s.defaults.setBool(true, "showWaypointLabels");
  s.render();
  const std::size_t drawn = labels.flagPicturesDrawn();
  for (auto _ : state) {
    s.layer->setGraphicSizes(1.0f);
    if (state.range(0) == 0) labels.dropFlagPictures();
    s.view->setNeedsDisplay();
    s.render();
  }
  state.counters["drawn"] = benchmark::Counter(double(labels.flagPicturesDrawn() - drawn),
                                               benchmark::Counter::kAvgIterations);
  s.layer->purgePermaLabels();
  s.defaults.setBool(false, "showWaypointLabels");
}
BENCHMARK(BM_FrameWithNameFlagsAfterSizes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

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
  state.counters["events"] =
      benchmark::Counter(double(f.owner.events), benchmark::Counter::kAvgIterations);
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
  return kh::bench::runQtBenchmarks(
      argc, argv,
      [] {
        if (const char* folder = std::getenv("KH_LAYER_FRAMES")) writeFrames(folder);
      },
      [] { theScene.reset(); });
}
