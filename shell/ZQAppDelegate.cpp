/*
 * Prepares the process-wide settings once at start, then carries the program through sleep, wake
 * and quit. Quit and sleep share one path: applicationWillTerminate and willSleep each wrap their
 * callback and call willSleepWillQuit, which either queues itself until the chart switch ends or
 * goes straight to runSteps. The outcome comes back as a SaveReport through the callback, which
 * may run after the call has returned. Failures at sleep gather in unreportedSleepFailures_ until
 * didWake takes them for an alert. The queued callbacks hold a plain pointer to the delegate, so
 * it must outlive them.
 */
#include "shell/ZQAppDelegate.hpp"

#include <memory>

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQAppShellHooks.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/Resources.hpp"
#include "platform/RunLoop.hpp"
#include "platform/SleepNotifications.hpp"
#include "platform/UserDefaults.hpp"
#include "shell/ApplicationValueTransformers.hpp"
#include "shell/ChartSelectorHooks.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/KeelhavenNotifications.hpp"
#include "shell/ZQColourPanel.hpp"
#include "shell/ZQRegisteredDefaults.hpp"

namespace {

// Tested by initialize() without arguments and set by the overload that takes inputs.
bool gInitialised = false;

// The newline goes in front of a line once there is text, so none trails: {"a", "b"} gives "a\nb",
// and an empty list gives "".
std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

// --- The class initialiser ------------------------------------------------------------

ZQAppDelegate::Initialisation ZQAppDelegate::standardInitialisation() {
  // The defaults member stays null here, which initialize(with) reads as the standard defaults.
  Initialisation with;
  with.presets = kh::pathForResource(kh::kPresetDefaultsName, ZQDplist);
  with.supportFolder = kh::applicationSupportFolder();
  with.showOpacityInColourPanel = [] { ZQColourPanel::setShowsAlpha(true); };
  return with;
}

void ZQAppDelegate::initialize() {
  // The guard sits only in this overload. The one with inputs works each time it is called, and by
  // setting the flag it also turns a later plain call into a no-op.
  if (gInitialised) return;
  initialize(standardInitialisation());
}

void ZQAppDelegate::resetInitialisedForTests_() {
  // Only the flag is cleared; settings already registered and a folder already made stay as they
  // are.
  gInitialised = false;
}

void ZQAppDelegate::initialize(const Initialisation& with) {
  gInitialised = true;
  kh::UserDefaults& defaults = with.defaults ? *with.defaults : kh::UserDefaults::standard();
  // 1, 3, 5: the presets with the paths, colours and numbers set over them.
  const kh::Dictionary registered = kh::registeredDefaults(with.presets, with.supportFolder);
  // 2: the folder that holds the passage data and the chart databases; a
  // failure is left to the writers, which report their own.
  std::string error;
  // A failure is logged and the remaining steps go on, so the settings are registered even without
  // the folder.
  if (!kh::makeFolders(with.supportFolder, &error))
    kh::log("Could not create " + with.supportFolder.string() + ": " + error);
  // 4
  if (with.showOpacityInColourPanel) with.showOpacityInColourPanel();
  // 6, 7
  defaults.registerDefaults(registered);
  // Built from the same dictionary that was just registered, so a reset and an untouched setting
  // cannot drift apart.
  defaults.setInitialValues(kh::initialValuesFrom(registered));
  // 8
  kh::registerApplicationValueTransformers();
}

// --- Launch, sleep, wake and quit ----------------------------------------------------------

ZQAppDelegate::ZQAppDelegate(Connections connections) : c_(std::move(connections)) {}

ZQAppDelegate::~ZQAppDelegate() {
  // The workspace observers capture this, so they must be gone before the members are.
  stopObservingSleepAndWake();
}

// Adding and removing observers both come through here, so they address the same centre.
kh::NotificationCenter& ZQAppDelegate::workspace() const {
  return c_.workspace ? *c_.workspace : kh::NotificationCenter::workspaceCenter();
}

void ZQAppDelegate::applicationDidFinishLaunching(const kh::Object* application) {
  kh::NotificationCenter& center = c_.center ? *c_.center : kh::NotificationCenter::defaultCenter();
  center.postNotificationName(kZQNAppFullyLaunched, application);
  // A second call posts the notification again but adds no second pair of observers, which would
  // run the saves twice for one sleep.
  if (observingSleep_) return;
  observingSleep_ = true;
  workspace().addObserver(this, kh::kWorkspaceWillSleepNotification, nullptr,
                          [this](const kh::Notification&) {
                            std::function<void()> release;
                            // The hold is taken before the saves begin because they may be put off
                            // by a chart switch; the release travels in the callback and runs once
                            // they are done.
                            if (c_.sleepDelay) release = c_.sleepDelay->holdSleep();
                            willSleep([release] {
                              if (release) release();
                            });
                          });
  workspace().addObserver(this, kh::kWorkspaceDidWakeNotification, nullptr,
                          [this](const kh::Notification&) { didWake(); });
}

void ZQAppDelegate::stopObservingSleepAndWake() {
  if (!observingSleep_) return;
  observingSleep_ = false;
  workspace().removeObserver(this);
}

void ZQAppDelegate::willSleepWillQuit(bool quitting,
                                      std::function<void(const kh::SaveReport&)> done) {
  if (c_.saveGate && c_.saveGate->chartSwitching()) {
    if (waitingForChartSwitch_) {
      // A sleep and a quit both waiting: the later one runs the steps once
      // the first has; each gets its own report.
      kh::log("Saves already waiting for the chart switch to end.");
    }
    waitingForChartSwitch_ = true;
    kh::log("Waiting for the chart switch to end before saving.");
    // The callback re-enters willSleepWillQuit instead of runSteps, so the gate is asked again and
    // a switch begun in the meantime is waited for too.
    c_.saveGate->whenChartSwitchEnds([this, quitting, done = std::move(done)] {
      waitingForChartSwitch_ = false;
      willSleepWillQuit(quitting, done);
    });
    return;
  }
  runSteps(quitting, done);
}

// Runs synchronously. A null neighbour just drops its step, and failures pile up in one report
// without cutting the sequence short.
void ZQAppDelegate::runSteps(bool quitting,
                             const std::function<void(const kh::SaveReport&)>& done) {
  kh::SaveReport report;
  if (c_.saveGate) c_.saveGate->beginUnattendedSaves();
  // 1 to 3: each runs whatever the one before it did.
  if (c_.liveLayerController) report.add(c_.liveLayerController->willSleepWillQuit(quitting));
  if (c_.planningLayerController)
    report.add(c_.planningLayerController->willSleepWillQuit(quitting));
  if (c_.interfaceController) report.add(c_.interfaceController->willSleepWillQuit(quitting));
  // 4
  kh::UserDefaults& defaults = c_.defaults ? *c_.defaults : kh::UserDefaults::standard();
  if (c_.chartSelector && !defaults.boolForKey(kh::keys::lastChartShouldOpenAtLaunch))
    c_.chartSelector->updateRecentChartsWithNewChart(nullptr);
  // 5
  if (c_.cleanUpChartDatabase)
    for (const std::filesystem::path& file : c_.cleanUpChartDatabase()) report.add(file.string());
  // Closed only after the last save, so notices from any step are in the report before done sees
  // it.
  if (c_.saveGate)
    for (std::string& notice : c_.saveGate->endUnattendedSaves())
      report.notices.push_back(std::move(notice));
  if (done) done(report);
}

void ZQAppDelegate::applicationWillTerminate(std::function<void(const kh::SaveReport&)> done) {
  willSleepWillQuit(true, [this, done = std::move(done)](const kh::SaveReport& report) {
    // Removed only now, after the saves: a sleep that arrives while the quit still waits for a
    // chart switch is handled as usual.
    stopObservingSleepAndWake();
    if (done) done(report);
  });
}

void ZQAppDelegate::willSleep(std::function<void()> done) {
  willSleepWillQuit(false, [this, done = std::move(done)](const kh::SaveReport& report) {
    for (const std::string& file : report.failedFiles)
      kh::log("Could not save " + file + " before the computer went to sleep.");
    for (const std::string& notice : report.notices) kh::log(notice);
    // Added to what is there, so failures from several sleeps without a wake between them are told
    // together.
    unreportedSleepFailures_.add(report);
    if (done) done();
  });
}

void ZQAppDelegate::didWake() {
  if (c_.liveLayerController) c_.liveLayerController->didWake();
  // Notices are tested separately because a save that succeeded elsewhere leaves the report ok but
  // must still be told.
  if (unreportedSleepFailures_.ok() && unreportedSleepFailures_.notices.empty()) return;
  // Emptied before the alert is queued, so another wake arriving first does not tell the same
  // failures again.
  kh::SaveReport report = std::exchange(unreportedSleepFailures_, {});
  // Told once the wake has been handled, so the alert holds up nothing.
  kh::RunLoop::main().performOnNextTurn([this, report] {
    kh::AlertPresenter& alerts = c_.alerts ? *c_.alerts : kh::defaultAlertPresenter();
    std::string text;
    if (!report.ok())
      text = "These files could not be saved when the computer went to sleep:\n" +
             joinedLines(report.failedFiles);
    // The blank line appears only between two parts: failed file /a and notice n give the heading,
    // /a, an empty line, then n; a notice alone starts the text.
    if (!report.notices.empty()) text += (text.empty() ? "" : "\n\n") + joinedLines(report.notices);
    alerts.runModal(kh::Alert{.style = kh::AlertStyle::warning,
                              .messageText = report.ok() ? "Your data was saved elsewhere"
                                                         : "Some of your data was not saved",
                              .informativeText = text,
                              .buttons = {"OK"}});
  });
}
