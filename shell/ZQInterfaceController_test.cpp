// The main window controller headless, with recording windows and the
// virtual clock: modes, tabs, the passage-data folder, missing files,
// warnings and alarms, zoom and screening, the chart-side windows.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "charts/model/BezierPath.hpp"
#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQAlarmTriggering.hpp"
#include "navigation/ZQChart.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/KeelhavenNotifications.hpp"
#include "shell/PreferencesHooks.hpp"
#include "shell/SmallChartViewHooks.hpp"
#include "shell/ZQInterfaceController.hpp"
#include "testing/ChartTextFixtures.hpp"
#include "testing/ChartViewFakes.hpp"
#include "testing/ScriptedAlertPresenter.hpp"

namespace {

// Runs the main window controller without a screen: each window, panel and service it talks to is
// a fake that records what it was told, and time moves only when a test advances the virtual
// clock. Harness wires the fakes to one controller, wakes it and lets queued work run, so a test
// starts from a settled state. The tests then call the controller or post a new-chart
// notification, step the clock past delays and fades, and read the results back from the fakes.
// The shared chart and the notification center outlive a single test, so charts and observers have
// to be cleared before the next one.
struct FakeOverlay : kh::OverlayWindow {
  kh::Rect frame_;
  double alpha = 1.0;
  kh::Rect frame() const override { return frame_; }
  void setFrame(kh::Rect f, bool) override { frame_ = f; }
  double alphaValue() const override { return alpha; }
  void setAlphaValue(double a) override { alpha = a; }
};

// Stands in for both the overview chart and the related charts window. The toggle (16 by 16) and
// the content (200 by 150) differ in size, so a frame's size alone tells whether the controller
// laid the window out collapsed or open.
struct FakeSideWindow : kh::ChartSideWindow {
  kh::Rect frame_;
  double alpha = 1.0;
  kh::Size toggle{16, 16};
  kh::Size content{200, 150};
  kh::Point toggleOrigin;
  bool showsOpen = false;
  int redraws = 0;
  kh::Rect frame() const override { return frame_; }
  void setFrame(kh::Rect f, bool) override { frame_ = f; }
  double alphaValue() const override { return alpha; }
  void setAlphaValue(double a) override { alpha = a; }
  kh::Size toggleSize() const override { return toggle; }
  void setToggleOrigin(kh::Point p) override { toggleOrigin = p; }
  void setToggleShowsOpen(bool open) override { showsOpen = open; }
  kh::Size contentSize() const override { return content; }
  void setContentOrigin(kh::Point) override {}
  void setContentSizeOfWindow(kh::Size s) override { frame_.size = s; }
  void redrawContent() override { ++redraws; }
};

// The frame's 300 by 40 size matters to the placement test, which works out the centred position
// from it. muteChecked goes both ways: the controller sets it when an alarm shows, and tests set
// it to play the user's tick before calling alarmAction(2).
struct FakeDismissal : kh::AlarmDismissalWindow {
  kh::Rect frame_{{0, 0}, {300, 40}};
  double alpha = 0.85;
  bool removeShown = false, muteShown = false, muteChecked = false;
  std::string toolTip;
  kh::Rect frame() const override { return frame_; }
  void setFrame(kh::Rect f, bool) override { frame_ = f; }
  double alphaValue() const override { return alpha; }
  void setAlphaValue(double a) override { alpha = a; }
  void setRemoveButtonShown(bool s) override { removeShown = s; }
  void setMuteBoxShown(bool s) override { muteShown = s; }
  void setMuteBoxChecked(bool c) override { muteChecked = c; }
  bool muteBoxChecked() const override { return muteChecked; }
  void setMuteToolTip(const std::string& t) override { toolTip = t; }
};

// Remembers the last frame, tab and resize settings. The starting top edge of 500 is the fixed
// point that the fitting test measures against, since with a bottom-left origin a taller panel has
// to move its y down.
struct FakeNavPanel : kh::NavigationPanel {
  kh::Rect frame_{{100, 300}, {250, 200}};  // top edge at 500
  std::map<int, kh::Size> contents;
  // Reading a tab that was never set through operator[] adds it as false, so a false result means
  // either not resizable or never set.
  std::map<int, bool> resizable;
  bool indicator = false;
  int selected = -1;
  double alpha = 1;
  kh::Rect frame() const override { return frame_; }
  void setFrame(kh::Rect f) override { frame_ = f; }
  bool isVisible() const override { return true; }
  void orderFront() override {}
  void orderOut() override {}
  void setAlphaValue(double a) override { alpha = a; }
  // A tab missing from contents gives nullopt, which is how a test plays a tab without a view.
  // That is a different case from a content size of zero width, and the resizing test covers both.
  std::optional<kh::Size> tabContentSize(int tab) const override {
    auto it = contents.find(tab);
    if (it == contents.end()) return std::nullopt;
    return it->second;
  }
  void selectTab(int tab) override { selected = tab; }
  void setTabContentResizable(int tab, bool r) override { resizable[tab] = r; }
  void setShowsResizeIndicator(bool s) override { indicator = s; }
};

// Models a scroll view just closely enough to check zoom arithmetic. Viewport sizes are in window
// points while origin is in chart coordinates, so the visible rectangle shrinks as the
// magnification grows: at 2 the 1000-point viewport shows 500 chart units a side.
struct FakeChartView : kh::ChartViewPort {
  kh::Size viewport{1000, 1000};  // points
  kh::Point origin;               // chart-view coordinates
  float magnification = 1;
  kh::Size frameSize;
  double scale = 1;
  int redraws = 0;
  kh::Rect visibleRect() const override {
    return {origin, {viewport.width / magnification, viewport.height / magnification}};
  }
  // The factor is relative to the current scale, so factors multiply up: 2 followed by 0.5 ends at
  // 1. A controller passing the absolute magnification here would go wrong from its second zoom
  // on.
  void scaleUnitSquare(double factor) override {
    scale *= factor;
    magnification = static_cast<float>(scale);
  }
  void setFrameSize(kh::Size s) override { frameSize = s; }
  // Takes the requested origin as it is, with no clamping to the chart's edges and no minimal
  // scrolling, so tests see exactly the rectangle the controller asked for.
  void scrollRectToVisible(kh::Rect r) override { origin = r.origin; }
  void setNeedsDisplay() override { ++redraws; }
  double scrollerWidth() const override { return 15; }
};

// Tells the two sliders apart: freeShown holds which one was shown last, while limitedShown counts
// the calls, so a test can prove that the limited slider was put up on every toggle.
struct FakeZoomBox : kh::ZoomBox {
  bool hasSlider = true;
  bool freeShown = false;
  double minimum = 0, maximum = 0;
  int limitedShown = 0;
  bool limitedViewHasSlider() const override { return hasSlider; }
  void showLimitedSlider() override {
    freeShown = false;
    ++limitedShown;
  }
  void showFreeSlider(double mn, double mx, double) override {
    freeShown = true;
    minimum = mn;
    maximum = mx;
  }
  void setFreeSliderRange(double mn, double mx) override {
    minimum = mn;
    maximum = mx;
  }
  void setValue(double) override {}
};

struct FakePlanning : kh::fakes::RecordingPlanningLayer {
  kh::fakes::Log log;
  FakePlanning() : RecordingPlanningLayer(log) {}
  // Counts exact matches in the recorded call log, so the string has to stay equal to the name the
  // recording base writes.
  int diamondRefreshes() const {
    return static_cast<int>(std::count(log.begin(), log.end(), "updateDiamondVisuals"));
  }
};

struct FakeSounds : kh::SoundPlayer {
  std::vector<std::string> played;
  void play(const std::string& name) override { played.push_back(name); }
};

// shown plays the preferences having been opened in this run, the condition that the quitting test
// switches on before it expects vessels to be saved.
struct FakePreferences : kh::PreferencesHooks {
  bool shown = false;
  int saves = 0;
  bool shownInThisRun() const override { return shown; }
  void readVessels() override {}
  kh::SaveReport saveVessels() override {
    ++saves;
    return {};
  }
};

// The object behind an alarm. It records the types it is told to drop, which lets a test check
// that the type given to showWarning comes back unchanged when the alarm is removed.
struct Circle : ZQAlarmTriggering {
  std::vector<int> removed;
  void removeAlarmOfType(int type) override { removed.push_back(type); }
};

// Member order matters here: members are destroyed in reverse, so the controller, declared last,
// goes before the clock, defaults, fakes and windows to which it was given pointers. Add new
// collaborators above it.
struct Harness {
  kh::VirtualClock clock{kh::Date{1000.0}};
  kh::fixtures::TemporaryFolder folder;
  kh::UserDefaults defaults;
  kh::ScriptedAlertPresenter alerts;
  FakePlanning planning;
  // One log shared by the live layer and the layer view, kept apart from the planning layer's own
  // log so that counting diamond refreshes sees only planning calls.
  kh::fakes::Log neighbours;
  kh::fakes::RecordingLiveLayer live{neighbours};
  FakePreferences preferences;
  kh::fakes::RecordingLayerView layerView{neighbours};
  kh::DefaultSmallChartViewHooks smallChartView;
  FakeSounds sounds;
  FakeOverlay warningPanel;
  FakeSideWindow smallChart;
  FakeSideWindow relatedCharts;
  FakeNavPanel navPanel;
  FakeChartView chartView;
  FakeZoomBox zoomBox;
  // Borrowed from the window that the controller owns, and null until the controller first asks
  // for one. Tests that use it therefore assert that it isn't null after raising an alarm.
  FakeDismissal* dismissal = nullptr;
  int quitsWithoutSaving = 0;
  std::unique_ptr<ZQInterfaceController> controller;

  Harness() {
    warningPanel.frame_ = {{0, 0}, {400, 60}};
    // The current folder and the default folder start out equal, so the controller sees the
    // standard case. Tests of a custom folder override only pathToPassageDataFolder, which leaves
    // the default to fall back on.
    const std::string standard = (folder.path() / "PassageData").string();
    defaults.registerDefaults({{"pathToPassageDataFolder", standard},
                               {"pathToPassageDataFolderDefault", standard},
                               {"alarmSleepSeconds", 300.0},
                               {"screeningLevel", 0.9f},
                               {"opacityOfNavPanel", 0.8},
                               {"smallChartWindowOpen", true},
                               {"relatedChartsWindowOpen", false},
                               {"magnificationOfSmallChart", 1.0f}});
    ZQInterfaceController::Connections c;
    c.defaults = &defaults;
    c.alerts = &alerts;
    c.planningLayer = &planning;
    c.liveLayer = &live;
    c.preferences = &preferences;
    c.layerView = &layerView;
    c.smallChartView = &smallChartView;
    c.sounds = &sounds;
    // Only counts, so that the Quit answer can be tested without ending the test process.
    c.quitWithoutSaving = [this] { ++quitsWithoutSaving; };
    controller = std::make_unique<ZQInterfaceController>(c);
    ZQInterfaceController::Windows w;
    w.warningPanel = &warningPanel;
    w.smallChartWindow = &smallChart;
    w.relatedChartsWindow = &relatedCharts;
    w.navPanel = &navPanel;
    w.chartView = &chartView;
    w.zoomBox = &zoomBox;
    // The callback for the window's buttons is ignored; tests call alarmAction with a tag instead.
    // The raw pointer is taken before ownership passes to the controller with the return.
    w.makeAlarmDismissalWindow = [this](std::function<void(int)>) {
      auto window = std::make_unique<FakeDismissal>();
      dismissal = window.get();
      return window;
    };
    controller->awakeFromNib(std::move(w));
    // Runs what waking up has queued for the next turn, so that a test's own runPending or advance
    // doesn't set off leftovers from the setup.
    clock.runPending();
  }
  // The shared chart is global, so without this the next test would start with this one's chart;
  // the test of magnificationToFit without a chart depends on there being none. The body runs
  // before the members are destroyed, while the controller still exists.
  ~Harness() { ZQChart::replaceSharedChartWithChart(nullptr); }

  void advance(double seconds) { clock.advance(seconds); }
};

// A chart of 10000 x 8000 pixels with two panels side by side.
std::shared_ptr<ZQChart> makeChart(const char* rotation0 = "0", bool shiftKnown = true) {
  auto chart = std::make_shared<ZQChart>();
  chart->setXPixelsHR(10000);
  chart->setYPixelsHR(8000);
  std::vector<std::shared_ptr<ZQARCSPanel>> panels;
  for (int i = 0; i < 2; ++i) {
    auto panel = std::make_shared<ZQARCSPanel>();
    // Zero is a known shift of nothing, while 9999999 is the value the controller reads as
    // unknown, which brings up the warning about GPS navigation.
    panel->setShiftToLocalMinsN(shiftKnown ? "0" : "9999999");
    panel->setShiftToLocalMinsE(shiftKnown ? "0" : "9999999");
    // Only panel 0 takes the rotation asked for. Tests of the rotation note therefore have to make
    // panel 0 the active one, by index or by zooming to a point inside it.
    panel->setProjectionParameter4(i == 0 ? rotation0 : "0");
    panel->setDepthUnits("metres");
    panel->setDepthDatum("LAT");
    // Panel 0 covers x from 0 to 5000 and panel 1 from 5000 to 10000, both over the full height of
    // 8000. A centre of (6000, 4000) thus picks panel 1, (1000, 1000) picks panel 0 and (20000,
    // 20000) lies in neither.
    panel->setPanelBorderHR(std::make_shared<kh::BezierPath>(
        kh::BezierPath::withRect({{i * 5000.0f, 0}, {5000, 8000}})));
    panels.push_back(panel);
  }
  chart->setPanels(panels);
  chart->setTilesHR({std::make_shared<ZQARCSTile>()});
  chart->setExplanatoryText("Chart 2000: the Solent");
  return chart;
}

// Installs the chart before posting, since the notification carries no chart with it. The notice
// appears after 3 s, stays for 5 and is gone 0.9 s later, at 8.9 s, so the 10 s leave the warning
// panel hidden for the test that follows.
void openChart(Harness& h, std::shared_ptr<ZQChart> chart) {
  ZQChart::replaceSharedChartWithChart(std::move(chart));
  kh::NotificationCenter::defaultCenter().postNotificationName(kZQNNewMainChart);
  h.advance(10);  // past the new chart's notice and its fade
}

// --- Modes and tabs -------------------------------------------------------------------------

TEST(InterfaceController, ModesAreBitsAndTabChoicesClearThem) {
  Harness h;
  ZQInterfaceController& c = *h.controller;
  c.turnOnMode(ZQModeRoutes);
  c.turnOnMode(ZQModeChartSwitching);
  // A mask matches when at least one of its bits is set: only the routes bit is on here, yet
  // routes or waypoints gives true. The next check has neither bit set and gives false.
  EXPECT_TRUE(c.isInMode(ZQModeRoutes | ZQModeWaypoints));
  EXPECT_FALSE(c.isInMode(ZQModeWaypoints | ZQModeRegions));
  c.turnOffMode(ZQModeWaypoints);  // not set: unchanged (an XOR would set it)
  EXPECT_EQ(c.mode(), ZQModeRoutes | ZQModeChartSwitching);
  c.turnOffMode(ZQModeChartSwitching);
  // The second call matters: turning a mode off twice must leave it off, where flipping the bit
  // would turn it back on.
  c.turnOffMode(ZQModeChartSwitching);
  EXPECT_EQ(c.mode(), ZQModeRoutes);

  c.setNavPanelTab(ZQTabRoutes);  // any choice ends mode 1
  EXPECT_EQ(c.mode(), 0);
  c.turnOnMode(ZQModeRoutes);  // the routes action turns it on after the choice
  EXPECT_TRUE(c.isInMode(ZQModeRoutes));
  EXPECT_EQ(h.navPanel.selected, ZQTabRoutes);
  // Choosing the tab that is already selected still clears the modes, so an action that needs a
  // mode has to turn it on after choosing its tab, not before.
  c.turnOnMode(ZQModeDatumShift);
  c.setNavPanelTab(ZQTabRoutes);
  EXPECT_EQ(c.mode(), 0);
}

// Checks the frame arithmetic with the top edge held at 500. The AIS content is 160 high and gets
// 73 more, making 233 with y at 267; the emergency tab's 150 gets only 30 more, making 180 with y
// at 320.
TEST(InterfaceController, TheNavigationPanelFitsItsTabKeepingItsTopEdge) {
  Harness h;
  for (int tab = 0; tab < kZQNavPanelTabCount; ++tab) h.navPanel.contents[tab] = {240, 160};
  h.navPanel.contents[ZQTabEmergencyInfo] = {300, 150};
  ZQInterfaceController& c = *h.controller;

  c.setNavPanelTab(ZQTabAIS);
  EXPECT_EQ(h.navPanel.frame_, (kh::Rect{{100, 500 - 233}, {240, 233}}));  // 73 taller
  EXPECT_FALSE(h.navPanel.indicator);
  EXPECT_FALSE(h.navPanel.resizable[ZQTabAIS]);

  c.setNavPanelTab(ZQTabEmergencyInfo);
  EXPECT_EQ(h.navPanel.frame_, (kh::Rect{{100, 500 - 180}, {300, 180}}));
  EXPECT_TRUE(h.navPanel.indicator);
  EXPECT_TRUE(h.navPanel.resizable[ZQTabEmergencyInfo]);
  EXPECT_FALSE(h.navPanel.resizable[ZQTabDeadReckoning]);
  // Resizing keeps the content's aspect.
  EXPECT_EQ(c.windowWillResize({600, 999}), (kh::Size{600, 330}));

  // A tab without content, or one of no width, divides by nothing.
  h.navPanel.contents[ZQTabEmergencyInfo] = {0, 150};
  EXPECT_EQ(c.windowWillResize({600, 999}), (kh::Size{600, 999}));
  h.navPanel.contents.erase(ZQTabEmergencyInfo);
  EXPECT_EQ(c.windowWillResize({600, 999}), (kh::Size{600, 999}));
  EXPECT_EQ(ZQInterfaceController::fontSizeForTextHeight(20), 15.0);
  // Zero and NaN heights give no font size at all rather than an unusable number, so callers have
  // to check the result before using it.
  EXPECT_FALSE(ZQInterfaceController::fontSizeForTextHeight(0));
  EXPECT_FALSE(ZQInterfaceController::fontSizeForTextHeight(NAN));
}

// The argument separates quitting from sleeping. With false the chosen tab stays; with true the
// controller goes to the waypoints tab. Vessels are saved only once the preferences have been
// shown, so the first call saves nothing.
TEST(InterfaceController, QuittingLeavesTheWaypointsTabAndSavesVesselsOnlyAfterThePreferences) {
  Harness h;
  ZQInterfaceController& c = *h.controller;
  c.setNavPanelTab(ZQTabAIS);
  c.willSleepWillQuit(false);
  EXPECT_EQ(c.navPanelTab(), ZQTabAIS);
  EXPECT_EQ(h.preferences.saves, 0);
  h.preferences.shown = true;
  c.willSleepWillQuit(true);
  EXPECT_EQ(c.navPanelTab(), ZQTabWaypoints);
  EXPECT_EQ(h.preferences.saves, 1);
}

TEST(InterfaceController, SavesWaitingForAChartSwitchRunOnTheTurnAfterItEnds) {
  Harness h;
  ZQInterfaceController& c = *h.controller;
  int ran = 0;
  // The closures capture ran by reference and may run later, so the test runs the pending turn
  // before ran goes out of scope.
  c.whenChartSwitchEnds([&] { ++ran; });
  EXPECT_EQ(ran, 1);  // none running: at once
  c.turnOnMode(ZQModeChartSwitching);
  c.whenChartSwitchEnds([&] { ++ran; });
  // Turning off some other mode must not release the waiting save, even after a full turn of the
  // clock. Only the end of chart switching does.
  c.turnOffMode(ZQModeRoutes);
  h.clock.runPending();
  EXPECT_EQ(ran, 1);
  c.turnOffMode(ZQModeChartSwitching);
  // Still 1 straight after the mode ends: the save is queued for the next turn and doesn't run
  // inside turnOffMode, so code following that call finishes first.
  EXPECT_EQ(ran, 1);
  h.clock.runPending();
  EXPECT_EQ(ran, 2);
}

// --- Passage data ----------------------------------------------------------------------------

TEST(InterfaceController, AVanishedDefaultPassageFolderIsRecreatedWithoutAQuestion) {
  Harness h;
  const std::string standard = (h.folder.path() / "PassageData").string();
  EXPECT_EQ(h.controller->passageDataFolder(), standard);
  EXPECT_TRUE(std::filesystem::is_directory(standard));
  // Removes the folder behind the controller's back. The second call has to look at the disk
  // again, since handing back a remembered path would leave the folder missing.
  std::filesystem::remove_all(standard);
  EXPECT_EQ(h.controller->passageDataFolder(), standard);
  EXPECT_TRUE(std::filesystem::is_directory(standard));
  EXPECT_TRUE(h.alerts.shown().empty());
}

TEST(InterfaceController, AMovedCustomFolderIsAskedForOncePerOperation) {
  Harness h;
  const std::string standard = (h.folder.path() / "PassageData").string();
  // A folder name holding the text's own mark is shown as typed, and the
  // standard folder still fills the second mark.
  const std::string custom = (h.folder.path() / "Moved" / "My %@ Data").string();
  h.defaults.setObject(kh::Value(custom), "pathToPassageDataFolder");

  // "Find..." without a chooser finds nothing: the vanished path comes back,
  // and the other files of the same operation don't ask again.
  EXPECT_EQ(h.controller->passageDataFolder(), custom);
  EXPECT_EQ(h.controller->passageDataFolder(), custom);
  // Two calls in the same turn raise one alert. The answer holds until the clock's pending work
  // runs, which is what ends the operation here.
  ASSERT_EQ(h.alerts.shown().size(), 1u);
  EXPECT_EQ(h.alerts.shown()[0].alert.messageText, "Could not find your passage data folder");
  const std::string& told = h.alerts.shown()[0].alert.informativeText;
  EXPECT_NE(told.find(custom), std::string::npos);
  EXPECT_NE(told.find("location (" + standard + ")"), std::string::npos) << told;
  EXPECT_EQ(h.alerts.shown()[0].alert.buttons, (std::vector<std::string>{"Find...", "Create new"}));

  // The next operation asks again; "Create new" answers that very call.
  h.clock.runPending();
  // The answer is queued before the call, because the presenter replies while passageDataFolder is
  // still running. Create new then stores the standard path in the defaults as well as returning
  // it.
  h.alerts.answer(kh::kAlertSecondButtonReturn);
  EXPECT_EQ(h.controller->passageDataFolder(), standard);
  EXPECT_EQ(*h.defaults.stringForKey("pathToPassageDataFolder"), standard);
  EXPECT_TRUE(std::filesystem::is_directory(standard));
  EXPECT_EQ(h.alerts.shown().size(), 2u);
}

// Between beginUnattendedSaves and endUnattendedSaves a missing folder must not raise an alert.
// The standard folder is used instead, and the two lookups yield a single notice naming the custom
// path, handed back at the end.
TEST(InterfaceController, DuringTheSavesOfSleepAndQuitNothingAsksAndTheUserIsTold) {
  Harness h;
  const std::string standard = (h.folder.path() / "PassageData").string();
  const std::string custom = (h.folder.path() / "Unplugged" / "PassageData").string();
  h.defaults.setObject(kh::Value(custom), "pathToPassageDataFolder");
  h.controller->beginUnattendedSaves();
  EXPECT_EQ(h.controller->passageDataFolder(), standard);
  EXPECT_EQ(h.controller->passageDataFolder(), standard);
  const std::vector<std::string> notices = h.controller->endUnattendedSaves();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(custom), std::string::npos);
  EXPECT_TRUE(h.alerts.shown().empty());
  // The stored path has to stay the custom one, so that a drive that was only unplugged is found
  // again once it is back.
  EXPECT_EQ(*h.defaults.stringForKey("pathToPassageDataFolder"), custom);  // kept for next time
}

// Sets up three cases at once: routes has only a backup and raises the question, waypoints has its
// file and is passed over, and regions has neither, which is logged without asking.
TEST(InterfaceController, AMissingPassageFileIsOfferedFromItsBackup) {
  Harness h;
  kh::LogCapture log;
  log.setEcho(false);
  const auto folder = std::filesystem::path(h.controller->passageDataFolder());
  ASSERT_TRUE(kh::writeFileAtomically(folder / "RoutesBackup.plist", std::string_view("routes")));
  ASSERT_TRUE(kh::writeFileAtomically(folder / "Waypoints.plist", std::string_view("wpts")));
  h.alerts.answer(kh::kAlertSecondButtonReturn);  // "Use backup"
  h.controller->checkForMissingFiles();
  ASSERT_EQ(h.alerts.shown().size(), 1u);
  EXPECT_EQ(h.alerts.shown()[0].alert.messageText, "Missing file");
  EXPECT_EQ(h.alerts.shown()[0].alert.buttons, (std::vector<std::string>{"Quit", "Use backup"}));
  EXPECT_EQ(kh::readTextFile(folder / "Routes.plist"), "routes");
  EXPECT_TRUE(log.contains("Neither " + (folder / "Regions.plist").string()));
  EXPECT_FALSE(log.contains("Neither " + (folder / "Waypoints.plist").string()));
  EXPECT_EQ(h.quitsWithoutSaving, 0);

  std::filesystem::remove(folder / "Routes.plist");
  // A second file that has only a backup gives the check something more to ask about. The total of
  // two alerts shows that it raised just one in this run and went no further after Quit.
  ASSERT_TRUE(kh::writeFileAtomically(folder / "CurrentLogBackup.plist", std::string_view("log")));
  h.alerts.answer(kh::kAlertFirstButtonReturn);  // "Quit": the check stops there
  h.controller->checkForMissingFiles();
  EXPECT_EQ(h.alerts.shown().size(), 2u);
  EXPECT_EQ(h.quitsWithoutSaving, 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "Routes.plist"));
}

// --- Warnings and alarms --------------------------------------------------------------------

TEST(InterfaceController, ASteadyWarningStaysAndAFadingOneFadesOnItsSchedule) {
  Harness h;
  ZQInterfaceController& c = *h.controller;
  // The third argument makes a warning fade by itself, the fourth offers the mute box, and the
  // last two name the object and alarm type behind it. With all of these off the panel stays up
  // until something replaces it.
  c.showWarning("GPS clock is wrong", "", false, false, nullptr, 0);
  EXPECT_EQ(h.warningPanel.alpha, 0.85);
  h.advance(100);
  EXPECT_EQ(h.warningPanel.alpha, 0.85);
  c.showWarning("Second", "", true, false, nullptr, 0);
  EXPECT_EQ(c.warningText(), "Second");
  // The fade takes 0.1 off every 0.1 s, with its first step 5.1 s after showing. The samples fall
  // between steps to avoid rounding at the edges: 5.15 s has seen one step (0.75), 5.85 s eight
  // (0.05), and the ninth brings it to 0.
  h.advance(5.05);
  EXPECT_EQ(h.warningPanel.alpha, 0.85);
  h.advance(0.1);  // 5.15 s
  EXPECT_NEAR(h.warningPanel.alpha, 0.75, 1e-9);
  h.advance(0.7);  // 5.85 s
  EXPECT_NEAR(h.warningPanel.alpha, 0.05, 1e-9);
  EXPECT_TRUE(ZQInterfaceController::warningFadeInProgress());
  h.advance(0.1);
  EXPECT_EQ(h.warningPanel.alpha, 0.0);
  EXPECT_FALSE(ZQInterfaceController::warningFadeInProgress());
}

TEST(InterfaceController, ANoticeDuringAFadeIsDroppedButAnAlarmEndsTheFadeAndShows) {
  Harness h;
  ZQInterfaceController& c = *h.controller;
  c.showWarning("First", "", true, false, nullptr, 0);
  h.advance(2);
  // A fading warning counts as in progress from the moment it is shown, not from its first dimmer
  // step, so this notice is dropped at 2 s although the panel is still at full strength.
  c.showWarning("Second notice", "", true, false, nullptr, 0);
  EXPECT_EQ(c.warningText(), "First");
  h.advance(3.45);  // 5.45 s: fading on the first one's schedule
  EXPECT_NEAR(h.warningPanel.alpha, 0.45, 1e-9);

  auto circle = std::make_shared<Circle>();
  c.showWarning("You are inside the range circle", "Submarine", true, true, circle, 4);
  EXPECT_EQ(c.warningText(), "You are inside the range circle");
  EXPECT_EQ(h.warningPanel.alpha, 0.85);
  EXPECT_EQ(h.sounds.played, std::vector<std::string>{"Submarine"});
  // Had the first warning's remaining steps survived, they would dim the alarm within this second.
  // The alarm starts its own schedule, so its first step shows 5.15 s after it appeared.
  h.advance(1);  // the old fade's steps are gone
  EXPECT_EQ(h.warningPanel.alpha, 0.85);
  h.advance(4.15);
  EXPECT_NEAR(h.warningPanel.alpha, 0.75, 1e-9);
}

// The caution appears at 2 s and its fade ends at 7.9 s, before the last check at 8.5 s. The
// simulated date is expected back then with the text set at 5.5 s, so the controller has to keep
// the latest wording and not the one first shown.
TEST(InterfaceController, ArtificialTimesNoticeComesBackAfterEveryFadeInItsLatestWording) {
  Harness h;
  ZQInterfaceController& c = *h.controller;
  h.planning.artificialTime = true;
  c.showWarning("Simulated date: 1 May", "", false, false, nullptr, 0);
  c.setMagnification(1.5f);  // the zoom caution 2 s later, fading 5 s after that
  h.advance(2.5);
  EXPECT_EQ(c.warningText(),
            "Caution: the chart should not be used for live navigation at a zoom level other than "
            "100%.");
  h.advance(3);
  c.setWarningText("Simulated date: 2 May");  // the diamond refresh during the fade
  h.advance(3);
  EXPECT_EQ(c.warningText(), "Simulated date: 2 May");
  EXPECT_EQ(h.warningPanel.alpha, 0.85);
  EXPECT_FALSE(ZQInterfaceController::warningFadeInProgress());
}

TEST(InterfaceController, MutingSilencesSoundsForItsTimeOnTheMonotonicClock) {
  Harness h;
  ZQInterfaceController& c = *h.controller;
  auto circle = std::make_shared<Circle>();
  c.showWarning("Alarm one", "Submarine", false, true, circle, 4);
  ASSERT_NE(h.dismissal, nullptr);
  EXPECT_EQ(h.dismissal->toolTip, "If ticked, the audible alarm will be muted for  5 minutes");
  EXPECT_TRUE(h.dismissal->removeShown);
  EXPECT_TRUE(h.dismissal->muteShown);
  EXPECT_FALSE(h.dismissal->muteChecked);
  // alarmAction(2) reads the box's state, so the tick has to be set first. Muting then lasts for
  // alarmSleepSeconds, 300 s from now.
  h.dismissal->muteChecked = true;
  c.alarmAction(2);
  ASSERT_TRUE(c.alarmSleepDate());
  EXPECT_DOUBLE_EQ(c.alarmSleepDate()->secondsSinceReference,
                   h.clock.now().secondsSinceReference + 300);

  // The computer's clock is set ten minutes ahead: muting goes on.
  h.clock.setWallClock(h.clock.now().addingSeconds(600));
  // At 240 s the alarm is shown but makes no sound; another 120 s makes 360, past the 300, and it
  // sounds again. Measured by the wall clock, which was moved on by 600 s, muting would already
  // have ended at the first of these.
  h.advance(240);
  c.showWarning("Alarm four minutes on", "Submarine", false, true, circle, 4);
  EXPECT_EQ(c.warningText(), "Alarm four minutes on");  // shown, silently
  EXPECT_EQ(h.sounds.played.size(), 1u);
  EXPECT_TRUE(h.dismissal->muteChecked);
  h.advance(120);
  c.showWarning("Alarm six minutes on", "Submarine", false, true, circle, 4);
  EXPECT_EQ(h.sounds.played.size(), 2u);
  EXPECT_FALSE(h.dismissal->muteChecked);

  h.dismissal->muteChecked = true;
  c.alarmAction(2);
  h.dismissal->muteChecked = false;
  c.alarmAction(2);  // unticked: muting ends
  EXPECT_FALSE(c.alarmSleepDate());
  EXPECT_FALSE(c.alarmsMuted());
}

// The window's x is 100 + (400 - 300) / 2 = 150 and its y is 700 - 40 = 660, directly below the
// panel. After 5.25 s two fade steps have run, so both windows stand at 0.65.
TEST(InterfaceController, RemoveThisAlarmDisarmsTheObjectAndTheWindowFollowsThePanel) {
  Harness h;
  ZQInterfaceController& c = *h.controller;
  h.warningPanel.frame_ = {{100, 700}, {400, 60}};
  auto circle = std::make_shared<Circle>();
  c.showWarning("You are outside the range circle", "Submarine", true, false, circle, 8);
  ASSERT_NE(h.dismissal, nullptr);
  EXPECT_EQ(h.dismissal->frame_.origin, (kh::Point{150, 660}));  // centred under the panel
  EXPECT_EQ(h.dismissal->alpha, 0.85);
  EXPECT_FALSE(h.dismissal->muteShown);
  h.advance(5.25);
  EXPECT_NEAR(h.dismissal->alpha, 0.65, 1e-9);  // fades with the panel

  c.alarmAction(1);
  EXPECT_EQ(circle->removed, std::vector<int>{8});
  EXPECT_EQ(h.dismissal->alpha, 0.0);
  EXPECT_EQ(c.alarmTriggeringObject(), nullptr);
  EXPECT_EQ(c.alarmTypeTriggered(), 0);
  c.alarmAction(7);  // other tags do nothing

  // Without a triggering object there is nothing to remove, but the mute box alone is reason
  // enough to show the window. The next alarm offers neither, and the window goes away.
  c.showWarning("Close shave", "Submarine", false, true, nullptr, 0);
  EXPECT_EQ(h.dismissal->alpha, 0.85);
  EXPECT_FALSE(h.dismissal->removeShown);
  c.showWarning("A plain alarm", "Submarine", false, false, nullptr, 0);
  EXPECT_EQ(h.dismissal->alpha, 0.0);
  c.showWarning("", "Submarine", false, false, nullptr, 0);  // no text: nothing at all
  // Three sounds for the four calls: the one with an empty text plays nothing, although it names a
  // sound.
  EXPECT_EQ(h.sounds.played.size(), 3u);
}

// --- Zoom and screening ---------------------------------------------------------------------

TEST(InterfaceController, TheZoomCautionComesTwoSecondsAfterAZoomUnlessVeiled) {
  struct Case {
    float magnification;
    bool veiled;
    bool caution;
  };
  const Case cases[] = {{1.005f, false, false},
                        {0.995f, false, false},
                        {1.02f, false, true},
                        {0.5f, false, true},
                        {1.02f, true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.magnification);
    // A new harness for each case keeps a pending caution or the screening of one case from
    // reaching the next.
    Harness h;
    openChart(h, makeChart());
    if (k.veiled) h.controller->toggleScreening();
    h.controller->setMagnification(k.magnification);
    // Together the two steps bracket the 2 s delay: nothing at 1.9 s, and the caution at 2.1 s if
    // it is due. Half a percent either way still counts as 100%, while 2% doesn't.
    h.advance(1.9);
    EXPECT_EQ(h.warningPanel.alpha, 0.0);
    h.advance(0.2);
    EXPECT_EQ(h.warningPanel.alpha, k.caution ? 0.85 : 0.0);
  }
}

TEST(InterfaceController, ZoomingScalesTheViewAboutTheCentreAndRefusesNonsense) {
  Harness h;
  openChart(h, makeChart());
  ZQInterfaceController& c = *h.controller;
  int factorsPosted = 0;
  double lastFactor = 0;
  // The address of a local serves as the observer's identity and the lambda captures locals by
  // reference, so the observer has to be removed before the test returns.
  kh::NotificationCenter::defaultCenter().addObserver(
      &factorsPosted, kZQNZoomDidChange, nullptr, [&](const kh::Notification& n) {
        ++factorsPosted;
        lastFactor = n.userInfo[kZQKZoomFactor].doubleValue();
      });
  c.setMagnification(2.0f, {6000, 4000});
  EXPECT_DOUBLE_EQ(lastFactor, 2.0);
  EXPECT_EQ(h.chartView.frameSize, (kh::Size{20000, 16000}));
  // At magnification 2 the viewport shows 500 by 500 chart units, so centring on (6000, 4000) puts
  // the origin at 6000 - 250 and 4000 - 250.
  EXPECT_EQ(h.chartView.visibleRect(), (kh::Rect{{5750, 3750}, {500, 500}}));
  EXPECT_EQ(c.chart()->activePanelIndex(), 1);
  EXPECT_GE(h.planning.diamondRefreshes(), 1);
  // Zero, negative, NaN and infinite values are refused before anything changes: the magnification
  // stays at 2 and no further zoom notification goes out.
  for (float nonsense : {0.0f, -1.0f, NAN, INFINITY}) c.setMagnification(nonsense);
  EXPECT_EQ(c.magnification(), 2.0f);
  EXPECT_EQ(factorsPosted, 1);
  kh::NotificationCenter::defaultCenter().removeObserver(&factorsPosted);
}

TEST(InterfaceController, TheFreeSliderReachesFromTheFitToAtLeastFourTimes) {
  Harness h;
  ZQInterfaceController& c = *h.controller;
  EXPECT_EQ(c.magnificationToFit(), 1.0f);  // no chart
  openChart(h, makeChart());
  c.toggleScreening();
  EXPECT_FLOAT_EQ(c.screening(), 0.9f);
  EXPECT_TRUE(h.zoomBox.freeShown);
  // The fit is the smaller of 1000 / 10000 and 1000 / 8000, so the whole chart shows at 0.1. The
  // upper end is the larger of 4 and the current magnification, which is why it becomes 6 further
  // down.
  EXPECT_NEAR(h.zoomBox.minimum, 0.1, 1e-6);
  EXPECT_DOUBLE_EQ(h.zoomBox.maximum, 4.0);
  c.setMagnification(6.0f);
  c.toggleScreening();  // off: back to 100 % around the same centre, no caution
  EXPECT_EQ(c.magnification(), 1.0f);
  EXPECT_EQ(c.screening(), 0.0f);
  EXPECT_FALSE(h.zoomBox.freeShown);
  h.advance(3);
  EXPECT_EQ(h.warningPanel.alpha, 0.0);
  c.setMagnification(6.0f);
  // Lets the caution from this unveiled zoom come and go, 7.9 s in all, before screening is turned
  // on again.
  h.advance(10);
  c.toggleScreening();
  EXPECT_DOUBLE_EQ(h.zoomBox.maximum, 6.0);
  // At magnification 6 the visible rectangle is only about 167 units wide. A fit worked out from
  // that without allowing for the magnification would be far below 0.1.
  EXPECT_NEAR(h.zoomBox.minimum, 0.1, 1e-6);  // the fit whatever the magnification
}

TEST(InterfaceController, ALimitedZoomViewWithoutASliderIsUsedForBothAndLoggedOnce) {
  Harness h;
  kh::LogCapture log;
  log.setEcho(false);
  h.zoomBox.hasSlider = false;
  // Four toggles turn screening on and off twice. The limited slider is shown each time, yet the
  // log holds the failure once.
  for (int i = 0; i < 4; ++i) h.controller->toggleScreening();
  EXPECT_FALSE(h.zoomBox.freeShown);
  EXPECT_EQ(h.zoomBox.limitedShown, 4);
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) {
                            return l.find("Couldn't create unlimitedZoomView") != std::string::npos;
                          }),
            1);
}

TEST(InterfaceController, AZoomOutsideEveryPanelKeepsThePanelAndPostsNothing) {
  Harness h;
  openChart(h, makeChart());
  ZQInterfaceController& c = *h.controller;
  // Puts panel 0 in charge before the observer is added, so that only a switch caused by the zoom
  // outside the panels would be counted.
  c.setMagnification(1.0f, {1000, 1000});
  ASSERT_EQ(c.chart()->activePanelIndex(), 0);
  int switches = 0;
  kh::NotificationCenter::defaultCenter().addObserver(&switches, "PanelSwitched", nullptr,
                                                      [&](const kh::Notification&) { ++switches; });
  c.setMagnification(1.5f, {20000, 20000});
  EXPECT_EQ(switches, 0);
  EXPECT_EQ(c.chart()->activePanelIndex(), 0);
  kh::NotificationCenter::defaultCenter().removeObserver(&switches);
}

// --- Panel switches -------------------------------------------------------------------------

TEST(InterfaceController, PanelNotesForRotationAndAnUnknownShift) {
  struct Case {
    const char* rotation;
    bool shiftKnown;
    const char* note;
  };
  // A negative rotation reads as anticlockwise and is shown without its sign to one decimal, so
  // -2.34 becomes 2.3. A tiny one such as -0.005 gives no note, as it would otherwise read as 0.0
  // degrees.
  const Case cases[] = {
      {"-0.005", true, nullptr},
      {"-2.34", true, "Note: this panel is rotated by 2.3 degrees anticlockwise"},
      {"12.5", true, "Note: this panel is rotated by 12.5 degrees clockwise"},
      {"0", true, nullptr},
      {"0", false,
       "Shift from WGS84 to this panel's datum unknown. Cannot use GPS navigation unless you "
       "input a shift."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rotation);
    Harness h;
    openChart(h, makeChart(k.rotation, k.shiftKnown));
    // Switching by index brings up the note again after openChart has waited out the earlier
    // notices; it is due within the 2.1 s that follow.
    h.controller->chart()->switchToPanelIndex(0);
    h.advance(2.1);
    EXPECT_EQ(h.warningPanel.alpha, k.note ? 0.85 : 0.0);
    if (k.note) {
      EXPECT_EQ(h.controller->warningText(), k.note);
    }
    EXPECT_EQ(h.controller->chartInfoToolTip(),
              "On this panel, depths are in metres below LAT\nClick for further information about "
              "this chart");
  }
}

TEST(InterfaceController, OnARotatedPanelAZoomShowsTheCautionNotTheNote) {
  Harness h;
  openChart(h, makeChart("-2.34"));
  // The centre lies in panel 0, the rotated one, so both the rotation note and the zoom caution
  // have a reason to appear. The caution has to win, and the check looks only at how the text
  // begins.
  h.controller->setMagnification(1.5f, {1000, 1000});
  h.advance(2.1);
  EXPECT_EQ(h.warningPanel.alpha, 0.85);
  EXPECT_EQ(h.controller->warningText().rfind("Caution:", 0), 0u);
}

TEST(InterfaceController, ANewChartShowsItsExplanatoryTextThreeSecondsLater) {
  Harness h;
  // Doesn't use openChart, whose 10 s would run past the notice. The text is in place at once, but
  // the panel stays invisible until the 3 s are up.
  ZQChart::replaceSharedChartWithChart(makeChart());
  kh::NotificationCenter::defaultCenter().postNotificationName(kZQNNewMainChart);
  EXPECT_EQ(h.controller->warningText(), "Chart 2000: the Solent");
  h.advance(2.9);
  EXPECT_EQ(h.warningPanel.alpha, 0.0);
  h.advance(0.2);
  EXPECT_EQ(h.warningPanel.alpha, 0.85);
}

// --- Chart-side windows ---------------------------------------------------------------------

TEST(InterfaceController, TheChartSideWindowsRideOnTheVisibleChart) {
  Harness h;
  ZQInterfaceController& c = *h.controller;
  // Open overview at the top right, the warning panel 10 points left of it.
  EXPECT_EQ(h.smallChart.frame_, (kh::Rect{{800, 1015 - 150}, {200, 150}}));
  EXPECT_EQ(h.warningPanel.frame_.origin, (kh::Point{1000 - 200 - 400 - 10, 1015 - 60}));
  EXPECT_EQ(h.smallChart.toggleOrigin, (kh::Point{0, 150 - 16}));
  // Collapsed related charts at the bottom right, above the scroller.
  EXPECT_EQ(h.relatedCharts.frame_, (kh::Rect{{1000 - 16, 15}, {16, 16}}));

  // Changes both dimensions, so that each window has to follow its own corner: the overview keeps
  // to the top right, the related charts to the bottom right, and the warning panel keeps its
  // 10-point gap beside the overview.
  h.chartView.viewport = {1500, 900};
  c.windowDidResize();
  EXPECT_EQ(h.smallChart.frame_.origin, (kh::Point{1300, 915 - 150}));
  EXPECT_EQ(h.warningPanel.frame_.origin, (kh::Point{1500 - 200 - 400 - 10, 915 - 60}));
  EXPECT_EQ(h.relatedCharts.frame_.origin, (kh::Point{1500 - 16, 15}));

  // Collapsed: the toggle's size scaled by the overview's magnification.
  h.smallChartView.setMagnification(0.5f);
  c.toggleSmallChartOpen();
  EXPECT_FALSE(h.defaults.boolForKey("smallChartWindowOpen"));
  EXPECT_FALSE(h.smallChart.showsOpen);
  // The 16-point toggle at magnification 0.5 takes up 8 points, so the collapsed window is 8 by 8
  // in the corner at (1492, 907).
  EXPECT_EQ(h.smallChart.frame_, (kh::Rect{{1500 - 8, 915 - 8}, {8, 8}}));
  EXPECT_EQ(h.relatedCharts.toggleOrigin, (kh::Point{0, 0}));
  c.toggleRelatedChartsOpen();
  EXPECT_TRUE(h.relatedCharts.showsOpen);
  EXPECT_EQ(h.relatedCharts.frame_, (kh::Rect{{1500 - 200, 15}, {200, 150}}));
  EXPECT_EQ(h.relatedCharts.toggleOrigin, (kh::Point{0, 150 - 16}));  // top left
  c.toggleSmallChartOpen();
  // Opening the overview again sets its magnification from the defaults, dropping the 0.5 set
  // above, so the window returns to its full 200 by 150.
  EXPECT_EQ(h.smallChartView.magnification(), 1.0f);  // magnificationOfSmallChart
  EXPECT_EQ(h.smallChart.frame_, (kh::Rect{{1300, 915 - 150}, {200, 150}}));
}

}  // namespace
