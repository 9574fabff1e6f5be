// main.cpp: the program's entry point. The application delegate's class
// initialiser runs first, before anything reads a setting; then the Qt
// application with the Qt run-loop backend and alert presenter, the
// controllers with their neighbours' working defaults, the main window, and
// at the end of launch "AppFullyLaunched". Ctrl+Q, SIGTERM, SIGINT, SIGHUP and
// the end of the session all take the one quit path (shell/QuitController.hpp),
// which saves, syncs the settings and ends with status 0. Once the window is
// up it logs "Keelhaven started".
#include <QApplication>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#include <memory>

#include "charts/model/ZQARCSChartDatabase.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQHCRFAgreementController.hpp"
#include "charts/model/ZQWaitPanelC.hpp"
#include "charts/qt/QtDatabaseChooser.hpp"
#include "charts/qt/ZQHCRFAgreementWindow.hpp"
#include "charts/qt/ZQWaitPanelWindow.hpp"
#include "display/ZQChartOpeningPanel.hpp"
#include "display/ZQChartSelector.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQLayerContext.hpp"
#include "display/ZQLayerInteraction.hpp"
#include "display/ZQLayerView.hpp"
#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "display/ZQRelatedChartsArranger.hpp"
#include "display/ZQSmallChartView.hpp"
#include "live/ZQCountdownAlertController.hpp"
#include "live/ZQLiveLayerController.hpp"
#include "live/qt/QtLogExportSheet.hpp"
#include "live/ZQNMEAMonitor.hpp"
#include "live/ZQSegmentWC.hpp"
#include "live/qt/QtCountdownAlertWindow.hpp"
#include "live/qt/QtNMEAMonitorWindow.hpp"
#include "live/qt/QtSegmentWindow.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/BundleInfo.hpp"
#include "platform/Log.hpp"
#include "platform/SleepNotifications.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/LogindWatcher.hpp"
#include "platform/qt/QtAlertPresenter.hpp"
#include "platform/qt/QtRunLoopBackend.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/QuitController.hpp"
#include "shell/ZQAppDelegate.hpp"
#include "shell/ZQFolderChooser.hpp"
#include "shell/ZQGPXPanels.hpp"
#include "shell/ZQInterfaceController.hpp"
#include "shell/ZQLiveLayerConnections.hpp"
#include "shell/ZQLiveTrackSurroundings.hpp"
#include "shell/ZQMainWindow.hpp"
#include "shell/ZQMainWindowParts.hpp"
#include "shell/ZQPreferenceController.hpp"
#include "shell/ZQPreferencesWindow.hpp"
#include "shell/ZQPlanningChartViewLink.hpp"
#include "shell/ZQPlanningLayerController.hpp"
#include "shell/ZQPlanningListTabs.hpp"
#include "shell/ZQPlanningMainWindowLink.hpp"
#include "shell/ZQPlanningMenus.hpp"
#include "shell/ZQSoundPlayer.hpp"
#include "shell/ZQUpdateChecker.hpp"
#include "shell/ZQVersionListFetcher.hpp"

namespace {

// Termination signals become a byte on a socket pair (the signal's number),
// so the quit runs on the main thread inside the event loop, never inside
// the signal handler.
int gSignalSockets[2] = {-1, -1};

void onTerminationSignal(int signal) {
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] ssize_t written = ::write(gSignalSockets[0], &byte, 1);
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

bool installTerminationHandler(QApplication& app, kh::QuitController& quit) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalSockets) != 0) return false;
  auto* notifier = new QSocketNotifier(gSignalSockets[1], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&quit] {
    char byte = 0;
    if (::read(gSignalSockets[1], &byte, 1) == 1)
      quit.requestQuit(kh::QuitReason::signal, signalName(byte));
  });
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  bool installed = true;
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
  return installed;
}

// A first size of 1024 x 700 that fits the screen, centred on it (a window
// manager may still place it elsewhere).
void placeOnScreen(QMainWindow& window) {
  QSize size(1024, 700);
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    window.resize(size);
    return;
  }
  const QRect area = screen->availableGeometry();
  size = size.boundedTo(area.size() * 0.9);
  window.resize(size);
  window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace

int main(int argc, char* argv[]) {
  ZQAppDelegate::initialize();

  QApplication app(argc, argv);
  const kh::BundleInfo& bundle = kh::mainBundleInfo();
  QApplication::setApplicationName(QString::fromStdString(bundle.name));
  QApplication::setApplicationDisplayName(QString::fromStdString(bundle.displayName));
  QApplication::setApplicationVersion(QString::fromStdString(bundle.version));
  QApplication::setOrganizationName(QString::fromStdString(bundle.name));
  QApplication::setOrganizationDomain(QStringLiteral("keelhaven.org"));
  kh::QtRunLoopBackend runLoopBackend;
  kh::UserDefaults& defaults = kh::UserDefaults::standard();
  auto alerts = std::make_shared<kh::QtAlertPresenter>();
  kh::setDefaultAlertPresenter(alerts);

  // The chart view with its layer view, and the planning and live layers.
  auto* chartView = new ZQChartView(nullptr, defaults);
  ZQLayerView layerViewOverTheChart(*chartView, defaults);
  layerViewOverTheChart.awakeFromNib();
  chartView->setLayerView(&layerViewOverTheChart);
  ZQLayerViewInterface& layerView = layerViewOverTheChart;
  // The preferences read the vessels and the port assignments now, from the
  // passage-data folder of the settings; later from the main window
  // controller's, which finds a vanished folder again.
  ZQInterfaceController* mainController = nullptr;
  auto preferences = std::make_shared<ZQPreferenceController>(
      ZQPreferenceController::Environment{.passageDataFolder = [&mainController, &defaults] {
        if (mainController != nullptr) return mainController->passageDataFolder();
        return defaults.stringForKey(kh::keys::pathToPassageDataFolder).value_or("");
      }});
  // The live layer: the serial links, the own boat's fixes and their windows.
  ZQNMEAMonitor::setWindowFactory_(
      [](ZQNMEAMonitor& monitor) { return std::make_unique<QtNMEAMonitorWindow>(monitor); });
  ZQSegmentWC::setWindowFactory_(
      [](ZQSegmentWC& segment) { return std::make_unique<QtSegmentWindow>(segment); });
  ZQCountdownAlertController::setWindowFactory_([](ZQCountdownAlertController& countdown) {
    return std::make_unique<QtCountdownAlertWindow>(countdown);
  });
  ZQLivePortsOfPreferences livePorts(*preferences);
  ZQLiveMainWindowConnection liveMainWindow(defaults);
  ZQLiveDisplayOfChartView liveDisplay(*chartView, layerView);
  ZQLiveTrackSurroundings liveTrackSurroundings(layerViewOverTheChart);
  QtLogExportSheet logExportSheet;
  const std::shared_ptr<ZQLiveLayerController> liveLayerController = ZQLiveLayerController::init(
      {.defaults = &defaults, .ports = &livePorts, .mainWindow = &liveMainWindow,
       .display = &liveDisplay, .trackSurroundings = &liveTrackSurroundings,
       .logExportSheet = &logExportSheet});
  chartView->setLiveLayerController(liveLayerController.get());
  ZQLiveLayerInterface& liveLayer = *liveLayerController;
  ZQPlanningChartViewLink planningChartView(*chartView, &layerViewOverTheChart);
  ZQPlanningMainWindowLink planningWindows;  // connected once the main window exists
  kh::ObjectFinder objectFinder;             // finding objects is a later part
  ZQPlanningLayerController::Connections planningConnections;
  planningConnections.defaults = &defaults;
  planningConnections.mainWindow = &planningWindows;
  planningConnections.layerView = &layerView;
  planningConnections.liveLayer = &liveLayer;
  planningConnections.chartView = &planningChartView;
  planningConnections.labels = &planningChartView;
  planningConnections.finder = &objectFinder;
  ZQPlanningLayerController planning(planningConnections);
  chartView->setPlanningLayerController(&planning);
  ZQPlanningLayerInterface& planningLayer = planning;
  // The overview goes into the main window's small-chart window.
  auto* smallChartView = new ZQSmallChartView(nullptr, defaults);
  smallChartView->setChartView(chartView);
  // The chart selector; its windows are attached once the main window exists.
  ZQChartSelectorQtWindows selectorWindows(defaults);
  ZQChartSelector::Connections selectorConnections;
  selectorConnections.defaults = &defaults;
  selectorConnections.planningLayerController = &planningLayer;
  selectorConnections.liveLayerController = &liveLayer;
  selectorConnections.layerView = &layerView;
  selectorConnections.chartView = chartView;
  selectorConnections.smallChartView = smallChartView;
  selectorConnections.windows = &selectorWindows;
  ZQChartSelector chartSelector(selectorConnections);
  chartView->setPaletteTypeProvider(&chartSelector);
  ZQSoundPlayer sounds([alerts] { alerts->beep(); });
  ZQFolderChooser folderChooser;

  std::unique_ptr<kh::QuitController> quit;
  ZQInterfaceController::Connections connections;
  connections.defaults = &defaults;
  connections.planningLayer = &planningLayer;
  connections.liveLayer = &liveLayer;
  connections.preferences = preferences.get();
  connections.layerView = &layerView;
  connections.smallChartView = smallChartView;
  connections.chartSelector = &chartSelector;
  connections.folderChooser = &folderChooser;
  connections.sounds = &sounds;
  connections.quitWithoutSaving = [&] { quit->quitWithoutSaving(); };
  ZQInterfaceController interfaceController(connections);
  mainController = &interfaceController;

  ZQMainWindow window(interfaceController, *chartView, chartSelector, *smallChartView,
                      [&] { quit->requestQuit(kh::QuitReason::menu); });
  chartView->setInterfaceController(&interfaceController);
  chartSelector.setInterfaceController(&interfaceController);
  selectorWindows.attach(chartSelector, {.chartWindow = &window,
                                         .navigationPanel = &window.navPanel(),
                                         .smallChartWindow = window.smallChartPanel_(),
                                         .recentChartsMenu = window.recentChartsMenu_(),
                                         .menuBar = window.menuBar()});
  layerViewOverTheChart.setSmallChartWindow(window.smallChartPanel_());  // labels keep clear
  layerViewOverTheChart.setRelatedChartsWindow(window.relatedChartsPanel_());
  liveTrackSurroundings.attach(&interfaceController, &chartSelector, &planningLayer);
  ZQRelatedChartsCall relatedCharts(  // the chart's context menu asks the selector
      [&chartSelector](const std::shared_ptr<ZQPosition>& position) {
        chartSelector.arrangeRelatedChartsForPosition(position);
      });
  layerViewOverTheChart.interaction().context().setRelatedChartsArranger(&relatedCharts);
  planningWindows.connect(
      interfaceController,
      {.navPanel = &window.navPanel(),
       .hasKeyWindow = [] { return QApplication::activeWindow() != nullptr; },
       .chartWindowIsKey = [&window] { return QApplication::activeWindow() == &window; },
       .otherWindowIsKey =
           [&window] {
             QWidget* key = QApplication::activeWindow();
             return key != nullptr && key != &window && key != &window.navPanel();
           },
       .makeNavPanelKey =
           [&window] {
             window.navPanel().show();
             window.navPanel().raise();
             window.navPanel().activateWindow();
           }});
  ZQGPXPanels gpxPanels(&window);
  planning.setGPXPanels(&gpxPanels);
  ZQPlanningListTabs planningTabs(planning, window.navPanel());
  planning.awakeFromNib(planningTabs.tables());
  ZQAddPlanningCommands(window, planning, interfaceController.windowWillReturnUndoManager());
  placeOnScreen(window);
  alerts = std::make_shared<kh::QtAlertPresenter>(&window);
  kh::setDefaultAlertPresenter(alerts);
  ZQUpdateChecker updateChecker(std::make_unique<ZQVersionListFetcher>());
  ZQPreferencesWindow preferencesWindow(preferences, defaults,
                                        [&] { updateChecker.checkForUpdates(); });
  liveMainWindow.attach(&interfaceController, [&] { preferencesWindow.showPreferences(); });
  window.addPreferencesAndUpdateCommands([&] { preferencesWindow.showPreferences(); },
                                         [&] { updateChecker.checkForUpdates(); });

  // Sleep and wake from logind; its delay inhibitor is held from here on.
  kh::LogindWatcher sleepWatcher;
  ZQAppDelegate::Connections delegateConnections;
  delegateConnections.liveLayerController = &liveLayer;
  delegateConnections.planningLayerController = &planningLayer;
  delegateConnections.interfaceController = &interfaceController;
  delegateConnections.chartSelector = &chartSelector;
  delegateConnections.saveGate = &interfaceController;
  delegateConnections.cleanUpChartDatabase = [] {
    return ZQARCSController::sharedARCSController().cleanUp();
  };
  delegateConnections.defaults = &defaults;
  delegateConnections.sleepDelay = &sleepWatcher;
  ZQAppDelegate delegate(delegateConnections);
  quit = std::make_unique<kh::QuitController>(delegate, defaults, kh::defaultAlertPresenter(),
                                              [](int status) { QCoreApplication::exit(status); });
  if (!installTerminationHandler(app, *quit)) kh::log("Could not install the termination handler.");
  // Portolan's windows; its "Quit" is the program's quit. The chart opener
  // with its window is the chart selector's to make (at its awakeFromNib).
  ZQWaitPanelC::setWindowFactory_(
      [&window] { return std::make_unique<ZQWaitPanelWindow>(&window); });
  ZQHCRFAgreementController::setWindowFactory_(
      [&window] { return std::make_unique<ZQHCRFAgreementWindow>(&window); });
  ZQARCSChartDatabase::shared().setDatabaseChooser_(
      std::make_shared<kh::QtDatabaseChooser>(&window));
  ZQARCSChartDatabase::shared().setTerminateHandler_(
      [&] { quit->requestQuit(kh::QuitReason::menu); });
  // The end of the session asks the program to save its data; nobody can
  // answer a question then.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                   [&](QSessionManager&) { quit->requestQuit(kh::QuitReason::logout, "logout"); });
  // Power-off and reboot quit the same way; the power-off waits for the saves
  // while the program runs (the hold ends with the process).
  std::function<void()> powerOffHold;
  kh::NotificationCenter::workspaceCenter().addObserver(
      &sleepWatcher, kh::kWorkspaceWillPowerOffNotification, nullptr, [&](const kh::Notification&) {
        powerOffHold = sleepWatcher.holdSleep();
        quit->requestQuit(kh::QuitReason::logout, "power-off");
      });

  interfaceController.awakeFromNib(window.windows());
  chartView->awakeFromNib();
  liveLayerController->awakeFromNib();
  chartSelector.awakeFromNib();  // it answers AppFullyLaunched
  window.show();
  kh::Object application;
  QTimer::singleShot(0, &window, [&] {
    delegate.applicationDidFinishLaunching(&application);
    kh::log("Keelhaven started");
    // The update check's question of the first launch, and its launch check.
    QTimer::singleShot(0, &window, [&] { updateChecker.awakeFromNib(); });
  });

  const int status = QApplication::exec();
  updateChecker.abortChecks();            // quitting ends a check without a word
  ZQLiveLayerController::releaseShared();  // its windows go while Qt runs
  planningWindows.disconnect();           // the main window controller goes first
  kh::setDefaultAlertPresenter(nullptr);  // it points at the window
  return status;
}
