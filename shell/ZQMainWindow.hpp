// ZQMainWindow.hpp: the main chart window: the chart area with the chart's
// scroll view and the overlays riding on it (warning panel, alarm dismissal
// window, small-chart and related-charts windows), the floating navigation
// panel, the toolbar "MainToolbarID" with "Chart Manager", "Open Chart" and
// the zoom box, and the menus "File" (with "Recent Charts..." and Quit) and
// "Manage", which later parts of the program fill. The main window controller
// drives it through the windows it hands over (windows()).
//
// Example (shell/main.cpp):
//   ZQMainWindow window(controller, *chartView, chartSelector, smallChartView,
//                       [&] { quit.requestQuit(kh::QuitReason::menu); });
//   controller.awakeFromNib(window.windows());
//   window.show();
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "shell/ZQInterfaceController.hpp"

class QAction;
class QMenu;
class QToolBar;
class ZQAlarmDismissalPanel;
class ZQChartSidePanel;
class ZQNavigationPanelWindow;
class ZQChartView;
class ZQChartViewPort;
class ZQSmallChartView;
class ZQWarningPanel;
class ZQZoomBoxView;

namespace kh {
class ChartSelectorHooks;
}  // namespace kh

class ZQMainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  /// The chart view goes into the chart area (the window takes it over).
  ZQMainWindow(ZQInterfaceController& controller, ZQChartView& chartView,
               kh::ChartSelectorHooks& chartSelector,
               ZQSmallChartView& smallChartView, std::function<void()> quit);
  ~ZQMainWindow() override;

  /// What the controller drives.
  ZQInterfaceController::Windows windows();
  ZQNavigationPanelWindow& navPanel() const { return *navPanel_; }
  /// Enables the toolbar items as their targets say.
  void validateToolbar();
  /// "Preferences..." in the File menu (Ctrl+,) and the Help menu's
  /// "Check for Updates...".
  void addPreferencesAndUpdateCommands(std::function<void()> showPreferences,
                                       std::function<void()> checkForUpdates);

  // For tests and screenshots.
  QToolBar* toolbar_() const { return mainToolbar_; }
  QMenu* recentChartsMenu_() const { return recentCharts_; }
  QMenu* manageMenu_() const { return manage_; }
  QAction* openChartAction_() const { return openChart_; }
  QAction* chartManagerAction_() const { return chartManager_; }
  QAction* quitAction_() const { return quitCommand_; }
  QAction* preferencesAction_() const { return preferences_; }
  QAction* checkForUpdatesAction_() const { return checkForUpdates_; }
  ZQWarningPanel* warningPanel_() const { return warning_; }
  ZQAlarmDismissalPanel* alarmDismissalPanel_() const { return dismissal_; }
  ZQChartSidePanel* smallChartPanel_() const { return smallChart_; }
  ZQChartSidePanel* relatedChartsPanel_() const { return relatedCharts_; }
  QWidget* chartArea_() const { return chartArea_ptr_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void layOutChartArea();
  void buildMenus();
  void buildToolbar();

  ZQInterfaceController& controller_;
  ZQChartView* chartView_;
  kh::ChartSelectorHooks& chartSelector_;
  ZQSmallChartView& smallChartView_;
  std::function<void()> quit_;
  QWidget* chartArea_ptr_ = nullptr;
  std::unique_ptr<ZQChartViewPort> viewPort_;
  ZQWarningPanel* warning_ = nullptr;
  ZQAlarmDismissalPanel* dismissal_ = nullptr;
  ZQChartSidePanel* smallChart_ = nullptr;
  ZQChartSidePanel* relatedCharts_ = nullptr;
  ZQNavigationPanelWindow* navPanel_ = nullptr;
  ZQZoomBoxView* zoomBox_ = nullptr;
  QToolBar* mainToolbar_ = nullptr;
  QAction* openChart_ = nullptr;
  QAction* chartManager_ = nullptr;
  QAction* quitCommand_ = nullptr;
  QMenu* recentCharts_ = nullptr;
  QMenu* manage_ = nullptr;
  QMenu* file_ = nullptr;
  QAction* preferences_ = nullptr;
  QAction* checkForUpdates_ = nullptr;
};
