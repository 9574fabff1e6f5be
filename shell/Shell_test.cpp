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

namespace {

constexpr int kTimeoutMs = 10000;

// Starts the program on the offscreen platform and waits for its start line.
bool startProgram(QProcess& program, QByteArray& errors) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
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

TEST(Shell, QuitsWithStatusZeroOnSIGTERM) {
  kh::qtTestApplication();
  QProcess program;
  QByteArray errors;
  ASSERT_TRUE(startProgram(program, errors)) << errors.toStdString();
  program.terminate();  // SIGTERM
  ASSERT_TRUE(program.waitForFinished(kTimeoutMs));
  errors += program.readAllStandardError();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
  EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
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
