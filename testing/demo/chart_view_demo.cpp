// chart_view_demo: the chart view on its own, for looking at what a person
// sees. It writes a generated chart database into a temporary folder, puts
// the two-panel chart's files (with chart-like tiles) into one of its charts'
// folders, opens that chart through the program's chart opener, shows it at
// a magnification (1.5 unless told) with a callout label placed by a simple
// delegate, and saves a screenshot when asked.
//
//   xvfb-run -s '-screen 0 1920x1080x24' build/bin/chart_view_demo --screenshot shot.png
//   build/bin/chart_view_demo --magnification 2      (stays open)
#include <QApplication>
#include <QMainWindow>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSChartDatabase.hpp"
#include "charts/model/ZQARCSChartOpener.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQARCSControllerOpenerHost.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQDefaultLayerView.hpp"
#include "display/ZQLabelView.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQSimpleLabelPlacer.hpp"
#include "navigation/ZQChart.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/QtRunLoopBackend.hpp"
#include "shell/KeelhavenNotifications.hpp"
#include "testing/ChartBinaryFixtures.hpp"
#include "testing/ChartDatabaseFixtures.hpp"
#include "testing/ScriptedAlertPresenter.hpp"

namespace {

namespace fx = kh::fixtures;

constexpr const char* kChartNumber = "1101";  // a verified GB chart of the generated database

std::shared_ptr<ZQARCSChart> entryFor(ZQARCSController& controller, const char* number) {
  for (const auto& chart : controller.installedCharts())
    if (chart->chartNumber() == number) return chart;
  return nullptr;
}

// The database of every status, with the two-panel chart's files in the
// folder of chart 1101; returns the opened chart, or null.
std::shared_ptr<ZQARCSChart> openGeneratedChart(const std::filesystem::path& root,
                                                kh::UserDefaults& defaults) {
  auto written = fx::writeChartDatabase(fx::everyStatusDatabase(), root);
  kh::Array active;
  for (const auto& [key, folder] : written.folderKeys) defaults.setObject(kh::Value(folder), key);
  for (const auto& [country, folder] : written.publisherFolders) active.emplace_back(country);
  defaults.setObject(kh::Value(std::move(active)), ZQDactiveCountries);
  defaults.setBool(true, ZQDchartStubsOK);
  ZQARCSController& controller = ZQARCSController::sharedARCSController();
  controller.setDefaults_(&defaults);
  controller.readInstalledCharts();
  controller.checkStatusOfInstalledCharts();
  auto entry = entryFor(controller, kChartNumber);
  if (!entry) return nullptr;

  auto opener = kh::makeSharedChartOpener(nullptr);
  // The first opening verifies the database's files against the catalogue
  // (the database holds only HDR, CHR and CHI, so it opens nothing).
  opener->openHCRFChartNumber(kChartNumber, nullptr, nullptr, kh::kResolutionBoth, 1, 4, 3);
  fx::ChartBinaryFixture chart = fx::smallTwoPanelChart(7, true);
  chart.chartNumber = kChartNumber;
  bool exists = false;
  const auto folder = entry->pathOnVolume(nullptr, &exists);
  if (!folder || !exists) return nullptr;
  chart.writeTo(*folder);
  entry->setNInsetPlans(chart.nInsetPlans);
  entry->setXPixelsHR(chart.xTilesHR * 128);
  entry->setYPixelsHR(chart.yTilesHR * 128);
  entry->setXPixelsLR(chart.xTilesLR * 128);
  entry->setYPixelsLR(chart.yTilesLR * 128);
  entry->setXTilesHR(chart.xTilesHR);
  entry->setYTilesHR(chart.yTilesHR);
  entry->setXTilesLR(chart.xTilesLR);
  entry->setYTilesLR(chart.yTilesLR);
  return opener->openHCRFChartNumber(kChartNumber, nullptr, nullptr, kh::kResolutionBoth, 1, 4, 3);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kh::QtRunLoopBackend backend;
  std::string screenshot;
  double magnification = 1.5;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0)
      screenshot = argv[++i];
    else if (std::strcmp(argv[i], "--magnification") == 0)
      magnification = std::atof(argv[++i]);
  }

  // Alerts of the first opening are answered quietly.
  auto alerts = std::make_shared<kh::ScriptedAlertPresenter>();
  kh::ScriptedAlertPresenter::Installed installed(alerts);
  fx::TemporaryFolder root;
  kh::UserDefaults defaults;  // in memory: the user's settings stay untouched
  const auto opened = openGeneratedChart(root.path(), defaults);
  if (!opened) {
    std::fprintf(stderr, "chart_view_demo: the generated chart did not open\n");
    return 1;
  }
  auto chart = std::make_shared<ZQChart>();
  chart->setValuesFromZQARCSChart(*opened);
  chart->switchToPanelIndex(0);

  QMainWindow window;
  window.setWindowTitle("Keelhaven chart view");
  auto* view = new ZQChartView(&window, defaults);
  window.setCentralWidget(view);
  window.resize(1100, 760);
  view->awakeFromNib();
  ZQChart::replaceSharedChartWithChart(chart);
  kh::NotificationCenter::defaultCenter().postNotificationName(kZQNNewMainChart);
  view->setArcsTiles(chart->tilesHR());
  window.show();
  view->defaultInterfaceController().setMagnification(float(magnification));

  // A callout label beside a point of the inset plan, made at the current
  // magnification as the layer view makes its labels.
  ZQSimpleLabelPlacer placer(*view, 8.0f);
  auto* label = new ZQLabelView({}, defaults);
  label->setSuperview(view);
  label->scaleUnitSquareToSize({float(1 / magnification), float(1 / magnification)});
  label->setDelegate(&placer);
  label->setFillColour(kh::Color::rgb(1.0, 0.96, 0.7));
  label->setStrokeWidth(1.0f);
  const auto& plan = chart->panels().at(1)->panelBorderHR();
  const kh::Point focus =
      plan ? kh::Point{plan->bounds().midX(), plan->bounds().midY()} : kh::Point{352, 150};
  label->setString("Keel Harbour\n" +
                   ZQDefaultLayerView::coordinatesText(chart->lonLatForXYHighRes(focus, 1)));
  label->setFocusPoint(focus);
  label->displayAtFocusPoint();

  if (screenshot.empty()) return app.exec();
  QTimer::singleShot(500, &window, [&] {
    const bool saved = window.grab().save(QString::fromStdString(screenshot));
    std::fprintf(stderr, "chart_view_demo: %s %s\n", saved ? "saved" : "could not save",
                 screenshot.c_str());
    app.exit(saved ? 0 : 1);
  });
  return app.exec();
}
