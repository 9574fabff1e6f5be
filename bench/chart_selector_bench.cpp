// chart_selector_bench.cpp: the opening road on the generated large chart
// (80 x 60 HR tiles, 20 x 15 LR), from a generated chart database in a
// temporary folder through the program's chart opener, with the chart view
// and the overview offscreen and the neighbours' working defaults: the whole
// road (recentring, a palette change's reopening without it), and beside it
// in the same run the opener's own opening of the same chart, so the road's
// own share is the difference.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/QtBenchmarkMain.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChartOpener.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQARCSControllerOpenerHost.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "display/ZQChartSelector.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQSmallChartView.hpp"
#include "navigation/ZQChart.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/ChartDatabaseFixtures.hpp"

namespace {

namespace fx = kh::fixtures;
constexpr const char* kLarge = "4000";  // fx::largeChart()'s number

struct Scene {
  Scene() {
    fx::ChartDatabaseFixture database;
    database.publishers = {fx::standardPublishers()[0]};
    database.charts.push_back(fx::openableChart("GB", 2, fx::largeChart(), "Keel Sound"));
    const auto written = fx::writeChartDatabase(database, root.path());
    for (const auto& [key, folder] : written.folderKeys) defaults.setObject(kh::Value(folder), key);
    defaults.setObject(kh::Value(kh::Array{kh::Value("GB")}), ZQDactiveCountries);
    defaults.setBool(true, ZQDchartStubsOK);
    ZQARCSController::sharedARCSController().setDefaults_(&defaults);
    ZQHCRFPublisher::greatBritain()->setAgreementStatus(2);

    view = std::make_unique<ZQChartView>(nullptr, defaults);
    view->setFrameShape(QFrame::NoFrame);
    view->resize(1920, 1080);
    view->show();
    mainWindow = std::make_unique<ZQDefaultMainWindow>(view.get());
    view->setInterfaceController(mainWindow.get());
    overview = std::make_unique<ZQSmallChartView>(nullptr, defaults);
    overview->setChartView(view.get());
    ZQChartSelector::Connections c;
    c.defaults = &defaults;
    c.interfaceController = mainWindow.get();
    c.planningLayerController = &view->planningLayerController();
    c.liveLayerController = &view->liveLayerController();
    c.layerView = &view->layerView();
    c.chartView = view.get();
    c.smallChartView = overview.get();
    c.makeChartOpener = [] { return kh::makeSharedChartOpener(nullptr); };
    selector = std::make_unique<ZQChartSelector>(c);
    selector->awakeFromNib();
    selector->openChartAtLaunch();  // the database read; nothing opened
  }

  fx::TemporaryFolder root;
  kh::UserDefaults defaults;
  std::unique_ptr<ZQChartView> view;
  std::unique_ptr<ZQDefaultMainWindow> mainWindow;
  std::unique_ptr<ZQSmallChartView> overview;
  std::unique_ptr<ZQChartSelector> selector;
};

Scene& scene() {
  static Scene* s = new Scene;  // lives until the process ends
  return *s;
}

void BM_OpeningRoad(benchmark::State& state) {
  Scene& s = scene();
  const bool recentre = state.range(0) != 0;
  for (auto _ : state) {
    s.selector->openMainChart(kLarge, ZQHCRFPublisher::greatBritain(), nullptr, recentre);
    benchmark::DoNotOptimize(s.selector->chart().get());
  }
  state.counters["tilesHR"] = double(s.selector->chart()->tilesHR().size());
}
BENCHMARK(BM_OpeningRoad)->ArgName("recentre")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The opener alone, as the road's step 6 calls it.
void BM_ChartOpenerAlone(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    auto chart = s.selector->chartOpener()->openHCRFChartNumber(
        kLarge, ZQHCRFPublisher::greatBritain(), nullptr, kh::kResolutionBoth, 1, 4, 3);
    benchmark::DoNotOptimize(chart.get());
  }
}
BENCHMARK(BM_ChartOpenerAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return kh::bench::runQtBenchmarks(argc, argv);
}
