// ZQAppDelegate.hpp: the application delegate. Its class initialiser runs
// first in main, before anything reads a setting: it registers the default
// settings and the initial values that Reset restores, creates the
// application-support folder and registers the named value converters. At the
// end of launch it posts "AppFullyLaunched" and only then starts listening for
// sleep and wake. At quit and at sleep it tells the live layer, the planning
// layer and the main window controller, in that order, then has the open chart
// recorded in the recent charts (unless the last chart reopens at launch) and
// the chart services' status saved; at wake it hands over to the live layer.
//
// Every step runs whatever the earlier ones did, and the files each could not
// write come back in one report, which the quit path (shell/QuitController.hpp)
// or the sleep handling here tells the user or the log. While a chart is being
// switched the saves wait for the switch to end.
//
// Example (shell/main.cpp):
//   ZQAppDelegate::initialize();
//   ZQAppDelegate delegate(neighbours);
//   ...
//   delegate.applicationDidFinishLaunching(&application);
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/NotificationCenter.hpp"
#include "platform/Object.hpp"
#include "shell/ZQSleeping.hpp"

namespace kh {
class AlertPresenter;
class ChartSelectorHooks;
class SleepDelay;
class UserDefaults;
}  // namespace kh

class ZQLiveLayerInterface;
class ZQPlanningLayerInterface;

class ZQAppDelegate : public kh::Object {
 public:
  std::string className() const override { return "ZQAppDelegate"; }

  /// What the class initialiser works on; the program's are the standard ones.
  struct Initialisation {
    kh::UserDefaults* defaults = nullptr;            // null: the standard defaults
    std::optional<std::filesystem::path> presets;    // the PresetDefaults.plist found, if any
    std::filesystem::path supportFolder;             // holds PassageData and the databases
    std::function<void()> showOpacityInColourPanel;  // may be empty
  };
  /// The standard inputs: the bundle's presets, $XDG_DATA_HOME/Keelhaven.
  static Initialisation standardInitialisation();
  /// The class initialiser, in order: presets, the support folder created,
  /// the paths, the colour panel's opacity control, the colours and the two
  /// numbers, the registration, the initial values, the value converters.
  /// Runs once per process; later calls do nothing (tests reset it).
  static void initialize();
  static void initialize(const Initialisation& with);
  static void resetInitialisedForTests_();

  /// The controllers and services the delegate is connected to; none owned.
  struct Connections {
    ZQLiveLayerInterface* liveLayerController = nullptr;
    ZQPlanningLayerInterface* planningLayerController = nullptr;
    kh::ZQSleeping* interfaceController = nullptr;
    kh::ChartSelectorHooks* chartSelector = nullptr;
    kh::SaveGate* saveGate = nullptr;  // may be null: nothing to wait for
    /// The chart services' status saved (ZQARCSController's cleanUp); the
    /// files that could not be written.
    std::function<std::vector<std::filesystem::path>()> cleanUpChartDatabase;
    kh::UserDefaults* defaults = nullptr;
    kh::NotificationCenter* center = nullptr;     // null: the default centre
    kh::NotificationCenter* workspace = nullptr;  // null: the workspace centre
    kh::SleepDelay* sleepDelay = nullptr;         // offered by the sleep watcher
    kh::AlertPresenter* alerts = nullptr;         // null: the default presenter
  };
  explicit ZQAppDelegate(Connections connections);
  ~ZQAppDelegate() override;
  ZQAppDelegate(const ZQAppDelegate&) = delete;
  ZQAppDelegate& operator=(const ZQAppDelegate&) = delete;

  /// Posts "AppFullyLaunched" (object: the application), then observes the
  /// workspace's will-sleep and did-wake notifications.
  void applicationDidFinishLaunching(const kh::Object* application);
  bool observesSleepAndWake() const { return observingSleep_; }
  /// Stops observing sleep and wake (the end of a quit).
  void stopObservingSleepAndWake();

  /// The five steps, then done with what failed. With quitting false the
  /// chart-side steps run all the same. While a chart is being switched the
  /// steps wait for it to end (done is then called later).
  void willSleepWillQuit(bool quitting, std::function<void(const kh::SaveReport&)> done);
  /// willSleepWillQuit with YES, then the observers removed.
  void applicationWillTerminate(std::function<void(const kh::SaveReport&)> done);
  /// willSleepWillQuit with NO. Failures are logged, and told in an alert
  /// after the wake.
  void willSleep(std::function<void()> done);
  /// The live layer resumes its links; then the alert of a failed sleep save.
  void didWake();

 private:
  void runSteps(bool quitting, const std::function<void(const kh::SaveReport&)>& done);
  kh::NotificationCenter& workspace() const;

  Connections c_;
  bool observingSleep_ = false;
  bool waitingForChartSwitch_ = false;
  kh::SaveReport unreportedSleepFailures_;
};
