// The selector's Qt windows, offscreen: the palette menu placed before
// "Manage" with its ticks following the selector, the recent charts in the
// submenu and the pull-down (an ampersand shown as itself), the menus
// validated when they open, and the number field sending its text.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "charts/model/ZQARCSChartOpener.hpp"
#include "display/ZQChartOpeningPanel.hpp"
#include "display/ZQChartSelector.hpp"
#include "platform/Log.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/DefaultsKeys.hpp"
#include "testing/ScriptedAlertPresenter.hpp"

namespace {

TEST(ChartSelectorQtWindows, MenusAndThePanelSpeakToTheSelector) {
  kh::qtTestApplication();
  kh::UserDefaults defaults;
  kh::NotificationCenter center;
  kh::ScriptedAlertPresenter alerts;
  defaults.setObject(kh::Value(kh::Array{kh::Value(std::string(kZQRecentChartsTitle)),
                                         kh::Value("GB Chart 2050: Haven & Merrow")}),
                     kh::keys::recentChartsList);
  QMainWindow window;
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
  QMenu* recent = file->addMenu(QStringLiteral("Recent Charts..."));
  window.menuBar()->addMenu(QStringLiteral("Manage"));

  ZQChartSelectorQtWindows windows(defaults);
  ZQChartSelector::Connections c;
  c.defaults = &defaults;
  c.center = &center;
  c.alerts = &alerts;
  c.windows = &windows;
  c.makeChartOpener = [] { return nullptr; };  // nothing opens here
  ZQChartSelector selector(c);
  windows.attach(selector,
                 {.chartWindow = &window, .recentChartsMenu = recent, .menuBar = window.menuBar()});
  selector.awakeFromNib();

  // The palette menu, before "Manage", Day ticked; the ticks follow the selector.
  QStringList titles;
  for (QAction* action : window.menuBar()->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"File", "Palette", "Manage"}));
  const auto ticked = [&] {
    QStringList out;
    for (QAction* item : windows.paletteMenu()->actions())
      if (item->isChecked()) out << item->text();
    return out;
  };
  EXPECT_EQ(ticked(), QStringList{"Day"});
  windows.paletteMenu()->actions().at(2)->trigger();
  EXPECT_EQ(selector.paletteType(), kZQPaletteNight);
  EXPECT_EQ(ticked(), QStringList{"Night"});

  // The recent charts, an ampersand shown as itself.
  ASSERT_EQ(recent->actions().size(), 1);
  EXPECT_EQ(recent->actions().front()->text(), "GB Chart 2050: Haven && Merrow");
  EXPECT_TRUE(windows.panel()->recentChartsPopUp()->isEnabled());
  ASSERT_EQ(windows.panel()->recentChartsPopUp()->menu()->actions().size(), 1);
  // Validated when the menu opens: no window of the selector's is key here.
  emit recent->aboutToShow();
  EXPECT_FALSE(recent->actions().front()->isEnabled());

  // The number field: Return sends its text as the field (tag 17).
  kh::LogCapture capture;
  windows.panel()->numberField()->setText("  ");
  QTest::keyClick(windows.panel()->numberField(), Qt::Key_Return);
  EXPECT_EQ(alerts.beeps(), 1) << "an empty number beeps";
  windows.panel()->numberField()->setText("2045");
  windows.panel()->openButton()->click();
  EXPECT_TRUE(capture.contains("no chart opener")) << "the number went on to the road";
  EXPECT_FALSE(windows.panel()->browseButton()->isEnabled());
  EXPECT_EQ(windows.panel()->browseButton()->property("tag").toInt(), kZQChartBrowserButtonTag);
}

}  // namespace
