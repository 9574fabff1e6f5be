// Planning edits offscreen on the generated chart: the chart view's clicks,
// drags and rollovers reach the planning layer controller, whose steps go on
// the main window's undo manager. Alerts are scripted, rollovers set by hand,
// time is the virtual clock's (a drag's 0.1 s steps).
#include <gtest/gtest.h>

#include "display/ZQChartView.hpp"
#include "display/ZQTrackingRect.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "platform/Dates.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/ZQPlanningChartViewLink.hpp"
#include "testing/PlanningScene.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// The comma expression makes the call while the file's constants are initialised, so the defaults
// are already temporary ones when the first fixture is built. The value true itself isn't used.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

namespace fk = kh::fakes;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A point the view counts as lying on no panel, for a drag that ends off the chart's panels.
constexpr kh::Point kNoPanel{470, 300};

// Joins a real chart view and a real planning controller through the real link, with recording
// fakes for the layers and the windows around them. A test sets the mode or the rollover, sends
// mouse events to the view and reads the result from the controller, the alerts or the undo
// manager.
class PlanningEdits : public ::testing::Test {
 protected:
  // The folder goes to the main window in the initialiser list, which works because folder is
  // declared before mainWindow and so is built first.
  PlanningEdits() : mainWindow(folder.path()) {
    kh::qtTestApplication();
    scene = std::make_unique<fk::GeneratedChartInView>(
        defaults, kh::NotificationCenter::defaultCenter(), alerts.get());
    view = scene->view.get();
    view->setLayerView(&layer);
    view->setInterfaceController(&modes);
    // The link gets no layer view, so it reports no found position and no found graphic to
    // dismiss.
    link = std::make_unique<ZQPlanningChartViewLink>(*view, nullptr);
    ZQPlanningLayerController::Connections c;
    c.defaults = &defaults;
    c.alerts = alerts.get();
    c.mainWindow = &mainWindow;
    c.layerView = &layer;
    c.liveLayer = &live;
    c.chartView = link.get();
    c.ourBoat = [this] { return boat; };
    planning = std::make_unique<ZQPlanningLayerController>(c);
    // The tables are connected and the chart is made known before the lists are read, since
    // reading includes the open chart's own files. The view learns of the controller in between.
    planning->awakeFromNib({.waypoints = &waypointTable, .routes = &routeTable});
    planning->recogniseNewMainChart();
    view->setPlanningLayerController(planning.get());
    planning->readRoutesRegionsAndWaypoints();
  }
  ~PlanningEdits() override {
    // The view belongs to scene, which is declared early and so destroyed late, after the layer,
    // the modes and the controller. Its pointers to them are cleared first so that it can't reach
    // a destroyed object while the members go.
    view->setPlanningLayerController(nullptr);
    view->setLayerView(nullptr);
    view->setInterfaceController(nullptr);
    planning.reset();
  }

  void mouse(QEvent::Type type, kh::Point p, Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    fk::sendMouse(*view, type, p, mods, buttons);
  }
  void press(kh::Point p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    mouse(QEvent::MouseButtonPress, p, mods, Qt::LeftButton);
  }
  // The move alone isn't enough: the step is handled when the clock advances, so the point is sent
  // first and the time follows.
  void dragTo(kh::Point p) {
    mouse(QEvent::MouseMove, p, Qt::NoModifier, Qt::LeftButton);
    clock.advance(0.1);  // one step of the drag
  }
  // Sent with no button held, as Qt reports a release. Running the pending work lets whatever the
  // edit put off, such as its undo step, finish before the test looks.
  void release(kh::Point p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    mouse(QEvent::MouseButtonRelease, p, mods, Qt::NoButton);
    clock.runPending();
  }
  /// A Command-click (Ctrl), as one event.
  void click(kh::Point p) {
    press(p, Qt::ControlModifier);
    release(p, Qt::ControlModifier);
  }
  kh::UndoManager& undo() { return mainWindow.undo; }
  static kh::Point pixelOf(const ZQPosition& p, int panel = 0) {
    return p.screenPoints()[static_cast<std::size_t>(panel)].xyPointHR();
  }
  // Compares in degrees: the pixel is turned into longitude (x) and latitude (y) by the generated
  // chart's own conversion, with 0.01 degree allowed.
  static void expectAt(const ZQPosition& p, kh::Point pixel) {
    const kh::Point lonLat = fk::generatedLonLat(pixel);
    EXPECT_NEAR(p.lon(), lonLat.x, 0.01);
    EXPECT_NEAR(p.lat(), lonLat.y, 0.01);
  }

  // The order of the members matters. Those below are built from ones above: layer and live take
  // log, and mainWindow takes folder.
  kh::fixtures::TemporaryFolder folder;
  kh::UserDefaults defaults;
  std::shared_ptr<kh::ScriptedAlertPresenter> alerts =
      std::make_shared<kh::ScriptedAlertPresenter>();
  kh::VirtualClock clock{kh::Date{770000000.0}};
  std::unique_ptr<fk::GeneratedChartInView> scene;
  // Points into scene, which owns the view.
  ZQChartView* view = nullptr;
  fk::Log log;
  fk::RecordingLayerView layer{log};
  fk::RecordingLiveLayer live{log};
  fk::FakeMainWindow modes;
  fk::PlanningMainWindow mainWindow;
  fk::PlanningListTable waypointTable, routeTable;
  std::shared_ptr<ZQKHAISSender> boat = fk::anOwnBoat();
  std::unique_ptr<ZQPlanningChartViewLink> link;
  std::unique_ptr<ZQPlanningLayerController> planning;
};

// The mode allows route points, but nothing is selected to receive one. The user must hear one
// beep and see one alert, not two of either.
TEST_F(PlanningEdits, AClickWithNoRouteSelectedBeepsAndSaysSo) {
  modes.modes = kZQModeRoutePoints;
  click({100, 100});
  EXPECT_EQ(alerts->beeps(), 1);
  ASSERT_EQ(alerts->shown().size(), 1u);
  EXPECT_EQ(alerts->shown()[0].alert.messageText, "No Route selected");
  EXPECT_EQ(alerts->shown()[0].alert.informativeText,
            "No Route is selected. Select the desired Route (or add a new one) in the Routes "
            "panel");
}

// The first click places one corner. The second gives the opposite one, and the other two follow
// from the pair.
TEST_F(PlanningEdits, ARectanglesSecondClickMakesItsCornersAndUndoesInOneStep) {
  modes.modes = kZQModeRegionPoints;
  planning->addRectangularPath();
  clock.runPending();
  const auto region = planning->regions().at(0);
  click({100, 100});
  click({200, 250});
  ASSERT_EQ(region->countOfPositions(), 4u);
  // From the clicks (100, 100) and (200, 250) the second corner takes x 200 with y 100, and the
  // fourth x 100 with y 250. The order runs round the rectangle, so its sides don't cross.
  const std::vector<kh::Point> corners = {{100, 100}, {200, 100}, {200, 250}, {100, 250}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    expectAt(*region->objectInPositionsAtIndex(i), corners[i]);
  }
  // A rectangle is full with four corners: the click beeps, changes nothing and must leave no undo
  // step of its own.
  click({150, 300});  // a fifth corner
  EXPECT_EQ(alerts->beeps(), 1);
  EXPECT_EQ(region->countOfPositions(), 4u);
  EXPECT_EQ(undo().undoActionName(), "Add Vertex");
  // The second click added three corners at once, so one undo goes from 4 to 1. The next takes
  // back the first click.
  undo().undo();
  EXPECT_EQ(region->countOfPositions(), 1u);
  undo().undo();
  EXPECT_EQ(region->countOfPositions(), 0u);
}

TEST_F(PlanningEdits, UndoTakesAnAddedRoutePointOutAndPutsADeletedVertexBack) {
  auto route = fk::pathThrough(kZQGraphicRoute, {{50, 50}, {80, 60}});
  planning->insertObjectInRoutesAtIndex(route, 0);
  // Clicks add points to the selected route, so the route has to be selected in the array
  // controller and not just be in the list.
  planning->routeArrayController().setSelectedObjects({route});
  clock.runPending();
  modes.modes = kZQModeRoutePoints;
  click({120, 90});
  ASSERT_EQ(route->countOfPositions(), 3u);
  EXPECT_EQ(undo().undoActionName(), "Add Point");
  undo().undo();
  EXPECT_EQ(route->countOfPositions(), 2u);

  auto region = fk::pathThrough(kZQGraphicRegion, {{50, 200}, {90, 200}, {90, 240}});
  planning->insertObjectInRegionsAtIndex(region, 0);
  clock.runPending();
  // Held so that the last check can compare pointers: undo must bring back the same object, not an
  // equal copy.
  const auto vertex = region->objectInPositionsAtIndex(1);
  // Removed on the region itself and not through the controller, which still has to record a step
  // for it.
  region->removeObjectFromPositionsAtIndex(1);
  clock.runPending();
  EXPECT_EQ(undo().undoActionName(), "Delete Vertex");
  undo().undo();
  ASSERT_EQ(region->countOfPositions(), 3u);
  EXPECT_EQ(region->objectInPositionsAtIndex(1), vertex);
}

// The first undo name after the press is still that of the insertion. Only the release adds the
// move, with the place before the drag as the one to return to.
TEST_F(PlanningEdits, ADraggedWaypointUndoesInOneStep) {
  auto waypoint = fk::PlanningScene::localWaypoint("Nab", {120, 200});
  planning->insertObjectInWaypointsAtIndex(waypoint, 0);
  clock.runPending();
  // A press drags whatever the rollover names. For a waypoint the graphic and the point are the
  // same object.
  layer.rollover = fk::rolloverOn(waypoint, waypoint, 0);
  press({120, 200});
  ASSERT_EQ(view->chartMouseAction(), kZQMouseActionPointDrag);
  dragTo({140, 210});
  dragTo({160, 220});
  EXPECT_EQ(undo().undoActionName(), "Add Waypoint");  // no step per drag step
  release({160, 220});
  expectAt(*waypoint, {160, 220});
  EXPECT_EQ(pixelOf(*waypoint), (kh::Point{160, 220}));
  EXPECT_EQ(undo().undoActionName(), "Waypoint Move");
  // Goes back to (120, 200), where the drag began, and not to (140, 210), its first step.
  undo().undo();
  expectAt(*waypoint, {120, 200});
  EXPECT_EQ(undo().undoActionName(), "Add Waypoint");
  undo().redo();
  expectAt(*waypoint, {160, 220});
}

// The point starts on panel 0. Neither another panel nor a place outside the panels may take it,
// and each attempt costs one beep.
TEST_F(PlanningEdits, APointDroppedOffItsPanelBeepsAndStaysWhereItLastWas) {
  auto route = fk::pathThrough(kZQGraphicRoute, {{50, 50}, {80, 60}, {110, 70}});
  planning->insertObjectInRoutesAtIndex(route, 0);
  clock.runPending();
  const auto point = route->objectInPositionsAtIndex(1);
  layer.rollover = fk::rolloverOn(route, point, 1);
  press({80, 60});
  dragTo({90, 100});
  dragTo({300, 100});  // panel 1: a beep, nothing moves
  EXPECT_EQ(alerts->beeps(), 1);
  expectAt(*point, {90, 100});
  // Though the drop is refused, the drag has to end: the mouse action returns to none and the
  // point keeps the last good place, (90, 100).
  release(kNoPanel);
  EXPECT_EQ(alerts->beeps(), 2);
  expectAt(*point, {90, 100});
  EXPECT_EQ(view->chartMouseAction(), kZQMouseActionNone);
  // The route still holds the same point at index 1, so the refused drop neither removed nor
  // replaced it.
  EXPECT_EQ(planning->routes().at(0)->objectInPositionsAtIndex(1), point);
}

// Two corners behave differently here: dragging corner 2 resizes the rectangle, while dragging
// corner 0 moves it whole.
TEST_F(PlanningEdits, ARectanglesDraggedCornerCarriesItsNeighbours) {
  auto region = fk::pathThrough(kZQGraphicRegion, {{100, 100}, {200, 100}, {200, 250}, {100, 250}});
  region->setRectangular(true);
  planning->insertObjectInRegionsAtIndex(region, 0);
  clock.runPending();
  layer.rollover = fk::rolloverOn(region, region->objectInPositionsAtIndex(2), 2);
  press({200, 250});
  dragTo({220, 240});
  // Differs from the last drag point on purpose, as the release must place the corner too. Corner
  // 0 stays at (100, 100), corner 1 takes the new x, 230, and corner 3 the new y, 260.
  release({230, 260});
  const std::vector<kh::Point> resized = {{100, 100}, {230, 100}, {230, 260}, {100, 260}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    expectAt(*region->objectInPositionsAtIndex(i), resized[i]);
  }
  layer.rollover = fk::rolloverOn(region, region->objectInPositionsAtIndex(0), 0);
  press({100, 100});
  dragTo({110, 90});
  // Corner 0 goes from (100, 100) to (120, 80), a shift of +20 and -20. The others take the same
  // shift, so (230, 260) becomes (250, 240).
  release({120, 80});
  const std::vector<kh::Point> moved = {{120, 80}, {250, 80}, {250, 240}, {120, 240}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    expectAt(*region->objectInPositionsAtIndex(i), moved[i]);
  }
}

TEST_F(PlanningEdits, ANewWaypointIsWrittenAtOnceADeletionAtTheNextSave) {
  modes.modes = kZQModeWaypoints;
  click({100, 100});
  ASSERT_EQ(planning->waypoints().size(), 1u);
  const auto waypoint = planning->waypoints()[0];
  EXPECT_EQ(waypoint->panelForLocal(), 0);  // the panel's datum: its shift is unknown
  const fs::path file = folder.path() / "ChartSpecificData" / "2000" / "WaypointsChart2000.plist";
  // A file that can't be read counts as 99, which fails both the checks for 1 and the check for 0.
  // A missing file so can't pass for an empty list.
  auto names = [&] {
    auto plist = kh::readPropertyListFile(file);
    return plist ? plist->count() : 99u;
  };
  EXPECT_EQ(names(), 1u);
  // The file still names the waypoint after this, until saveWaypoints writes the shorter list.
  planning->deleteWaypoint(waypoint);
  EXPECT_EQ(names(), 1u);
  planning->saveWaypoints();
  EXPECT_EQ(names(), 0u);
  EXPECT_EQ(undo().undoActionName(), "Delete Waypoint");
}

TEST_F(PlanningEdits, ARenamedNewRouteStaysSelectedInItsSortedList) {
  for (const char* name : {"Bravo", "Delta"}) {
    auto route = fk::pathThrough(kZQGraphicRoute, {{50, 50}, {80, 60}});
    route->setName(std::string(name));
    planning->insertObjectInRoutesAtIndex(route, planning->routes().size());
  }
  clock.runPending();
  // Forgets the edits begun by the two insertions, so that the one counted below belongs to the
  // added route.
  routeTable.edits.clear();
  auto added = std::make_shared<ZQPath>();  // the list's + button
  planning->routeArrayController().addObject(added);
  clock.runPending();
  ASSERT_EQ(routeTable.edits.size(), 1u);
  EXPECT_EQ(routeTable.edits[0].second, 1);  // the name column
  // The new name changes the sort order: the route moves between the other two, and the selection
  // has to follow the object and not its row.
  added->setName(std::string("Charlie"));
  Names shown;
  for (const kh::ObjectPtr& object : planning->routeArrayController().arrangedObjects())
    shown.push_back(std::dynamic_pointer_cast<ZQPath>(object)->name().value_or(""));
  EXPECT_EQ(shown, (Names{"Bravo", "Charlie", "Delta"}));
  EXPECT_EQ(planning->routeArrayController().selectedObjects(),
            (std::vector<kh::ObjectPtr>{added}));
  // Once the route has its name, the controller no longer remembers it as newly added.
  EXPECT_EQ(planning->objectAddedToTable(), nullptr);
}

TEST_F(PlanningEdits, AWaypointAtTheBoatsPositionIsNamedByItsDateUnlessAnEmergency) {
  auto fix = fk::positionAt({100, 100}, kZQGraphicFix);
  // An ordinary fix's own name isn't carried over. The waypoint takes the fix's creation time,
  // written in local time.
  fix->setName(std::string("Fix"));
  boat->setPosition(fix);
  const auto named = planning->createWaypointAtLatestPosition();
  ASSERT_TRUE(named);
  EXPECT_EQ(named->name(),
            kh::formatDate(fix->dateCreated(), "%Y-%m-%d %H:%M:%S", kh::TimeZone::local()));
  EXPECT_EQ(named->graphicType(), kZQGraphicWaypoint);
  EXPECT_EQ(named->comments(), std::optional<std::string>(""));
  auto emergency = fk::positionAt({110, 100}, kZQGraphicFix);
  // The leading space is part of the name and must be kept as it is.
  emergency->setName(std::string(" Emergency"));
  boat->setPosition(emergency);
  EXPECT_EQ(planning->createWaypointAtLatestPosition()->name(),
            std::optional<std::string>(" Emergency"));
  EXPECT_EQ(planning->waypoints().size(), 2u);
}

}  // namespace
