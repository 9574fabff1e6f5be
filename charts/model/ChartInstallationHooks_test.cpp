// Tests of the default chart-manager services and the shell's folder defaults.
#include "charts/model/ChartInstallationHooks.hpp"

#include <gtest/gtest.h>

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQAppShellHooks.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/Log.hpp"
#include "testing/ChartTextFixtures.hpp"

namespace fx = kh::fixtures;

namespace {

class InstallHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    capture_.setEcho(false);
    ZQARCSController::sharedARCSController().setDefaults_(&defaults_);
    kh::registerChartDatabaseFolderDefaults(defaults_, folder_.path());
    ZQHCRFPublisher::greatBritain()->nilOutCatalogues();
  }
  void TearDown() override {
    ZQHCRFPublisher::greatBritain()->nilOutCatalogues();
    ZQARCSController::sharedARCSController().setDefaults_(nullptr);
  }
  std::shared_ptr<ZQARCSChart> chart(const char* number) {
    auto c = std::make_shared<ZQARCSChart>();
    c->setChartNumber(number);
    c->setPublisher(ZQHCRFPublisher::greatBritain());
    c->setChartService(ZQHCRFChartService::arcsSkipper());
    return c;
  }
  kh::UserDefaults defaults_;
  kh::LogCapture capture_;
  fx::TemporaryFolder folder_;
};

TEST_F(InstallHooksTest, FolderDefaults) {
  EXPECT_EQ(ZQHCRFPublisher::greatBritain()->folderPathHD(), folder_.path() / "ARCSCharts.kcdb");
  EXPECT_EQ(ZQHCRFPublisher::australia()->folderPathHD(),
            folder_.path() / "SeafarerRNCCharts.kcdb");
  EXPECT_EQ(ZQHCRFPublisher::nZealand()->folderPathHD(), folder_.path() / "NZMarinerCharts.kcdb");
}

TEST_F(InstallHooksTest, PointersHeadersAndCatalogueRecords) {
  auto& hooks = kh::chartInstallationHooks();
  auto a = chart("2000");
  auto b = chart("3000");
  EXPECT_EQ(hooks.pointerForChart(nullptr, nullptr), -3);
  EXPECT_EQ(hooks.pointerForChart(a.get(), nullptr), -2);

  const auto gb = folder_.path() / "ARCSCharts.kcdb";
  fx::ChartRecordFixture record;
  record.title = "From the catalogue";
  auto catalogue = fx::writeChartCatalogue({record}, 5);
  fx::writeFileMakingFolders(gb / "CHARTCAT" / "CHART.CAT", catalogue.bytes);
  fx::writeFileMakingFolders(gb / "CHARTCAT" / "CHART.PTR",
                             fx::writeChartPointers({{"2000", catalogue.offsets[0]}}));
  ZQHCRFPublisher::greatBritain()->nilOutCatalogues();
  EXPECT_EQ(hooks.pointerForChart(a.get(), nullptr), 5);
  EXPECT_EQ(hooks.pointerForChart(b.get(), nullptr), -1);

  hooks.setCatEntryCatForCharts({a, b});
  ASSERT_TRUE(a->catEntryCat());
  EXPECT_EQ(a->title(), "From the catalogue");
  EXPECT_FALSE(b->catEntryCat());

  fx::HDRFixture hdr;
  hdr.title = "From the header";
  fx::writeFileMakingFolders(gb / "ARCSSkipper" / "GB" / "020" / "2000" / "2000.HDR",
                             fx::writeHDR(hdr));
  hooks.populateHeadersForCharts({a, b});
  EXPECT_EQ(a->title(), "From the header");
  EXPECT_EQ(a->xTilesHR(), 80);
  EXPECT_EQ(b->xTilesHR(), 0);

  fx::TemporaryFolder cd;
  EXPECT_EQ(hooks.pointerForChart(a.get(), &cd.path()), -2);
  fx::writeFileMakingFolders(cd.path() / "CHARTCAT" / "CHART.PTR",
                             fx::writeChartPointers({{"2000", 42}}));
  EXPECT_EQ(hooks.pointerForChart(a.get(), &cd.path()), 42);
  EXPECT_EQ(hooks.pointerForChart(b.get(), &cd.path()), -1);
}

}  // namespace
