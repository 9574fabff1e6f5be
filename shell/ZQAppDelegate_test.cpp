// The application delegate and the quit path with recording fakes: the end
// of launch, the order of the saves at quit and sleep, reports of failed
// saves, the wait for a chart switch and the wake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/SleepNotifications.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"
#include "shell/ChartSelectorHooks.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/KeelhavenNotifications.hpp"
#include "shell/QuitController.hpp"
#include "shell/ZQAppDelegate.hpp"
#include "testing/ChartViewFakes.hpp"
#include "testing/ScriptedAlertPresenter.hpp"

namespace {

using Calls = std::vector<std::string>;

// The chart view's recording neighbours, saving and failing as a test asks.
struct RecordingLive final : kh::fakes::RecordingLiveLayer {
  // Path reported as unsaved on each call; while empty, the report is clean. The base class still
  // records the call either way, so order and failure can be checked together.
  std::string failing;
  explicit RecordingLive(Calls& c) : RecordingLiveLayer(c) {}
  kh::SaveReport willSleepWillQuit(bool quitting) override {
    RecordingLiveLayer::willSleepWillQuit(quitting);
    kh::SaveReport report;
    if (!failing.empty()) report.add(failing);
    return report;
  }
};

// Works as RecordingLive does, with its own path, so a test can fail either layer independently.
struct RecordingPlanning final : kh::fakes::RecordingPlanningLayer {
  std::string failing;
  explicit RecordingPlanning(Calls& c) : RecordingPlanningLayer(c) {}
  kh::SaveReport willSleepWillQuit(bool quitting) override {
    RecordingPlanningLayer::willSleepWillQuit(quitting);
    kh::SaveReport report;
    if (!failing.empty()) report.add(failing);
    return report;
  }
};

// Writes into the list shared with the other fakes, which is what makes the order across different
// neighbours visible. It has no failure to offer: its report is always empty.
struct RecordingInterface final : kh::ZQSleeping {
  Calls& calls;
  explicit RecordingInterface(Calls& c) : calls(c) {}
  kh::SaveReport willSleepWillQuit(bool quitting) override {
    calls.push_back(std::string("interface ") + (quitting ? "quit" : "sleep"));
    return {};
  }
};

struct RecordingSelector final : kh::ChartSelectorHooks {
  Calls& calls;
  explicit RecordingSelector(Calls& c) : calls(c) {}
  void updateRecentChartsWithNewChart(const ZQARCSChart* chart) override {
    // The two texts differ so that a test expecting "recent charts" also proves that the delegate
    // passed a null chart.
    calls.push_back(chart ? "recent charts with a chart" : "recent charts");
  }
  void openOpenPanel() override {}
  void showChartPortfolio() override {}
  bool validateOpenOpenPanel() const override { return true; }
  bool validateShowChartPortfolio() const override { return true; }
};

// Stands for the chart switch: a test sets switching by hand, callbacks collect in waiting, and
// endSwitch runs them synchronously.
struct RecordingGate final : kh::SaveGate {
  Calls& calls;
  bool switching = false;
  std::vector<std::function<void()>> waiting;
  std::vector<std::string> notices;
  explicit RecordingGate(Calls& c) : calls(c) {}
  bool chartSwitching() const override { return switching; }
  void whenChartSwitchEnds(std::function<void()> callback) override {
    waiting.push_back(std::move(callback));
  }
  void endSwitch() {
    // Must come before the callbacks, since the delegate's callback asks chartSwitching() again
    // and would queue itself anew if it were still true.
    switching = false;
    // The list is swapped out first, so a callback that registers another one does not change the
    // vector being walked.
    for (auto& callback : std::exchange(waiting, {})) callback();
  }
  void beginUnattendedSaves() override { calls.push_back("unattended"); }
  std::vector<std::string> endUnattendedSaves() override {
    calls.push_back("attended");
    // Handed out once; a second round of saves in the same test gets no notices unless they are
    // set again.
    return std::exchange(notices, {});
  }
};

// Counts holds and releases separately, so a test can catch the moment when the sleep is held but
// not yet released.
struct RecordingSleepDelay final : kh::SleepDelay {
  int held = 0;
  int released = 0;
  std::function<void()> holdSleep() override {
    ++held;
    return [this] { ++released; };
  }
};

// Member order matters. The list of calls comes first because the fakes bind references to it. The
// delegate and quit controller come last, so they are destroyed first, while the workspace centre
// from which the delegate removes its observers still exists.
struct Harness {
  Calls calls;
  RecordingLive live{calls};
  RecordingPlanning planning{calls};
  RecordingInterface interface { calls };
  RecordingSelector selector{calls};
  RecordingGate gate{calls};
  RecordingSleepDelay sleepDelay;
  std::vector<std::string> cleanUpFailures;
  kh::UserDefaults defaults;  // in memory
  kh::NotificationCenter center;
  kh::NotificationCenter workspace;
  kh::ScriptedAlertPresenter alerts;
  kh::VirtualClock clock;
  std::vector<int> exits;
  std::unique_ptr<ZQAppDelegate> delegate;
  std::unique_ptr<kh::QuitController> quit;

  Harness() {
    // With reopening on by default, the recent charts step is skipped, which is why kQuitOrder has
    // no entry for it.
    defaults.registerDefaults({{std::string(kh::keys::lastChartShouldOpenAtLaunch), true}});
    ZQAppDelegate::Connections c;
    c.liveLayerController = &live;
    c.planningLayerController = &planning;
    c.interfaceController = &interface;
    c.chartSelector = &selector;
    c.saveGate = &gate;
    c.cleanUpChartDatabase = [this] {
      calls.push_back("chart database");
      // Read when the step runs, not when the harness is built, so a test can fill cleanUpFailures
      // afterwards.
      std::vector<std::filesystem::path> failed(cleanUpFailures.begin(), cleanUpFailures.end());
      return failed;
    };
    c.defaults = &defaults;
    c.center = &center;
    c.workspace = &workspace;
    c.sleepDelay = &sleepDelay;
    c.alerts = &alerts;
    delegate = std::make_unique<ZQAppDelegate>(c);
    // The exit function only notes the status, so a test goes on after a quit and can count how
    // often it happened.
    quit = std::make_unique<kh::QuitController>(*delegate, defaults, alerts,
                                                [this](int status) { exits.push_back(status); });
  }
};

// The full sequence for a quit with reopening on. The gate's two entries enclose the four saving
// steps, so a save made outside the unattended stretch would show up as a wrong order.
const Calls kQuitOrder = {"unattended",     "live quit",      "planning quit",
                          "interface quit", "chart database", "attended"};

TEST(AppDelegate, AppFullyLaunchedIsPostedOnceBeforeSleepAndWakeAreObserved) {
  Harness h;
  kh::Object application;
  int posted = 0;
  // Starts as true so that the check below fails if the notification never arrives; only the
  // handler can turn it false.
  bool observingWhenPosted = true;
  const kh::Object* object = nullptr;
  h.center.addObserver(nullptr, kZQNAppFullyLaunched, nullptr, [&](const kh::Notification& n) {
    ++posted;
    object = n.object;
    observingWhenPosted = h.delegate->observesSleepAndWake();
  });
  // A sleep during launch is not handled.
  h.workspace.postNotificationName(kh::kWorkspaceWillSleepNotification);
  EXPECT_TRUE(h.calls.empty());

  h.delegate->applicationDidFinishLaunching(&application);
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(object, &application);
  EXPECT_FALSE(observingWhenPosted);
  EXPECT_TRUE(h.delegate->observesSleepAndWake());
  h.workspace.postNotificationName(kh::kWorkspaceWillSleepNotification);
  // Only the count is compared, because the layer and interface entries end in "sleep" here where
  // kQuitOrder has "quit".
  EXPECT_EQ(h.calls.size(), kQuitOrder.size());
}

TEST(AppDelegate, EveryQuitRunsTheSavesInOrderOnceAndEndsWithStatusZero) {
  for (kh::QuitReason reason :
       {kh::QuitReason::menu, kh::QuitReason::signal, kh::QuitReason::logout}) {
    SCOPED_TRACE(static_cast<int>(reason));
    Harness h;
    kh::Object application;
    h.delegate->applicationDidFinishLaunching(&application);
    h.quit->requestQuit(reason, reason == kh::QuitReason::signal ? "SIGTERM" : "");
    // Two more requests after a finished quit, one of each kind, must add neither saves nor a
    // second exit.
    h.quit->requestQuit(kh::QuitReason::menu);
    h.quit->requestQuit(kh::QuitReason::signal, "SIGINT");
    EXPECT_EQ(h.calls, kQuitOrder);
    EXPECT_EQ(h.exits, std::vector<int>{0});
    EXPECT_TRUE(h.alerts.shown().empty());
    EXPECT_FALSE(h.delegate->observesSleepAndWake());
  }
}

// Calls the delegate directly with a null callback, which runSteps accepts. Of the four
// combinations, reopen false with quitting false gives seven entries: "unattended", the three
// sleeps, "recent charts", "chart database" and "attended".
TEST(AppDelegate, TheRecentChartsStepRunsOnlyWhenTheLastChartIsNotReopened) {
  for (bool reopen : {true, false}) {
    for (bool quitting : {true, false}) {
      SCOPED_TRACE(std::to_string(reopen) + std::to_string(quitting));
      Harness h;
      h.defaults.setBool(reopen, kh::keys::lastChartShouldOpenAtLaunch);
      h.delegate->willSleepWillQuit(quitting, nullptr);
      const std::string how = quitting ? " quit" : " sleep";
      Calls expected = {"unattended", "live" + how, "planning" + how, "interface" + how};
      if (!reopen) expected.push_back("recent charts");
      expected.insert(expected.end(), {"chart database", "attended"});
      EXPECT_EQ(h.calls, expected);
    }
  }
}

// A fan-out is one full run of the saves. "Try Again" starts another: in the third case the first
// alert is answered with it, the saves run a second time and fail again, and the second alert gets
// "Quit Anyway", making two fan-outs, two alerts and one exit.
TEST(AppDelegate, AFailingStepStopsNoLaterOneAndTheMenuQuitAsksWhatToDo) {
  struct Case {
    const char* name;
    std::vector<int> answers;
    int fanOuts;
    bool exits;
  };
  const Case cases[] = {
      {"quit anyway", {kh::kAlertThirdButtonReturn}, 1, true},
      {"don't quit", {kh::kAlertSecondButtonReturn}, 1, false},
      {"try again, then quit anyway",
       {kh::kAlertFirstButtonReturn, kh::kAlertThirdButtonReturn},
       2,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    // The first and the last saving steps both fail, so the report must carry a failure across all
    // the steps between and add the later one to it.
    h.live.failing = "/data/CurrentTrack.plist";
    h.cleanUpFailures = {"/db/ARCSSkipper/ChartServiceStatus"};
    for (int answer : c.answers) h.alerts.answer(answer);
    h.quit->requestQuit(kh::QuitReason::menu);
    EXPECT_EQ(std::count(h.calls.begin(), h.calls.end(), "chart database"), c.fanOuts);
    EXPECT_EQ(std::count(h.calls.begin(), h.calls.end(), "interface quit"), c.fanOuts);
    // One alert is shown for each answer, so no run of the saves fails unnoticed and no answer is
    // left over.
    ASSERT_EQ(h.alerts.shown().size(), c.answers.size());
    const kh::Alert& alert = h.alerts.shown().back().alert;
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Try Again", "Don't Quit", "Quit Anyway"}));
    EXPECT_NE(alert.informativeText.find("/data/CurrentTrack.plist"), std::string::npos);
    EXPECT_NE(alert.informativeText.find("ChartServiceStatus"), std::string::npos);
    EXPECT_EQ(h.exits.size(), c.exits ? 1u : 0u);
    // After "Don't Quit" the controller must no longer count as quitting.
    EXPECT_EQ(h.quit->quitting(), c.exits);
  }
}

// A signal quit shows no alert even when a save fails: the failure goes to the log, and the status
// is still 0.
TEST(AppDelegate, AFailedSaveAtASignalIsLoggedAndTheProgramQuits) {
  Harness h;
  kh::LogCapture log;
  log.setEcho(false);
  h.planning.failing = "/data/Routes.plist";
  h.quit->requestQuit(kh::QuitReason::signal, "SIGTERM");
  EXPECT_TRUE(h.alerts.shown().empty());
  EXPECT_TRUE(log.contains("Could not save /data/Routes.plist at quit."));
  EXPECT_TRUE(log.contains("Quitting on SIGTERM."));
  EXPECT_EQ(h.exits, std::vector<int>{0});
}

// The live layer's failure brings up the menu quit's alert, and the scripted answer declines the
// quit. The signal that came in during the saves still wins, so the program exits once.
TEST(AppDelegate, ASignalDuringTheMenuQuitsAlertQuitsOnceAnswered) {
  Harness h;
  h.live.failing = "/data/CurrentLog.plist";
  h.alerts.answer(kh::kAlertSecondButtonReturn);  // "Don't Quit"
  // The alert is answered after the signal came in: the scripted presenter
  // runs it synchronously, so the signal is sent from the save itself.
  struct SignallingInterface final : kh::ZQSleeping {
    kh::QuitController* quit = nullptr;
    kh::SaveReport willSleepWillQuit(bool) override {
      quit->requestQuit(kh::QuitReason::signal, "SIGTERM");
      return {};
    }
  } signalling;
  signalling.quit = h.quit.get();
  // A second delegate is needed because the harness's own is wired to the recording interface. Its
  // planning layer, chart selector, gate and clean-up stay unset, so those steps are skipped.
  ZQAppDelegate::Connections c;
  c.liveLayerController = &h.live;
  c.interfaceController = &signalling;
  c.defaults = &h.defaults;
  c.center = &h.center;
  c.workspace = &h.workspace;
  ZQAppDelegate delegate(c);
  kh::QuitController quit(delegate, h.defaults, h.alerts, [&](int s) { h.exits.push_back(s); });
  // Aimed at the local controller, so the signal reaches the same one that is in the middle of the
  // menu quit.
  signalling.quit = &quit;
  quit.requestQuit(kh::QuitReason::menu);
  EXPECT_EQ(h.alerts.shown().size(), 1u);
  EXPECT_EQ(h.exits, std::vector<int>{0});
}

TEST(AppDelegate, SavesWaitWhileAChartIsBeingSwitched) {
  Harness h;
  h.gate.switching = true;
  h.quit->requestQuit(kh::QuitReason::signal, "SIGTERM");
  // Not even "unattended" is recorded: the delegate returns before the steps begin, so the gate is
  // not told of saves that have not started.
  EXPECT_TRUE(h.calls.empty());
  EXPECT_TRUE(h.exits.empty());
  h.gate.endSwitch();
  EXPECT_EQ(h.calls, kQuitOrder);
  EXPECT_EQ(h.exits, std::vector<int>{0});
}

// Follows one failed save from sleep to alert, with a chart switch in the way so that holding and
// releasing the sleep happen at separate moments.
TEST(AppDelegate, SleepHoldsTheSleepUntilSavedAndAfterWakeTellsOfFailures) {
  Harness h;
  kh::LogCapture log;
  log.setEcho(false);
  kh::Object application;
  h.delegate->applicationDidFinishLaunching(&application);
  h.planning.failing = "/data/Waypoints.plist";
  h.gate.switching = true;
  h.workspace.postNotificationName(kh::kWorkspaceWillSleepNotification);
  EXPECT_EQ(h.sleepDelay.held, 1);
  EXPECT_EQ(h.sleepDelay.released, 0);  // waiting for the chart switch
  h.gate.endSwitch();
  EXPECT_EQ(h.sleepDelay.released, 1);
  EXPECT_TRUE(
      log.contains("Could not save /data/Waypoints.plist before the computer went to sleep."));
  // At sleep the failure is only logged; an alert here would come before the wake.
  EXPECT_TRUE(h.alerts.shown().empty());

  h.workspace.postNotificationName(kh::kWorkspaceDidWakeNotification);
  EXPECT_EQ(h.calls.back(), "live wake");
  EXPECT_TRUE(h.alerts.shown().empty());  // on the next turn
  // Runs the work that didWake queued for the next turn of the run loop, which is where the alert
  // is shown.
  h.clock.runPending();
  ASSERT_EQ(h.alerts.shown().size(), 1u);
  EXPECT_NE(h.alerts.shown()[0].alert.informativeText.find("/data/Waypoints.plist"),
            std::string::npos);
  // Told once.
  h.workspace.postNotificationName(kh::kWorkspaceDidWakeNotification);
  // The first wake took the report and left an empty one, so this turn has nothing to show.
  h.clock.runPending();
  EXPECT_EQ(h.alerts.shown().size(), 1u);
  EXPECT_TRUE(h.exits.empty());
}

// No save fails here, so the notice alone must bring up the alert, and the quit still goes through
// with status 0.
TEST(AppDelegate, NoticesOfSavesMadeElsewhereReachTheUserAtAMenuQuit) {
  Harness h;
  h.gate.notices = {"Your passage data folder /gone was missing; saved in /default."};
  h.quit->requestQuit(kh::QuitReason::menu);
  ASSERT_EQ(h.alerts.shown().size(), 1u);
  EXPECT_NE(h.alerts.shown()[0].alert.informativeText.find("/gone"), std::string::npos);
  EXPECT_EQ(h.exits, std::vector<int>{0});
}

TEST(AppDelegate, QuitWithoutSavingSkipsTheSaves) {
  Harness h;
  h.quit->quitWithoutSaving();
  // A normal request after the quit without saving must neither start the saves late nor exit a
  // second time.
  h.quit->requestQuit(kh::QuitReason::menu);
  EXPECT_TRUE(h.calls.empty());
  EXPECT_EQ(h.exits, std::vector<int>{0});
}

}  // namespace
