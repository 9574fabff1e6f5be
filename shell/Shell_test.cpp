// The program starts and quits cleanly: SIGTERM to the real program, and the
// Quit command's Ctrl+Q in process.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

#include "platform/qt/QtQuitAction.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "testing/ChartTextFixtures.hpp"

#include <csignal>
#include <filesystem>

namespace {

constexpr int kTimeoutMs = 10000;

// Starts the program on the offscreen platform and waits for its start line.
// With a home folder, the program starts there as on a fresh account.
bool startProgram(QProcess& program, QByteArray& errors, const QString& home = {}) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  if (!home.isEmpty()) {
    environment.insert("HOME", home);
    environment.remove("XDG_DATA_HOME");
    environment.remove("XDG_CONFIG_HOME");
  }
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(KH_PROGRAM_PATH), {});
  if (!program.waitForStarted(kTimeoutMs)) return false;
  QDeadlineTimer deadline(kTimeoutMs);
  while (!errors.contains("Keelhaven started")) {
    if (deadline.hasExpired() || program.state() != QProcess::Running) return false;
    program.waitForReadyRead(100);
    errors += program.readAllStandardError();
  }
  return true;
}

// A fresh home: the support folder is made at start, the passage-data folder
// only when first used; each signal quits once through the saves, with status
// 0, and the settings are written.
TEST(Shell, AFreshStartMakesTheSupportFolderAndEverySignalQuitsWithStatusZero) {
  kh::qtTestApplication();
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    kh::fixtures::TemporaryFolder home;
    const QString homePath = QString::fromStdString(home.path().string());
    QProcess program;
    QByteArray errors;
    ASSERT_TRUE(startProgram(program, errors, homePath)) << errors.toStdString();
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / ".local/share/Keelhaven"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / ".local/share/Keelhaven/PassageData"));
    ::kill(static_cast<pid_t>(program.processId()), signal);
    ASSERT_TRUE(program.waitForFinished(kTimeoutMs));
    errors += program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    EXPECT_EQ(errors.count("Quitting on "), 1) << errors.toStdString();
    EXPECT_TRUE(std::filesystem::exists(home.path() / ".config/Keelhaven/Defaults.plist"));
  }
}

TEST(Shell, CtrlQEndsTheEventLoopWithStatusZero) {
  kh::qtTestApplication();
  QMainWindow window;
  window.setWindowTitle("Keelhaven");
  QAction* quit = kh::addQuitAction(*window.menuBar()->addMenu("File"));
  EXPECT_EQ(quit->text(), "Quit Keelhaven");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int triggered = 0;
  QObject::connect(quit, &QAction::triggered, [&] { ++triggered; });
  QTimer::singleShot(0, &window, [&] { QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier); });
  QTimer::singleShot(kTimeoutMs, &window, [] { QCoreApplication::exit(99); });  // a safety net
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(triggered, 1);
}

}  // namespace
