// main.cpp: the program's entry point. Starts the Qt application, shows the
// main window and quits cleanly on Ctrl+Q or SIGTERM (status 0 either way).
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// SIGTERM is turned into a byte on a socket pair so that the quit runs on the
// main thread inside the event loop, never inside the signal handler.
int gSignalSockets[2] = {-1, -1};

void onTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t written = ::write(gSignalSockets[0], &byte, 1);
}

bool installTerminationHandler(QApplication& app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalSockets) != 0) return false;
  auto* notifier = new QSocketNotifier(gSignalSockets[1], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
    notifier->setEnabled(false);
    char byte = 0;
    [[maybe_unused]] ssize_t got = ::read(gSignalSockets[1], &byte, 1);
    QApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Keelhaven");
  QApplication::setOrganizationName("Keelhaven");
  installTerminationHandler(app);

  QMainWindow window;
  window.setWindowTitle("Keelhaven");
  auto* fileMenu = window.menuBar()->addMenu("File");
  auto* quitAction = fileMenu->addAction("Quit Keelhaven");
  quitAction->setShortcut(QKeySequence::Quit);
  QObject::connect(quitAction, &QAction::triggered, &app, &QApplication::quit);
  window.resize(1024, 700);
  window.show();
  return app.exec();
}
