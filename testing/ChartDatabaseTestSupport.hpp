// ChartDatabaseTestSupport.hpp: the test fixture of the chart database tests
// (tests only). It points the shared controller at in-memory defaults, writes
// generated databases into a temporary folder, answers alerts from a script,
// and puts the shared publishers, services and hooks back after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "charts/model/ChartInstallationHooks.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSChartDatabase.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/ChartDatabaseFixtures.hpp"
#include "testing/ScriptedAlertPresenter.hpp"

namespace kh::testing_support {

/// Hooks that record what the database asked of the chart manager.
class RecordingHooks : public ChartInstallationHooks {
 public:
  int portfolioShown = 0;
  int headersPopulated = 0;
  std::optional<ChartOperationInfo> operation;
  std::optional<std::filesystem::path> cd;
  std::optional<ChartOperationInfo> currentOperation() const override { return operation; }
  void showChartPortfolio() override { ++portfolioShown; }
  void populateHeadersForCharts(const Charts& charts) override {
    headersPopulated += static_cast<int>(charts.size());
    ChartInstallationHooks::populateHeadersForCharts(charts);
  }
  std::optional<std::filesystem::path> insertedCDPath() const override { return cd; }
};

class ChartDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller.setDefaults_(&defaults);
    database.resetForNewRun_();
    database.setAlertPresenter_(alerts.get());
    controller.setInstalledCharts({});
    for (const auto& publisher : controller.publishers()) {
      publisher->nilOutCatalogues();
      publisher->setCatalogueDate(std::nullopt);
      publisher->setAgreementStatus(publisher->isGreatBritain() ? 2 : 0);
    }
    for (const auto& service : controller.chartServices()) {
      service->setInUse(true);
      service->setShow(true);
    }
    setChartInstallationHooks(hooks);
  }
  void TearDown() override {
    setChartInstallationHooks(nullptr);
    controller.setInstalledCharts({});
    for (const auto& publisher : controller.publishers()) publisher->nilOutCatalogues();
    database.setAlertPresenter_(nullptr);
    database.setDatabaseChooser_(nullptr);
    database.setTerminateHandler_(nullptr);
    database.resetForNewRun_();
    controller.setDefaults_(nullptr);
  }

  /// Writes the databases and points the defaults at them (chartStubsOK set,
  /// every written publisher active).
  fixtures::WrittenChartDatabase write(const fixtures::ChartDatabaseFixture& fixture,
                                       bool stubsOK = true) {
    auto written = fixtures::writeChartDatabase(fixture, root.path());
    Array active;
    for (const auto& [key, folder] : written.folderKeys) defaults.setObject(Value(folder), key);
    for (const auto& [country, folder] : written.publisherFolders) active.emplace_back(country);
    defaults.setObject(Value(std::move(active)), ZQDactiveCountries);
    if (stubsOK) defaults.setBool(true, ZQDchartStubsOK);
    return written;
  }

  std::shared_ptr<ZQARCSChart> entry(std::string_view number) const {
    for (const auto& chart : controller.installedCharts())
      if (chart->chartNumber() == number) return chart;
    return nullptr;
  }

  fixtures::TemporaryFolder root;
  UserDefaults defaults;
  std::shared_ptr<ScriptedAlertPresenter> alerts = std::make_shared<ScriptedAlertPresenter>();
  std::shared_ptr<RecordingHooks> hooks = std::make_shared<RecordingHooks>();
  ZQARCSController& controller = ZQARCSController::sharedARCSController();
  ZQARCSChartDatabase& database = ZQARCSChartDatabase::shared();
};

}  // namespace kh::testing_support
