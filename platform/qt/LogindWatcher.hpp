// LogindWatcher.hpp: the system's sleep, wake and power-off, from logind
// over D-Bus, posted on the workspace notification centre as the will-sleep,
// did-wake and will-power-off notifications (platform/SleepNotifications.hpp).
//
// From the start, and again after each wake, it holds a "delay" inhibitor, so
// the system waits (up to logind's InhibitDelayMaxSec) while the will-sleep
// notification's observers save: the inhibitor is released once the
// notification has been handled and every hold taken meanwhile
// (holdSleep) has been let go. Without a system bus (or without logind) it
// logs one line and posts nothing; the program then only quits cleanly.
//
// Example (shell/main.cpp):
//   kh::LogindWatcher sleepWatcher;                  // the system bus
//   delegateConnections.sleepDelay = &sleepWatcher;
// Tests connect it to a private bus with a logind double:
//   kh::LogindWatcher watcher(workspace, "unix:path=/tmp/test-bus");
#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <optional>

#include "platform/NotificationCenter.hpp"
#include "platform/SleepNotifications.hpp"

namespace kh {

class LogindWatcher final : public QObject, public SleepDelay {
  Q_OBJECT

 public:
  /// busAddress: a bus to use in place of the system bus (tests).
  explicit LogindWatcher(NotificationCenter& workspace = NotificationCenter::workspaceCenter(),
                         std::optional<QString> busAddress = std::nullopt);
  ~LogindWatcher() override;

  /// Whether logind's signals are being watched.
  bool watching() const { return watching_; }
  /// Whether the delay inhibitor is held now (it is asked for without
  /// waiting, so it comes a moment after the start and each wake).
  bool holdsInhibitor() const { return inhibitor_.isValid(); }

  std::function<void()> holdSleep() override;

 private slots:
  void prepareForSleep(bool start);
  void prepareForShutdown(bool start);

 private:
  void takeInhibitor();
  void releaseIfDone();

  NotificationCenter& workspace_;
  QDBusConnection bus_;
  bool watching_ = false;
  QDBusUnixFileDescriptor inhibitor_;
  bool inhibitorAsked_ = false;
  bool inNotification_ = false;
  int holds_ = 0;
  unsigned generation_ = 0;  // holds of an earlier sleep release nothing now
};

}  // namespace kh
