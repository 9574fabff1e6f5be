// The main window as a person sees it: toolbar, menus, the warning panel
// left of the small-chart window and the alarm dismissal window under it.
// With KH_SCREENSHOT_DIR set (under Xvfb) it also saves the window and the
// screen as PNG files there.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <cstdlib>

#include "display/ZQChartView.hpp"
#include "display/ZQSmallChartView.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "navigation/ZQAlarmTriggering.hpp"
#include "platform/Resources.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/ChartSelectorHooks.hpp"
#include "shell/PreferencesHooks.hpp"
#include "shell/SmallChartViewHooks.hpp"
#include "shell/ZQMainWindow.hpp"
#include "shell/ZQMainWindowParts.hpp"
#include "shell/ZQRegisteredDefaults.hpp"
#include "testing/ChartTextFixtures.hpp"
#include "testing/ScriptedAlertPresenter.hpp"

namespace {

// Counts the removals, so a test can tell that a click on the dismissal button got through to the
// alarm's source.
struct Circle : ZQAlarmTriggering {
  int removed = 0;
  void removeAlarmOfType(int) override { ++removed; }
};

// Builds a whole main window around a real controller. Members are destroyed in reverse order, so
// the window goes first, then the controller, and last the defaults and alerts they were built on.
struct WindowHarness {
  kh::fixtures::TemporaryFolder folder;
  kh::UserDefaults defaults;
  kh::ScriptedAlertPresenter alerts;
  ZQChartView* chartView = nullptr;  // owned by the window
  kh::DefaultPreferencesHooks preferences;
  ZQSmallChartView* smallChartView = nullptr;  // owned by the window
  // Takes references to defaults and alerts, so it must stay declared below them.
  kh::DefaultChartSelectorHooks chartSelector{defaults, alerts, {}};
  int quits = 0;
  std::unique_ptr<ZQInterfaceController> controller;
  std::unique_ptr<ZQMainWindow> window;

  WindowHarness() {
    // Qt can't create a widget before the application object exists, so this comes ahead of the
    // chart view.
    kh::qtTestApplication();
    // Registered before the views and the controller are built, as these are handed the same
    // defaults.
    defaults.registerDefaults(kh::registeredDefaults(
        kh::pathForResource(kh::kPresetDefaultsName, "plist"), folder.path() / "Keelhaven"));
    chartView =
        new ZQChartView(nullptr, defaults, kh::NotificationCenter::defaultCenter(), &alerts);
    ZQInterfaceController::Connections c;
    c.defaults = &defaults;
    c.alerts = &alerts;
    c.planningLayer = &chartView->planningLayerController();
    c.liveLayer = &chartView->liveLayerController();
    c.preferences = &preferences;
    c.layerView = &chartView->layerView();
    smallChartView = new ZQSmallChartView(nullptr, defaults);
    smallChartView->setChartView(chartView);
    c.smallChartView = smallChartView;
    c.chartSelector = &chartSelector;
    controller = std::make_unique<ZQInterfaceController>(c);
    window = std::make_unique<ZQMainWindow>(*controller, *chartView, chartSelector, *smallChartView,
                                            [this] { ++quits; });
    // Closes a circle: the controller needs the chart view's layers to be built, so the chart view
    // gets its controller afterwards.
    chartView->setInterfaceController(controller.get());
    window->resize(1280, 800);
    // Needs the finished window, whose handles the controller receives here before anything is
    // shown.
    controller->awakeFromNib(window->windows());
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Lets pending layout and resize events run, so the tests read settled geometry.
    QCoreApplication::processEvents();
  }

  // Maps a widget into the chart area's coordinates, so panels can be compared whatever their
  // parents are. The result is y-down, unlike the frames the controller uses.
  QRect inArea(QWidget* widget) const {
    return QRect(widget->mapTo(window->chartArea_(), QPoint(0, 0)), widget->size());
  }
};

TEST(MainWindow, TheToolbarAndMenusAreThere) {
  WindowHarness h;
  QToolBar* toolbar = h.window->toolbar_();
  EXPECT_EQ(toolbar->objectName(), "MainToolbarID");
  QStringList items;
  // Separators and actions without text are left out; the zoom box is looked for by its slider
  // further down.
  for (QAction* action : toolbar->actions())
    if (!action->isSeparator() && !action->text().isEmpty()) items << action->text();
  EXPECT_EQ(items, (QStringList{"Chart Manager", "Open Chart"}));
  EXPECT_EQ(h.window->openChartAction_()->toolTip(), "Open a chart");
  EXPECT_EQ(h.window->chartManagerAction_()->toolTip(), "Show the Chart Manager window");
  EXPECT_FALSE(h.window->openChartAction_()->isEnabled());  // no chart installed
  EXPECT_TRUE(h.window->chartManagerAction_()->isEnabled());
  EXPECT_NE(toolbar->findChild<QSlider*>(), nullptr);  // the zoom box

  QStringList menus;
  for (QAction* action : h.window->menuBar()->actions()) menus << action->text();
  EXPECT_EQ(menus, (QStringList{"File", "Manage"}));
  EXPECT_EQ(h.window->recentChartsMenu_()->title(), "Recent Charts...");
  EXPECT_EQ(h.window->quitAction_()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  // Runs the callback given to the window, which just counts here, so the test process goes on.
  h.window->quitAction_()->trigger();
  EXPECT_EQ(h.quits, 1);
}

TEST(MainWindow, AnAlarmShowsThePanelLeftOfTheOverviewAndTheDismissalWindowUnderIt) {
  WindowHarness h;
  auto circle = std::make_shared<Circle>();
  h.controller->showWarning(
      "You are inside the 0.50 NM range circle around the position 'Needles Fairway'", "", false,
      true, circle, 4);
  QCoreApplication::processEvents();
  ZQWarningPanel* panel = h.window->warningPanel_();
  ZQChartSidePanel* overview = h.window->smallChartPanel_();
  ZQAlarmDismissalPanel* dismissal = h.window->alarmDismissalPanel_();
  ASSERT_NE(dismissal, nullptr);
  ASSERT_TRUE(panel->isVisible());
  ASSERT_TRUE(overview->isVisible());
  ASSERT_TRUE(dismissal->isVisible());
  const QRect p = h.inArea(panel);
  const QRect o = h.inArea(overview);
  const QRect d = h.inArea(dismissal);
  // QRect::right() is the last pixel inside: a panel at x 100 and 420 wide has right 519, so one
  // more pixel and the gap of 10 put the overview at 530.
  EXPECT_EQ(p.right() + 1 + 10, o.left());  // 10 points apart
  EXPECT_EQ(p.top(), o.top());
  EXPECT_EQ(d.top(), p.bottom() + 1);  // under the panel, centred
  // One pixel of play, as centres are whole numbers and the two widths may differ by an odd
  // amount.
  EXPECT_LE(std::abs(d.center().x() - p.center().x()), 1);
  EXPECT_EQ(panel->text().toStdString(), h.controller->warningText());
  EXPECT_TRUE(dismissal->removeButton_()->isVisible());
  EXPECT_TRUE(dismissal->muteBox_()->isVisible());

  // Skipped unless the variable is set. The results of save are ignored, so a failed write doesn't
  // fail the test.
  if (const char* dir = std::getenv("KH_SCREENSHOT_DIR")) {
    h.window->grab().save(QString::fromUtf8(dir) + "/main-window-alarm.png");
    if (QScreen* screen = QGuiApplication::primaryScreen())
      screen->grabWindow(0).save(QString::fromUtf8(dir) + "/screen-alarm.png");
  }

  // A simulated mouse click rather than a direct call, so the button's signal and the action
  // behind it are tested too. It must remove exactly one alarm and hide the window.
  QTest::mouseClick(dismissal->removeButton_(), Qt::LeftButton);
  EXPECT_EQ(circle->removed, 1);
  EXPECT_FALSE(dismissal->isVisible());
}

TEST(MainWindow, ResizingKeepsTheChartSideWindowsInTheirCorners) {
  WindowHarness h;
  // Without an alarm source this time; the warning is there to make the panel's position worth
  // checking.
  h.controller->showWarning("Chart 2000", "", false, false, nullptr, 0);
  // Happens after the side windows were placed for 1280 by 800, so the checks below hold only if
  // they are placed again.
  h.window->resize(1000, 640);
  QCoreApplication::processEvents();
  const QRect area = h.window->chartArea_()->rect();
  const QRect o = h.inArea(h.window->smallChartPanel_());
  const QRect p = h.inArea(h.window->warningPanel_());
  const QRect r = h.inArea(h.window->relatedChartsPanel_());
  const QWidget* viewport = h.chartView->viewport();
  EXPECT_EQ(o.right() + 1, viewport->width());  // at the visible chart's top right
  EXPECT_EQ(o.top(), 0);
  EXPECT_EQ(p.right() + 1 + 10, o.left());
  EXPECT_EQ(p.top(), 0);
  EXPECT_EQ(r.right() + 1, viewport->width());  // at its bottom right, above the scroller
  EXPECT_EQ(r.bottom() + 1, viewport->height());
  // Shows that the viewport really is narrower than the area, so the checks above can't pass by
  // lining up with the area's edge.
  EXPECT_LT(viewport->width(), area.width());
}

TEST(MainWindow, TheNavigationPanelShowsTitledTabsAndKeepsAResizableTabsAspect) {
  WindowHarness h;
  ZQNavigationPanelWindow& panel = h.window->navPanel();
  QStringList titles;
  for (int i = 0; i < panel.tabs_()->count(); ++i) titles << panel.tabs_()->tabText(i);
  EXPECT_EQ(titles,
            (QStringList{"Manual Fix", "Dead Reckoning", "Course to Steer", "Waypoints", "Routes",
                         "Emergency Info", "Chart Info", "AIS", "Regions", "Track"}));
  // Shown before any resizing, because Qt holds back the resize event of a hidden widget until it
  // is shown.
  panel.orderFront();
  h.controller->setNavPanelTab(ZQTabAIS);
  EXPECT_EQ(panel.tabs_()->currentIndex(), ZQTabAIS);
  // The panel is sized around the tab's content: content 260 high, for example, asks for a panel
  // 333 high.
  EXPECT_EQ(panel.height(), panel.tabs_()->widget(ZQTabAIS)->height() + 73);
  // Bypasses selectTab, so selecting_ is false and the change counts as the user's, unlike
  // setNavPanelTab above.
  panel.tabs_()->setCurrentIndex(ZQTabRoutes);  // the user's choice reaches the controller
  EXPECT_EQ(h.controller->navPanelTab(), ZQTabRoutes);

  h.controller->setNavPanelTab(ZQTabEmergencyInfo);
  // Read before the resize, which may stretch the content of a resizable tab.
  const QSize content = panel.tabs_()->widget(ZQTabEmergencyInfo)->size();
  // The height of 100 gives way to the resize rule's answer: content of 320 by 240 makes the panel
  // 640 wide, and the kept aspect then asks for 480 + 30 = 510.
  panel.resize(content.width() * 2, 100);
  QCoreApplication::processEvents();
  EXPECT_EQ(panel.height(), content.height() * 2 + 30);
}

}  // namespace
