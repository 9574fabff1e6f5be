/*
 * Turns logind's sleep and shutdown signals into workspace notifications and holds a delay
 * inhibitor so that observers have time to save. The constructor subscribes and then asks for the
 * inhibitor without waiting. When a signal comes, observers may call holdSleep() during the
 * notification; the inhibitor is let go once the notification is over and the last hold is
 * released. Waking asks for a new inhibitor if none is held.
 */
#include "platform/qt/LogindWatcher.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/Log.hpp"

namespace kh {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
constexpr int kCallTimeoutMs = 2000;  // logind answers at once; never hang the start

// Without an address this is the shared system bus. Otherwise the counter gives each connection
// its own name, since Qt would return the existing connection for a name already in use.
QDBusConnection connectTo(const std::optional<QString>& address) {
  if (!address) return QDBusConnection::systemBus();
  static int count = 0;
  return QDBusConnection::connectToBus(*address,
                                       QStringLiteral("keelhaven-logind-%1").arg(++count));
}

}  // namespace

LogindWatcher::LogindWatcher(NotificationCenter& workspace, std::optional<QString> busAddress)
    : workspace_(workspace), bus_(connectTo(busAddress)) {
  if (!bus_.isConnected()) {
    log("No system bus: sleep and wake are not watched; the program only quits cleanly.");
    return;
  }
  const bool sleep = bus_.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"),
                                  this, SLOT(prepareForSleep(bool)));
  const bool shutdown =
      bus_.connect(kService, kPath, kManager, QStringLiteral("PrepareForShutdown"), this,
                   SLOT(prepareForShutdown(bool)));
  // Both signals are needed: with only one of them no inhibitor is taken.
  watching_ = sleep && shutdown;
  if (!watching_) {
    log("logind's signals could not be watched: sleep and wake are not watched.");
    return;
  }
  takeInhibitor();
}

LogindWatcher::~LogindWatcher() {
  if (bus_.isConnected()) bus_.disconnect(kService, kPath, kManager, QString(), this, nullptr);
}

void LogindWatcher::takeInhibitor() {
  if (inhibitorAsked_) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
  // The last argument asks for a delay, not a block: logind waits for the descriptor to be closed,
  // but only for a limited time.
  call << QStringLiteral("sleep:shutdown") << QStringLiteral("Keelhaven")
       << QStringLiteral("Saving your passage data") << QStringLiteral("delay");
  // Asked without waiting, so the start never stalls on the bus.
  inhibitorAsked_ = true;
  // As a child of this object the pending call goes away with it, so the callback cannot run on a
  // destroyed watcher.
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
  QObject::connect(
      pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        // Cleared before the error check, so that after a failure the next wake can ask again.
        inhibitorAsked_ = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
        if (reply.isError()) {
          log("logind gave no delay inhibitor (" + reply.error().message().toStdString() +
              "): the system may sleep before the saves are done.");
          return;
        }
        inhibitor_ = reply.value();
      });
}

std::function<void()> LogindWatcher::holdSleep() {
  // Outside a notification there is nothing to hold back, but the caller still gets a function it
  // can call.
  if (!inNotification_) return [] {};
  ++holds_;
  // Shared by all copies of the returned function, so a hold is released once however many copies
  // are called.
  auto released = std::make_shared<bool>(false);
  return [this, released, generation = generation_] {
    // A release left over from an earlier sleep must not count against the present one: taken at
    // generation 1 and called at generation 2, it is ignored.
    if (*released || generation != generation_) return;
    *released = true;
    --holds_;
    releaseIfDone();
  };
}

void LogindWatcher::releaseIfDone() {
  // A hold released during the notification must not let the system go while later observers have
  // still to be told.
  if (holds_ > 0 || inNotification_) return;
  inhibitor_ = QDBusUnixFileDescriptor();  // closes our copy: logind goes on
}

void LogindWatcher::prepareForSleep(bool start) {
  if (start) {
    ++generation_;
    holds_ = 0;
    inNotification_ = true;
    workspace_.postNotificationName(kWorkspaceWillSleepNotification);
    inNotification_ = false;
    // Lets go at once if no observer took a hold; otherwise the last release does it.
    releaseIfDone();
  } else {
    // Awake again: hold the next sleep back too.
    if (!inhibitor_.isValid()) takeInhibitor();
    workspace_.postNotificationName(kWorkspaceDidWakeNotification);
  }
}

void LogindWatcher::prepareForShutdown(bool start) {
  if (!start) return;
  ++generation_;
  holds_ = 0;
  inNotification_ = true;
  workspace_.postNotificationName(kWorkspaceWillPowerOffNotification);
  inNotification_ = false;
  releaseIfDone();
}

}  // namespace kh
