// Tests of the chart view's mouse and keys as offscreen Qt events against
// recording neighbours: the mouse-action table (press, drag, release x
// modifiers x rollover kind x locks -> action, calls, beeps), the Command-click
// rules in their order, range circles and the 10 m threshold, the Shift
// read-out on the virtual clock, the key filter, lost releases, the cursor
// following state, and scrolling to a position.
#include "display/ZQChartView.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

#include "display/ZQCursors.hpp"
#include "display/ZQPaletteTypeProvider.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/KeelhavenNotifications.hpp"
#include "testing/ChartViewFakes.hpp"
#include "testing/ScriptedAlertPresenter.hpp"

namespace {

namespace fk = kh::fakes;
using Calls = std::vector<std::string>;

// Points of the generated chart (the whole chart fits the view unscrolled).
constexpr kh::Point kWater{100, 300};        // panel 0, nothing plotted
constexpr kh::Point kWaterPanel1{300, 300};  // panel 1
// x 470 is still on the 512 wide chart but right of both panels, so a press here beeps instead of
// starting an action.
constexpr kh::Point kNoPanel{470, 300};
// This point lies on the chart's inset. A press here is refused with a beep, just like one between
// the panels.
constexpr kh::Point kSDD{30, 30};

// Drives one chart view with synthetic mouse and key events. Tests set n->layer.rollover to say
// what lies under the pointer, send events through the helpers, then compare the view's action
// number and the calls its neighbours wrote to n->log. A null rollover means open water.
class ChartViewTest : public ::testing::Test {
 protected:
  ChartViewTest() {
    // Qt needs its application object before the first widget is constructed, and building the
    // scene constructs the view.
    kh::qtTestApplication();
    scene = std::make_unique<fk::GeneratedChartInView>(defaults, center, alerts.get());
    chart = scene->chart;
    view = scene->view.get();
    n = std::make_unique<fk::ChartViewNeighbours>(*view);
    waypoint = fk::positionAt({120, 200});
  }
  // The neighbours were built on a reference to the view, so they go first, while scene still
  // holds it.
  ~ChartViewTest() override { n.reset(); }

  QWidget* viewport() const { return view->viewport(); }
  QPointF at(kh::Point p) const { return view->convertToViewport(p); }
  void mouse(QEvent::Type type, kh::Point p, Qt::KeyboardModifiers mods, Qt::MouseButtons buttons,
             Qt::MouseButton button = Qt::LeftButton) {
    // Points are given in chart units with y growing northward; at() shows the matching viewport
    // position for tests that need device pixels.
    fk::sendMouse(*view, type, p, mods, buttons, button);
  }
  void press(kh::Point p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    mouse(QEvent::MouseButtonPress, p, mods, Qt::LeftButton);
  }
  void drag(kh::Point p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Qt describes a move by the buttons held, not by one that changed, hence the left button in
    // the held set and NoButton as the cause.
    mouse(QEvent::MouseMove, p, mods, Qt::LeftButton, Qt::NoButton);
  }
  void release(kh::Point p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The held set describes the state after the event, so it is empty here although the left
    // button caused the release.
    mouse(QEvent::MouseButtonRelease, p, mods, Qt::NoButton);
  }
  void key(QEvent::Type type, int k, Qt::KeyboardModifiers mods, const QString& text = {}) {
    QKeyEvent event(type, k, mods, text);
    QApplication::sendEvent(view, &event);
  }
  /// The modifier keys going down or up, as flagsChanged: sees them.
  void modifiers(int k, bool down, Qt::KeyboardModifiers after) {
    // The last argument is the full set still held once the key has changed: letting go of Option
    // while Shift stays down passes Shift alone.
    key(down ? QEvent::KeyPress : QEvent::KeyRelease, k, after);
  }
  // Hands over the recorded calls and leaves the log empty, so an expectation covers just what
  // happened since the last take. Tests also call it and drop the result to discard calls made
  // while setting up.
  Calls takeLog() { return std::exchange(n->log, {}); }

  // Members are destroyed in reverse order, so the defaults, the centre, the alerts and the clock
  // outlive the scene and the view that use them. Keep them declared ahead of scene.
  kh::UserDefaults defaults;
  kh::NotificationCenter center;
  std::shared_ptr<kh::ScriptedAlertPresenter> alerts =
      std::make_shared<kh::ScriptedAlertPresenter>();
  // Nothing here passes the clock to the view, yet advancing it is what makes the view's read-out
  // timer fire. No test waits in real time.
  kh::VirtualClock clock;
  std::unique_ptr<fk::GeneratedChartInView> scene;
  std::shared_ptr<ZQChart> chart;
  // A borrowed pointer: scene owns the view, so this is valid just as long as scene is.
  ZQChartView* view = nullptr;
  std::unique_ptr<fk::ChartViewNeighbours> n;
  std::shared_ptr<ZQPosition> waypoint;
};

// --- The mouse-action table -------------------------------------------------------

enum class Over {
  // Stands for a null rollover. The other values pick an owner, and where it matters a place in a
  // path or a lock, for the switch in the table test.
  water,
  waypoint,
  lockedWaypoint,
  routeMiddle,
  routeLast,
  // Here the route itself is locked while its point is not; lockedPointOfRoute is the reverse. The
  // two locks have different effects, so both are tried.
  lockedRouteLast,
  rectangularRegionLast,
  regionPoint,
  lockedPointOfRoute,
  trackPoint,
  aisTarget,
  ownBoat,
};

// One row of the table: what is under the pointer, the keys held and a layer lock, then the
// expected action and the exact calls, in order, for the press and for the release.
struct PressCase {
  const char* name;
  Over over;
  Qt::KeyboardModifiers mods;
  const char* layerLock;  // a BOOL default set for the case, or null
  // As the rows show, 0 is no action, 11 a hand scroll, 21 a point drag, 41 the sizing of a range
  // circle. Bearings are 31 from open water, 32 from an object, and 33 from one that a new point
  // can be added to.
  int action;             // after the press
  Calls pressCalls;
  Calls releaseCalls;  // after a release at the same point
};

// A point drag reports longitude and latitude, while a bearing drag reports the chart point
// itself. That is why this string goes through generatedLonLat and the bearing's does not.
const std::string kAtWaypoint = "dragPosition " + fk::pointText(fk::generatedLonLat({120, 200}));
const std::string kBearingAt = "dragBearing " + fk::pointText({120, 200});
const std::string kFinishAt = "finishDragging " + fk::pointText(fk::generatedLonLat({120, 200}));
const Calls kBearingRelease{"finishBearing", "stopEschewing"};
// The rows release without moving, so the circle never reaches 10 m and is taken away again. The
// label is dismissed even though none was shown.
const Calls kCircleRelease{"removeRangeCircle", "dismissTransientLabel", "stopEschewing"};

// Command appears as Qt::ControlModifier, the Control key as Qt::MetaModifier and Option as
// Qt::AltModifier, which is how Qt maps the Mac keyboard. Mixing up the first two would swap a
// Command-click with a plain one.
const PressCase kPressCases[] = {
    {"plain press on the water scrolls by hand", Over::water, Qt::NoModifier, nullptr, 11, {}, {}},
    {"Shift on the water drags a bearing from the point",
     Over::water,
     Qt::ShiftModifier,
     nullptr,
     31,
     {"startEschewing", kBearingAt},
     kBearingRelease},
    {"Option on the water does nothing", Over::water, Qt::AltModifier, nullptr, 0, {}, {}},
    {"Command on the water waits for the release",
     Over::water,
     Qt::ControlModifier,
     nullptr,
     0,
     {},
     {}},
    {"Shift and Option on the water do nothing",
     Over::water,
     Qt::ShiftModifier | Qt::AltModifier,
     nullptr,
     0,
     {},
     {}},
    {"a waypoint is dragged",
     Over::waypoint,
     Qt::NoModifier,
     nullptr,
     21,
     {"startEschewing", kAtWaypoint},
     {kFinishAt, "stopEschewing"}},
    {"the Control key is ignored",
     Over::waypoint,
     Qt::MetaModifier,
     nullptr,
     21,
     {"startEschewing", kAtWaypoint},
     {kFinishAt, "stopEschewing"}},
    {"a locked waypoint stays", Over::lockedWaypoint, Qt::NoModifier, nullptr, 0, {}, {}},
    {"the waypoint layer lock", Over::waypoint, Qt::NoModifier, "lockWaypoints", 0, {}, {}},
    {"another layer's lock does not hold waypoints",
     Over::waypoint,
     Qt::NoModifier,
     "lockRoutes",
     21,
     {"startEschewing", kAtWaypoint},
     {kFinishAt, "stopEschewing"}},
    {"a route point is dragged",
     Over::routeMiddle,
     Qt::NoModifier,
     nullptr,
     21,
     {"startEschewing", kAtWaypoint},
     {kFinishAt, "stopEschewing"}},
    {"the route layer lock", Over::routeMiddle, Qt::NoModifier, "lockRoutes", 0, {}, {}},
    {"the region layer lock", Over::regionPoint, Qt::NoModifier, "lockRegions", 0, {}, {}},
    {"a locked point of a route stays",
     Over::lockedPointOfRoute,
     Qt::NoModifier,
     nullptr,
     0,
     {},
     {}},
    {"a track point is not dragged", Over::trackPoint, Qt::NoModifier, nullptr, 0, {}, {}},
    {"a vessel is not dragged", Over::aisTarget, Qt::NoModifier, nullptr, 0, {}, {}},
    {"Option on a waypoint sizes a range circle",
     Over::waypoint,
     Qt::AltModifier,
     nullptr,
     41,
     {"addRangeCircle", "startEschewing"},
     kCircleRelease},
    {"Option on a route point sizes a range circle",
     Over::routeMiddle,
     Qt::AltModifier,
     nullptr,
     41,
     {"addRangeCircle", "startEschewing"},
     kCircleRelease},
    {"Option on an AIS target sizes a range circle",
     Over::aisTarget,
     Qt::AltModifier,
     nullptr,
     41,
     {"addRangeCircle", "startEschewing"},
     kCircleRelease},
    {"Option on the own boat does nothing", Over::ownBoat, Qt::AltModifier, nullptr, 0, {}, {}},
    {"Option on a track point does nothing", Over::trackPoint, Qt::AltModifier, nullptr, 0, {}, {}},
    {"Shift from a route's last point adds a point",
     Over::routeLast,
     Qt::ShiftModifier,
     nullptr,
     33,
     {"startEschewing", kBearingAt},
     kBearingRelease},
    {"Shift from another route point",
     Over::routeMiddle,
     Qt::ShiftModifier,
     nullptr,
     32,
     {"startEschewing", kBearingAt},
     kBearingRelease},
    {"Shift from a locked route's last point",
     Over::lockedRouteLast,
     Qt::ShiftModifier,
     nullptr,
     32,
     {"startEschewing", kBearingAt},
     kBearingRelease},
    {"Shift from a rectangular region's last point",
     Over::rectangularRegionLast,
     Qt::ShiftModifier,
     nullptr,
     32,
     {"startEschewing", kBearingAt},
     kBearingRelease},
    {"Shift from a waypoint adds one",
     Over::waypoint,
     Qt::ShiftModifier,
     nullptr,
     33,
     {"startEschewing", kBearingAt},
     kBearingRelease},
    {"Shift from a locked waypoint adds one too",
     Over::lockedWaypoint,
     Qt::ShiftModifier,
     nullptr,
     33,
     {"startEschewing", kBearingAt},
     kBearingRelease},
    {"Shift from an AIS target",
     Over::aisTarget,
     Qt::ShiftModifier,
     nullptr,
     32,
     {"startEschewing", kBearingAt},
     kBearingRelease},
    {"Shift and Command on a waypoint do nothing",
     Over::waypoint,
     Qt::ShiftModifier | Qt::ControlModifier,
     nullptr,
     0,
     {},
     {}},
};

// Each row builds its own position and owner, puts them under the pointer and sends one press and
// one release at the same point. The action is read between the two, because the release returns
// it to 0.
TEST_F(ChartViewTest, PressAndReleaseFollowTheMouseActionTable) {
  for (const PressCase& c : kPressCases) {
    SCOPED_TRACE(c.name);
    // Every plotted point of the case lies at (120, 200).
    const kh::Point p{120, 200};
    // A fresh position per row keeps a lock or a range circle set by one row from reaching the
    // next.
    auto position = fk::positionAt(p);
    std::shared_ptr<kh::Object> owner = position;
    int index = 0;
    switch (c.over) {
      case Over::water:
        break;
      case Over::waypoint:
        break;
      case Over::lockedWaypoint:
        position->setLocked(true);
        break;
      case Over::routeMiddle:
      case Over::routeLast:
      case Over::lockedRouteLast:
      case Over::rectangularRegionLast:
      case Over::regionPoint:
      case Over::lockedPointOfRoute: {
        const bool region = c.over == Over::rectangularRegionLast || c.over == Over::regionPoint;
        auto path = fk::pathThrough(region ? kZQGraphicRegion : kZQGraphicRoute,
                                    {{150, 150}, {200, 160}, {220, 220}});
        const bool last = c.over == Over::routeLast || c.over == Over::lockedRouteLast ||
                          c.over == Over::rectangularRegionLast;
        // This is a copy, so the changed list has to be handed back with setPositions before the
        // path knows the new point.
        auto positions = path->positions();
        // The path starts with three points. A last point goes in at the end, giving index 3 of 4;
        // any other goes after the first, giving index 1. The index below is worked out after the
        // insertion, when size() is already 4.
        positions.insert(last ? positions.end() : positions.begin() + 1, position);
        path->setPositions(positions);
        index = last ? int(positions.size()) - 1 : 1;
        if (c.over == Over::lockedRouteLast) path->setLocked(true);
        if (c.over == Over::rectangularRegionLast) path->setRectangular(true);
        if (c.over == Over::lockedPointOfRoute) position->setLocked(true);
        owner = path;
        break;
      }
      case Over::trackPoint: {
        // The track is given no points of its own; the rollover alone says that the position
        // belongs to a track, and that is enough to refuse the drag.
        auto track = std::make_shared<ZQTrack>(kZQGraphicTrack, 0, true);
        owner = track;
        break;
      }
      case Over::aisTarget:
        owner = fk::aisTarget();
        break;
      case Over::ownBoat:
        owner = fk::anOwnBoat();
        break;
    }
    n->layer.rollover = c.over == Over::water ? nullptr : fk::rolloverOn(owner, position, index);
    // The defaults last for the whole test, so all three locks are cleared before a row sets its
    // own. Otherwise the lockWaypoints row would hold the waypoints of the rows after it.
    defaults.setBool(false, "lockWaypoints");
    defaults.setBool(false, "lockRoutes");
    defaults.setBool(false, "lockRegions");
    if (c.layerLock) defaults.setBool(true, c.layerLock);
    alerts->clear();
    // Drops whatever the set-up recorded, so that the next take holds the press alone.
    takeLog();

    press(p, c.mods);
    EXPECT_EQ(view->chartMouseAction(), c.action);
    EXPECT_EQ(takeLog(), c.pressCalls);
    release(p, c.mods);
    EXPECT_EQ(view->chartMouseAction(), 0);
    EXPECT_EQ(takeLog(), c.releaseCalls);
    // Counted over both the press and the release. Rows that do nothing are silent too, since
    // (120, 200) is on a panel; only clicks off the panels beep.
    EXPECT_EQ(alerts->beeps(), 0);
  }
}

TEST_F(ChartViewTest, PressesOutsideEveryPanelBeepAndStartNothing) {
  struct Case {
    const char* name;
    kh::Point p;
  };
  for (const Case& c : {Case{"no panel", kNoPanel}, Case{"the SDD inset", kSDD}}) {
    SCOPED_TRACE(c.name);
    alerts->clear();
    press(c.p);
    EXPECT_EQ(view->chartMouseAction(), 0);
    EXPECT_EQ(alerts->beeps(), 1);
    release(c.p);  // the release of such a click beeps again
    // The count is cleared once per case, before the press, so 2 means one beep for the press and
    // one more for the release.
    EXPECT_EQ(alerts->beeps(), 2);
    EXPECT_TRUE(takeLog().empty());
  }
}

TEST_F(ChartViewTest, APressMakesItsPanelActiveFirstEvenWhenItDoesNothing) {
  ASSERT_EQ(chart->activePanelIndex(), 0);
  // Choosing an action that does nothing shows that the panel switch does not depend on the press
  // starting something.
  press(kWaterPanel1, Qt::AltModifier);  // Option on the water: no action
  EXPECT_EQ(chart->activePanelIndex(), 1);
  EXPECT_EQ(view->chartMouseAction(), 0);
  release(kWaterPanel1, Qt::AltModifier);
  // A point drag starts with the lon/lat on the press's panel.
  n->layer.rollover = fk::rolloverOn(waypoint, waypoint);
  takeLog();
  press(kWater);
  EXPECT_EQ(chart->activePanelIndex(), 0);
  // The previous press left panel 1 active, and this one returns to panel 0 before the drag
  // begins, so the longitude and latitude come from panel 0. They belong to the pressed point
  // (100, 300), not to the waypoint's own place at (120, 200).
  EXPECT_EQ(takeLog(), (Calls{"startEschewing",
                              "dragPosition " + fk::pointText(fk::generatedLonLat(kWater))}));
}

// --- Command-clicks ------------------------------------------------------------------------

TEST_F(ChartViewTest, CommandClicksFollowTheFirstMatchingRule) {
  const std::string at = fk::pointText(fk::generatedLonLat(kWater));
  struct Case {
    const char* name;
    // A set of bits: several modes can be on at once, and such rows show which one wins. The order
    // is route points before waypoints, planning modes before fixes, and bearings before clicking.
    int modes;
    // When the planning layer is hidden its modes are passed over, so a click falls through to a
    // fix mode if one is on and otherwise does nothing.
    bool planningVisible;
    Qt::KeyboardModifiers mods;
    Calls expected;
  };
  const Case cases[] = {
      {"route points", kZQModeRoutePoints, true, Qt::ControlModifier, {"appendPoint 201 " + at}},
      {"region points", kZQModeRegionPoints, true, Qt::ControlModifier, {"appendPoint 202 " + at}},
      {"waypoints", kZQModeWaypoints, true, Qt::ControlModifier, {"createWaypoint " + at}},
      {"route points before waypoints",
       kZQModeRoutePoints | kZQModeWaypoints,
       true,
       Qt::ControlModifier,
       {"appendPoint 201 " + at}},
      {"the planning modes before the fixes",
       kZQModeRoutePoints | kZQModeFixByBearings,
       true,
       Qt::ControlModifier,
       {"appendPoint 201 " + at}},
      {"a hidden planning layer passes on",
       kZQModeRoutePoints | kZQModeFixByBearings,
       false,
       Qt::ControlModifier,
       {"createBearingLine " + fk::pointText(kWater)}},
      {"a hidden planning layer with only planning modes",
       kZQModeWaypoints,
       false,
       Qt::ControlModifier,
       {}},
      {"bearings before clicking",
       kZQModeFixByBearings | kZQModeFixByClicking,
       true,
       Qt::ControlModifier,
       {"createBearingLine " + fk::pointText(kWater)}},
      {"a fix by clicking",
       kZQModeFixByClicking | kZQModeDatumShiftByClicking,
       true,
       Qt::ControlModifier,
       {"createFix " + at}},
      {"Command counts with other keys down",
       kZQModeWaypoints,
       true,
       Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier,
       {"createWaypoint " + at}},
      {"a plain click does nothing", kZQModeWaypoints, true, Qt::NoModifier, {}},
      {"no mode, nothing", 0, true, Qt::ControlModifier, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    n->mainWindow.modes = c.modes;
    n->layer.planningVisible = c.planningVisible;
    takeLog();
    press(kWater, c.mods);
    release(kWater, c.mods);
    // Press and release are taken together, so a row fixes what a whole click does and not which
    // of the two events does it.
    Calls calls = takeLog();
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(ChartViewTest, DatumShiftByClickingPostsTheLonLat) {
  n->mainWindow.modes = kZQModeDatumShiftByClicking;
  std::vector<double> posted;
  // The handler writes to the local vector by reference, while the notification centre outlives
  // this test body. The observer must therefore be removed before the end.
  center.addObserver(this, kZQNDatumShiftByClicking, nullptr, [&](const kh::Notification& note) {
    const kh::Value* lonLat = note.userInfo.dictionary()->find(kZQKLonLat);
    // A failed ASSERT leaves just the lambda. Nothing is then added to posted, and the size check
    // after the click stops the test.
    ASSERT_TRUE(lonLat && lonLat->array());
    for (const kh::Value& v : *lonLat->array()) posted.push_back(v.doubleValue());
  });
  press(kWaterPanel1, Qt::ControlModifier);
  release(kWaterPanel1, Qt::ControlModifier);
  const kh::Point expected = fk::generatedLonLat(kWaterPanel1);
  ASSERT_EQ(posted.size(), 2u);
  // The expected point is compared in single precision, so the posted doubles are narrowed first;
  // EXPECT_FLOAT_EQ then allows the last few bits to differ.
  EXPECT_FLOAT_EQ(float(posted[0]), expected.x);
  EXPECT_FLOAT_EQ(float(posted[1]), expected.y);
  EXPECT_EQ(chart->activePanelIndex(), 1);
  center.removeObserver(this);
}

// --- Range circles -------------------------------------------------------------------------

TEST_F(ChartViewTest, TheMinimumRadiusIsTenMetresExactly) {
  // The radius is in nautical miles: 10 m / 1852 m = 0.0053995680. The limit itself counts as
  // reached, and the next smaller double does not.
  EXPECT_TRUE(ZQChartView::reachesMinimumRangeCircleRadius(0.005399568034557235));
  EXPECT_TRUE(ZQChartView::reachesMinimumRangeCircleRadius(0.0054));
  EXPECT_FALSE(
      ZQChartView::reachesMinimumRangeCircleRadius(std::nextafter(0.005399568034557235, 0.0)));
  // Comparisons with NaN are false, so a test written as "not below the limit" would let it
  // through. An undefined distance must not become a circle's size.
  EXPECT_FALSE(ZQChartView::reachesMinimumRangeCircleRadius(std::nan("")));
}

TEST_F(ChartViewTest, OptionDragsSizeRangeCircles) {
  // On the generated chart a pixel north is a tenth of a second of arc:
  // 3 pixels are 9.3 m, 4 pixels 12.3 m, 16 pixels 49.4 m.
  const kh::Point p = waypoint->screenPoints()[0].xyPointHR();
  // Adding to y moves north, since chart coordinates grow upward.
  const kh::Point north3{p.x, p.y + 3}, north4{p.x, p.y + 4}, north16{p.x, p.y + 16};
  struct Case {
    const char* name;
    std::vector<kh::Point> drags;
    bool kept;
    // The kept radius must lie between this and 1.3 times this. 12.3 m is 0.00664 NM, inside
    // 0.0066 to 0.0086; 49.4 m is 0.0267 NM, inside 0.026 to 0.0338.
    double minimumRadius;  // NM, when kept
  };
  const Case cases[] = {
      {"never 10 m away: removed", {north3}, false, 0},
      {"no drag at all: removed", {}, false, 0},
      {"past 10 m: kept", {north3, north4}, true, 0.0066},
      {"out to 50 m and back to 9 m: keeps its last radius", {north16, north3}, true, 0.026},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The waypoint is shared by the cases. A circle kept by one would make the next press resize
    // an existing circle, which gets its old radius back instead of being removed.
    waypoint->setRangeCircle(nullptr);
    n->layer.rollover = fk::rolloverOn(waypoint, waypoint);
    takeLog();
    press(p, Qt::AltModifier);
    ASSERT_EQ(view->chartMouseAction(), 41);
    ASSERT_TRUE(waypoint->rangeCircle());
    for (kh::Point d : c.drags) drag(d, Qt::AltModifier);
    // Letting go where the last drag ended means that the release brings no new distance of its
    // own.
    release(c.drags.empty() ? p : c.drags.back(), Qt::AltModifier);
    EXPECT_EQ(waypoint->rangeCircle() != nullptr, c.kept);
    if (c.kept) {
      EXPECT_GE(waypoint->rangeCircle()->radius(), c.minimumRadius);
      EXPECT_LT(waypoint->rangeCircle()->radius(), c.minimumRadius * 1.3);
    }
    const Calls calls = takeLog();
    const bool labelled = std::count(calls.begin(), calls.end(), "rangeCircleLabel") > 0;
    // The last case shows why the circle survives: 16 pixels set a radius, and the later 3 pixels,
    // at 9.3 m, are too short to replace it.
    EXPECT_EQ(labelled, c.kept);  // only sizes of 10 m or more are shown
    EXPECT_EQ(calls.back(), "stopEschewing");
  }
}

TEST_F(ChartViewTest, AnOptionPressOnAnExistingCircleGivesItsRadiusBack) {
  // The press resets the circle to 0; a drag that never reaches 10 m puts its
  // old radius back, and the circle stays listed once.
  auto circle = waypoint->attachRangeCircle();
  circle->setRadius(0.5);
  view->setLiveLayerController(nullptr);  // the default live layer, which keeps a list
  auto& live = view->defaultLiveLayerController();
  // The circle is already listed when the press comes, so the size check at the end would catch a
  // second entry for the same circle.
  live.addRangeCircle(circle);
  n->layer.rollover = fk::rolloverOn(waypoint, waypoint);
  const kh::Point p = waypoint->screenPoints()[0].xyPointHR();
  press(p, Qt::AltModifier);
  EXPECT_EQ(circle->radius(), 0.0);
  // One pixel is only about 3 m, well short of the 10 m limit, so the drag leaves the radius unset
  // and the release has to restore it.
  drag({p.x + 1, p.y}, Qt::AltModifier);
  release({p.x + 1, p.y}, Qt::AltModifier);
  // Compares pointers: the waypoint must keep the very same circle, not a new one with an equal
  // radius.
  EXPECT_EQ(waypoint->rangeCircle(), circle);
  EXPECT_DOUBLE_EQ(circle->radius(), 0.5);
  EXPECT_EQ(live.rangeCircles().size(), 1u);
  const Calls calls = takeLog();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "removeRangeCircle"), 0);
}

TEST_F(ChartViewTest, SizingAVesselsCircleRedrawsTheVessel) {
  auto target = fk::aisTarget();
  // The owner is the vessel while the position supplies the place, so the redraw has to be chosen
  // by the owner.
  n->layer.rollover = fk::rolloverOn(target, waypoint);
  const kh::Point p = waypoint->screenPoints()[0].xyPointHR();
  press(p, Qt::AltModifier);
  drag({p.x, p.y + 20}, Qt::AltModifier);
  // Taken before the release, so the log covers the press and a single drag of 20 pixels, about 62
  // m and thus past the limit. That one drag must redraw the vessel once.
  const Calls calls = takeLog();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "redrawAISSender vessel"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "redrawGraphic"), 0);
  release({p.x, p.y + 20}, Qt::AltModifier);
}

// --- Drags and scrolling ------------------------------------------------------------------

TEST_F(ChartViewTest, APointDragReleasedOutsideStillEnds) {
  n->layer.rollover = fk::rolloverOn(waypoint, waypoint);
  // Three ways of being outside: on the chart but in no panel, to the right of the 512 wide chart,
  // and below its bottom edge.
  for (kh::Point q : {kNoPanel, kh::Point{700, 300}, kh::Point{100, -50}}) {
    SCOPED_TRACE(fk::pointText(q));
    press(waypoint->screenPoints()[0].xyPointHR());
    ASSERT_EQ(view->chartMouseAction(), 21);
    takeLog();
    release(q);
    const Calls calls = takeLog();
    ASSERT_EQ(calls.size(), 2u);
    // rfind with position 0 is a prefix test. The text after it is left open, because this test
    // does not fix where the point is put down.
    EXPECT_EQ(calls[0].rfind("finishDragging ", 0), 0u);
    EXPECT_EQ(calls[1], "stopEschewing");
    EXPECT_EQ(view->chartMouseAction(), 0);
    // Unlike a plain click off the panels, a drag that ends there is silent.
    EXPECT_EQ(alerts->beeps(), 0);
  }
}

TEST_F(ChartViewTest, AHandScrollKeepsTheGrabbedPointUnderThePointer) {
  // At 2 the chart is 1024 by 768 pixels, larger than the viewport, so there is room to scroll.
  view->setMagnification(2.0, {0, 384});
  const kh::Point grab{150, 250};
  // Must be read before the scroll, which changes where the same chart point falls in the
  // viewport.
  const QPointF grabbedAt = at(grab);
  press(grab);
  ASSERT_EQ(view->chartMouseAction(), 11);
  EXPECT_EQ(viewport()->cursor().shape(), Qt::ClosedHandCursor);
  // Move the pointer 60 device pixels left and 40 up: the chart follows.
  const QPointF moved = grabbedAt + QPointF(-60, -40);
  // Built by hand because the pointer's place is known in device pixels here, whereas drag() takes
  // a chart point.
  QMouseEvent move(QEvent::MouseMove, moved, viewport()->mapToGlobal(moved), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport(), &move);
  const QPointF now = at(grab);
  EXPECT_NEAR(now.x(), moved.x(), 1.0);
  EXPECT_NEAR(now.y(), moved.y(), 1.0);
  EXPECT_EQ(view->scrollBoatXOffset(), 0.0f);  // not following the boat
  // Converted after the scroll, so it names the chart point now under the pointer, which is close
  // to the one first grabbed.
  release(view->convertFromViewport(moved));
  EXPECT_EQ(view->chartMouseAction(), 0);
  EXPECT_EQ(viewport()->cursor().shape(), Qt::OpenHandCursor);
  EXPECT_TRUE(view->trackingRects().cursorRectsEnabled());
}

TEST_F(ChartViewTest, HandScrollingWhileFollowingTheBoatGathersTheOffset) {
  defaults.setBool(true, "scrollChartWithPosition");
  view->setMagnification(2.0, {0, 384});
  press({150, 250});
  drag({140, 255});  // d = (-10, 5) in view units
  // From (150, 250) to (140, 255) is (-10, 5). The offset is kept in view units, so it is not
  // doubled by the magnification; one device pixel is half a unit here, and 0.6 allows for that
  // much rounding.
  EXPECT_NEAR(view->scrollBoatXOffset(), -10.0f, 0.6f);
  EXPECT_NEAR(view->scrollBoatYOffset(), 5.0f, 0.6f);
  release({140, 255});
}

TEST_F(ChartViewTest, ALostReleaseEndsTheActionAtTheLastPointer) {
  struct Case {
    const char* name;
    // Both ways stand for a button that came up without the view being sent the release.
    bool focusLoss;  // else a move with the button up
  };
  for (const Case& c :
       {Case{"focus lost to a modal alert", true}, Case{"a move without the button", false}}) {
    SCOPED_TRACE(c.name);
    // A hand scroll: the cursor and the cursor rects come back.
    press(kWater);
    ASSERT_EQ(view->chartMouseAction(), 11);
    // Cursor rects are off during a hand scroll, so the later check that they are on again proves
    // the clean-up ran.
    ASSERT_FALSE(view->trackingRects().cursorRectsEnabled());
    if (c.focusLoss) {
      QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
      QApplication::sendEvent(view, &out);
    } else {
      mouse(QEvent::MouseMove, kWater, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    }
    EXPECT_EQ(view->chartMouseAction(), 0);
    EXPECT_TRUE(view->trackingRects().cursorRectsEnabled());
    EXPECT_NE(viewport()->cursor().shape(), Qt::ClosedHandCursor);
    // A point drag ends with the point put down where the pointer last was.
    n->layer.rollover = fk::rolloverOn(waypoint, waypoint);
    press(kWater);
    drag({110, 310});
    takeLog();
    if (c.focusLoss) {
      QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
      QApplication::sendEvent(view, &out);
    } else {
      mouse(QEvent::MouseMove, {115, 315}, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    }
    // In the second case the ending move arrives at (115, 315), yet the point is put down at (110,
    // 310), where the last drag with the button held took it.
    EXPECT_EQ(takeLog(), (Calls{"finishDragging " + fk::pointText(fk::generatedLonLat({110, 310})),
                                "stopEschewing"}));
    EXPECT_EQ(view->chartMouseAction(), 0);
    // The next round opens with a hand scroll, which needs open water under the pointer.
    n->layer.rollover = nullptr;
  }
}

// --- Modifier keys, the read-out and the cursor -----------------------------------------

TEST_F(ChartViewTest, ShiftAloneRunsTheReadOutOnTheVirtualClock) {
  const QPoint pointer = at(kWater).toPoint();
  // Replaces the real mouse pointer, which an offscreen test cannot place, with a fixed spot over
  // the water.
  view->setPointerLocationSource([pointer] { return pointer; });
  modifiers(Qt::Key_Shift, true, Qt::ShiftModifier);
  EXPECT_EQ(view->chartMouseAction(), 1);
  EXPECT_TRUE(view->positionTimerRunning());
  takeLog();
  clock.advance(0.35);
  // Three ticks fit a period of a tenth of a second, at 0.1, 0.2 and 0.3. The advance of 0.1
  // further down goes from 0.35 to 0.45 and so passes the next tick at 0.4.
  EXPECT_EQ(takeLog(), (Calls(3, "coordinatesLabel " + fk::pointText(kWater))));
  // Over a rollover the read-out shows nothing.
  n->layer.rollover = fk::rolloverOn(waypoint, waypoint);
  clock.advance(0.1);
  EXPECT_TRUE(takeLog().empty());
  n->layer.rollover = nullptr;
  // Releasing Shift ends it.
  modifiers(Qt::Key_Shift, false, Qt::NoModifier);
  EXPECT_EQ(view->chartMouseAction(), 0);
  EXPECT_FALSE(view->positionTimerRunning());
  EXPECT_EQ(takeLog(), (Calls{"dismissTransientLabel"}));
  // A full second would bring many ticks if the timer were still running.
  clock.advance(1.0);
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(ChartViewTest, OptionEndsTheReadOutAndShiftAloneStartsItAgain) {
  modifiers(Qt::Key_Shift, true, Qt::ShiftModifier);
  ASSERT_EQ(view->chartMouseAction(), 1);
  takeLog();
  modifiers(Qt::Key_Alt, true, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(view->chartMouseAction(), 0);
  EXPECT_FALSE(view->positionTimerRunning());
  EXPECT_TRUE(view->showingBigCrosshair());
  EXPECT_TRUE(ZQCursors::isBigCrosshair(viewport()->cursor()));
  // Option swaps the read-out for the big crosshair: the own boat is hidden and the vessel redrawn
  // before the label is dismissed. The log is compared whole, so this order is fixed.
  EXPECT_EQ(takeLog(), (Calls{"hideOurBoat", "redrawAISSender vessel", "dismissTransientLabel"}));
  modifiers(Qt::Key_Alt, false, Qt::ShiftModifier);
  EXPECT_EQ(view->chartMouseAction(), 1);
  EXPECT_TRUE(view->positionTimerRunning());
  EXPECT_FALSE(view->showingBigCrosshair());
  // No label call is expected although the read-out runs again: the label is drawn on a timer
  // tick, and the clock has not moved.
  EXPECT_EQ(takeLog(), (Calls{"showOurBoat", "redrawAISSender vessel"}));
  // A press ends the read-out.
  press(kWater);
  EXPECT_FALSE(view->positionTimerRunning());
  EXPECT_EQ(view->chartMouseAction(), 11);
  release(kWater);
}

TEST_F(ChartViewTest, DuringADragModifiersChangeNeitherCursorNorBoat) {
  n->layer.rollover = fk::rolloverOn(waypoint, waypoint);
  press(waypoint->screenPoints()[0].xyPointHR());
  ASSERT_EQ(view->chartMouseAction(), 21);
  takeLog();
  modifiers(Qt::Key_Alt, true, Qt::AltModifier);
  modifiers(Qt::Key_Control, true, Qt::AltModifier | Qt::ControlModifier);
  EXPECT_FALSE(view->showingBigCrosshair());
  EXPECT_TRUE(takeLog().empty());
  // Checks the layer's flag as well as the log: Option alone would hide the own boat, but not
  // while a point is being dragged.
  EXPECT_FALSE(n->layer.hideOurBoat);
  release(waypoint->screenPoints()[0].xyPointHR());
}

TEST_F(ChartViewTest, TheCursorFollowsStateSoNoPushIsLeftBehind) {
  // Option down, an Option-drag of a circle, Option up: the crosshair goes.
  n->layer.rollover = fk::rolloverOn(waypoint, waypoint);
  modifiers(Qt::Key_Alt, true, Qt::AltModifier);
  EXPECT_TRUE(ZQCursors::isBigCrosshair(viewport()->cursor()));
  const kh::Point p = waypoint->screenPoints()[0].xyPointHR();
  press(p, Qt::AltModifier);
  release(p, Qt::AltModifier);
  // Option went down before the circle was sized and comes up after it. The cursor has to be
  // worked out from the keys now held; restoring a saved one could bring the crosshair back.
  modifiers(Qt::Key_Alt, false, Qt::NoModifier);
  EXPECT_FALSE(ZQCursors::isBigCrosshair(viewport()->cursor()));
  EXPECT_EQ(viewport()->cursor().shape(), Qt::OpenHandCursor);
  // Command alone holds the crosshair too; after palette 2 it is the white one.
  ZQDefaultPaletteType dusk;
  dusk.setPaletteType(2);
  view->setPaletteTypeProvider(&dusk);
  modifiers(Qt::Key_Control, true, Qt::ControlModifier);
  const QCursor shown = viewport()->cursor();
  EXPECT_TRUE(ZQCursors::isBigCrosshair(shown));
  // Samples one pixel of the crosshair's image to tell the white version from the ordinary one.
  EXPECT_EQ(shown.pixmap().toImage().pixelColor(16, 0), QColor(Qt::white));
  modifiers(Qt::Key_Control, false, Qt::NoModifier);
  // The provider is a local object while the view lives on into teardown, so the pointer must be
  // cleared here.
  view->setPaletteTypeProvider(nullptr);
}

TEST_F(ChartViewTest, ModifierKeysDoNothingWithoutAChart) {
  view->setArcsTiles({});
  // An empty chart counts as no chart. The view holds on to its earlier one until
  // recogniseNewMainChart tells it to look at the shared chart again.
  ZQChart::replaceSharedChartWithChart(std::make_shared<ZQChart>());
  view->recogniseNewMainChart();
  modifiers(Qt::Key_Shift, true, Qt::ShiftModifier);
  modifiers(Qt::Key_Alt, true, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(view->chartMouseAction(), 0);
  EXPECT_FALSE(view->showingBigCrosshair());
  EXPECT_TRUE(takeLog().empty());
}

// --- Keys ------------------------------------------------------------------------------------

TEST_F(ChartViewTest, TheWindowsLettersPassUpAndDeleteDeletes) {
  // A parent widget stands for the next responder.
  QWidget parent;
  int reachedParent = 0;
  // Counts key presses that arrive at the parent. Qt offers a key event to the parent widget when
  // the child ignores it, so the count tells which keys the view let go. Returning false leaves
  // the event to run its course.
  struct Catcher : QObject {
    int* count;
    explicit Catcher(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++*count;
      return false;
    }
  } catcher(&reachedParent);
  view->setParent(&parent);
  parent.installEventFilter(&catcher);
  n->layer.rollover = fk::rolloverOn(waypoint, waypoint);
  for (const char* letter : {"a", "k", "r", "s", "w"})
    key(QEvent::KeyPress, QChar(letter[0]).toUpper().unicode(), Qt::NoModifier, letter);
  EXPECT_EQ(reachedParent, 5);
  EXPECT_TRUE(takeLog().empty());
  // Other keys stay here, as editing commands; only Delete and Backspace act.
  key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  // A capital A stays in the view although a plain a is passed up: the letters are let through
  // without Shift.
  key(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
  key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  EXPECT_EQ(reachedParent, 5);
  EXPECT_TRUE(takeLog().empty());
  key(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, "\b");
  key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  key(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
  // Backspace and Delete each remove the point under the pointer, and Delete with Shift removes
  // the whole path.
  EXPECT_EQ(takeLog(), (Calls{"deletePosition", "deletePosition", "deletePath"}));
  n->layer.rollover = nullptr;
  key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  EXPECT_TRUE(takeLog().empty());
  parent.removeEventFilter(&catcher);
  // A QWidget deletes its children. The view belongs to scene, so it must leave this local parent
  // before the parent is destroyed, or it would be deleted twice.
  view->setParent(nullptr);
}

// --- Scrolling to a position ----------------------------------------------------------------

TEST_F(ChartViewTest, ScrollToPositionFollowsItsBehaviours) {
  view->setMagnification(2.0, {0, 384});  // 1024 x 768 in a smaller viewport
  const kh::Rect start = view->visibleRect();
  // If the whole width were visible, nothing could scroll sideways and the cases below would prove
  // nothing.
  ASSERT_LT(start.size.width, 512);
  // A position on panel 1 only, below the visible rect.
  auto far = fk::positionAt({300, 60});
  struct Case {
    const char* name;
    int behaviour;
    bool following;
    bool scrolls;
    bool followingAfter;
  };
  const Case cases[] = {
      {"0 finds the point only", 0, true, false, true},
      {"2 off screen scrolls and stops following", 2, true, true, false},
      {"1 follows the boat, less the hand-scroll offset", 1, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->scrollPoint(start.origin);
    // Behaviour 2 clears the offset and behaviour 1 uses it, so it is set again for each case,
    // along with the starting scroll position.
    view->setScrollBoatOffset(30, -20);
    defaults.setBool(c.following, "scrollChartWithPosition");
    const kh::Point found = view->scrollToPosition(far.get(), c.behaviour);
    // The point is returned whatever the behaviour, even when the view does not move.
    EXPECT_EQ(found, (kh::Point{300, 60}));
    const kh::Rect visible = view->visibleRect();
    EXPECT_EQ(visible != start, c.scrolls);
    EXPECT_EQ(defaults.boolForKey("scrollChartWithPosition"), c.followingAfter);
    if (c.behaviour == 2) {
      EXPECT_NEAR(visible.midX(), 300, 1.0);
      EXPECT_EQ(view->scrollBoatXOffset(), 0.0f);
    }
    if (c.behaviour == 1) {
      // The hand-scroll offset of 30 is taken from the point's x, so the view centres on 270
      // rather than 300.
      EXPECT_NEAR(visible.midX(), 300 - 30, 1.0);
    }
  }
  // 2 on a point already visible: no scroll, following stays on.
  view->scrollPoint(start.origin);
  defaults.setBool(true, "scrollChartWithPosition");
  auto near = fk::positionAt({start.midX(), start.midY()});
  view->scrollToPosition(near.get(), 2);
  EXPECT_EQ(view->visibleRect(), start);
  EXPECT_TRUE(defaults.boolForKey("scrollChartWithPosition"));
}

TEST_F(ChartViewTest, ScrollToPositionTakesTheLargestScalePanelEarliestFirst) {
  // Panel 1 (1:20000) wins over panel 0 (1:50000) for a point both hold.
  auto position = fk::positionAt({0, 0});
  ZQScreenPoint onPanel0, onPanel1;
  onPanel0.setXyPointHR({100, 100});
  onPanel1.setXyPointHR({300, 100});
  // The screen points are matched to the panels by index. Setting them by hand gives one position
  // a place on both panels at once.
  position->setScreenPoints({onPanel0, onPanel1});
  EXPECT_EQ(view->scrollToPosition(position.get(), 0), (kh::Point{300, 100}));
  // Equal scales: the earlier panel.
  chart->panels()[1]->setSscale(50000);
  EXPECT_EQ(view->scrollToPosition(position.get(), 0), (kh::Point{100, 100}));
  // No panel holds it: the zero point, no scroll.
  ZQScreenPoint outside;
  outside.setXyPointHR({470, 100});
  position->setScreenPoints({outside, outside});
  const kh::Rect before = view->visibleRect();
  // Behaviour 2 would scroll to a point out of view, but with no panel holding the position there
  // is no target, so the zero point must not be scrolled to.
  EXPECT_EQ(view->scrollToPosition(position.get(), 2), (kh::Point{0, 0}));
  EXPECT_EQ(view->visibleRect(), before);
}

}  // namespace
