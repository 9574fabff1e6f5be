/*
 * Builds the chart window and wires it to its controller in both directions. The constructor puts
 * the chart view and the overlay panels into one chart area, then adds the navigation panel, menus
 * and toolbar. User actions and scrolls call the controller or the chart selector hooks, and
 * windows() gives the controller the objects it drives in return. Resizes arrive through an event
 * filter, which lays the area out again and tells the controller. The Quit command and closing the
 * window both end in the quit_ callback, while a repeating timer keeps the toolbar's enabled
 * states current.
 */
#include "shell/ZQMainWindow.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QToolBar>

#include "display/ZQChartView.hpp"
#include "display/ZQSmallChartView.hpp"
#include "platform/Observable.hpp"
#include "platform/Resources.hpp"
#include "platform/qt/QtQuitAction.hpp"
#include "platform/qt/QtWindowFrameAutosave.hpp"
#include "shell/ChartSelectorHooks.hpp"
#include "shell/SmallChartViewHooks.hpp"
#include "shell/ZQMainWindowParts.hpp"

namespace {

constexpr int kValidationMs = 500;  // how often the toolbar asks its targets

// The related charts' matrix: the toggle's row (filter and warning buttons
// join it with the related charts themselves).
class ZQRelatedChartsMatrix final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(236, 236, 236));
  }
};

constexpr kh::Size kRelatedChartsMatrixSize{240, 90};

}  // namespace

ZQMainWindow::ZQMainWindow(ZQInterfaceController& controller, ZQChartView& chartView,
                           kh::ChartSelectorHooks& chartSelector,
                           ZQSmallChartView& smallChartView,
                           std::function<void()> quit)
    : controller_(controller),
      chartView_(&chartView),
      chartSelector_(chartSelector),
      smallChartView_(smallChartView),
      quit_(std::move(quit)) {
  setWindowTitle(QStringLiteral("Keelhaven"));
  chartArea_ptr_ = new QWidget(this);
  setCentralWidget(chartArea_ptr_);
  // Reparenting makes the chart area the chart view's owner: Qt deletes it with the window, so the
  // caller must not.
  chartView_->setParent(chartArea_ptr_);
  chartView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  chartView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  chartView_->setFrameShape(QFrame::NoFrame);  // the viewport starts at the area's corner
  viewPort_ = std::make_unique<ZQChartViewPort>(*chartView_);
  chartArea_ptr_->installEventFilter(this);
  chartView_->viewport()->installEventFilter(this);
  QObject::connect(chartView_, &kh::QtScrollView::visibleRectChanged, this,
                   [this] { controller_.didScroll(); });

  warning_ = new ZQWarningPanel(chartArea_ptr_);
  // Registered under this as the observer, the key by which the destructor removes it again.
  kh::addObserver(controller_, "warningText", this,
                  [this](const kh::Change&) { warning_->setText(controller_.warningText()); });
  smallChart_ = new ZQChartSidePanel(
      chartArea_ptr_, &smallChartView_, [this] { return smallChartView_.windowContentSize(); },
      [this] { controller_.toggleSmallChartOpen(); });
  relatedCharts_ = new ZQChartSidePanel(
      chartArea_ptr_, new ZQRelatedChartsMatrix, [] { return kRelatedChartsMatrixSize; },
      [this] { controller_.toggleRelatedChartsOpen(); });
  // The parent is the window, not the chart area: the panel floats on its own and takes no part in
  // layOutChartArea().
  navPanel_ =
      new ZQNavigationPanelWindow(this, [this](int tab) { controller_.setNavPanelTab(tab); });
  navPanel_->setResizeRule(
      [this](kh::Size proposed) { return controller_.windowWillResize(proposed); });
  kh::setFrameAutosaveName(*navPanel_, "navPanelFrame", controller_.defaults_());
  // The chart window has no close button: quitting is the Quit command's.
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowMinMaxButtonsHint) &
                 ~Qt::WindowCloseButtonHint);

  // Menus come first because addPreferencesAndUpdateCommands() later inserts before quitCommand_,
  // which buildMenus() sets.
  buildMenus();
  buildToolbar();
  auto* validation = new QTimer(this);
  QObject::connect(validation, &QTimer::timeout, this, [this] { validateToolbar(); });
  validation->start(kValidationMs);
}

ZQMainWindow::~ZQMainWindow() {
  // The callback captures this, so it must be gone before the window is; otherwise a later change
  // of the warning text would call into a destroyed object.
  kh::removeObserver(this);
}

void ZQMainWindow::buildMenus() {
  QMenu* file = file_ = menuBar()->addMenu(QStringLiteral("File"));
  recentCharts_ = file->addMenu(QStringLiteral("Recent Charts..."));
  recentCharts_->setObjectName(QStringLiteral("openRecentMenu"));
  file->addSeparator();
  quitCommand_ = kh::addQuitAction(*file);
  // Every quit takes the one quit path.
  QObject::disconnect(quitCommand_, &QAction::triggered, nullptr, nullptr);
  // The disconnect above drops whatever was already hooked to the action, so a click runs quit_
  // and nothing else. Connecting before it would remove this handler as well.
  QObject::connect(quitCommand_, &QAction::triggered, this, [this] {
    if (quit_) quit_();
  });
  manage_ = menuBar()->addMenu(QStringLiteral("Manage"));
}

void ZQMainWindow::addPreferencesAndUpdateCommands(std::function<void()> showPreferences,
                                                   std::function<void()> checkForUpdates) {
  // Call this once, after construction: a second call would add another Help menu and another pair
  // of commands.
  preferences_ = new QAction(QStringLiteral("Preferences..."), this);
  preferences_->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
  // On macOS this role lets Qt move the command into the application menu.
  preferences_->setMenuRole(QAction::PreferencesRole);
  QObject::connect(preferences_, &QAction::triggered, this, std::move(showPreferences));
  // Both insertions go directly before Quit, so they keep their call order: Recent Charts,
  // separator, Preferences, separator, Quit.
  file_->insertAction(quitCommand_, preferences_);
  file_->insertSeparator(quitCommand_);
  QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
  checkForUpdates_ = help->addAction(QStringLiteral("Check for Updates..."));
  QObject::connect(checkForUpdates_, &QAction::triggered, this, std::move(checkForUpdates));
}

void ZQMainWindow::buildToolbar() {
  mainToolbar_ = addToolBar(QStringLiteral("Main"));
  mainToolbar_->setObjectName(QStringLiteral("MainToolbarID"));
  mainToolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  mainToolbar_->setMovable(false);
  chartManager_ =
      mainToolbar_->addAction(ZQBundleImage("Portfolio"), QStringLiteral("Chart Manager"));
  chartManager_->setToolTip(QStringLiteral("Show the Chart Manager window"));
  chartManager_->setObjectName(QStringLiteral("ShowChartPortfolioToolbarItemID"));
  QObject::connect(chartManager_, &QAction::triggered, this,
                   [this] { chartSelector_.showChartPortfolio(); });
  openChart_ = mainToolbar_->addAction(ZQBundleImage("OpenChart"), QStringLiteral("Open Chart"));
  openChart_->setToolTip(QStringLiteral("Open a chart"));
  openChart_->setObjectName(QStringLiteral("OpenChartToolbarItemID"));
  QObject::connect(openChart_, &QAction::triggered, this,
                   [this] { chartSelector_.openOpenPanel(); });
  mainToolbar_->addSeparator();
  zoomBox_ =
      new ZQZoomBoxView([this](double m) { controller_.setMagnification(static_cast<float>(m)); });
  zoomBox_->setObjectName(QStringLiteral("ZoomToolbarItemID"));
  // The view item's size is its view's, both as least and most.
  zoomBox_->setFixedSize(zoomBox_->sizeHint());
  mainToolbar_->addWidget(zoomBox_);
  // Sets the first enabled states now rather than at the first timer tick 500 ms later. It must
  // follow the creation of both actions, which it dereferences.
  validateToolbar();
}

void ZQMainWindow::validateToolbar() {
  // The constructor already gets here through buildToolbar(), so the chart selector must be able
  // to answer before the window is finished.
  openChart_->setEnabled(chartSelector_.validateOpenOpenPanel());
  chartManager_->setEnabled(chartSelector_.validateShowChartPortfolio());
}

// The pointers are borrowed and the factory captures this, so the controller may use the result
// just as long as this window lives.
ZQInterfaceController::Windows ZQMainWindow::windows() {
  ZQInterfaceController::Windows w;
  w.warningPanel = warning_;
  w.smallChartWindow = smallChart_;
  w.relatedChartsWindow = relatedCharts_;
  w.navPanel = navPanel_;
  w.chartView = viewPort_.get();
  w.zoomBox = zoomBox_;
  w.makeAlarmDismissalWindow = [this](std::function<void(int)> action) {
    // The chart area owns the panel; the controller holds a handle on it.
    dismissal_ = new ZQAlarmDismissalPanel(chartArea_ptr_, std::move(action));
    return std::unique_ptr<kh::AlarmDismissalWindow>(new ZQAlarmDismissalHandle(dismissal_));
  };
  return w;
}

// Watches without consuming: each event still goes on to the base class and its own target.
bool ZQMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chartArea_ptr_ && event->type() == QEvent::Resize) layOutChartArea();
  // The frame change of the chart's clip view.
  if (watched == chartView_->viewport() && event->type() == QEvent::Resize)
    controller_.windowDidResize();
  return QMainWindow::eventFilter(watched, event);
}

void ZQMainWindow::layOutChartArea() {
  // This can resize the viewport and so reach windowDidResize() through the event filter, before
  // the panels below have moved. The call at the end tells the controller again once they are in
  // place, so one resize may be reported twice.
  chartView_->setGeometry(chartArea_ptr_->rect());
  // dismissal_ stays null until the controller first asks the factory for the window, hence the
  // test in the loop.
  for (ZQOverlayPanel* panel :
       std::initializer_list<ZQOverlayPanel*>{warning_, smallChart_, relatedCharts_, dismissal_})
    if (panel) panel->followAreaHeight();
  controller_.windowDidResize();
}

// Runs at every show, not just the first. The zero timer waits for the event loop, and with this
// as its context it is dropped if the window is destroyed first.
void ZQMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The first layout of a window being shown may come before the handlers
  // above see it: place the chart area's contents once it is done.
  QTimer::singleShot(0, this, [this] { layOutChartArea(); });
}

void ZQMainWindow::closeEvent(QCloseEvent* event) {
  // The chart window has no close button of its own: closing it quits.
  event->ignore();
  // An accepted close event would hide the window at once; ignored, it leaves the window up while
  // the quit path runs.
  if (quit_) quit_();
}
