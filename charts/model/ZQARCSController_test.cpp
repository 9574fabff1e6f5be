// Tests of the controller's first duties: the installed-chart look-ups and
// the paths, catalogues and README.CDV on a chart CD.
#include "charts/model/ZQARCSController.hpp"

#include <gtest/gtest.h>

#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "testing/ChartTextFixtures.hpp"

namespace fx = kh::fixtures;

namespace {

// This is the one controller of the whole test process, so charts set by one test stay for the
// next unless they are cleared.
ZQARCSController& controller() {
  return ZQARCSController::sharedARCSController();
}

TEST(ControllerCD, PathsIgnoreCaseAndAreSpelledAsOnTheDisc) {
  fx::TemporaryFolder cd;
  fx::writeFileMakingFolders(cd.path() / "CHARTCAT" / "CHART.PTR",
                             fx::writeChartPointers({{"2000", 0}}));
  // The names are asked for in lower case, but the path must come back in the disc's own upper
  // case.
  auto path = controller().pathOnCD(cd.path(), {"chartcat", "chart.ptr"});
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, cd.path() / "CHARTCAT" / "CHART.PTR");
  EXPECT_FALSE(controller().pathOnCD(cd.path(), {"CHARTCAT", "PLAN.CAT"}));
  // Each component must be a plain name: parent and current folder, an empty name and one with a
  // separator are all refused.
  for (const char* bad : {"..", ".", "", "a/b"})
    EXPECT_FALSE(controller().pathOnCD(cd.path(), {"CHARTCAT", bad})) << bad;

  // Here the folder exists but holds nothing, unlike the disc above, which lacks only the file
  // asked for.
  fx::TemporaryFolder empty;
  std::filesystem::create_directories(empty.path() / "CHARTCAT");
  EXPECT_FALSE(controller().pathOnCD(empty.path(), {"CHARTCAT", "CHART.PTR"}));
}

TEST(ControllerCD, CataloguesAndReadme) {
  fx::TemporaryFolder cd;
  const kh::Bytes ptr = fx::writeChartPointers({{"2000", 0}});
  const kh::Bytes cat = fx::writeChartCatalogue({{}}).bytes;
  fx::writeFileMakingFolders(cd.path() / "chartcat" / "chart.ptr", ptr);
  fx::writeFileMakingFolders(cd.path() / "chartcat" / "Chart.Cat", cat);
  // The type chooses the file: "PTR" reads chart.ptr and "CHART" reads Chart.Cat, whatever the
  // case on disc. "PLAN" has no file here and gives no bytes.
  EXPECT_EQ(controller().catalogueOfType("PTR", cd.path()), ptr);
  EXPECT_EQ(controller().catalogueOfType("CHART", cd.path()), cat);
  EXPECT_FALSE(controller().catalogueOfType("PLAN", cd.path()));

  std::shared_ptr<ZQHCRFPublisher> publisher;
  std::optional<std::string> date;
  // No README.CDV has been written yet, so both results stay empty.
  controller().getPublisher(&publisher, &date, cd.path());
  EXPECT_FALSE(publisher);
  EXPECT_FALSE(date);
  fx::writeFileMakingFolders(cd.path() / "readme.cdv",
                             fx::writeReadmeCDV("AU", "CD 7", "20090305"));
  controller().getPublisher(&publisher, &date, cd.path());
  EXPECT_EQ(publisher, ZQHCRFPublisher::australia());
  EXPECT_EQ(date, "20090305");
  // One byte short: 2 for the publisher, 10 for the padded CD name and 7 of the 8 date digits. The
  // variables still hold Australia and 20090305 from the call before, so this also shows that a
  // failed read clears them.
  fx::writeFileMakingFolders(cd.path() / "readme.cdv", fx::bytesOf("AUCD 7      2009030"));  // 19
  controller().getPublisher(&publisher, &date, cd.path());
  EXPECT_FALSE(publisher);
  EXPECT_FALSE(date);
  // Both outputs are optional; the call only has to return.
  controller().getPublisher(nullptr, nullptr, cd.path());

  // Every truncation of README.CDV: both or neither.
  for (const kh::Bytes& prefix : fx::truncations(fx::writeReadmeCDV("GB", "CD 7", "20090305"))) {
    fx::writeFileMakingFolders(cd.path() / "readme.cdv", prefix);
    controller().getPublisher(&publisher, &date, cd.path());
    // The threshold is 2 + 10 + 8 = 20 bytes, the end of the date. A 19-byte prefix gives neither
    // result, though its publisher code is complete.
    EXPECT_EQ(date.has_value(), prefix.size() >= 20) << prefix.size();
    EXPECT_EQ(publisher != nullptr, prefix.size() >= 20) << prefix.size();
  }
}

TEST(ControllerCharts, LookupsByNumberAndService) {
  auto skipper = ZQHCRFChartService::arcsSkipper();
  auto navigator = ZQHCRFChartService::arcsNavigator();
  // Both charts have number 2000, so only the service can tell them apart. The first has status
  // 2100, and the look-up must still find it.
  auto a = std::make_shared<ZQARCSChart>();
  a->setChartNumber("2000");
  a->setChartService(navigator);
  a->setStatus(2100);
  auto b = std::make_shared<ZQARCSChart>();
  b->setChartNumber("2000");
  b->setChartService(skipper);
  controller().setInstalledCharts({a, b});
  EXPECT_EQ(controller().chartForChartNumber("2000", skipper.get()), b);
  EXPECT_EQ(controller().chartForChartNumber("2000", navigator.get()), a);
  EXPECT_FALSE(controller().chartForChartNumber("3000", skipper.get()));
  EXPECT_EQ(controller().chartsForChartService(skipper.get()), (std::vector{b}));
  // A null service matches no chart; it does not stand for all services.
  EXPECT_TRUE(controller().chartsForChartService(nullptr).empty());
  // Empties the shared controller again for the tests that follow.
  controller().setInstalledCharts({});
}

}  // namespace
