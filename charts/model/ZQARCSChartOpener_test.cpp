// Tests of the chart opener: a generated chart opened at each resolution with
// its tile images and the row flip, the progress window's bar and session,
// Cancel, every reason for not opening, the terms asked once and after the
// status check, and the lookups by position through the opener.
#include "charts/model/ZQARCSChartOpener.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "charts/model/ValueChartCodeLookup.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQARCSPanelReader.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/Log.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/ChartBinaryFixtures.hpp"
#include "testing/ChartTextFixtures.hpp"

namespace {

namespace fx = kh::fixtures;

// The chart database controller, scripted: one entry whose files lie in a
// temporary folder.
class StubHost : public ZQChartOpenerHost {
 public:
  StubHost() : codes_(kh::Value::null()) {}

  // The opener takes this overload when it is given a chart service and the publisher one
  // otherwise. The tests pass null for both and so go through the other.
  std::shared_ptr<ZQARCSChart> chartForChartNumber(std::string_view number,
                                                   const ZQHCRFChartService*) override {
    return entry && entry->chartNumber() == number ? entry : nullptr;
  }
  std::shared_ptr<ZQARCSChart> chartForChartNumber(std::string_view number,
                                                   const ZQHCRFPublisher*) override {
    return entry && entry->chartNumber() == number ? entry : nullptr;
  }
  std::int32_t statusWithVerification(ZQARCSChart&, bool verify) override {
    // Kept so a test can check that the opener asked for verification.
    verified = verify;
    return status;
  }
  std::shared_ptr<ZQARCSRawChartData> readDataForChart(const ZQARCSChart& chart) override {
    // Runs the real reader with this stub as its host, so alerts about missing files land in the
    // same list as the opener's own.
    return kh::readDataForChart(*this, folder, chart.chartNumber(), chart.nInsetPlans());
  }
  const ZQChartCodeLookup& chartCodeLookup() override { return codes_; }
  const Charts& installedCharts() override { return charts; }
  std::vector<std::shared_ptr<ZQHCRFPublisher>> publishers() override { return {}; }
  kh::UserDefaults& defaults() override { return userDefaults; }
  bool hasChartCodes() const override { return codesBuilt; }
  // The code tables cannot be built on demand, so a test that clears codesBuilt ends in reason
  // 212.
  bool createChartCodeDictionary() override { return false; }
  void displayReason(int reason, std::string_view chartNumber) override {
    reasons.push_back(reason);
    // When a case has removed the entry there is no number to compare with, so the argument is
    // compared with itself and passes.
    EXPECT_EQ(chartNumber, entry ? entry->chartNumber() : chartNumber);
  }

  std::shared_ptr<ZQARCSChart> entry;
  // A status high enough to open; the refusal cases overwrite it with lower ones.
  std::int32_t status = 2274;
  bool verified = false;
  bool codesBuilt = true;
  std::filesystem::path folder;
  Charts charts;
  kh::UserDefaults userDefaults;
  std::vector<int> reasons;

 private:
  kh::ValueChartCodeLookup codes_;
};

// The progress window, scripted: records what the opener does to it and
// presses Cancel during the chosen run of the session.
class ScriptedWindow : public ZQChartOpenerWindow {
 public:
  // Lives in the fixture, not in the window, because the opener owns the window. Tests can read it
  // after an opening and clear it by assigning an empty Log.
  struct Log {
    std::vector<std::string> events;
    std::vector<double> bar;
    // The run counter is raised before it is compared, so 0 matches no run and means that Cancel
    // is not pressed.
    int cancelAtRun = 0;  // 1 = the first run
    int runs = 0;
    // Must be back at 0 after each opening, whichever way it ended.
    int open = 0;  // sessions begun and not ended
  };
  explicit ScriptedWindow(Log& log) : log_(log) {}
  void beginModalSession() override {
    // A stop from an earlier opening must not cancel the next one, since the same window serves
    // both.
    stopped_ = false;
    ++log_.open;
    log_.events.push_back("begin");
  }
  bool runModalSessionOnce() override {
    ++log_.runs;
    log_.events.push_back("run");
    // Goes the whole way round: the action set by the opener calls cancelOpening, which calls
    // stopModal here. This run then returns false, and so do later ones until the next begin.
    if (log_.runs == log_.cancelAtRun && cancel_) cancel_();  // the click, handled now
    return !stopped_;
  }
  void stopModal() override {
    stopped_ = true;
    log_.events.push_back("stop");
  }
  void endModalSession() override {
    --log_.open;
    log_.events.push_back("end");
  }
  void setProgress(double value) override { log_.bar.push_back(value); }
  void setChartNumber(std::string_view number) override {
    log_.events.push_back("number " + std::string(number));
  }
  // Not recorded, so the expected event lists hold just the session calls and the chart number.
  void display() override {}
  void setCancelAction(std::function<void()> action) override { cancel_ = std::move(action); }

 private:
  Log& log_;
  bool stopped_ = false;
  std::function<void()> cancel_;
};

class ScriptedAgreement : public ZQChartAgreement {
 public:
  // Both are references into the fixture, so a test can change the answer or reset the count after
  // the controller has been made and kept.
  ScriptedAgreement(int& asked, bool& accept) : asked_(asked), accept_(accept) {}
  bool acceptAgreementForPublisher(const std::shared_ptr<ZQHCRFPublisher>&) override {
    ++asked_;
    return accept_;
  }

 private:
  int& asked_;
  bool& accept_;
};

// The tile counts the opener works with come from this entry, not from the files, so a test can
// falsify them and leave the files intact.
std::shared_ptr<ZQARCSChart> entryFor(const fx::ChartBinaryFixture& f) {
  auto entry = std::make_shared<ZQARCSChart>();
  entry->setChartNumber(f.chartNumber);
  entry->setNInsetPlans(f.nInsetPlans);
  entry->setXTilesHR(f.xTilesHR);
  entry->setYTilesHR(f.yTilesHR);
  entry->setXTilesLR(f.xTilesLR);
  entry->setYTilesLR(f.yTilesLR);
  entry->setHiLoScaleFactor(f.hiLoScaleFactor);
  entry->setStatus(2274);
  return entry;
}

class ChartOpenerTest : public ::testing::Test {
 public:
  ChartOpenerTest() { capture_.setEcho(false); }

  void install(const fx::ChartBinaryFixture& f) {
    fixture_ = f;
    // The folder is emptied first, so a file damaged or added by the previous case cannot leak
    // into this one.
    std::filesystem::remove_all(folder_.path() / "chart");
    std::filesystem::create_directories(folder_.path() / "chart");
    f.writeTo(folder_.path() / "chart");
    host_.folder = folder_.path() / "chart";
    host_.entry = entryFor(f);
  }
  // Each opener gets its own window, but they all write to the one log, window_. The maker counts
  // its calls to show how often a controller is made.
  std::unique_ptr<ZQARCSChartOpener> makeOpener() {
    auto opener = std::make_unique<ZQARCSChartOpener>(
        host_, std::make_unique<ScriptedWindow>(window_), [this] {
          ++agreementsMade_;
          return std::make_unique<ScriptedAgreement>(asked_, accept_);
        });
    return opener;
  }
  std::shared_ptr<ZQARCSChart> open(int resolution, int hrTable = fx::ChartBinaryFixture::kHRTable,
                                    int lrTable = fx::ChartBinaryFixture::kLRTable) {
    // One opener serves all openings of a test, which is what lets the tests check state carried
    // from one opening to the next.
    if (!opener_) opener_ = makeOpener();
    return opener_->openHCRFChartNumber(fixture_.chartNumber, nullptr, nullptr, resolution, 1,
                                        hrTable, lrTable);
  }
  // Every tile's every pixel against the fixture, rows turned to count from
  // the bottom.
  void expectTiles(const std::vector<std::shared_ptr<ZQARCSTile>>& tiles,
                   const std::vector<fx::TileIndexes>& expected, int xTiles, int yTiles,
                   int palette) {
    ASSERT_EQ(tiles.size(), expected.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      SCOPED_TRACE(i);
      // Asserted rather than expected, because the pixels are read through this pointer just
      // below.
      ASSERT_TRUE(tiles[i]->image());
      EXPECT_EQ(tiles[i]->xCoord(), int(i) % xTiles);
      // The index runs from the top row down, while yCoord counts from the bottom. With 2 columns
      // and 3 rows, tile 0 gets (0, 2) and tile 5 gets (1, 0).
      EXPECT_EQ(tiles[i]->yCoord(), yTiles - 1 - int(i) / xTiles);
      const std::uint32_t* pixels = tiles[i]->image()->pixels();
      // Mismatches are counted and checked once, so a wrong tile gives one failure instead of one
      // for each pixel.
      std::size_t wrong = 0;
      for (std::size_t p = 0; p < kh::kTilePixelCount; ++p)
        wrong += pixels[p] != fixture_.expectedPixel(expected[i][p], palette);
      EXPECT_EQ(wrong, 0u);
    }
  }

  kh::LogCapture capture_;
  fx::TemporaryFolder folder_;
  fx::ChartBinaryFixture fixture_;
  StubHost host_;
  ScriptedWindow::Log window_;
  int asked_ = 0;
  int agreementsMade_ = 0;
  bool accept_ = true;
  // Declared last and so destroyed first: its destructor still calls the window, and it holds
  // references to the host and the log above.
  std::unique_ptr<ZQARCSChartOpener> opener_;
};

TEST_F(ChartOpenerTest, OpensAtEachResolution) {
  install(fx::smallTwoPanelChart());
  struct Case {
    int resolution;
    bool hr, lr;
  };
  for (const Case c : {Case{1, false, true}, Case{2, true, false}, Case{3, true, true}}) {
    SCOPED_TRACE(c.resolution);
    // Assigned in place, because the window inside the kept opener holds a reference to this
    // object.
    window_ = {};
    auto chart = open(c.resolution);
    ASSERT_TRUE(chart);
    EXPECT_NE(chart, host_.entry);  // a fresh copy, the entry untouched
    EXPECT_TRUE(host_.entry->tilesHR().empty());
    EXPECT_TRUE(host_.verified);
    ASSERT_EQ(chart->panels().size(), 2u);
    EXPECT_EQ(bool(chart->panels()[0]->panelBorderHR()), c.hr);
    EXPECT_EQ(bool(chart->panels()[0]->panelBorderLR()), c.lr);
    EXPECT_EQ(opener_->modal(), c.hr);
    if (c.hr)
      expectTiles(chart->tilesHR(), fixture_.hrTiles, fixture_.xTilesHR, fixture_.yTilesHR, 1);
    else
      EXPECT_TRUE(chart->tilesHR().empty());
    if (c.lr)
      expectTiles(chart->tilesLR(), fixture_.lrTiles, fixture_.xTilesLR, fixture_.yTilesLR, 1);
    else
      EXPECT_TRUE(chart->tilesLR().empty());
    // The progress window runs exactly when HR tiles are built.
    EXPECT_EQ(window_.events.empty(), !c.hr);
    EXPECT_EQ(window_.open, 0);
  }
  EXPECT_TRUE(host_.reasons.empty());
  EXPECT_EQ(agreementsMade_, 1);  // made once, kept between openings
  EXPECT_EQ(asked_, 3);
}

TEST_F(ChartOpenerTest, OtherPalettesDecodeThroughTheirColours) {
  install(fx::smallTwoPanelChart());
  if (!opener_) opener_ = makeOpener();
  // Called directly because open() fixes the palette subtype at 1; here it is 3, and the pixels
  // are compared with that palette's colours.
  auto chart = opener_->openHCRFChartNumber("2000", nullptr, nullptr, 2, 3, 4, 3);
  ASSERT_TRUE(chart);
  expectTiles(chart->tilesHR(), fixture_.hrTiles, fixture_.xTilesHR, fixture_.yTilesHR, 3);
}

TEST_F(ChartOpenerTest, ProgressWindowSequence) {
  install(fx::smallTwoPanelChart());
  ASSERT_TRUE(open(3));
  // The three runs are the one after the window is shown, the one after the HR tiles and the one
  // at the end. The LR decode adds none.
  EXPECT_EQ(window_.events,
            (std::vector<std::string>{"begin", "number 2000", "run", "run", "run", "end"}));
  // The chart has so few tiles that g is 1, so the single step goes straight from 12 to 90. 100
  // marks the end of decoding, and 0 clears the bar for the next opening.
  EXPECT_EQ(window_.bar, (std::vector<double>{12, 90, 100, 0}));
}

TEST(ChartOpenerProgress, StepsNeverPassTheDecodeShare) {
  struct Case {
    std::size_t tiles, steps;
    double bar;
  };
  const Case cases[] = {
      {150, 1, 90},
      {200, 1, 90},
      {1000, 1, 27.6},
      {1000, 3, 58.8},
      {1000, 5, 90},
      {4800, 24, 90},
      {4800, 1, 15.25},
      // 201 to 399 tiles take two steps of 78: the bar used to reach 168.
      {201, 2, 90},
      {425, 3, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tiles) + " tiles, step " + std::to_string(c.steps));
    // Compared with a tolerance because values such as 27.6 have no exact binary form.
    EXPECT_NEAR(kh::chartOpenerProgressAfterSteps(c.tiles, c.steps), c.bar, 1e-9);
  }
}

TEST_F(ChartOpenerTest, ProgressOfALargerChartStaysWithinTheBar) {
  install(fx::largeChart(25, 17, 3));  // 425 HR tiles: g = 2, three steps
  // The bar must move through the same values whether the main thread decodes alone or shares the
  // work.
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    window_ = {};
    if (!opener_) opener_ = makeOpener();
    opener_->setDecodeThreadCount_(threads);
    auto chart = open(2);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->tilesHR().size(), 425u);
    // Each step is worth 78 / 2 = 39: 12, then 51, then 90, and the third step would reach 129 but
    // is held at 90.
    EXPECT_EQ(window_.bar, (std::vector<double>{12, 51, 90, 90, 100, 0}));
  }
}

TEST_F(ChartOpenerTest, CancelGivesNoChartAndNoAlert) {
  install(fx::smallTwoPanelChart());
  // Run 1 is the one whose result the opener ignores, so the second run has to report the stop. At
  // run 3 the chart is already complete and must still be withheld.
  for (int run : {1, 2, 3}) {
    SCOPED_TRACE(run);
    window_ = {};
    window_.cancelAtRun = run;
    EXPECT_FALSE(open(3));
    EXPECT_TRUE(host_.reasons.empty());
    EXPECT_EQ(window_.open, 0);
    EXPECT_EQ(window_.events.back(), "end");
  }
  // The next opening runs afresh.
  window_ = {};
  // Clearing the log also clears cancelAtRun, and begin resets the window's stopped state, so the
  // same opener can open the chart again.
  EXPECT_TRUE(open(3));
}

TEST_F(ChartOpenerTest, ReasonsForNotOpening) {
  // The damage is applied after a sound chart has been installed, so each case differs from a
  // working opening in one respect. The table subtypes default to those the fixture contains.
  struct Case {
    const char* name;
    std::function<void(ChartOpenerTest&)> damage;
    int resolution;
    int reason;
    int hrTable = fx::ChartBinaryFixture::kHRTable;
    int lrTable = fx::ChartBinaryFixture::kLRTable;
  };
  auto removeFile = [](const char* extension) {
    return [extension](ChartOpenerTest& t) {
      // The path is worked out when the case runs, from the fixture installed by then, not when
      // the table of cases is built.
      std::filesystem::remove(t.host_.folder / (t.fixture_.chartNumber + "." + extension));
    };
  };
  auto writeFile = [](const char* extension, kh::Bytes bytes) {
    // The bytes are captured by value, since the returned function outlives the call that made it.
    return [extension, bytes](ChartOpenerTest& t) {
      std::ofstream(t.host_.folder / (t.fixture_.chartNumber + "." + extension),
                    std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
  };
  auto broken = [](fx::Broken damage) {
    // Installs again from the damaged variant, which also replaces the entry, so its header
    // matches the damaged fixture.
    return [damage](ChartOpenerTest& t) { t.install(fx::brokenVariant(t.fixture_, damage)); };
  };
  const Case cases[] = {
      {"not in the database", [](ChartOpenerTest& t) { t.host_.entry = nullptr; }, 3, 202},
      {"not installed", [](ChartOpenerTest& t) { t.host_.status = 2100; }, 3, 2100},
      {"status 2240", [](ChartOpenerTest& t) { t.host_.status = 2240; }, 3, 2240},
      {"failed verification", [](ChartOpenerTest& t) { t.host_.status = 512; }, 3, 512},
      {"no code tables", [](ChartOpenerTest& t) { t.host_.codesBuilt = false; }, 3, 212},
      {"panel file missing", removeFile("p01"), 3, 204},
      {"note file missing", removeFile("n00"), 3, 205},
      {"raster missing", removeFile("CHR"), 3, 206},
      {"palette file missing", removeFile("PAL"), 3, 206},
      {"panel file cut short", broken(fx::Broken::panelFileCutShort), 3, 207},
      {"palette file damaged", broken(fx::Broken::palNotPAL), 3, 201},
      {"packing table damaged", broken(fx::Broken::tableBadPackingType), 3, 201},
      {"HR index malformed", broken(fx::Broken::indexMalformedLength), 2, 208},
      {"LR index malformed", writeFile("LOI", {1, 2, 3}), 1, 209},
      {"LR index malformed with HR", writeFile("LOI", {1, 2, 3}), 3, 209},
      {"no HR table of the subtype", nullptr, 2, 210, 1},
      {"HR raster cut short", broken(fx::Broken::rasterCutShort), 3, 210},
      {"HR index tile missing", broken(fx::Broken::indexTileMissing), 2, 210},
      {"no LR table of the subtype", nullptr, 3, 211, 4, 1},
      // Headers asking for more tiles than can be held, alone or together.
      {"absurd HR header",
       [](ChartOpenerTest& t) {
         // Just the entry is changed: 40000 x 40000 is 1.6 billion tiles, which has to be refused
         // from the header before an image is allocated.
         t.host_.entry->setXTilesHR(40000);
         t.host_.entry->setYTilesHR(40000);
       },
       3, 210},
      {"absurd LR header", [](ChartOpenerTest& t) { t.host_.entry->setXTilesLR(-1); }, 1, 211},
      {"both rasters together too many",
       [](ChartOpenerTest& t) {
         // 160 x 120 is 19200 tiles for each raster. HR passes alone but the 38400 together do
         // not, so the LR reason is expected.
         t.host_.entry->setXTilesHR(160);
         t.host_.entry->setYTilesHR(120);
         t.host_.entry->setXTilesLR(160);
         t.host_.entry->setYTilesLR(120);
       },
       3, 211},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install(fx::smallTwoPanelChart());
    // The opener is kept from case to case, so everything a case can change on the host is put
    // back here.
    host_.status = 2274;
    host_.codesBuilt = true;
    host_.reasons.clear();
    window_ = {};
    asked_ = 0;
    if (c.damage) c.damage(*this);
    EXPECT_FALSE(open(c.resolution, c.hrTable, c.lrTable));
    // The whole list is compared: exactly one alert, with the right reason and no second one from
    // a later step.
    EXPECT_EQ(host_.reasons, std::vector<int>{c.reason});
    EXPECT_EQ(window_.open, 0);  // a session begun is always ended
    // Refused by status before the terms are asked.
    if (c.reason == 202 || c.reason >= 500) {
      EXPECT_EQ(asked_, 0);
    } else {
      EXPECT_EQ(asked_, 1);
    }
  }
}

TEST_F(ChartOpenerTest, DeclinedTermsOpenNothingSilently) {
  install(fx::smallTwoPanelChart());
  accept_ = false;
  EXPECT_FALSE(open(3));
  EXPECT_TRUE(host_.reasons.empty());
  // The terms come before the tile stage, so a refusal leaves the progress window unused.
  EXPECT_TRUE(window_.events.empty());
  EXPECT_EQ(asked_, 1);
}

TEST_F(ChartOpenerTest, LookupsByPositionStoreTheWarning) {
  auto record = std::make_shared<ZQARCSCatalogueEntry>();
  record->setChartNumber("2000");
  record->setSscale(50000);
  // A box from -7200 to 0 across and 180000 to 190000 up; the position looked up below, (-4320,
  // 185400), lies inside it.
  record->setVertices({{-7200, 180000}, {-7200, 190000}, {0, 190000}, {0, 180000}});
  auto chart = std::make_shared<ZQARCSChart>();
  chart->setCatEntryCurrent(record);
  // Coverage looks at openable charts, so the entry needs a sufficient status as well as a
  // catalogue record.
  chart->setStatus(2274);
  host_.charts = {chart};
  auto opener = makeOpener();
  auto found = opener->panelsCoveringLonLat({-4320, 185400});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].chart, record);
  EXPECT_TRUE(host_.userDefaults.boolForKey(ZQDshowRelatedChartsWarning));
  // The second position lies outside the box. The lookup returns the records covering the largest
  // number of positions, here one of two, so the chart is still found.
  EXPECT_EQ(opener->panelsCoveringLonLatsInArray({{-4320, 185400}, {3600, 0}}).size(), 1u);
  // Square information reaches the publishers (none here).
  EXPECT_TRUE(opener->oneDegreeSquareInfoAtLonLat({-4320, 185400}).squareChartList.empty());
  EXPECT_EQ(opener->tenDegreeSquareInfoAtLonLat({-4320, 185400}).squareVertices.size(), 3u);
}

}  // namespace
