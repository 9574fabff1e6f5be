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

// Gives each test its own defaults and a temporary chart folder. The controller and the publishers
// are shared by all tests, so what a test changes in them is undone around it.
class InstallHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    capture_.setEcho(false);
    ZQARCSController::sharedARCSController().setDefaults_(&defaults_);
    kh::registerChartDatabaseFolderDefaults(defaults_, folder_.path());
    // A catalogue the shared publisher still holds from an earlier test would otherwise answer
    // instead of this folder's files.
    ZQHCRFPublisher::greatBritain()->nilOutCatalogues();
  }
  void TearDown() override {
    ZQHCRFPublisher::greatBritain()->nilOutCatalogues();
    // The controller was given the address of defaults_, a member of this fixture, so it must let
    // go before the fixture is destroyed.
    ZQARCSController::sharedARCSController().setDefaults_(nullptr);
  }
  // Makes no files: the chart has only a number, a publisher and a service, and whatever else a
  // test expects must come from the files it writes.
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
  // No CHART.PTR has been written yet, so the answer is "no pointer file" rather than "not
  // listed".
  EXPECT_EQ(hooks.pointerForChart(a.get(), nullptr), -2);

  const auto gb = folder_.path() / "ARCSCharts.kcdb";
  fx::ChartRecordFixture record;
  record.title = "From the catalogue";
  // The first record lies at offset 5, so the pointer expected below can't be mistaken for a
  // default 0.
  auto catalogue = fx::writeChartCatalogue({record}, 5);
  fx::writeFileMakingFolders(gb / "CHARTCAT" / "CHART.CAT", catalogue.bytes);
  fx::writeFileMakingFolders(gb / "CHARTCAT" / "CHART.PTR",
                             fx::writeChartPointers({{"2000", catalogue.offsets[0]}}));
  // The lookup above already asked for the pointers while the file was missing; dropping what the
  // publisher holds makes the next one read the files just written.
  ZQHCRFPublisher::greatBritain()->nilOutCatalogues();
  EXPECT_EQ(hooks.pointerForChart(a.get(), nullptr), 5);
  EXPECT_EQ(hooks.pointerForChart(b.get(), nullptr), -1);

  hooks.setCatEntryCatForCharts({a, b});
  ASSERT_TRUE(a->catEntryCat());
  EXPECT_EQ(a->title(), "From the catalogue");
  // Chart 3000 isn't in CHART.PTR, so it gets no record, though it shares the publisher and its
  // catalogue with chart 2000.
  EXPECT_FALSE(b->catEntryCat());

  fx::HDRFixture hdr;
  hdr.title = "From the header";
  fx::writeFileMakingFolders(gb / "ARCSSkipper" / "GB" / "020" / "2000" / "2000.HDR",
                             fx::writeHDR(hdr));
  // Only chart 2000 has an HDR file. Its title now comes from the header although the catalogue
  // record was attached first, and chart 3000 keeps its 0 tiles.
  hooks.populateHeadersForCharts({a, b});
  EXPECT_EQ(a->title(), "From the header");
  EXPECT_EQ(a->xTilesHR(), 80);
  EXPECT_EQ(b->xTilesHR(), 0);

  fx::TemporaryFolder cd;
  // The publisher's disk pointers do list this chart, at 5; the -2 shows that an empty volume
  // doesn't fall back to them.
  EXPECT_EQ(hooks.pointerForChart(a.get(), &cd.path()), -2);
  fx::writeFileMakingFolders(cd.path() / "CHARTCAT" / "CHART.PTR",
                             fx::writeChartPointers({{"2000", 42}}));
  // The volume's 42 is returned, not the 5 on disk.
  EXPECT_EQ(hooks.pointerForChart(a.get(), &cd.path()), 42);
  EXPECT_EQ(hooks.pointerForChart(b.get(), &cd.path()), -1);
}

// A long list is read in parts side by side: every chart still gets its own
// record, and a chart without one gets none.
TEST_F(InstallHooksTest, CatalogueRecordsOfALongList) {
  // 2100 / 512 gives 4 parts where the machine has that many threads, fewer elsewhere; the
  // expected results are the same.
  constexpr int kCharts = 2100;  // parts of the list on several threads
  std::vector<fx::ChartRecordFixture> records;
  std::vector<std::shared_ptr<ZQARCSChart>> charts;
  std::vector<std::string> numbers;
  for (int i = 0; i < kCharts; ++i) {
    numbers.push_back(std::to_string(10000 + i));
    charts.push_back(chart(numbers.back().c_str()));
    // Leaves out 300 charts spread over the whole list, so chart and record indexes drift apart:
    // chart 4 has record 3. A record attached by the wrong index would show up below.
    if (i % 7 == 3) continue;  // not in the catalogue
    fx::ChartRecordFixture record;
    record.chartNumber = numbers.back();
    record.title = "Title " + numbers.back();
    records.push_back(record);
  }
  auto catalogue = fx::writeChartCatalogue(records, 5);
  std::vector<std::pair<std::string, int>> pointers;
  for (std::size_t k = 0; k < records.size(); ++k)
    pointers.emplace_back(records[k].chartNumber, catalogue.offsets[k]);
  const auto gb = folder_.path() / "ARCSCharts.kcdb";
  fx::writeFileMakingFolders(gb / "CHARTCAT" / "CHART.CAT", catalogue.bytes);
  fx::writeFileMakingFolders(gb / "CHARTCAT" / "CHART.PTR", fx::writeChartPointers(pointers));
  ZQHCRFPublisher::greatBritain()->nilOutCatalogues();

  kh::chartInstallationHooks().setCatEntryCatForCharts(charts);
  for (int i = 0; i < kCharts; ++i) {
    SCOPED_TRACE(numbers[i]);
    if (i % 7 == 3) {
      EXPECT_FALSE(charts[i]->catEntryCat());
      continue;
    }
    ASSERT_TRUE(charts[i]->catEntryCat());
    // The number is read from the record itself, which shows that it belongs to this chart and not
    // to a neighbour or another part.
    EXPECT_EQ(charts[i]->catEntryCat()->chartNumber(), numbers[i]);
    EXPECT_EQ(charts[i]->title(), "Title " + numbers[i]);
  }
}

}  // namespace
