// Tests of the chart model: the HDR header, the archived form, the copy for
// opening, the derived values, panel lookups and the chart's file locations.
#include "charts/model/ZQARCSChart.hpp"

#include <gtest/gtest.h>

#include "charts/model/HCRFRecords.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/Observable.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/ChartTextFixtures.hpp"

namespace fx = kh::fixtures;

namespace {

// Gives each test its own user defaults and a log capture. The shared controller outlives the
// tests, so it is only lent a pointer to the defaults.
class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    capture_.setEcho(false);
    ZQARCSController::sharedARCSController().setDefaults_(&defaults_);
  }
  // The pointer has to be withdrawn before the fixture is destroyed, or the shared controller
  // would keep the address of a dead object.
  void TearDown() override { ZQARCSController::sharedARCSController().setDefaults_(nullptr); }

  kh::UserDefaults defaults_;
  kh::LogCapture capture_;
};

// Compares a chart with the values a header fixture should produce. An ASSERT in a helper leaves
// only the helper, not the calling test; here it prevents the next line from using a null
// publisher.
void expectHeader(const ZQARCSChart& chart, const fx::HDRExpected& x) {
  ASSERT_TRUE(chart.publisher());
  EXPECT_EQ(chart.publisher()->countryAbbreviation(), x.country);
  EXPECT_EQ(chart.chartNumber(), x.chartNumber);
  EXPECT_EQ(chart.fileIssueDate(), x.fileIssueDate);
  EXPECT_EQ(chart.paperEditionDate(), x.paperEditionDate);
  EXPECT_EQ(chart.nInsetPlans(), x.nInsetPlans);
  EXPECT_EQ(chart.versionHCRF(), x.versionHCRF);
  EXPECT_EQ(chart.latestNMBase(), x.latestNMBase);
  EXPECT_EQ(chart.title(), x.title);
  EXPECT_EQ(chart.intChartNumber(), x.intChartNumber);
  EXPECT_EQ(chart.intProducer1CountryCode(), x.producer1);
  EXPECT_EQ(chart.intProducer2CountryCode(), x.producer2);
  EXPECT_DOUBLE_EQ(chart.hiLoScaleFactor(), x.hiLoScaleFactor);
  EXPECT_EQ(chart.xTilesHR(), x.xTilesHR);
  EXPECT_EQ(chart.yTilesHR(), x.yTilesHR);
  EXPECT_EQ(chart.xTilesLR(), x.xTilesLR);
  EXPECT_EQ(chart.yTilesLR(), x.yTilesLR);
  EXPECT_DOUBLE_EQ(chart.xPixelsHR(), x.xPixelsHR);
  EXPECT_DOUBLE_EQ(chart.yPixelsHR(), x.yPixelsHR);
  EXPECT_DOUBLE_EQ(chart.xPixelsLR(), x.xPixelsLR);
  EXPECT_DOUBLE_EQ(chart.yPixelsLR(), x.yPixelsLR);
  EXPECT_EQ(chart.sddOrigin(), x.sddOrigin);
  EXPECT_DOUBLE_EQ(chart.sddScaleFactor(), x.sddScaleFactor);
  EXPECT_EQ(chart.explanatoryText(), x.explanatoryText);
}

TEST_F(ChartTest, HeaderReadsBackEveryField) {
  fx::HDRFixture hdr;  // yTilesHR 45, c 100, d 200, e 10
  kh::Bytes bytes = fx::writeHDR(hdr);
  ZQARCSChart chart;
  ASSERT_TRUE(ZQARCSChart::populateHeaderForChart(&chart, &bytes));
  expectHeader(chart, fx::expectedHDR(hdr));
  // The 45 tiles of the fixture give 5760 pixels, 128 to a tile. These literal values check the
  // result independently of what expectedHDR works out.
  EXPECT_DOUBLE_EQ(chart.yPixelsHR(), 5760.0);
  EXPECT_EQ(chart.sddOrigin(), (kh::Point{100.0f, 4984.0f}));
  EXPECT_EQ(chart.publisher(), ZQHCRFPublisher::greatBritain());
}

// Runs unusual but acceptable headers through the same comparison, each differing from the default
// fixture in one respect.
TEST_F(ChartTest, HeaderVariants) {
  fx::HDRFixture blankTitle;
  // A title field of blanks only is read as an empty title.
  blankTitle.title = std::string(100, ' ');
  fx::HDRFixture noSDD;  // e of 0: no diagram, no division
  noSDD.e = 0;
  fx::HDRFixture lastRecordWithoutMarker;
  lastRecordWithoutMarker.markerAfterRecord3 = false;
  fx::HDRFixture paddedNumber;
  // The field keeps its full eight characters, with blanks on both sides; chartNumber is the
  // trimmed text that the comparison expects.
  paddedNumber.rawChartNumber = "  AUS12 ";
  paddedNumber.chartNumber = "AUS12";
  for (const fx::HDRFixture& hdr : {blankTitle, noSDD, lastRecordWithoutMarker, paddedNumber}) {
    kh::Bytes bytes = fx::writeHDR(hdr);
    ZQARCSChart chart;
    ASSERT_TRUE(ZQARCSChart::populateHeaderForChart(&chart, &bytes));
    expectHeader(chart, fx::expectedHDR(hdr));
  }
  // The empty title is a title: the catalogue's does not replace it.
  kh::Bytes bytes = fx::writeHDR(blankTitle);
  ZQARCSChart chart;
  auto record = std::make_shared<ZQARCSCatalogueEntry>();
  record->setTitle("Catalogue title");
  // The catalogue entry is attached before the header is read, so its title would show if the
  // blank one counted as missing.
  chart.setCatEntryCat(record);
  ASSERT_TRUE(ZQARCSChart::populateHeaderForChart(&chart, &bytes));
  EXPECT_EQ(chart.title(), "");
}

// Each case spoils one raw field of an otherwise valid header and names a piece of the log message
// it should cause, so a refusal for the wrong reason fails the test.
TEST_F(ChartTest, RefusedHeadersChangeNothing) {
  struct Case {
    const char* name;
    fx::HDRFixture hdr;
    const char* log;
  };
  std::vector<Case> cases;
  cases.push_back({"scale factor a of 0", {}, "scale factor of 0"});
  // The case is pushed with a default header first, then the field is changed in place through
  // back().
  cases.back().hdr.rawScaleA = "000";
  cases.push_back({"inset count not digits", {}, "inset-plan count"});
  cases.back().hdr.rawInsetPlans = "-1";
  cases.push_back({"inset count blank", {}, "inset-plan count"});
  cases.back().hdr.rawInsetPlans = "  ";
  // A chart number becomes a folder and file name, so dots alone, path separators and an all-blank
  // field have to be refused.
  for (const char* bad : {"..", "../../..", ".", "        ", "20/00"}) {
    cases.push_back({bad, {}, "Refused chart number"});
    cases.back().hdr.rawChartNumber = bad;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The capture gathers messages across the loop; without clearing it, the previous case's
    // message could satisfy this one.
    capture_.clear();
    kh::Bytes bytes = fx::writeHDR(c.hdr);
    ZQARCSChart chart;
    // A value set beforehand shows that a refused header leaves the chart untouched, rather than
    // merely resetting it.
    chart.setChartNumber("KEEP");
    EXPECT_FALSE(ZQARCSChart::populateHeaderForChart(&chart, &bytes));
    EXPECT_EQ(chart.chartNumber(), "KEEP");
    EXPECT_EQ(chart.xTilesHR(), 0);
    EXPECT_TRUE(capture_.contains(c.log));
  }
  kh::Bytes bytes = fx::writeHDR({});
  // A null chart or null data is a plain failure, not a crash.
  EXPECT_FALSE(ZQARCSChart::populateHeaderForChart(nullptr, &bytes));
  ZQARCSChart chart;
  EXPECT_FALSE(ZQARCSChart::populateHeaderForChart(&chart, nullptr));
}

// Cuts a valid header short at various lengths and checks that reading succeeds exactly when all
// the fields are present.
TEST_F(ChartTest, EveryTruncationOfAHeaderIsReadSafely) {
  const kh::Bytes whole = fx::writeHDR({});
  // The fields end 150 bytes into record 2; shorter prefixes must fail.
  const std::size_t record2 = static_cast<std::size_t>(ZQOffsetToEOR(whole, 0));
  for (const kh::Bytes& prefix : fx::truncations(whole)) {
    ZQARCSChart chart;
    const bool ok = ZQARCSChart::populateHeaderForChart(&chart, &prefix);
    // The limit is exact: record2 + 149 bytes must fail and record2 + 150 must succeed, although
    // the record itself goes on. The size is printed to identify the failing prefix.
    EXPECT_EQ(ok, prefix.size() >= record2 + 150) << prefix.size();
    if (ok) {
      EXPECT_EQ(chart.chartNumber(), "2000");
    } else {
      // A failed read must not leave a chart number behind, even if the cut came after that field.
      EXPECT_EQ(chart.chartNumber(), "");
    }
  }
}

// A chart number and the key it should be sorted by.
struct SortCase {
  const char* number;
  const char* key;
};

// Padding the digits to five places lets plain text order follow numeric order: NZ00052 sorts
// before NZ00123, while NZ52 would sort after NZ123. Six digits are left as they are, a prefix
// without digits gets five zeros, and INT1 and 0 are exceptions that stay unchanged.
TEST_F(ChartTest, ChartNumberForSorting) {
  const SortCase cases[] = {
      {"AUS123", "AUS00123"}, {"NZ52", "NZ00052"},  {"2000", "02000"}, {"INT1", "INT1"},
      {"AUS", "AUS00000"},    {"123456", "123456"}, {"0", "0"}};
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.number);
    ZQARCSChart chart;
    chart.setChartNumber(c.number);
    EXPECT_EQ(chart.chartNumberForSorting(), c.key);
  }
}

TEST_F(ChartTest, DisplayValuesAndSearch) {
  ZQARCSChart chart;
  chart.setChartNumber("2000");
  chart.setTitle(std::string("Dover Strait"));
  chart.setFileIssueDate("20090305");
  chart.setLatestNMBase("200901234");
  // With no current catalogue entry, both display values come from the chart's own header fields.
  EXPECT_EQ(chart.latestNMForDisplay(), "200901234");
  EXPECT_EQ(chart.updatedToForDisplay(), "20090305");

  auto current = std::make_shared<ZQARCSCatalogueEntry>();
  current->setLatestNM("200905555");
  current->setLatestCorrectionIssueDate("        ");
  chart.setCatEntryCurrent(current);
  EXPECT_EQ(chart.latestNMForDisplay(), "200905555");
  EXPECT_EQ(chart.updatedToForDisplay(), "20090305");  // eight blanks: the file issue date
  // The entry is changed after it was attached, and the chart shows the new date because it shares
  // the object.
  current->setLatestCorrectionIssueDate("20090601");
  EXPECT_EQ(chart.updatedToForDisplay(), "20090601");

  EXPECT_TRUE(chart.containsSearchString(""));
  EXPECT_TRUE(chart.containsSearchString("2000"));
  // The case differs from the title's "Dover", so the search must ignore case.
  EXPECT_TRUE(chart.containsSearchString("dover"));
  // These digits occur only in the current entry's notice number, 200905555, and not in the base
  // 200901234, so the search has to cover the value on display.
  EXPECT_TRUE(chart.containsSearchString("5555"));
  EXPECT_FALSE(chart.containsSearchString("Solent"));
}

// Attaching a catalogue entry changes what title() returns although no title was set, so observers
// of "title" must be told then as well as on setTitle.
TEST_F(ChartTest, TitleFallsBackToTheCatalogueAndNotifiesOnIt) {
  auto chart = std::make_shared<ZQARCSChart>();
  std::vector<std::string> seen;
  auto token = kh::addObserver(*chart, "title", nullptr, [&](const kh::Change& c) {
    seen.push_back(c.newValue.stringValue());
  });
  auto record = std::make_shared<ZQARCSCatalogueEntry>();
  record->setTitle("From the catalogue");
  chart->setCatEntryCat(record);
  EXPECT_EQ(chart->title(), "From the catalogue");
  chart->setTitle(std::string("Own title"));
  EXPECT_EQ(chart->title(), "Own title");
  // Comparing the whole list also rules out extra notifications and a wrong order.
  EXPECT_EQ(seen, (std::vector<std::string>{"From the catalogue", "Own title"}));
  // The callback holds a reference to seen, which is destroyed before the chart, so the observer
  // is removed first.
  kh::removeObserver(token);
}

// Sets both kinds of field to values other than their defaults before archiving. Otherwise a field
// that was left out could not be told from one that was read back.
TEST_F(ChartTest, ArchiveKeepsArchivedFieldsAndLeavesOthersEmpty) {
  auto chart = std::make_shared<ZQARCSChart>();
  kh::Bytes hdr = fx::writeHDR({});
  ASSERT_TRUE(ZQARCSChart::populateHeaderForChart(chart.get(), &hdr));
  auto current = std::make_shared<ZQARCSCatalogueEntry>();
  current->setChartNumber("2000");
  current->setLatestNM("200907777");
  chart->setCatEntryCurrent(current);
  // The gap between 4 and 90 checks that separate ranges survive, not just one run.
  chart->setUpdatedTiles(kh::IndexSet{3, 4, 90});
  chart->setStatus(2274);
  chart->setMarked(true);
  chart->setIsOpen(true);
  chart->setCdName("CD3");
  chart->setChartService(ZQHCRFChartService::arcsSkipper());
  chart->setVerificationStatus(500);
  // The same entry fills both roles, yet only catEntryCurrent may come back, which shows that the
  // role decides what is archived.
  chart->setCatEntryCat(current);

  auto bytes = kh::KeyedArchiver::archivedDataWithRootObjects({chart});
  ASSERT_TRUE(bytes);
  auto back =
      kh::KeyedUnarchiver::unarchiveArrayOfObjectsWithData(*bytes, ZQARCSChart::archiveClasses_());
  ASSERT_TRUE(back);
  // The size is asserted, not just expected, because front() on an empty list is undefined.
  ASSERT_EQ(back->size(), 1u);
  auto read = std::dynamic_pointer_cast<ZQARCSChart>(back->front());
  ASSERT_TRUE(read);
  expectHeader(*read, fx::expectedHDR({}));
  ASSERT_TRUE(read->catEntryCurrent());
  EXPECT_EQ(read->catEntryCurrent()->latestNM(), "200907777");
  EXPECT_EQ(read->updatedTiles(), (kh::IndexSet{3, 4, 90}));
  // Not archived: 0, NO or nil until the database reader sets them.
  EXPECT_EQ(read->status(), 0);
  EXPECT_FALSE(read->marked());
  EXPECT_FALSE(read->isOpen());
  EXPECT_EQ(read->cdName(), "");
  EXPECT_FALSE(read->chartService());
  EXPECT_FALSE(read->catEntryCat());
  EXPECT_EQ(read->verificationStatus(), 0);
  EXPECT_TRUE(read->panels().empty());
}

// The number is checked at two points. Reading an archive drops it and logs the refusal;
// setChartNumber accepts it, and the check then comes when a path is built.
TEST_F(ChartTest, ArchivedHostileChartNumberBuildsNoPath) {
  auto chart = std::make_shared<ZQARCSChart>();
  chart->setChartNumber("../../..");
  auto bytes = kh::KeyedArchiver::archivedDataWithRootObjects({chart});
  ASSERT_TRUE(bytes);
  auto back =
      kh::KeyedUnarchiver::unarchiveArrayOfObjectsWithData(*bytes, ZQARCSChart::archiveClasses_());
  ASSERT_TRUE(back);
  auto read = std::dynamic_pointer_cast<ZQARCSChart>(back->front());
  EXPECT_EQ(read->chartNumber(), "");
  EXPECT_TRUE(capture_.contains("Refused chart number"));
  // A number set in code is still checked before it becomes a path.
  chart->setChartService(ZQHCRFChartService::arcsSkipper());
  chart->setPublisher(ZQHCRFPublisher::greatBritain());
  // Service, publisher and charts folder are all supplied, so the chart number is the one thing
  // left that can stop a path from being built.
  defaults_.setObject(kh::Value("/tmp/x.kcdb"), ZQDpathToARCSChartsFolder);
  EXPECT_FALSE(chart->pathOnVolume(nullptr, nullptr));
  EXPECT_FALSE(chart->pathForFileWithExtension(ZQDHDR, nullptr));
}

// The copy takes over the header values, status, verification result and service, but starts
// closed, unmarked and without a CD name. All of these are set on the original first so that a
// clearing can be seen.
TEST_F(ChartTest, CopyForOpeningSharesObjectsAndClearsTheRest) {
  ZQARCSChart kernel;
  kh::Bytes hdr = fx::writeHDR({});
  ASSERT_TRUE(ZQARCSChart::populateHeaderForChart(&kernel, &hdr));
  auto record = std::make_shared<ZQARCSCatalogueEntry>();
  kernel.setCatEntryCat(record);
  kernel.setStatus(2271);
  kernel.setVerificationStatus(500);
  kernel.setMarked(true);
  kernel.setIsOpen(true);
  kernel.setCdName("CD1");
  kernel.setChartService(ZQHCRFChartService::arcsNavigator());
  auto copy = ZQARCSChart::chartWithChartKernel(kernel);
  expectHeader(*copy, fx::expectedHDR({}));
  // Compares the entries themselves: the copy refers to the same record instead of duplicating it.
  EXPECT_EQ(copy->catEntryCat(), record);
  EXPECT_EQ(copy->status(), 2271);
  EXPECT_EQ(copy->verificationStatus(), 500);
  EXPECT_EQ(copy->chartService(), ZQHCRFChartService::arcsNavigator());
  EXPECT_FALSE(copy->isOpen());
  EXPECT_FALSE(copy->marked());
  EXPECT_EQ(copy->cdName(), "");
}

// Covers the lookup by position and the handling of panel numbers that don't exist. A lookup gives
// a panel index, -1 for the SDD outline or -2 for no panel.
TEST_F(ChartTest, PanelLookups) {
  auto chart = std::make_shared<ZQARCSChart>();
  auto big = std::make_shared<ZQARCSPanel>();
  big->setPanelBorderHR(
      std::make_shared<kh::BezierPath>(kh::BezierPath::withRect({{0, 0}, {100, 100}})));
  big->setPanelBorderLR(
      std::make_shared<kh::BezierPath>(kh::BezierPath::withRect({{0, 0}, {25, 25}})));
  // The inset lies wholly within the big panel, from 50 to 70 in both directions, so a point such
  // as (60, 60) is inside both.
  auto inset = std::make_shared<ZQARCSPanel>();
  inset->setPanelBorderHR(
      std::make_shared<kh::BezierPath>(kh::BezierPath::withRect({{50, 50}, {20, 20}})));
  inset->setPanelBorderLR(
      std::make_shared<kh::BezierPath>(kh::BezierPath::withRect({{12, 12}, {5, 5}})));
  chart->setPanels({big, inset});
  chart->setPanelBorderSDD(
      std::make_shared<kh::BezierPath>(kh::BezierPath::withRect({{0, 0}, {10, 10}})));

  EXPECT_EQ(chart->panelForXYHighRes({60, 60}), 1);  // overlapping: the higher index
  EXPECT_EQ(chart->panelForXYHighRes({30, 30}), 0);
  // The big panel contains this point too, so the result depends on the SDD outline being tested
  // ahead of the panels.
  EXPECT_EQ(chart->panelForXYHighRes({5, 5}), -1);  // the SDD outline wins
  EXPECT_EQ(chart->panelForXYHighRes({500, 5}), -2);
  EXPECT_EQ(chart->panelForXYLowRes({13, 13}), 1);
  EXPECT_EQ(chart->panelForXYLowRes({5, 5}), 0);  // no SDD test at low resolution
  EXPECT_EQ(chart->panelForXYLowRes({50, 5}), -2);

  EXPECT_EQ(chart->panelAtIndex(1), inset);
  EXPECT_FALSE(chart->panelAtIndex(2));
  // The message has two spaces in a row because this chart was never given a number.
  EXPECT_TRUE(capture_.contains("Attempted to access panel index 2 in chart  which has 2 panels."));
  EXPECT_EQ(chart->lonLatForXYLowRes({1, 1}, -1), kh::Point{});
  capture_.clear();
  // -3 is no result of the lookups and is logged as a mistake, whereas -2 is a normal answer and
  // gives the zero point silently. The capture is cleared in between so that the silence can be
  // checked.
  EXPECT_EQ(chart->lonLatForXYHighRes({1, 1}, -3), kh::Point{});
  EXPECT_TRUE(capture_.contains("Attempted to access HR panel -3"));
  capture_.clear();
  EXPECT_EQ(chart->lonLatForXYHighRes({1, 1}, -2), kh::Point{});
  EXPECT_TRUE(capture_.lines().empty());
  EXPECT_EQ(chart->lonLatForXYLowRes({1, 1}, 7), kh::Point{});
  EXPECT_TRUE(capture_.contains("Attempted to access LR panel 7"));
  ZQARCSChart empty;
  // A point in the SDD is converted by panel 0; with no panels there is nothing to convert it
  // with, and the zero point is returned.
  EXPECT_EQ(empty.lonLatForXYHighRes({1, 1}, -1), kh::Point{});
}

TEST_F(ChartTest, SDDPointsAreScaledUpAndConvertedByPanelZero) {
  std::vector<std::string> texts;
  // Builds 26 coefficients as text, 10.0 followed by 0.26 up to 0.50, and uses the same list for
  // all four sets.
  for (int i = 0; i < 26; ++i) texts.push_back(std::to_string(i == 0 ? 10.0 : 0.25 + i * 0.01));
  auto makePanel = [&](double yPixels) {
    auto panel = std::make_shared<ZQARCSPanel>();
    panel->setPositionConversionCoefficients({texts, texts, texts, texts});
    // The two panels differ only in height, 5760 against 2880 pixels, with the low resolution a
    // quarter of that to agree with the scale factor of 4.
    panel->setYPixelsHR(yPixels);
    panel->setYPixelsLR(yPixels / 4);
    panel->setHiLoScaleFactor(4);
    return panel;
  };
  auto main = makePanel(5760);
  auto plan = makePanel(2880);
  ZQARCSChart chart;
  chart.setPanels({main, plan});
  chart.setSddOrigin({100, 4984});
  chart.setSddScaleFactor(10);
  const kh::Point inInset{112.5f, 4990.0f};
  const kh::Point onMain{125.0f, 60.0f};  // (112.5 - 100) x 10, (4990 - 4984) x 10
  // The expected value comes from the panel's own conversion, so this test checks the scaling and
  // the choice of panel, not the conversion formula.
  const kh::Point expected =
      main->convertPoint(onMain, kh::kConvertPixelToLocal, kh::kResolutionHigh);
  // The zero point is also what a failed lookup returns; if the expected value were zero, the
  // comparison below would pass without proving anything.
  EXPECT_NE(expected, kh::Point{});
  EXPECT_EQ(chart.lonLatForXYHighRes(inInset, -1), expected);
  // With an ordinary panel index the point is used as it is, without the SDD scaling, and
  // converted by that panel.
  EXPECT_EQ(chart.lonLatForXYHighRes(onMain, 1),
            plan->convertPoint(onMain, kh::kConvertPixelToLocal, kh::kResolutionHigh));
  EXPECT_EQ(chart.lonLatForXYLowRes(onMain, 0),
            main->convertPoint(onMain, kh::kConvertPixelToLocal, kh::kResolutionLow));
}

TEST_F(ChartTest, FileLocationsOnACDIgnoreCaseAndOnDiskFollowTheService) {
  fx::TemporaryFolder cd;
  // The folders and files are in lower case, while the chart's file types are in upper case, as in
  // 2000.CHI below.
  fx::writeFileMakingFolders(cd.path() / "raschts" / "020" / "2000" / "2000.hdr", fx::writeHDR({}));
  fx::writeFileMakingFolders(cd.path() / "raschts" / "020" / "2000" / "2000.chr", {1, 2});
  ZQARCSChart chart;
  // The number is all that finding a chart on a CD needs; publisher and service are set only for
  // the disk part further down.
  chart.setChartNumber("2000");
  bool exists = false;
  auto folder = chart.pathOnVolume(&cd.path(), &exists);
  ASSERT_TRUE(folder);
  EXPECT_TRUE(exists);
  EXPECT_EQ(*folder, cd.path() / "raschts" / "020" / "2000");
  auto header = chart.headerOnVolume(&cd.path());
  ASSERT_TRUE(header);
  EXPECT_EQ(*header, fx::writeHDR({}));
  // Both flags start with the opposite of the expected result, so the call has to write them.
  bool newVersion = false, update = true;
  chart.cdAtPath(&cd.path(), &newVersion, &update);
  EXPECT_TRUE(newVersion);
  EXPECT_FALSE(update);
  chart.cdAtPath(nullptr, &newVersion, &update);
  EXPECT_FALSE(newVersion);

  ZQARCSChart missing;
  missing.setChartNumber("4000");
  // On a CD a chart that isn't there has no path at all, unlike on disk, where the path is still
  // given.
  EXPECT_FALSE(missing.pathOnVolume(&cd.path(), &exists));
  EXPECT_FALSE(exists);
  // The last pointer may be null when the caller doesn't want that answer.
  missing.cdAtPath(&cd.path(), &newVersion, nullptr);
  EXPECT_FALSE(newVersion);

  // On disk: <service folder>/<country>/<group>/<number>.
  fx::TemporaryFolder disk;
  // The chart finds this setting through the shared controller, which SetUp pointed at these
  // defaults.
  defaults_.setObject(kh::Value((disk.path() / "ARCSCharts.kcdb").string()),
                      ZQDpathToARCSChartsFolder);
  chart.setPublisher(ZQHCRFPublisher::greatBritain());
  chart.setChartService(ZQHCRFChartService::arcsSkipper());
  const auto expected = disk.path() / "ARCSCharts.kcdb" / "ARCSSkipper" / "GB" / "020" / "2000";
  // The path can be worked out before the folder exists, which an installation needs to know where
  // to write; the flag alone tells whether it is there.
  EXPECT_EQ(chart.pathOnVolume(nullptr, &exists), expected);
  EXPECT_FALSE(exists);
  EXPECT_EQ(chart.pathForFileWithExtension(ZQDCHI, nullptr), expected / "2000.CHI");
  // Writing one file creates the folders above it, and that alone turns the flag to true in the
  // next call.
  fx::writeFileMakingFolders(expected / "2000.HDR", {7});
  EXPECT_EQ(chart.pathOnVolume(nullptr, &exists), expected);
  EXPECT_TRUE(exists);
  // The bytes come back as stored: finding the header file does not involve checking that it is a
  // valid header.
  EXPECT_EQ(chart.headerOnVolume(nullptr), (kh::Bytes{7}));
}

}  // namespace
