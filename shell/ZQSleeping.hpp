// ZQSleeping.hpp: what the controllers told of sleep and quit have in
// common. The application delegate calls willSleepWillQuit on each of them in
// a fixed order (shell/ZQAppDelegate.hpp); each one saves what it holds and
// says what it could not save, so no failed save at sleep or quit goes
// unnoticed: the delegate gathers the reports and the quit or sleep path tells
// the user or the log.
//
// Example:
//   kh::SaveReport report;
//   if (!writeRoutes()) report.add("/home/me/.local/share/Keelhaven/PassageData/Routes.plist");
//   return report;
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kh {

/// The files a save could not write, in the order it tried them, and what
/// the user must be told about saves that went elsewhere than asked.
struct SaveReport {
  std::vector<std::string> failedFiles;
  std::vector<std::string> notices;

  bool ok() const { return failedFiles.empty(); }
  void add(std::string file) { failedFiles.push_back(std::move(file)); }
  void add(const SaveReport& other) {
    failedFiles.insert(failedFiles.end(), other.failedFiles.begin(), other.failedFiles.end());
    notices.insert(notices.end(), other.notices.begin(), other.notices.end());
  }
};

/// A controller told of sleep and quit.
class ZQSleeping {
 public:
  virtual ~ZQSleeping() = default;
  /// Quitting is true at quit, false at sleep. Saves what the controller
  /// holds; every file that could not be written is in the report.
  virtual SaveReport willSleepWillQuit(bool quitting) = 0;
};

/// What the sleep and quit saves wait for, and how they run: the main window
/// controller answers it.
class SaveGate {
 public:
  virtual ~SaveGate() = default;
  /// A chart is being switched (mode 512): the planning lists still belong to
  /// the outgoing chart, so saving now would write them into the wrong files.
  virtual bool chartSwitching() const = 0;
  /// Calls back once the switch has ended (at once when none runs).
  virtual void whenChartSwitchEnds(std::function<void()> callback) = 0;
  /// While set, nothing may ask the user (the saves of sleep and quit): a
  /// vanished passage-data folder is replaced by the default one and a notice
  /// says so. Clearing it returns those notices.
  virtual void beginUnattendedSaves() = 0;
  virtual std::vector<std::string> endUnattendedSaves() = 0;
};

}  // namespace kh
