// chart_view_bench.cpp: the chart view's frame time. A 1920 x 1080 viewport
// of the generated large chart (80 x 60 high-resolution tiles) is painted
// into an image offscreen, as a paint event over the whole viewport would
// paint it: at magnifications 0.5, 1, 1.5 and 2, with the screening veil,
// with the updated-tiles view (every tile each pass, the others darkened),
// and a pan of 100 steps, each step a whole frame. The reference in the same
// run is one frame's pixels copied with memcpy: the least a whole frame of
// pixels can cost.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstring>
#include <memory>

#include "bench/QtBenchmarkMain.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "navigation/ZQChart.hpp"
#include "platform/IndexSet.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/ChartBinaryFixtures.hpp"

namespace {

namespace fx = kh::fixtures;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The large chart decoded: each tile's colour indexes through day palette 1,
// exactly the pixels the tile decoder gives.
struct Scene {
  Scene() {
    const fx::ChartBinaryFixture f = fx::largeChart();
    chart = std::make_shared<ZQChart>();
    chart->setXPixelsHR(f.xTilesHR * 128);
    chart->setYPixelsHR(f.yTilesHR * 128);
    std::vector<std::shared_ptr<ZQARCSTile>> tiles;
    for (int i = 0; i < f.xTilesHR * f.yTilesHR; ++i) {
      auto image = std::make_shared<ZQARCSTileImage>();
      for (std::size_t p = 0; p < kh::kTilePixelCount; ++p)
        image->pixels()[p] = f.expectedPixel(f.hrTiles[std::size_t(i)][p], 1);
      auto tile =
          std::make_shared<ZQARCSTile>(i % f.xTilesHR, f.yTilesHR - 1 - i / f.xTilesHR, 0, 0);
      tile->setImage(image);
      tiles.push_back(tile);
    }
    chart->setTilesHR(tiles);
    kh::IndexSet updated;
    updated.addRange(100, 400);  // an update replaced a strip of tiles
    chart->setUpdatedTiles(updated);
    ZQChart::replaceSharedChartWithChart(chart);

    view = std::make_unique<ZQChartView>(nullptr, defaults);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(kWidth, kHeight);
    view->show();
    view->recogniseNewMainChart();
    view->setDocumentSize(chart->chartRectHR().size);
    view->setArcsTiles(chart->tilesHR());
    view->setInterfaceController(&mainWindow);
    frame = QImage(kWidth, kHeight, QImage::Format_RGB32);
  }
  void zoom(double m) {
    view->setMagnification(m, {5120, 3840});  // about the chart's centre
  }
  void paintFrame() {
    QPainter painter(&frame);
    view->renderDocument(painter, QRect(0, 0, kWidth, kHeight));
  }

  kh::UserDefaults defaults;
  ZQDefaultMainWindow mainWindow;  // no chart view: screening set by hand
  std::shared_ptr<ZQChart> chart;
  std::unique_ptr<ZQChartView> view;
  QImage frame;
};

Scene& scene() {
  static Scene* s = new Scene;  // lives until the process ends
  return *s;
}

void reportTiles(benchmark::State& state) {
  state.counters["tiles"] = double(scene().view->lastPassTileCount());
}

void BM_Frame(benchmark::State& state) {
  Scene& s = scene();
  s.zoom(double(state.range(0)) / 100.0);
  for (auto _ : state) {
    s.paintFrame();
    benchmark::DoNotOptimize(s.frame.constBits());
  }
  reportTiles(state);
}
BENCHMARK(BM_Frame)->Arg(50)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_FrameScreened(benchmark::State& state) {
  Scene& s = scene();
  s.zoom(double(state.range(0)) / 100.0);
  s.mainWindow.setScreening(0.9f);
  for (auto _ : state) s.paintFrame();
  s.mainWindow.setScreening(0.0f);
  reportTiles(state);
}
BENCHMARK(BM_FrameScreened)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_FrameUpdatedTiles(benchmark::State& state) {
  Scene& s = scene();
  s.zoom(double(state.range(0)) / 100.0);
  s.defaults.setBool(true, "showUpdatedTiles");
  s.paintFrame();  // the darkened copies of the tiles in view are made once
  for (auto _ : state) s.paintFrame();
  reportTiles(state);
  s.defaults.setBool(false, "showUpdatedTiles");
}
BENCHMARK(BM_FrameUpdatedTiles)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// 100 steps of 17 x 9 device pixels, a whole frame each; time per pan.
void BM_Pan100Steps(benchmark::State& state) {
  Scene& s = scene();
  s.zoom(double(state.range(0)) / 100.0);
  const kh::Rect start = s.view->visibleRect();
  for (auto _ : state) {
    s.view->scrollPoint(start.origin);
    for (int step = 0; step < 100; ++step) {
      const kh::Rect visible = s.view->visibleRect();
      const double m = s.view->magnification();
      s.view->scrollPoint({float(visible.minX() + 17 / m), float(visible.minY() - 9 / m)});
      s.paintFrame();
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);  // frames
}
BENCHMARK(BM_Pan100Steps)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

// The reference: one frame's pixels copied (8.3 MB), the least a whole
// frame can cost in memory traffic.
void BM_ReferenceFrameCopy(benchmark::State& state) {
  QImage source(kWidth, kHeight, QImage::Format_RGB32);
  source.fill(Qt::darkCyan);
  QImage frame(kWidth, kHeight, QImage::Format_RGB32);
  frame.fill(Qt::black);
  for (auto _ : state) {
    std::memcpy(frame.bits(), source.constBits(), std::size_t(source.sizeInBytes()));
    benchmark::DoNotOptimize(frame.constBits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReferenceFrameCopy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return kh::bench::runQtBenchmarks(argc, argv);
}
