/*
 * Builds the Quit menu entry, whose trigger leaves the event loop through a queued call, once the
 * triggering event has been handled.
 */
#include "platform/qt/QtQuitAction.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

namespace kh {

QAction* addQuitAction(QMenu& menu) {
  QAction* quit = menu.addAction(QStringLiteral("Quit Keelhaven"));
  quit->setShortcuts(QKeySequence::Quit);
  // Where the platform defines no standard Quit key the list is empty, hence Ctrl+Q.
  if (quit->shortcuts().isEmpty()) quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
  quit->setShortcutContext(Qt::ApplicationShortcut);
  quit->setMenuRole(QAction::QuitRole);
  QObject::connect(
      quit, &QAction::triggered, QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
      Qt::QueuedConnection);
  return quit;
}

}  // namespace kh
