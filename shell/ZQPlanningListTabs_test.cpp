// The navigation panel's list tabs on the offscreen platform, over a planning
// layer controller on the generated chart: the tables show the lists on the
// chart sorted by name and follow the search field; the add buttons go
// through the lists (a new route's name is edited at once, and Undo takes it
// out again); a name being typed when the program quits is in the file.
// With KH_GRAB_DIR set, the three tabs are saved there as PNGs to look at.
#include "shell/ZQPlanningListTabs.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "navigation/ZQPath.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/ZQMainWindowParts.hpp"
#include "testing/PlanningScene.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// Runs during static initialisation, before main starts the tests, so the user defaults are
// already the temporary ones when a fixture is built. The comma expression only gives the call a
// value to store.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

namespace fk = kh::fakes;

// Member order carries the set-up: the application comes first because widgets cannot exist
// without one, and the panel is declared after the scene, so it is destroyed before it.
class PlanningListTabs : public ::testing::Test {
 protected:
  // The tabs can be built only once the planning controller exists, and awakeFromNib then hands it
  // the tables it is to drive.
  PlanningListTabs() {
    scene.openChart("2000");
    scene.planning->readRoutesRegionsAndWaypoints();
    tabs = std::make_unique<ZQPlanningListTabs>(*scene.planning, panel);
    scene.planning->awakeFromNib(tabs->tables());
  }
  ~PlanningListTabs() override {
    tabs.reset();
    scene.planning.reset();
  }

  // Searches the panel's own page instead of asking the tabs object, so a tab installed under the
  // wrong index would show up here.
  ZQPlanningListTab& tab(int index) {
    return *static_cast<ZQPlanningListTab*>(
        panel.tabs_()->widget(index)->findChild<ZQPlanningListTab*>());
  }
  static std::shared_ptr<ZQPosition> onChart(const char* name, float x) {
    return fk::PlanningScene::localWaypoint(name, {x, 100});
  }
  static std::shared_ptr<ZQPath> path(const char* name, int type) {
    auto made = fk::pathThrough(type, {{50, 50}, {80, 60}, {70, 90}});
    made->setName(std::string(name));
    return made;
  }
  // Reads the texts in row order through the model, so the result reflects the sorting and
  // searching that the table shows.
  static QStringList column(ZQPlanningListTab& tab, int column) {
    QStringList texts;
    kh::ArrayTableModel& model = tab.model_();
    for (int row = 0; row < model.rowCount(); ++row)
      texts << model.data(model.index(row, column)).toString();
    return texts;
  }

  const bool app_ = (kh::qtTestApplication(), true);
  fk::PlanningScene scene;
  ZQNavigationPanelWindow panel{nullptr, [](int) {}};
  std::unique_ptr<ZQPlanningListTabs> tabs;
};

TEST_F(PlanningListTabs, TablesShowTheListsOnTheChartSortedAndFollowTheSearch) {
  // Each name gets its own place, x = 60, 80 and 100. Inserting at 0 reverses the order, so the
  // list holds Needles Fairway, bembridge, Nab Tower and the sorted result cannot come from
  // insertion order.
  float x = 40;
  for (const char* name : {"Nab Tower", "bembridge", "Needles Fairway"})
    scene.planning->insertObjectInWaypointsAtIndex(onChart(name, x += 20), 0);
  auto far = fk::PlanningScene::waypoint("Far away");  // off the chart
  far->setLat(-180000);
  scene.planning->insertObjectInWaypointsAtIndex(far, 0);
  ZQPlanningListTab& waypoints = tab(kZQWaypointsTab);
  // Keeps checking the model's signals and indexes while the search and the removal below change
  // its rows.
  QAbstractItemModelTester tester(&waypoints.model_());
  // The lower-case "bembridge" comes first only if case is ignored; by character code it would be
  // last.
  EXPECT_EQ(column(waypoints, 0), (QStringList{"bembridge", "Nab Tower", "Needles Fairway"}));
  waypoints.searchField_()->setText(QStringLiteral("NE"));
  EXPECT_EQ(column(waypoints, 0), (QStringList{"Needles Fairway"}));
  waypoints.clearSearchField();
  EXPECT_EQ(column(waypoints, 0).size(), 3);
  // The table's "−" removes the selected one from the list itself.
  waypoints.table_()->selectRow(0);
  // Row 0 of the table is bembridge, which is index 2 in the planning list after "Far away" went
  // in front. The right object disappears only if the removal goes by the object and not by the
  // row number.
  waypoints.removeButton_()->click();
  EXPECT_EQ(fk::PlanningScene::namesOf(scene.planning->waypoints()),
            (std::vector<std::string>{"Far away", "Needles Fairway", "Nab Tower"}));
}

TEST_F(PlanningListTabs, ANewRouteIsNamedInPlaceAndUndoTakesItOut) {
  ZQPlanningListTab& routes = tab(kZQRoutesTab);
  scene.planning->insertObjectInRoutesAtIndex(path("Solent", kZQGraphicRoute), 0);
  scene.clock.runPending();  // a step of its own
  panel.show();
  panel.tabs_()->setCurrentIndex(kZQRoutesTab);
  routes.addButton_()->click();
  // Runs what is still queued after the click, so that the editor and the undo step are looked at
  // in their settled state.
  scene.clock.runPending();
  ASSERT_EQ(scene.planning->routes().size(), 2u);
  EXPECT_TRUE(routes.table_()->isEditing());
  EXPECT_EQ(routes.table_()->currentIndex().column(), 1);  // the name
  EXPECT_EQ(scene.mainWindow.undo.undoActionName(), "Add Route");
  // Undone while the name editor is still open, so the table must also cope with losing the row
  // being edited.
  scene.mainWindow.undo.undo();
  EXPECT_EQ(fk::PlanningScene::namesOf(scene.planning->routes()),
            (std::vector<std::string>{"Solent"}));
  EXPECT_EQ(column(routes, 1), (QStringList{"Solent"}));
}

TEST_F(PlanningListTabs, ANameBeingTypedAtQuitIsSaved) {
  scene.planning->insertObjectInRegionsAtIndex(path("Anchorage", kZQGraphicRegion), 0);
  ZQPlanningListTab& regions = tab(kZQRegionsTab);
  panel.show();
  panel.tabs_()->setCurrentIndex(kZQRegionsTab);
  regions.editCell(0, 1);
  // The search field is a sibling of the table, not its child, so the only line edit to find in
  // here is the cell's editor.
  auto* editor = regions.table_()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // Setting the text changes just the editor; the region is still "Anchorage" until the edit is
  // committed, so the new name in the file proves that quitting commits it first.
  editor->setText(QStringLiteral("Osborne Bay"));
  scene.planning->willSleepWillQuit(true);
  EXPECT_EQ(scene.namesInFile("RegionsChart2000"), (std::vector<std::string>{"Osborne Bay"}));
  EXPECT_FALSE(regions.table_()->isEditing());
}

TEST_F(PlanningListTabs, GrabsOfTheTabs) {
  const char* folder = std::getenv("KH_GRAB_DIR");
  if (folder == nullptr) GTEST_SKIP() << "set KH_GRAB_DIR to keep the grabs";
  float x = 40;
  for (const char* name : {"Nab Tower", "Bembridge Ledge", "Needles Fairway", "Hurst Point"})
    scene.planning->insertObjectInWaypointsAtIndex(onChart(name, x += 20), 0);
  scene.planning->insertObjectInRoutesAtIndex(path("Solent passage", kZQGraphicRoute), 0);
  scene.planning->insertObjectInRoutesAtIndex(path("Round the island", kZQGraphicRoute), 0);
  auto region = path("Anchorage", kZQGraphicRegion);
  // Gives one region a colour of its own, so the two swatches can be told apart in the picture.
  region->setColour(kh::Color{0.9, 0.3, 0.2, 0.8});
  scene.planning->insertObjectInRegionsAtIndex(region, 0);
  scene.planning->insertObjectInRegionsAtIndex(path("Shallows", kZQGraphicRegion), 0);
  panel.show();
  for (int index : {kZQWaypointsTab, kZQRoutesTab, kZQRegionsTab}) {
    panel.tabs_()->setCurrentIndex(index);
    // Lets the pending layout and paint events of the newly raised tab run before it is grabbed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.grab().save(QString(folder) + "/list-tab-" + QString::number(index) +
                                  ".png"));
  }
}

}  // namespace
