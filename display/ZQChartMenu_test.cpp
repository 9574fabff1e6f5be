// Tests of the chart's context menu, read from the Qt actions the adapter
// makes (never run): the items and their titles, check marks and enabled
// states for each kind of point and state, no menu off the panels, and the
// commands against recording neighbours: the related-charts hold, the zoom to
// a range circle, deletions routed, refused and looked up anew, locks and
// alarms, screening, and the track smoothing distance.
#include "display/ZQChartMenu.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "display/ZQChartMenuAdapter.hpp"
#include "display/ZQRelatedChartsArranger.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "testing/LayerChartFixtures.hpp"
#include "testing/LayerInteractionScene.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

namespace fk = kh::fakes;
using Items = std::vector<std::string>;
using kh::testing::LayerInteractionScene;

constexpr kh::Point kWater{180, 330};
constexpr kh::Point kFar{20, 370};

// Each action as "title", with " [x]" when checked and " (off)" when disabled; "-" a separator.
Items read(QMenu* menu) {
  Items items;
  if (!menu) return {"no menu"};
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      items.push_back("-");
      continue;
    }
    std::string text = a->text().toStdString();
    if (a->isChecked()) text += " [x]";
    if (!a->isEnabled()) text += " (off)";
    items.push_back(text);
  }
  return items;
}

QAction* find(QMenu* menu, const std::string& title) {
  for (QAction* a : menu->actions())
    if (a->text().toStdString() == title) return a;
  return nullptr;
}

struct RecordingArranger : ZQRelatedChartsArranger {
  void arrangeRelatedChartsForPosition(const std::shared_ptr<ZQPosition>& p) override {
    positions.push_back(p);
  }
  std::vector<std::shared_ptr<ZQPosition>> positions;
};

class ChartMenuTest : public ::testing::Test {
 protected:
  ChartMenuTest() : planning(log), live(log) {
    s.view->setPlanningLayerController(&planning);
    s.view->setLiveLayerController(&live);
    s.view->setInterfaceController(&window);
    s.interaction->context().setRelatedChartsArranger(&arranger);
  }
  ~ChartMenuTest() override {
    s.view->setPlanningLayerController(nullptr);
    s.view->setLiveLayerController(nullptr);
    s.view->setInterfaceController(nullptr);
  }
  /// The menu for a right click at p with the pointer resting there.
  QMenu* menuAt(kh::Point p) {
    s.moveTo(kFar);
    s.interaction->dismissTransientLabel();
    s.rebuild();
    s.moveTo(p);
    return s.interaction->menuForEvent(p);
  }
  Items itemsAt(kh::Point p) { return read(menuAt(p)); }
  void navigate(bool on) { s.boat->setNavigationMethod(on ? 1 : 0); }

  LayerInteractionScene s;
  fk::Log log;
  fk::RecordingPlanningLayer planning;
  fk::RecordingLiveLayer live;
  fk::FakeMainWindow window;
  RecordingArranger arranger;
  kh::testing::SceneObjects objects{s};
  std::shared_ptr<ZQPosition>& waypoint = objects.waypoint;
  std::shared_ptr<ZQPath>&route = objects.route, &region = objects.region;
  std::shared_ptr<ZQKHAISSender>& target = objects.target;
};

const Items kHead = {"Show Related Charts At This Position", "-",
                     "Create Waypoint At This Position"};
const Items kTail = {"-", "Allow Over-zooming"};

Items with(std::initializer_list<const char*> middle, Items tail = kTail) {
  Items items = kHead;
  for (const char* m : middle) items.push_back(m);
  items.insert(items.end(), tail.begin(), tail.end());
  return items;
}

TEST_F(ChartMenuTest, ItemsForEachKindOfPointAndState) {
  EXPECT_EQ(itemsAt(kWater), with({}));
  navigate(true);
  EXPECT_EQ(itemsAt(kWater), with({"-", "Go To This Point"}));
  navigate(false);

  const Items waypointItems = {"Show Related Charts At This Position",
                               "-",
                               "Create Waypoint At This Position (off)",
                               "Lock Waypoint",
                               "Delete Waypoint",
                               "-",
                               "Allow Over-zooming"};
  EXPECT_EQ(itemsAt({120, 200}), waypointItems);
  waypoint->setLocked(true);
  EXPECT_EQ(
      itemsAt({120, 200}),
      (Items{"Show Related Charts At This Position", "-", "Create Waypoint At This Position (off)",
             "Lock Waypoint [x]", "Delete Waypoint (off)", "-", "Allow Over-zooming"}));
  waypoint->setLocked(false);
  s.defaults.setBool(true, "lockWaypoints");
  EXPECT_EQ(itemsAt({120, 200})[4], "Delete Waypoint (off)");
  s.defaults.setBool(false, "lockWaypoints");
  navigate(true);
  EXPECT_EQ(itemsAt({120, 200}),
            (Items{"Show Related Charts At This Position", "-",
                   "Create Waypoint At This Position (off)", "Lock Waypoint", "Delete Waypoint",
                   "-", "Go To This Waypoint", "-", "Allow Over-zooming"}));

  // Route points: the point's and the route's items, go-to while navigating.
  EXPECT_EQ(itemsAt({140, 100}),
            with({"Lock Point", "Lock Route", "Hide Route", "Delete Point", "Delete Route", "-",
                  "Go To This Routepoint", "Go To This Routepoint Then Follow Route"}));
  EXPECT_EQ(itemsAt({140, 160}),  // the last point: nowhere to follow on to
            with({"Lock Point", "Lock Route", "Hide Route", "Delete Point", "Delete Route", "-",
                  "Go To This Routepoint"}));
  EXPECT_EQ(itemsAt({100, 100}),  // a midpoint: the route's items only
            with({"Lock Route", "Hide Route", "Delete Route", "-", "Go To This Routepoint",
                  "Go To This Routepoint Then Follow Route"}));
  navigate(false);
  EXPECT_EQ(
      itemsAt({300, 60}),  // a rectangular region's corner
      with({"Lock Point", "Lock Region", "Hide Region", "Delete Point (off)", "Delete Region"}));
  region->positions()[1]->setLocked(true);
  EXPECT_EQ(itemsAt({300, 60})[7], "Delete Region (off)");
  region->positions()[1]->setLocked(false);
  s.defaults.setBool(true, "lockRegions");
  EXPECT_EQ(itemsAt({300, 60})[7], "Delete Region (off)");
  s.defaults.setBool(false, "lockRegions");

  // A track point while Shift is held; vessels get none of the point items.
  s.view->setChartMouseAction(kZQMouseActionReadOut);
  EXPECT_EQ(itemsAt({60, 300}), with({"Delete Trackpoint"}));
  EXPECT_EQ(s.view->chartMouseAction(), kZQMouseActionNone);  // the read-out ended
  EXPECT_EQ(itemsAt({200, 50}), with({}));
  EXPECT_EQ(itemsAt({400, 250}), with({}));

  // A point with a range circle; screening on.
  auto circle = waypoint->attachRangeCircle();
  circle->setRadius(0.5);
  circle->setEntryAlarmState(1);
  window.screeningLevel = 0.9f;
  EXPECT_EQ(
      itemsAt({120, 200}),
      (Items{"Show Related Charts At This Position", "-", "Create Waypoint At This Position (off)",
             "Lock Waypoint", "Delete Waypoint", "-", "Zoom To Range Circle", "Entry Alarm [x]",
             "Exit Alarm", "Remove Range Circle", "-", "Normal Zoom (100%)"}));

  // No menu off every panel or on the SDD inset.
  EXPECT_EQ(itemsAt({470, 300}), Items{"no menu"});
  EXPECT_EQ(itemsAt({30, 30}), Items{"no menu"});
}

TEST_F(ChartMenuTest, NoMenuWithoutAChart) {
  ZQChart::replaceSharedChartWithChart(nullptr);
  s.center.postNotificationName(kZQNNewMainChart);
  EXPECT_EQ(s.interaction->menuForEvent(kWater), nullptr);
}

TEST_F(ChartMenuTest, TheRelatedChartsHoldTwiceIn10Seconds) {
  QMenu* menu = menuAt(kWater);
  find(menu, "Show Related Charts At This Position")->trigger();
  ASSERT_EQ(arranger.positions.size(), 1u);
  EXPECT_EQ(arranger.positions[0]->graphicType(), kZQGraphicPlainPosition);
  EXPECT_FALSE(arranger.positions[0]->visible());
  EXPECT_EQ(arranger.positions[0]->lonLat(), fk::generatedLonLat(kWater));
  EXPECT_TRUE(window.isInMode(kZQModeRelatedChartsHeld));
  s.clock.advance(5);
  find(menuAt(kWater), "Show Related Charts At This Position")->trigger();
  EXPECT_EQ(arranger.positions.size(), 2u);  // the selector skips it while held
  s.clock.advance(4.9);
  EXPECT_TRUE(window.isInMode(kZQModeRelatedChartsHeld));
  s.clock.advance(0.2);  // 10 s after the first choice
  EXPECT_FALSE(window.isInMode(kZQModeRelatedChartsHeld));
  s.clock.advance(10);
  EXPECT_FALSE(window.isInMode(kZQModeRelatedChartsHeld));
}

TEST_F(ChartMenuTest, ZoomToARangeCircleFillsNinetyPercentOfTheShorterSide) {
  // A chart on the equator, half a pixel a second of arc both ways, so a
  // circle of 3.33 NM is 200 x 200 units; the viewport shows 600 x 400.
  s.chart->setPanels({kh::testing::linearPanel(-1000, -1000, 0.5, {{0, 0}, {4000, 4000}})});
  s.chart->switchToPanelIndex(0);
  s.view->setDocumentSize({4000, 4000});
  s.view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  s.view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int attempt = 0; attempt < 3 && s.view->viewport()->size() != QSize(600, 400); ++attempt) {
    s.view->resize(s.view->size() + QSize(600, 400) - s.view->viewport()->size());
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(s.view->visibleRect().size, (kh::Size{600, 400}));
  auto centre = std::make_shared<ZQPosition>(kZQGraphicWaypoint, 0, true);
  centre->setLon(-1000 + 800);  // at (400, 500)
  centre->setLat(0);
  s.chart->createScreenPointsForPosition(centre.get());
  centre->setOnChart(true);
  const kh::Point p = centre->screenPoints()[0].xyPointHR();
  s.view->scrollPoint({p.x - 300, p.y - 200});
  s.clock.advance(0.3);  // the scroll settles
  s.contents.waypoints = {centre};
  auto circle = centre->attachRangeCircle();
  circle->setRadius(200.0 / 0.5 / 2 / 60);  // 200 units across
  const auto bezier = s.chart->rangeCircleBezierHRForPosition(centre.get(), 0);
  ASSERT_NEAR(bezier->bounds().size.width, 200, 0.5);
  ASSERT_NEAR(bezier->bounds().size.height, 200, 0.5);

  find(menuAt(p), "Zoom To Range Circle")->trigger();
  EXPECT_EQ(window.screeningToggles, 1);  // over-zooming first
  EXPECT_NEAR(window.magnificationValue, 1.8, 0.01);
  EXPECT_EQ(window.zoomCentre, p);
  // A tiny circle stays within the free zoom (at least 4x); one of no size zooms nothing.
  circle->setRadius(0.001);
  find(menuAt(p), "Zoom To Range Circle")->trigger();
  EXPECT_FLOAT_EQ(window.magnificationValue, 4.0f);
  EXPECT_EQ(window.screeningToggles, 1);  // screening was on already
  window.magnificationValue = 1;
  circle->setRadius(0);
  window.screeningLevel = 0;
  find(menuAt(p), "Zoom To Range Circle")->trigger();
  EXPECT_FLOAT_EQ(window.magnificationValue, 1.0f);
  EXPECT_EQ(window.screeningToggles, 1);
}

TEST_F(ChartMenuTest, DeletionsAreRoutedByOwnerAndRefusedWhenTheRulesOrTheListsSayNo) {
  struct Case {
    const char* name;
    kh::Point at;
    const char* title;
    Items calls;
    int beeps;
  };
  const Case cases[] = {
      {"a waypoint", {120, 200}, "Delete Waypoint", {"deleteWaypoint Keel Point"}, 0},
      {"a route", {140, 100}, "Delete Route", {"deletePath Passage"}, 0},
      {"a region", {300, 60}, "Delete Region", {"deletePath Box"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    const int before = s.alerts->beeps();
    QMenu* menu = menuAt(c.at);
    find(menu, c.title)->trigger();
    EXPECT_EQ(log, c.calls);
    EXPECT_EQ(s.alerts->beeps() - before, c.beeps);
    EXPECT_EQ(s.rollover(), nullptr);  // the label went
  }

  // A route point goes from its path, by its index when the command runs.
  QMenu* menu = menuAt({140, 100});
  auto doomed = route->positions()[1];
  route->insertObject(fk::positionAt({100, 140}, kZQGraphicRoutePoint), 0);
  find(menu, "Delete Point")->trigger();
  EXPECT_EQ(route->countOfPositions(), 3u);
  EXPECT_EQ(std::count(route->positions().begin(), route->positions().end(), doomed), 0);

  // A track point through the live layer.
  log.clear();
  s.view->setChartMouseAction(kZQMouseActionReadOut);
  menu = menuAt({60, 300});
  find(menu, "Delete Trackpoint")->trigger();
  EXPECT_EQ(log, (Items{"removePosition Unnamed Trackpoint from Track of today"}));

  // Refused: a waypoint no longer listed, a point gone from its route, the Delete key on a
  // midpoint.
  log.clear();
  int beeps = s.alerts->beeps();
  menu = menuAt({120, 200});
  s.contents.waypoints.clear();
  find(menu, "Delete Waypoint")->trigger();
  EXPECT_EQ(s.alerts->beeps(), beeps + 1);
  menu = menuAt({140, 160});
  auto last = route->lastPosition();
  route->removeObjectFromPositionsAtIndex(route->countOfPositions() - 1);
  find(menu, "Delete Point")->trigger();
  EXPECT_EQ(s.alerts->beeps(), beeps + 2);
  EXPECT_EQ(log, Items{});
  menuAt({80, 120});  // the midpoint of the route's only leg now
  ASSERT_TRUE(s.rollover() && s.rollover()->isMidpoint());
  s.interaction->deletePosition();
  EXPECT_EQ(s.alerts->beeps(), beeps + 3);
  EXPECT_NE(s.rollover(), nullptr);  // a forbidden deletion keeps the label
}

TEST_F(ChartMenuTest, LocksHidingAlarmsAndScreening) {
  find(menuAt({120, 200}), "Lock Waypoint")->trigger();
  EXPECT_TRUE(waypoint->locked());
  EXPECT_FALSE(s.sink.rects.empty()) << "Lock Waypoint redraws the waypoint";
  find(menuAt({140, 100}), "Lock Route")->trigger();
  EXPECT_TRUE(route->locked());
  find(menuAt({140, 100}), "Hide Route")->trigger();
  EXPECT_FALSE(route->visible());
  EXPECT_EQ(s.rollover(), nullptr);

  auto circle = waypoint->attachRangeCircle();
  circle->setRadius(0.5);
  find(menuAt({120, 200}), "Entry Alarm")->trigger();
  find(menuAt({120, 200}), "Exit Alarm")->trigger();
  EXPECT_EQ(circle->entryAlarmState(), 1);
  EXPECT_EQ(circle->exitAlarmState(), 1);
  find(menuAt({120, 200}), "Entry Alarm")->trigger();
  EXPECT_EQ(circle->entryAlarmState(), 0);
  log.clear();
  find(menuAt({120, 200}), "Remove Range Circle")->trigger();
  EXPECT_EQ(log, (Items{"liveRemoveRangeCircle"}));
  EXPECT_EQ(waypoint->rangeCircle(), nullptr);

  find(menuAt(kWater), "Allow Over-zooming")->trigger();
  EXPECT_EQ(window.screeningToggles, 1);

  // New waypoints: at the rollover's point, or at the click.
  log.clear();
  waypoint->setLocked(false);
  find(menuAt(kWater), "Create Waypoint At This Position")->trigger();
  EXPECT_EQ(log, (Items{"createWaypoint " + fk::pointText(fk::generatedLonLat(kWater))}));
}

TEST_F(ChartMenuTest, GoToCommandsPassTheClickedPointOnThePanelUnderIt) {
  navigate(true);
  QMenu* menu = menuAt({260, 330});  // the overlap: panel 1 is the one under it
  ASSERT_EQ(s.chart->panelForXYHighRes({260, 330}), 1);
  s.chart->switchToPanelIndex(0);
  find(menu, "Go To This Point")->trigger();
  EXPECT_EQ(s.chart->activePanelIndex(), 1);
  EXPECT_EQ(log, (Items{"goTo " + fk::pointText(fk::generatedLonLat({260, 330}))}));
  log.clear();
  find(menuAt({140, 100}), "Go To This Routepoint Then Follow Route")->trigger();
  EXPECT_EQ(log, (Items{"goTo " + fk::pointText(fk::generatedLonLat({140, 100})) + " follow"}));
}

TEST_F(ChartMenuTest, TrackSmoothingDistanceNarrowsOnlyAtHighZoom) {
  s.defaults.setFloat(100, "trackpointProximityToleranceNormal");
  s.defaults.setFloat(5, "trackpointProximityToleranceMin");
  auto& context = s.interaction->context();
  const double pixel = 50000 / 39.37 / 128;  // panel 0 at 1:50000, metres
  EXPECT_NEAR(*context.metresPerLatitudeScreenPixel(), pixel, 1e-9);
  EXPECT_DOUBLE_EQ(context.trackSmoothingDistanceTolerance(), 100.0 / 1852);
  window.magnificationValue = 2;  // not above 2: unscaled
  EXPECT_DOUBLE_EQ(context.trackSmoothingDistanceTolerance(), 100.0 / 1852);
  window.magnificationValue = 4;  // 25 screen pixels are 62 m
  EXPECT_NEAR(context.trackSmoothingDistanceTolerance(), 25 * pixel / 4 / 1852, 1e-12);
  s.defaults.setFloat(80, "trackpointProximityToleranceMin");
  EXPECT_DOUBLE_EQ(context.trackSmoothingDistanceTolerance(), 80.0 / 1852);
  ZQChart::replaceSharedChartWithChart(nullptr);
  s.center.postNotificationName(kZQNNewMainChart);
  EXPECT_DOUBLE_EQ(context.trackSmoothingDistanceTolerance(), 100.0 / 1852);  // unscaled
}

}  // namespace
