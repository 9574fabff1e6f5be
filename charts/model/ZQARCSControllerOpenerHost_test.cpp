// Tests of the opener over the program's chart database: the exact alert of
// every reason, and charts of a generated database opened or refused through
// the shared controller, its status check and its terms controller.
#include "charts/model/ZQARCSControllerOpenerHost.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "testing/ChartBinaryFixtures.hpp"
#include "testing/ChartDatabaseTestSupport.hpp"

namespace {

namespace fx = kh::fixtures;

constexpr const char* kMissingFile =
    "Chart data damaged. A necessary file is missing. Remove the chart from your portfolio and "
    "reinstall it. [%d]";
constexpr const char* kBuildImage =
    "Failed to build chart image. Try again. If the problem recurs the chart data is probably "
    "damaged: remove the chart from your portfolio and reinstall it. [%d]";

std::string withCode(const char* text, int code) {
  std::string out(text);
  out.replace(out.find("%d"), 2, std::to_string(code));
  return out;
}

TEST(ChartOpenerReasons, EachReasonHasItsTitleAndText) {
  struct Case {
    int reason;
    std::string text;
  };
  const Case cases[] = {
      {201,
       "Failed to extract chart colour data from files. Try again. If the problem recurs the "
       "chart data is probably damaged: remove the chart from your portfolio and reinstall it. "
       "[201]"},
      {202, "Chart not found in your chart database. [202]"},
      {204, withCode(kMissingFile, 204)},
      {205, withCode(kMissingFile, 205)},
      {206, withCode(kMissingFile, 206)},
      {207,
       "Failed to extract chart data from files. Try again. If the problem recurs the chart data "
       "is probably damaged: remove the chart from your portfolio and reinstall it. [207]"},
      {208, withCode(kBuildImage, 208)},
      {209, withCode(kBuildImage, 209)},
      {210, withCode(kBuildImage, 210)},
      {211, withCode(kBuildImage, 211)},
      {212,
       "Failed to extract chart data from files. Try again. If the problem recurs the chart "
       "catalogue is probably damaged: try running a chart update. [212]"},
      {2100, "Chart not installed. Click 'Install Charts' if you wish to install it. [2100]"},
      {510,
       "You cannot open this chart. Chart data may be corrupted. Remove the chart and reinstall "
       "it. If the problem persists, consult your chart dealer. [510]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const kh::Alert alert = kh::alertForNotOpeningChart(c.reason, "2000");
    EXPECT_EQ(alert.messageText, "Could not open chart 2000");
    EXPECT_EQ(alert.informativeText, c.text);
    EXPECT_TRUE(alert.buttons.empty());  // one default button
  }
  // A chart number is put in as it is, never read as a format.
  EXPECT_EQ(kh::alertForNotOpeningChart(202, "%s%n").messageText, "Could not open chart %s%n");
}

class OpenerOverDatabaseTest : public kh::testing_support::ChartDatabaseTest {
 protected:
  void SetUp() override {
    ChartDatabaseTest::SetUp();
    write(fx::everyStatusDatabase());
    database.readInstalledCharts();
    database.checkStatusOfInstalledCharts();
    alerts->clear();
  }
  std::shared_ptr<ZQARCSChart> open(std::string_view number) {
    return opener.openHCRFChartNumber(number, nullptr, nullptr, kh::kResolutionBoth, 1, 4, 3);
  }
  // The entry's header fields as the chart fixture's files have them.
  static void takeHeaderOf(ZQARCSChart& entry, const fx::ChartBinaryFixture& f) {
    entry.setNInsetPlans(f.nInsetPlans);
    entry.setXTilesHR(f.xTilesHR);
    entry.setYTilesHR(f.yTilesHR);
    entry.setXTilesLR(f.xTilesLR);
    entry.setYTilesLR(f.yTilesLR);
  }
  std::vector<std::string> alertTexts() const {
    std::vector<std::string> texts;
    for (const kh::Alert& alert : alerts->alerts())
      texts.push_back(alert.messageText + " | " + alert.informativeText);
    return texts;
  }

  kh::ScriptedAlertPresenter::Installed installed{alerts};
  ZQARCSControllerOpenerHost host{controller};
  ZQARCSChartOpener opener{
      host, nullptr, [] {
        struct Accept : ZQChartAgreement {
          bool acceptAgreementForPublisher(const std::shared_ptr<ZQHCRFPublisher>&) override {
            return true;
          }
        };
        return std::make_unique<Accept>();
      }};
};

TEST_F(OpenerOverDatabaseTest, RefusalsShowTheirAlerts) {
  struct Case {
    const char* number;
    std::string alert;
  };
  const Case cases[] = {
      {"9999", "Could not open chart 9999 | Chart not found in your chart database. [202]"},
      {"1001",
       "Could not open chart 1001 | Chart not installed. Click 'Install Charts' if you wish to "
       "install it. [2100]"},
      {"1104",
       "Could not open chart 1104 | You cannot open this chart. Chart data may be corrupted. "
       "Remove the chart and reinstall it. If the problem persists, consult your chart dealer. "
       "[510]"},
      // Verified, but the database's chart folder holds only HDR, CHR and CHI.
      {"1101", "Could not open chart 1101 | " + withCode(kMissingFile, 204)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    alerts->clear();
    EXPECT_FALSE(open(c.number));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{c.alert});
  }
}

TEST_F(OpenerOverDatabaseTest, AVerifiedChartOpensWithItsFiles) {
  // The first opening verifies the chart's CHR and CHI against the catalogue.
  auto entry = this->entry("1101");
  ASSERT_TRUE(entry);
  EXPECT_FALSE(open("1101"));
  EXPECT_EQ(entry->verificationStatus(), 500);
  // Then the chart's whole set of files goes into its folder.
  const fx::ChartBinaryFixture f = fx::smallTwoPanelChart();
  bool exists = false;
  const auto folder = entry->pathOnVolume(nullptr, &exists);
  ASSERT_TRUE(folder && exists);
  fx::ChartBinaryFixture renamed = f;
  renamed.chartNumber = "1101";
  renamed.writeTo(*folder);
  takeHeaderOf(*entry, f);
  alerts->clear();
  auto chart = open("1101");
  ASSERT_TRUE(chart) << ::testing::PrintToString(alertTexts());
  EXPECT_TRUE(alerts->alerts().empty());
  EXPECT_EQ(chart->panels().size(), 2u);
  ASSERT_EQ(chart->tilesHR().size(), 12u);
  EXPECT_EQ(chart->tilesLR().size(), 4u);
  EXPECT_EQ(chart->tilesHR()[0]->image()->pixel(0, 0), f.expectedPixel(f.hrTiles[0][0], 1));
}

// Regression: verification found a chart's files without regard to case but
// the folder check and the opener did not, so a chart stored as
// gb/.../1101.chr verified and then failed to open (206), and its country
// folder in lower case showed it as not installed.
TEST_F(OpenerOverDatabaseTest, AChartStoredInLowerCaseVerifiesAndOpens) {
  auto entry = this->entry("1101");
  ASSERT_TRUE(entry);
  bool exists = false;
  const auto folder = entry->pathOnVolume(nullptr, &exists);
  ASSERT_TRUE(folder && exists);
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  auto lowerCaseFiles = [&](const std::filesystem::path& in) {
    for (const auto& file : std::filesystem::directory_iterator(in))
      std::filesystem::rename(file.path(), in / lower(file.path().filename().string()));
  };
  // The database's HDR, CHR and CHI, and the country folder, in lower case.
  lowerCaseFiles(*folder);
  const auto country = folder->parent_path().parent_path();
  ASSERT_EQ(country.filename(), "GB");
  const auto lowerFolder = country.parent_path() / "gb" / folder->parent_path().filename() /
                           folder->filename();
  std::filesystem::rename(country, country.parent_path() / "gb");

  database.checkStatusOfInstalledCharts();
  EXPECT_EQ(entry->status(), 2274) << "installed, not 2100";
  EXPECT_EQ(entry->statusWithVerification(true), 2274);
  EXPECT_EQ(entry->verificationStatus(), 500);

  // Then the chart's whole set of files, in lower case too, opens.
  fx::ChartBinaryFixture f = fx::smallTwoPanelChart();
  f.chartNumber = "1101";
  f.writeTo(lowerFolder);
  lowerCaseFiles(lowerFolder);
  takeHeaderOf(*entry, f);
  alerts->clear();
  auto chart = open("1101");
  ASSERT_TRUE(chart) << ::testing::PrintToString(alertTexts());
  EXPECT_EQ(chart->panels().size(), 2u);
  EXPECT_EQ(chart->tilesHR()[0]->image()->pixel(0, 0), f.expectedPixel(f.hrTiles[0][0], 1));
}

}  // namespace
