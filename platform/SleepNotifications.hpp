// SleepNotifications.hpp: the system's sleep, wake and power-off
// announcements, as the workspace notification centre
// (NotificationCenter::workspaceCenter()) carries them. On Linux the platform's
// logind watcher (platform/qt/LogindWatcher.hpp) posts them; without a system
// bus nothing is posted and the program only quits cleanly.
//
// The system goes to sleep once the will-sleep notification has been handled.
// An observer whose saves can't finish inside its callback (they wait for an
// operation in progress) holds the sleep back through the SleepDelay that the
// poster offers, and lets it go when done:
//
//   auto release = sleepDelay.holdSleep();
//   saveLater([release] { release(); });
#pragma once

#include <functional>
#include <string_view>

namespace kh {

/// Posted before the system sleeps; the files are to be written meanwhile.
inline constexpr std::string_view kWorkspaceWillSleepNotification =
    "NSWorkspaceWillSleepNotification";
/// Posted after the system woke up.
inline constexpr std::string_view kWorkspaceDidWakeNotification = "NSWorkspaceDidWakeNotification";
/// Posted before the system powers off or the user's session ends.
inline constexpr std::string_view kWorkspaceWillPowerOffNotification =
    "NSWorkspaceWillPowerOffNotification";

/// Lets a will-sleep observer hold the sleep back until it is done.
class SleepDelay {
 public:
  virtual ~SleepDelay() = default;
  /// The sleep waits until the returned function has been called (once is
  /// enough; later calls do nothing). Only during a will-sleep notification.
  virtual std::function<void()> holdSleep() = 0;
};

}  // namespace kh
