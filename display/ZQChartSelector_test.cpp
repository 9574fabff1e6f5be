// The chart selector over the sample chart database, opened through the
// program's own chart opener, with recording neighbours: the road's calls in
// order for a first opening, recentring with the boat on and off the chart, a
// centre on no panel, a palette change and a failed opening; the launch
// decisions; opening by typed number and recent title; the recent lists;
// the update notices; validation; the best chart for positions; the Qt
// progress window shown while a chart opens at launch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "charts/model/ZQARCSChartOpener.hpp"
#include "charts/model/ZQARCSControllerOpenerHost.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "charts/model/ZQWaitPanelC.hpp"
#include "charts/qt/ZQARCSChartOpenerWindow.hpp"
#include "display/ZQChartSelector.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQSmallChartView.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Log.hpp"
#include "platform/VirtualClock.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/DefaultsKeys.hpp"
#include "testing/ChartDatabaseTestSupport.hpp"
#include "testing/ChartViewFakes.hpp"

namespace {

namespace fk = kh::fakes;
namespace fx = kh::fixtures;
using Log = fk::Log;
using Sender = ZQChartSelector::Sender;
using Key = ZQChartSelectorWindows::KeyWindow;

// The sample database's charts (fixtures/ChartDatabaseFixtures.cpp).
constexpr const char* kBig = "2045";    // 3840 x 2304, main chart and plan
constexpr const char* kSmall = "2050";  // 1536 x 1280
constexpr const char* kAustralian = "AUS200";
// The titles must equal what numberAndTitle() gives, because the recent lists are compared with
// them word for word. They also serve as requests: from "GB Chart 2050: ..." the selector takes
// the country GB and the number 2050 before the colon.
const std::string kBigTitle = "GB Chart 2045: Keel Sound and Approaches";
const std::string kSmallTitle = "GB Chart 2050: Western Approaches to Haven Bay";
const std::string kAustralianTitle = "AU Chart AUS200: Port Merrow to Cape Lorn";

// Logs just the start and the end of the modal session, so a successful opening leaves exactly
// "progress begin", "progress end" between the road's own entries. The cancel action is dropped,
// so nothing can cancel an opening through this window.
class RecordingOpenerWindow : public ZQChartOpenerWindow {
 public:
  explicit RecordingOpenerWindow(Log& log) : log_(log) {}
  void beginModalSession() override { log_.push_back("progress begin"); }
  bool runModalSessionOnce() override { return true; }
  void stopModal() override {}
  void endModalSession() override { log_.push_back("progress end"); }
  void setProgress(double) override {}
  void setChartNumber(std::string_view) override {}
  void display() override {}
  void setCancelAction(std::function<void()>) override {}

 private:
  Log& log_;
};

// Logs the title and the end of the session, so one read of the database shows as two entries. The
// other calls are left silent to keep the expected logs short.
class RecordingWaitPanel : public kh::WaitPanelWindow {
 public:
  explicit RecordingWaitPanel(Log& log) : log_(log) {}
  void setTitle(const std::string& title) override { log_.push_back("wait panel " + title); }
  void beginModalSession() override {}
  void startAnimation() override {}
  void stopAnimation() override {}
  void endModalSession() override { log_.push_back("wait panel end"); }
  void processEvents() override {}

 private:
  Log& log_;
};

// Writes the selector's window requests into the log shared with the layer and main window fakes,
// which is what lets a test check the order across all of them. The key window is a plain field
// that a test sets before it asks for validation.
class RecordingWindows : public ZQChartSelectorWindows {
 public:
  explicit RecordingWindows(Log& log) : log_(log) {}
  Key keyWindow() const override { return key; }
  void hideNavigationPanel() override { log_.push_back("hideNavigationPanel"); }
  void showChartOpeningPanel() override { log_.push_back("showChartOpeningPanel"); }
  void orderOutChartOpeningPanel() override { log_.push_back("orderOutChartOpeningPanel"); }
  void orderOutChartBrowser() override { log_.push_back("orderOutChartBrowser"); }
  void orderFrontSmallChartWindow() override { log_.push_back("orderFrontSmallChartWindow"); }
  void makeChartWindowKeyAndOrderFront() override { log_.push_back("makeChartWindowKey"); }
  void recentChartsChanged(const std::vector<std::string>& menu,
                           const std::vector<std::string>& popUp) override {
    // Logs the sizes of the two lists, not their titles. The pull-down has its own title as an
    // extra item, so no recent charts give "0/1" and one recent chart gives "1/2".
    log_.push_back("recentCharts " + std::to_string(menu.size()) + "/" +
                   std::to_string(popUp.size()));
  }
  void paletteTickChanged(int tag) override { log_.push_back("tick " + std::to_string(tag)); }
  Key key = Key::chartWindow;

 private:
  Log& log_;
};

class ChartSelectorTest : public kh::testing_support::ChartDatabaseTest {
 protected:
  // The order matters: the selector and the overview take plain pointers to the chart view, so the
  // view is made first, then the overview, then the selector. The log is emptied last, so a test
  // starts without the entries of the start-up.
  void SetUp() override {
    ChartDatabaseTest::SetUp();
    kh::qtTestApplication();
    write(fx::sampleChartDatabase());
    ZQHCRFPublisher::australia()->setAgreementStatus(2);  // its terms accepted before
    // The factory serves a wait panel controller made later in the test. One that already exists
    // keeps the window it has, so it is given a new one below that writes to this fixture's log.
    ZQWaitPanelC::setWindowFactory_([this] { return std::make_unique<RecordingWaitPanel>(log); });
    if (auto* panel = ZQWaitPanelC::sharedWaitPanelController())
      panel->setWindow_(std::make_unique<RecordingWaitPanel>(log));
    installed = std::make_unique<kh::ScriptedAlertPresenter::Installed>(alerts);
    // The notification goes into the same log as the neighbours' calls, so its place on the road
    // is checked with theirs: after the recent charts and before the overview comes to the front.
    center.addObserver(this, kZQNNewMainChart, nullptr,
                       [this](const kh::Notification&) { log.push_back("NewMainChart"); });
    chartView = std::make_unique<ZQChartView>(nullptr, defaults, center);
    // Without scroll bars and frame the visible part is the full 640 x 480 set below, and the
    // tests count on it: scrolling to (3200, 1800) puts the centre at (3200 + 320, 1800 + 240) =
    // (3520, 2040).
    chartView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chartView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chartView->setFrameShape(QFrame::NoFrame);
    chartView->resize(640, 480);
    chartView->show();
    chartView->setLayerView(&layer);
    chartView->setPlanningLayerController(&planning);
    chartView->setLiveLayerController(&live);
    overview = std::make_unique<ZQSmallChartView>(nullptr, defaults, center);
    overview->setChartView(chartView.get());
    selector = makeSelector();
    selector->awakeFromNib();
    log.clear();
  }
  // Takes things down in the reverse order of their making. The selector goes first because it
  // holds plain pointers to both views, then the overview, which points to the chart view, and the
  // chart view lets go of the layers before it goes itself.
  void TearDown() override {
    selector.reset();
    overview.reset();
    chartView->setLayerView(nullptr);
    chartView->setPlanningLayerController(nullptr);
    chartView->setLiveLayerController(nullptr);
    chartView.reset();
    center.removeObserver(this);
    // The shared chart and the publisher's agreement status are global and outlive the fixture, so
    // both are put back for the next test.
    ZQChart::replaceSharedChartWithChart(nullptr);
    ZQHCRFPublisher::australia()->setAgreementStatus(0);
    installed.reset();
    ChartDatabaseTest::TearDown();
  }

  // Builds a selector on the fixture's neighbours without starting it; the caller runs
  // awakeFromNib() when it wants the lists and observers. The connections own nothing, so both
  // views must exist by now. The chart controller and the chart manager's window are left to their
  // defaults.
  std::unique_ptr<ZQChartSelector> makeSelector() {
    ZQChartSelector::Connections c;
    c.defaults = &defaults;
    c.center = &center;
    c.alerts = alerts.get();
    c.interfaceController = &mainWindow;
    c.planningLayerController = &planning;
    c.liveLayerController = &live;
    c.layerView = &layer;
    c.chartView = chartView.get();
    c.smallChartView = overview.get();
    c.windows = &windows;
    // The program's own opener is used, with just its window replaced, so charts are really read
    // and decoded from the sample database.
    c.makeChartOpener = [this] {
      return kh::makeSharedChartOpener(std::make_unique<RecordingOpenerWindow>(log));
    };
    return std::make_unique<ZQChartSelector>(c);
  }

  /// The end of launch with no last chart: the database read, nothing opened.
  void readDatabase() {
    // With no lastChart the launch reads the database and opens nothing, which lets a test make
    // the first opening itself with openMainChart. Clearing the log removes the wait panel's
    // entries.
    defaults.removeObjectForKey(kh::keys::lastChart);
    selector->openChartAtLaunch();
    log.clear();
  }
  /// Opens a chart at launch as the program does and clears the log.
  void launchWith(const char* number) {
    // The country is fixed as GB, which fits the two numbers passed here, 2045 and 2050. The
    // Australian chart would need its own country.
    defaults.setObject(
        kh::Value(kh::Dictionary{{"chartNumber", kh::Value(number)}, {"country", kh::Value("GB")}}),
        kh::keys::lastChart);
    defaults.setBool(true, kh::keys::lastChartShouldOpenAtLaunch);
    selector->openChartAtLaunch();
    // Runs the arrangement of the related charts that the opening put off to the next turn. Left
    // pending, it would run in the middle of the test and set the last used position there.
    clock.runPending();
    log.clear();
  }
  // The centre in the chart view's coordinates. With the 640 x 480 view at origin (1600, 912) it
  // is (1920, 1152), the middle of the 3840 x 2304 chart.
  kh::Point visibleCentre() const {
    const kh::Rect v = chartView->visibleRect();
    return {v.origin.x + v.size.width / 2, v.origin.y + v.size.height / 2};
  }
  /// A track whose last point is the lon/lat (WGS84 seconds of arc).
  static std::shared_ptr<ZQTrack> trackEndingAt(kh::Point lonLat) {
    // One segment with one point is the shortest track that has a last point, and that point is
    // where recentring looks for the boat. Longitude is taken from x and latitude from y.
    auto track = std::make_shared<ZQTrack>();
    auto segment = std::make_shared<ZQPath>(kZQGraphicTrackSegment, kZQPanelForLocalWGS84, true);
    auto point = std::make_shared<ZQPosition>(kZQGraphicTrackPoint, kZQPanelForLocalWGS84, true);
    point->setLon(lonLat.x);
    point->setLat(lonLat.y);
    segment->setPositions({point});
    track->setSegments({segment});
    return track;
  }
  // Reads the dictionary form of the setting, which is what a successful opening leaves there.
  std::string lastChartNumber() const {
    return defaults.objectForKey(kh::keys::lastChart)["chartNumber"].stringValue();
  }

  kh::VirtualClock clock;
  std::unique_ptr<kh::ScriptedAlertPresenter::Installed> installed;
  kh::NotificationCenter center;
  // Declared before the recorders below because they keep a reference to it from their
  // construction, and members are constructed in the order of their declaration.
  Log log;
  fk::RecordingLayerView layer{log};
  fk::RecordingPlanningLayer planning{log};
  fk::RecordingLiveLayer live{log};
  fk::FakeMainWindow mainWindow{&log};
  RecordingWindows windows{log};
  std::unique_ptr<ZQChartView> chartView;
  std::unique_ptr<ZQSmallChartView> overview;
  std::unique_ptr<ZQChartSelector> selector;
};

// The road's steps after the opener's, with recentring and the boat off the chart.
const Log kRecentredOffTheChart = {"removeDiamonds",
                                   "recentCharts 0/1",
                                   "NewMainChart",
                                   "orderFrontSmallChartWindow",
                                   "redrawSmallChartWindow",
                                   "readDatumShifts",
                                   "readRoutesRegionsAndWaypoints",
                                   "currentTrackFromFile",
                                   "orderOutTideWindow",
                                   "resetLegs",
                                   "redrawAISSender vessel",
                                   "refreshAISGraphics",
                                   "displayAISHistory",
                                   "refreshArchivedTracksGraphics",
                                   "setMagnification 1.00",
                                   "turnOffMode 1024",
                                   "layerNeedsDisplay",
                                   "purgePermaLabels",
                                   "makeChartWindowKey",
                                   "turnOffMode 512"};
// These steps come before the opener is asked, so a failed opening has them in its log as well.
// Mode 512 is turned on first, so the saves already run under it.
const Log kRoadBeforeTheOpener = {"turnOnMode 512",
                                  "orderOutChartBrowser",
                                  "saveRoutes",
                                  "saveWaypoints",
                                  "saveCurrentTrack",
                                  "saveAllTidalData",
                                  "dismissFoundPositionLabel"};

// Joins the stages of the road into one expected log, so a test can replace or leave out a stage
// and still compare the whole sequence in order.
Log concatenated(std::initializer_list<Log> parts) {
  Log out;
  for (const Log& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The launch is started by the notification, not by a direct call, so the observer set in
// awakeFromNib() is tested too. The log is compared straight after the post: the whole road has
// run by the time the post returns.
TEST_F(ChartSelectorTest, AFirstOpeningAtLaunchRunsTheWholeRoad) {
  defaults.setObject(
      kh::Value(kh::Dictionary{{"chartNumber", kh::Value(kBig)}, {"country", kh::Value("GB")}}),
      kh::keys::lastChart);
  defaults.setBool(true, kh::keys::lastChartShouldOpenAtLaunch);
  center.postNotificationName(kZQNAppFullyLaunched);
  EXPECT_EQ(log, concatenated({{"wait panel Building chart database", "wait panel end"},
                               kRoadBeforeTheOpener,
                               {"progress begin", "progress end"},
                               kRecentredOffTheChart}));
  ASSERT_TRUE(selector->chart());
  EXPECT_EQ(selector->chart(), ZQChart::sharedChart());
  EXPECT_EQ(selector->chart()->chartNumber(), kBig);
  EXPECT_TRUE(selector->chart()->isOpen());
  EXPECT_EQ(selector->chart()->numberAndTitle(), kBigTitle);
  // 30 x 18 tiles cover 3840 x 2304, so a tile is 128 on a side: 30 * 128 = 3840 and 18 * 128 =
  // 2304.
  EXPECT_EQ(chartView->arcsTiles().size(), 30u * 18u);
  EXPECT_EQ(overview->arcsTiles().size(), 2u * 2u);
  EXPECT_EQ(selector->recentChartsMenuTitles(), std::vector<std::string>{})
      << "a first opening adds nothing to the recent charts";
  EXPECT_EQ(visibleCentre(), (kh::Point{1920, 1152})) << "the middle of the chart";
  EXPECT_FALSE(mainWindow.isInMode(kZQModeChartSwitch));
  EXPECT_EQ(lastChartNumber(), kBig);
  EXPECT_EQ(defaults.objectForKey(kh::keys::lastChart)["country"].stringValue(), "GB");

  // The related charts are arranged on the next turn, for the centre's lon/lat.
  EXPECT_FALSE(selector->lastUsedPositionForRelatedCharts());
  // The arrangement waits for the clock, which is why the position is still null just above and
  // set after this call.
  clock.runPending();
  const auto position = selector->lastUsedPositionForRelatedCharts();
  ASSERT_TRUE(position);
  // The chart's corner is at longitude -9000 and latitude 182400, with one second of arc to a
  // pixel. The centre (1920, 1152) is therefore at -7080 and 181248; latitude falls as y grows.
  EXPECT_NEAR(position->lon(), -9000 + 1920, 0.5);
  EXPECT_NEAR(position->lat(), 182400 - 1152, 0.5);
  EXPECT_EQ(position->panelForLocal(), kZQPanelForLocalWGS84);
  EXPECT_FALSE(position->visible());
}

TEST_F(ChartSelectorTest, RecentringGoesToTheBoatWhenItIsOnTheChart) {
  // Its last recorded point, 1000" east and 500" south of the chart's corner.
  readDatabase();
  // The road reads the track through currentTrackFromFile when it recentres, so the track has to
  // be in the fake before the opening. The point falls at pixel (1000, 500), well inside the 3840
  // x 2304 chart.
  live.trackFromFile = trackEndingAt({-8000, 181900});
  selector->openMainChart(kBig, ZQHCRFPublisher::greatBritain(), nullptr, true);
  Log onTheChart = kRecentredOffTheChart;
  // On the chart the boat is searched for and the magnification is left alone. So
  // "setMagnification 1.00" goes out of the expected log and "findBoat" takes its place, just
  // before mode 1024 is turned off.
  std::erase(onTheChart, "setMagnification 1.00");
  onTheChart.insert(std::find(onTheChart.begin(), onTheChart.end(), "turnOffMode 1024"),
                    "findBoat");
  EXPECT_EQ(log,
            concatenated({kRoadBeforeTheOpener, {"progress begin", "progress end"}, onTheChart}));
  clock.runPending();
  // Compares pointers: the related charts are arranged for the boat's own position object, not for
  // one made from the view's centre.
  EXPECT_EQ(selector->lastUsedPositionForRelatedCharts(), live.boat->position());

  // A track ending off the new chart: the middle of the chart instead.
  log.clear();
  live.trackFromFile = trackEndingAt({0, 0});
  selector->openMainChart(kSmall, ZQHCRFPublisher::greatBritain(), nullptr, true);
  Log offTheChart = kRecentredOffTheChart;
  // Entry 1 is the recent charts' update. This time there is an outgoing chart, 2045, so the
  // submenu has one title and the pull-down two.
  offTheChart[1] = "recentCharts 1/2";
  EXPECT_EQ(log,
            concatenated({kRoadBeforeTheOpener, {"progress begin", "progress end"}, offTheChart}));
  // Half of 1536 x 1280, the middle of the new chart.
  EXPECT_EQ(visibleCentre(), (kh::Point{768, 640}));
}

TEST_F(ChartSelectorTest, ACentreOnNoPanelArrangesForNoPosition) {
  launchWith(kBig);
  chartView->scrollPoint({3200, 1800});  // centre (3520, 2040): beyond the small chart
  selector->openMainChart(kSmall, ZQHCRFPublisher::greatBritain(), nullptr, false);
  // The datum shifts are read on the recentring road alone, so their absence from the log shows
  // that the opening kept the old centre.
  EXPECT_EQ(std::count(log.begin(), log.end(), "readDatumShifts"), 0) << "no recentring";
  EXPECT_EQ(std::count(log.begin(), log.end(), "setMagnification 1.00"), 0);
  clock.runPending();
  // The launch has already left a position here, so null means that the deferred arrangement ran
  // and replaced it; it did not simply skip its work.
  EXPECT_FALSE(selector->lastUsedPositionForRelatedCharts());
  EXPECT_EQ(selector->chart()->chartNumber(), kSmall);
}

TEST_F(ChartSelectorTest, APaletteChangeReopensTheChartKeepingItsDataAndCentre) {
  launchWith(kSmall);
  // The second opening puts chart 2050 among the recent charts, so the reopening below has a list
  // that it must leave unchanged.
  selector->openMainChart(kBig, ZQHCRFPublisher::greatBritain(), nullptr, true);
  // An off-centre place, (1000 + 320, 700 + 240) = (1320, 940). Had the reopening recentred, the
  // view would be at (1920, 1152) instead.
  chartView->scrollPoint({1000, 700});
  const kh::Point centre = visibleCentre();
  // The pixel is copied now because the palette change replaces the chart and its tiles.
  const std::uint32_t dayPixel = selector->chart()->tilesHR()[0]->image()->pixels()[0];
  // One placeholder chart, so that the empty list after the palette change shows that the old
  // thumbnails were thrown away.
  selector->setRelatedCharts({std::make_shared<ZQChart>()});
  log.clear();

  selector->changeColourPalette(kZQPaletteNight);
  // Compared with a recentred opening, the datum shifts, the routes and waypoints, the track from
  // file and the magnification are missing: the chart is the same, so the user's data stays
  // loaded. The tick moves before the road starts.
  EXPECT_EQ(log,
            concatenated({{"tick 3"},
                          kRoadBeforeTheOpener,
                          {"progress begin", "progress end", "removeDiamonds", "recentCharts 1/2",
                           "NewMainChart", "orderFrontSmallChartWindow", "redrawSmallChartWindow",
                           "orderOutTideWindow", "resetLegs", "redrawAISSender vessel",
                           "refreshAISGraphics", "displayAISHistory",
                           "refreshArchivedTracksGraphics", "turnOffMode 1024", "layerNeedsDisplay",
                           "purgePermaLabels", "makeChartWindowKey", "turnOffMode 512"}}));
  EXPECT_EQ(selector->paletteType(), kZQPaletteNight);
  EXPECT_EQ(chartView->paletteTypeProvider().paletteType(), kZQPaletteDay)
      << "the view's provider is the program's to connect";
  EXPECT_EQ(visibleCentre(), centre);
  EXPECT_TRUE(selector->relatedCharts().empty());
  EXPECT_NE(selector->chart()->tilesHR()[0]->image()->pixels()[0], dayPixel) << "night colours";
  // Put at the top of the recent charts, then taken out again.
  EXPECT_EQ(selector->recentChartsMenuTitles(), std::vector<std::string>{kSmallTitle});
  EXPECT_EQ(selector->recentChartsPopUpTitles(),
            (std::vector<std::string>{std::string(kZQRecentChartsTitle), kSmallTitle}));

  log.clear();
  selector->changeColourPalette(kZQPaletteNight);  // already ticked
  EXPECT_EQ(log, Log{});
  kh::LogCapture capture;
  // A tag outside 1 to 3 beeps and logs and leaves the palette as it was.
  selector->changeColourPalette(5);
  EXPECT_EQ(alerts->beeps(), 1);
  EXPECT_TRUE(capture.contains("Unexpected tag from Palette menu"));
  EXPECT_EQ(selector->paletteType(), kZQPaletteNight);
}

TEST_F(ChartSelectorTest, AFailedOpeningChangesNothingMore) {
  launchWith(kBig);
  // Holding the chart here lets the test compare pointers afterwards and check that the old chart
  // was not closed.
  const auto before = selector->chart();
  const kh::Point centre = visibleCentre();
  const kh::Value recent = defaults.objectForKey(kh::keys::recentChartsList);
  selector->openMainChart("9999", nullptr, nullptr, true);  // in no database
  // The log has no progress entries, so the opener gives up before its window begins. Mode 512 is
  // still turned off; the road must do that on the failing way out too, or the main window would
  // stay in it.
  EXPECT_EQ(log, concatenated({kRoadBeforeTheOpener, {"turnOffMode 512"}}));
  EXPECT_EQ(alerts->shown().size(), 1u) << "the opener tells the user";
  EXPECT_EQ(selector->chart(), before);
  EXPECT_EQ(ZQChart::sharedChart(), before);
  EXPECT_TRUE(before->isOpen());
  EXPECT_EQ(lastChartNumber(), kBig);
  EXPECT_EQ(defaults.objectForKey(kh::keys::recentChartsList), recent);
  EXPECT_EQ(visibleCentre(), centre);
  EXPECT_FALSE(mainWindow.isInMode(kZQModeChartSwitch));
}

TEST_F(ChartSelectorTest, LaunchDecisions) {
  using kh::Value;
  struct Case {
    const char* name;
    Value lastChart;
    bool openAtLaunch;
    const char* opened;  // null: none
    bool panelShown;
  };
  // The panel comes up just in the case with the setting off. A missing or damaged lastChart with
  // the setting on leaves neither a chart nor the panel.
  const Case cases[] = {
      {"a dictionary",
       Value(kh::Dictionary{{"chartNumber", Value(kSmall)}, {"country", Value("GB")}}), true,
       kSmall, false},
      {"a plain string", Value(kAustralian), true, kAustralian, false},
      {"missing", Value(), true, nullptr, false},
      {"the setting off", Value(kSmall), false, nullptr, true},
      {"a number", Value(2045), true, nullptr, false},
      {"an empty string", Value(""), true, nullptr, false},
      {"a dictionary without a number", Value(kh::Dictionary{{"country", Value("GB")}}), true,
       nullptr, false},
      {"a country that is no text",
       Value(kh::Dictionary{{"chartNumber", Value(kSmall)}, {"country", Value(3)}}), true, nullptr,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case must start with no chart open. The shared chart is cleared and a new selector made,
    // since "open" means the selector's own chart().
    ZQChart::replaceSharedChartWithChart(nullptr);
    selector = makeSelector();
    selector->awakeFromNib();
    log.clear();
    // A null value stands for a setting that is absent, so the key is removed instead of stored.
    if (c.lastChart.isNull())
      defaults.removeObjectForKey(kh::keys::lastChart);
    else
      defaults.setObject(c.lastChart, kh::keys::lastChart);
    defaults.setBool(c.openAtLaunch, kh::keys::lastChartShouldOpenAtLaunch);
    selector->openChartAtLaunch();
    EXPECT_EQ(selector->chart() ? selector->chart()->chartNumber() : "", c.opened ? c.opened : "");
    EXPECT_EQ(std::count(log.begin(), log.end(), "showChartOpeningPanel"), c.panelShown ? 1 : 0);
  }
  // One read of the database in a run, behind the wait panel, however many selectors ask.
  log.clear();
  // databaseRead_ belongs to the selector. The one left by the loop has read the database and adds
  // no entry here; the new selector below reads it once, which makes the count 1.
  selector->openChartAtLaunch();
  selector = makeSelector();
  selector->openChartAtLaunch();
  EXPECT_EQ(std::count(log.begin(), log.end(), "wait panel Building chart database"), 1);
}

TEST_F(ChartSelectorTest, OpeningByTypedNumberAndRecentTitle) {
  launchWith(kBig);
  struct Case {
    const char* name;
    Sender sender;
    const char* opened;  // the open chart afterwards
    int beeps;
    const char* logged = nullptr;
  };
  using K = Sender::Kind;
  // The cases run in order on one selector, and a case starts with the chart that the one before
  // left open. " aus200 " loses its blanks and becomes AUS200, so typing AUS200 next is a request
  // for the open chart and beeps. Moving or removing a case changes what the following ones mean.
  const Case cases[] = {
      {"a typed number in lower case", {K::other, 17, "", " aus200 "}, kAustralian, 0},
      {"the open chart typed", {K::other, 17, "", "AUS200"}, kAustralian, 1},
      {"an empty number", {K::other, 17, "", "  "}, kAustralian, 1},
      {"a recent title", {K::recentChartsMenuItem, 0, kSmallTitle, ""}, kSmall, 0},
      {"the open chart's title", {K::recentChartsPopUp, 0, kSmallTitle, ""}, kSmall, 1},
      {"a title without a publisher",
       {K::recentChartsPopUp, 0, "Chart 2045: Keel Sound", ""},
       kBig,
       0},
      {"another publisher's chart of the open number",
       {K::recentChartsMenuItem, 0, "AU Chart 2045: Keel Sound", ""},
       kBig,
       0},
      {"an unknown country",
       {K::recentChartsMenuItem, 0, "XX Chart 2050: Haven", ""},
       kBig,
       1,
       "Attempted to open recent chart but chart number (XX Chart 2050) was not properly formed"},
      {"a title too short for its number",
       {K::recentChartsMenuItem, 0, "GB Chart : Haven", ""},
       kBig,
       1,
       "Attempted to open recent chart but chart number (GB Chart ) was not properly formed"},
      {"a title of a country alone", {K::recentChartsPopUp, 0, "GB", ""}, kBig, 1},
      {"a title with no number after Chart", {K::recentChartsPopUp, 0, "Chart : x", ""}, kBig, 1},
      {"another control", {K::other, 3, "", "2050"}, kBig, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The presenter counts beeps over the whole test, so the case is judged by the difference.
    const int beeps = alerts->beeps();
    kh::LogCapture capture;
    selector->openMainChartFromTextFieldOrPopup(c.sender);
    EXPECT_EQ(selector->chart()->chartNumber(), c.opened);
    EXPECT_EQ(alerts->beeps() - beeps, c.beeps);
    // Just the two malformed titles give the message to look for; the rest are judged by the open
    // chart and the beeps.
    if (c.logged) {
      EXPECT_TRUE(capture.contains(c.logged));
    }
  }
}

TEST_F(ChartSelectorTest, RecentChartsAreUpdatedAndSurviveARestart) {
  // The limit equals the number of stored titles, so the list is full and the next title added
  // must push one out.
  defaults.setInteger(5, kh::keys::recentChartsListLimit);
  std::vector<std::string> five;
  for (int i = 1; i <= 5; ++i)
    five.push_back("GB Chart 90" + std::to_string(i) + ": Old " + std::to_string(i));
  // The stored list begins with the pull-down's own title, as the selector stores it; the submenu
  // must come back without it.
  kh::Array stored{kh::Value(std::string(kZQRecentChartsTitle))};
  for (const auto& t : five) stored.emplace_back(t);
  defaults.setObject(kh::Value(stored), kh::keys::recentChartsList);
  // The lists are built from the settings in awakeFromNib(), so a new selector is needed to see
  // the stored titles.
  selector = makeSelector();
  selector->awakeFromNib();
  launchWith(kBig);  // first opening: nothing added
  EXPECT_EQ(selector->recentChartsMenuTitles(), five);

  // An incoming chart that is not among them: the outgoing one on top, the oldest gone.
  selector->openMainChart(kSmall, ZQHCRFPublisher::greatBritain(), nullptr, true);
  // Chart 2045 goes on top and makes six titles with the five stored ones. The limit of 5 drops
  // five[4], the oldest.
  std::vector<std::string> expected{kBigTitle, five[0], five[1], five[2], five[3]};
  EXPECT_EQ(selector->recentChartsMenuTitles(), expected);
  std::vector<std::string> popUp{std::string(kZQRecentChartsTitle)};
  popUp.insert(popUp.end(), expected.begin(), expected.end());
  EXPECT_EQ(selector->recentChartsPopUpTitles(), popUp);

  // An incoming chart among them leaves them, nothing else is dropped.
  selector->openMainChart(kBig, ZQHCRFPublisher::greatBritain(), nullptr, true);
  // Chart 2050 comes in as the outgoing chart and 2045 leaves as the incoming one, so the count
  // stays at five and no old title is lost.
  expected = {kSmallTitle, five[0], five[1], five[2], five[3]};
  EXPECT_EQ(selector->recentChartsMenuTitles(), expected);

  // A lowered limit trims both lists at the next update.
  defaults.setInteger(2, kh::keys::recentChartsListLimit);
  // Null means that no chart is coming in, so the open chart 2045 is added and nothing is taken
  // out. Of the six titles the limit of 2 keeps 2045 and 2050; the pull-down has three items with
  // its title.
  selector->updateRecentChartsWithNewChart(nullptr);
  expected = {kBigTitle, kSmallTitle};
  EXPECT_EQ(selector->recentChartsMenuTitles(), expected);
  EXPECT_EQ(selector->recentChartsPopUpTitles().size(), 3u);

  // The lists come back in the next run, each title once.
  selector = makeSelector();
  selector->awakeFromNib();
  EXPECT_EQ(selector->recentChartsMenuTitles(), expected);
  EXPECT_EQ(selector->recentChartsPopUpTitles().front(), kZQRecentChartsTitle);
}

TEST_F(ChartSelectorTest, DamagedRecentSettingsAreIgnored) {
  kh::LogCapture capture;
  // Of these six items the number 7 is no title, and the pull-down's title and chart 2050 appear
  // twice. Two recent charts remain, or three items in the pull-down with its title.
  defaults.setObject(
      kh::Value(kh::Array{kh::Value(std::string(kZQRecentChartsTitle)), kh::Value(kSmallTitle),
                          kh::Value(7), kh::Value(std::string(kZQRecentChartsTitle)),
                          kh::Value(kSmallTitle), kh::Value(kBigTitle)}),
      kh::keys::recentChartsList);
  selector = makeSelector();
  selector->awakeFromNib();
  EXPECT_EQ(selector->recentChartsMenuTitles(), (std::vector<std::string>{kSmallTitle, kBigTitle}));
  EXPECT_EQ(selector->recentChartsPopUpTitles().size(), 3u);
  // A damaged limit: the registered one; none registered: the preset's 10.
  for (const kh::Value& limit : {kh::Value(-3), kh::Value("five"), kh::Value(kh::Array{})}) {
    // A negative number, a text and an array are all refused, and the registered limit of 1
    // applies. No chart is open in this selector, so the update adds no title and just trims the
    // two titles to one.
    defaults.setObject(limit, kh::keys::recentChartsListLimit);
    defaults.registerDefaults({{std::string(kh::keys::recentChartsListLimit), kh::Value(1)}});
    selector->updateRecentChartsWithNewChart(nullptr);
    EXPECT_EQ(selector->recentChartsMenuTitles().size(), 1u) << limit.debugDescription();
  }
  EXPECT_TRUE(capture.contains("recentChartsListLimit"));
  // A damaged magnification of the overview leaves it as it is.
  overview->setMagnification(0.75f);
  defaults.setObject(kh::Value("big"), kh::keys::magnificationOfSmallChart);
  // The registered value is out of range as well, so there is nothing to fall back on and the
  // overview keeps its 0.75.
  defaults.registerDefaults({{std::string(kh::keys::magnificationOfSmallChart), kh::Value(-1.0)}});
  launchWith(kSmall);
  EXPECT_FLOAT_EQ(overview->magnification(), 0.75f);
  defaults.setDouble(1.5, kh::keys::magnificationOfSmallChart);
  // A null publisher asks for the chart by its number alone. The opening applies the setting,
  // which is valid by now.
  selector->openMainChart(kBig, nullptr, nullptr, true);
  EXPECT_FLOAT_EQ(overview->magnification(), 1.5f);
}

TEST_F(ChartSelectorTest, EachUpdateNoticeComesOnceARun) {
  struct Case {
    const char* name;
    std::int32_t status;
    std::shared_ptr<ZQHCRFChartService> service;
    const char* notice;  // null: none
  };
  // The cases share one selector and their order matters, because a notice already given is held
  // back. Status 2249 gives separate notices for the Navigator and Seafarer update services and
  // none for Skipper. The general notice is shared: once Skipper has had it at 2254, NZ Mariner at
  // 2260 gets none.
  const Case cases[] = {
      {"Navigator may update", 2249, ZQHCRFChartService::arcsNavigator(),
       "You may be able to update your ARCS Navigator charts. Use the Chart Manager to check."},
      {"Navigator again", 2249, ZQHCRFChartService::arcsNavigator(), nullptr},
      {"Seafarer update service", 2249, ZQHCRFChartService::seafarerRNCUpdate(),
       "You may be able to update your Seafarer RNC Update service charts. Use the Chart "
       "Manager to check."},
      {"Skipper at 2249", 2249, ZQHCRFChartService::arcsSkipper(), nullptr},
      {"needs updating", 2254, ZQHCRFChartService::arcsSkipper(),
       "Some of your charts may need updating. Use the Chart Manager to check."},
      {"needs updating again", 2260, ZQHCRFChartService::nzMariner(), nullptr},
      {"up to date", 2274, ZQHCRFChartService::arcsSkipper(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Status and service are all that the case sets; the chart does not have to be opened to be
    // asked about.
    ZQChart chart;
    chart.setStatus(c.status);
    chart.setChartService(c.service);
    const auto notice = selector->splashWarningForChart(chart);
    EXPECT_EQ(notice.value_or(""), c.notice ? c.notice : "");
  }
}

TEST_F(ChartSelectorTest, ItemsAreEnabledOnlyWhileItsWindowsAreKey) {
  for (auto [key, enabled] : {std::pair{Key::chartWindow, true},
                              {Key::navigationPanel, true},
                              {Key::chartOpeningPanel, true},
                              {Key::other, false}}) {
    // The selector asks for the key window at validation time, so changing the field is enough and
    // no event is needed.
    windows.key = key;
    EXPECT_EQ(selector->validateOpenOpenPanel(), enabled);
    EXPECT_EQ(selector->validateShowChartPortfolio(), enabled);
    EXPECT_EQ(selector->validateMenuItem(), enabled);
  }
  selector->openOpenPanel();
  selector->showChartPortfolio();
  // Both toolbar actions hide the navigation panel first. The third entry belongs to the chart
  // manager, whose window is counted by the hooks and not logged.
  EXPECT_EQ(log, (Log{"hideNavigationPanel", "showChartOpeningPanel", "hideNavigationPanel"}));
  // The connections leave showChartPortfolio empty, so the request goes to the installed hooks.
  EXPECT_EQ(hooks->portfolioShown, 1);
}

TEST_F(ChartSelectorTest, TheBestChartForPositions) {
  launchWith(kSmall);
  // Inside the large chart only (the small one lies west of it).
  EXPECT_TRUE(selector->openBestChartContainingLonLats({{-7000, 181500}, {-6000, 181000}}));
  EXPECT_EQ(selector->chart()->chartNumber(), kBig);
  log.clear();
  // The answer is still true, but the log stays empty: not even the saves at the start of the road
  // are made.
  EXPECT_TRUE(selector->openBestChartContainingLonLats({{-7000, 181500}}));
  EXPECT_EQ(log, Log{}) << "already the open chart";
  // 360000 seconds of arc are 100 degrees east, on the equator, where the sample database has no
  // chart.
  EXPECT_FALSE(selector->openBestChartContainingLonLats({{360000, 0}}));
}

TEST_F(ChartSelectorTest, TheChartManagerOpensItsChosenChart) {
  launchWith(kSmall);
  ZQARCSChart chosen;
  chosen.setChartNumber(kAustralian);
  chosen.setPublisher(ZQHCRFPublisher::australia());
  chosen.setChartService(ZQHCRFChartService::seafarerRNCChart());
  // The notification carries a plain pointer to a local chart. That works because the observer
  // opens the chart before the post returns.
  center.postNotificationName(ZQDARCSChartSelected, &chosen);
  EXPECT_EQ(selector->chart()->chartNumber(), kAustralian);
  EXPECT_EQ(std::count(log.begin(), log.end(), "readDatumShifts"), 1) << "recentred";
}

// The program's Qt progress window while the last chart opens at launch.
TEST_F(ChartSelectorTest, TheProgressWindowShowsWhileAChartOpensAtLaunch) {
  // Passes the calls on to the real Qt window and notes the bar's values, so the test sees what
  // the user would see while a chart opens.
  class Watching : public ZQChartOpenerWindow {
   public:
    explicit Watching(std::vector<std::pair<double, bool>>& shown) : shown_(shown) {}
    void beginModalSession() override { window_.beginModalSession(); }
    bool runModalSessionOnce() override { return window_.runModalSessionOnce(); }
    void stopModal() override { window_.stopModal(); }
    void endModalSession() override { window_.endModalSession(); }
    void setProgress(double value) override {
      // The value is passed on before the visibility is read, so a pair tells whether the window
      // was showing once the bar had moved.
      window_.setProgress(value);
      shown_.emplace_back(value, window_.isVisible());
    }
    void setChartNumber(std::string_view n) override { window_.setChartNumber(n); }
    void display() override { window_.display(); }
    void setCancelAction(std::function<void()> a) override { window_.setCancelAction(a); }
    ZQARCSChartOpenerWindow window_;

   private:
    std::vector<std::pair<double, bool>>& shown_;
  };
  std::vector<std::pair<double, bool>> shown;  // the bar's values, and whether it showed
  // The opener takes ownership of the window, so the test keeps a plain pointer to look at it
  // afterwards. It is valid while the selector and its opener live.
  Watching* watching = nullptr;
  // The main window, layers, overview and selector windows are left null; the road has to manage
  // without them.
  ZQChartSelector::Connections c;
  c.defaults = &defaults;
  c.center = &center;
  c.alerts = alerts.get();
  c.chartView = chartView.get();
  c.makeChartOpener = [&] {
    auto window = std::make_unique<Watching>(shown);
    watching = window.get();
    return kh::makeSharedChartOpener(std::move(window));
  };
  selector = std::make_unique<ZQChartSelector>(c);
  selector->awakeFromNib();
  launchWith(kBig);
  // The checks below use the first value and the one before the last, so there must be enough of
  // them.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front(), std::pair(12.0, true));
  EXPECT_EQ(shown[shown.size() - 2], std::pair(100.0, true)) << "the bar full, then the end";
  // The last value is left out because it may arrive when the window is already hidden. Writing
  // the bound as i + 1 avoids subtracting from an unsigned size.
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) EXPECT_TRUE(shown[i].second) << i;
  EXPECT_EQ(watching->window_.chartNumberField()->text().toStdString(), kBig);
  EXPECT_FALSE(watching->window_.isVisible()) << "hidden once the chart is open";
  EXPECT_EQ(selector->chart()->chartNumber(), kBig);
}

}  // namespace
