// main.cpp: the program's entry point. Starts the Qt application with the Qt
// run-loop backend and the Qt alert presenter, shows the main window and
// quits cleanly on Ctrl+Q or SIGTERM (status 0 either way). Once the window
// is up it logs "Keelhaven started".
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#include <memory>

#include "platform/AlertPresenter.hpp"
#include "platform/BundleInfo.hpp"
#include "platform/Log.hpp"
#include "platform/qt/QtAlertPresenter.hpp"
#include "platform/qt/QtQuitAction.hpp"
#include "platform/qt/QtRunLoopBackend.hpp"

namespace {

// SIGTERM is turned into a byte on a socket pair so that the quit runs on the
// main thread inside the event loop, never inside the signal handler.
int gSignalSockets[2] = {-1, -1};

void onTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t written = ::write(gSignalSockets[0], &byte, 1);
}

bool installTerminationHandler(QApplication& app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalSockets) != 0) return false;
  auto* notifier = new QSocketNotifier(gSignalSockets[1], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
    notifier->setEnabled(false);
    char byte = 0;
    [[maybe_unused]] ssize_t got = ::read(gSignalSockets[1], &byte, 1);
    QApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

// A first size of 1024 x 700 that fits the screen, centred on it (a window
// manager may still place it elsewhere).
void placeOnScreen(QMainWindow& window) {
  QSize size(1024, 700);
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    window.resize(size);
    return;
  }
  const QRect area = screen->availableGeometry();
  size = size.boundedTo(area.size() * 0.9);
  window.resize(size);
  window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const kh::BundleInfo& bundle = kh::mainBundleInfo();
  QApplication::setApplicationName(QString::fromStdString(bundle.name));
  QApplication::setApplicationDisplayName(QString::fromStdString(bundle.displayName));
  QApplication::setApplicationVersion(QString::fromStdString(bundle.version));
  QApplication::setOrganizationName(QString::fromStdString(bundle.name));
  QApplication::setOrganizationDomain(QStringLiteral("keelhaven.org"));
  if (!installTerminationHandler(app)) kh::log("Could not install the SIGTERM handler.");

  kh::QtRunLoopBackend runLoopBackend;

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Keelhaven"));
  kh::addQuitAction(*window.menuBar()->addMenu(QStringLiteral("File")));
  placeOnScreen(window);
  kh::setDefaultAlertPresenter(std::make_shared<kh::QtAlertPresenter>(&window));
  window.show();
  QTimer::singleShot(0, &window, [] { kh::log("Keelhaven started"); });

  const int status = QApplication::exec();
  kh::setDefaultAlertPresenter(nullptr);  // it points at the window
  return status;
}
