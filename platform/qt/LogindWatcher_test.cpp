// The logind watcher against a logind double on a private bus of its own
// (dbus-daemon): the delay inhibitor is held while the will-sleep observers
// save, released afterwards, and taken again at wake; holds keep it longer;
// without a bus one log line and nothing else.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/SleepNotifications.hpp"
#include "platform/qt/LogindWatcher.hpp"
#include "platform/qt/QtTestApplication.hpp"

namespace {

// Longest that one wait in these tests may last, in milliseconds. A wait ends as soon as its
// condition holds, so the full time is spent only when something fails.
constexpr int kTimeoutMs = 5000;

/// Stands in for logind: hands out delay inhibitors (the write ends of pipes,
/// whose read ends it keeps) and sends PrepareForSleep.
class LogindDouble final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public:
  // The read ends belong to this object. held() reads them but leaves them open, so an index stays
  // usable for the whole test.
  ~LogindDouble() override {
    for (int fd : readEnds) ::close(fd);
  }
  // One entry for each inhibitor handed out, in order. whats and modes grow in step with it, so
  // one index fits the three lists.
  std::vector<int> readEnds;
  QStringList whats;
  QStringList modes;

  /// Whether the inhibitor handed out as number i is still held by someone.
  bool held(std::size_t i) const {
    // A timeout of 0 makes this a look, not a wait. While a write end is open and nothing has been
    // written, poll finds no event and the inhibitor counts as held. When the last write end
    // closes, poll reports a hang-up and the read below returns 0.
    pollfd p{readEnds.at(i), POLLIN, 0};
    if (::poll(&p, 1, 0) == 0) return true;
    char byte;
    return ::read(readEnds.at(i), &byte, 1) != 0;  // 0: end of file, every copy closed
  }

 public slots:
  // Reached over the bus, because the fixture exports the object's slots; the returned descriptor
  // is the reply. The two unnamed arguments are not recorded.
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString&, const QString&,
                                  const QString& mode) {
    int ends[2];
    // O_CLOEXEC keeps both ends out of programs started later: an inherited write end would make
    // held() stay true after the watcher had let go. On failure nothing is recorded, so the lists
    // stay in step.
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    readEnds.push_back(ends[0]);
    whats << what;
    modes << mode;
    // The descriptor object duplicates the number it is given, so the original is closed at once.
    // Left open here, it would keep the pipe from ever reaching end of file.
    QDBusUnixFileDescriptor handedOut(ends[1]);  // a copy goes out with the reply
    ::close(ends[1]);
    return handedOut;
  }
};

/// A private bus for the test, ended with it.
struct PrivateBus {
  QTemporaryDir dir;
  QProcess daemon;
  QString address;

  // Writes a configuration, starts the daemon on it and takes the address from the first line it
  // prints. If the daemon does not start, address stays empty, which Fixture checks.
  PrivateBus() {
    const QString config = dir.filePath("bus.conf");
    QFile file(config);
    file.open(QIODevice::WriteOnly);
    // With unix:dir the daemon makes its socket inside the temporary directory, so runs side by
    // side do not meet. The open policy lets the double own logind's name.
    file.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\" "
        "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
        "<busconfig><type>session</type><listen>unix:dir=" +
        dir.path().toUtf8() +
        "</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
        "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>");
    file.close();
    daemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address"});
    if (!daemon.waitForStarted(kTimeoutMs)) return;
    // Loops until a whole line is there, since a single waitForReadyRead may return with only part
    // of one.
    QDeadlineTimer deadline(kTimeoutMs);
    while (!daemon.canReadLine() && !deadline.hasExpired()) daemon.waitForReadyRead(100);
    address = QString::fromUtf8(daemon.readLine()).trimmed();
  }
  // Waits for the daemon to end before the members go, as the directory holding its socket is
  // removed after this body.
  ~PrivateBus() {
    daemon.terminate();
    daemon.waitForFinished(kTimeoutMs);
  }
};

// Keeps the event loop turning while it waits, because the watcher and the double live in this
// same thread and get their D-Bus traffic through it. A condition that already holds returns true
// without handling any event.
bool waitFor(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(kTimeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(5);
  }
  return true;
}

struct Fixture {
  PrivateBus bus;
  std::unique_ptr<QDBusConnection> logindBus;
  LogindDouble logind;
  kh::NotificationCenter workspace;

  Fixture() {
    kh::qtTestApplication();
    // A constructor cannot use the ASSERT macros, which return from the function, so a failure
    // here is noted and construction goes on.
    EXPECT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    logindBus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(bus.address, "logind-double"));
    EXPECT_TRUE(logindBus->isConnected());
    EXPECT_TRUE(logindBus->registerObject("/org/freedesktop/login1", &logind,
                                          QDBusConnection::ExportAllSlots));
    // The name is claimed after the object is registered, so whoever finds the name also finds the
    // object behind it.
    EXPECT_TRUE(logindBus->registerService("org.freedesktop.login1"));
  }
  // A named connection outlives its QDBusConnection objects. Without this, the next fixture would
  // get the old connection, to a bus that has ended, under the same name.
  ~Fixture() { QDBusConnection::disconnectFromBus("logind-double"); }

  // Returns once the signal is queued, not when the watcher has handled it, so callers follow it
  // with waitFor.
  void send(const char* signal, bool start) {
    QDBusMessage message = QDBusMessage::createSignal("/org/freedesktop/login1",
                                                      "org.freedesktop.login1.Manager", signal);
    message << start;
    logindBus->send(message);
  }
};

TEST(LogindWatcher, SleepSavesWhileTheInhibitorIsHeldThenReleasesItAndWakeTakesANewOne) {
  Fixture f;
  kh::LogindWatcher watcher(f.workspace, f.bus.address);
  ASSERT_TRUE(watcher.watching());
  ASSERT_TRUE(waitFor([&] { return watcher.holdsInhibitor(); }));  // held from the start
  ASSERT_EQ(f.logind.readEnds.size(), 1u);
  EXPECT_EQ(f.logind.whats[0], "sleep:shutdown");
  EXPECT_EQ(f.logind.modes[0], "delay");
  EXPECT_TRUE(f.logind.held(0));

  int saves = 0;
  bool heldDuringSave = false;
  int wakes = 0;
  f.workspace.addObserver(nullptr, kh::kWorkspaceWillSleepNotification, nullptr,
                          [&](const kh::Notification&) {
                            ++saves;
                            // Sampled inside the observer: by the time waitFor returns, the
                            // inhibitor may already have been released.
                            heldDuringSave = f.logind.held(0);
                          });
  f.workspace.addObserver(nullptr, kh::kWorkspaceDidWakeNotification, nullptr,
                          [&](const kh::Notification&) { ++wakes; });

  f.send("PrepareForSleep", true);
  ASSERT_TRUE(waitFor([&] { return saves == 1; }));
  EXPECT_TRUE(heldDuringSave);
  EXPECT_TRUE(waitFor([&] { return !f.logind.held(0); }));
  EXPECT_FALSE(watcher.holdsInhibitor());

  f.send("PrepareForSleep", false);
  ASSERT_TRUE(waitFor([&] { return wakes == 1; }));
  ASSERT_TRUE(waitFor([&] { return watcher.holdsInhibitor(); }));
  // Wake asks for a second inhibitor, number 1; number 0 stays closed.
  ASSERT_EQ(f.logind.readEnds.size(), 2u);
  EXPECT_TRUE(f.logind.held(1));
  EXPECT_EQ(saves, 1);
}

TEST(LogindWatcher, AHoldKeepsTheSleepBackUntilItIsLetGo) {
  Fixture f;
  kh::LogindWatcher watcher(f.workspace, f.bus.address);
  ASSERT_TRUE(waitFor([&] { return watcher.holdsInhibitor(); }));
  std::function<void()> release;
  f.workspace.addObserver(nullptr, kh::kWorkspaceWillSleepNotification, nullptr,
                          [&](const kh::Notification&) { release = watcher.holdSleep(); });
  f.send("PrepareForSleep", true);
  ASSERT_TRUE(waitFor([&] { return static_cast<bool>(release); }));
  // That nothing happens cannot be waited for, so the event loop gets 50 ms in which an early
  // release would show.
  QTest::qWait(50);
  EXPECT_TRUE(f.logind.held(0));
  release();
  release();  // once is enough
  EXPECT_FALSE(watcher.holdsInhibitor());
  EXPECT_TRUE(waitFor([&] { return !f.logind.held(0); }));
}

TEST(LogindWatcher, PowerOffIsPostedSoTheProgramCanQuit) {
  Fixture f;
  kh::LogindWatcher watcher(f.workspace, f.bus.address);
  ASSERT_TRUE(waitFor([&] { return watcher.holdsInhibitor(); }));
  int powerOffs = 0;
  f.workspace.addObserver(nullptr, kh::kWorkspaceWillPowerOffNotification, nullptr,
                          [&](const kh::Notification&) { ++powerOffs; });
  f.send("PrepareForShutdown", true);
  ASSERT_TRUE(waitFor([&] { return powerOffs == 1; }));
  // The one inhibitor covers "sleep:shutdown", so it has to be let go at power-off as well.
  EXPECT_TRUE(waitFor([&] { return !f.logind.held(0); }));
}

TEST(LogindWatcher, WithoutABusOneLineIsLoggedAndNothingIsWatched) {
  kh::qtTestApplication();
  kh::LogCapture log;
  log.setEcho(false);
  kh::NotificationCenter workspace;
  QTemporaryDir dir;
  // The directory is new and empty, so no socket can be at this path.
  kh::LogindWatcher watcher(workspace, "unix:path=" + dir.filePath("no-bus-here"));
  EXPECT_FALSE(watcher.watching());
  EXPECT_FALSE(watcher.holdsInhibitor());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("No system bus"));
  // Calling an empty std::function would throw, so this also checks that holdSleep gives back a
  // real one when there is no bus.
  watcher.holdSleep()();  // harmless
}

}  // namespace

#include "LogindWatcher_test.moc"
