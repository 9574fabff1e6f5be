/*
 * Adds the planning commands to menus the window already has and builds an Edit menu around the
 * undo manager. The File items are looked up by menu title and skipped when there is no such menu,
 * while Edit is made either way. Item states are refreshed when a menu is about to show. The
 * connections keep references to the planning controller and the undo manager, so both must live
 * as long as the menus can be used.
 */
#include "shell/ZQPlanningMenus.hpp"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "platform/UndoManager.hpp"
#include "shell/ZQPlanningLayerController.hpp"

namespace {

QMenu* menuTitled(QMenuBar& bar, const QString& title) {
  for (QAction* action : bar.actions())
    if (action->menu() && action->text() == title) return action->menu();
  return nullptr;
}

// "Undo" with "Add Point" gives "Undo Add Point"; an empty step name gives the bare verb with no
// trailing space.
QString titled(const char* verb, const std::string& name) {
  return name.empty() ? QString::fromUtf8(verb)
                      : QString::fromUtf8(verb) + QLatin1Char(' ') + QString::fromStdString(name);
}

}  // namespace

QMenu* ZQAddPlanningCommands(QMainWindow& window, ZQPlanningLayerController& planning,
                             kh::UndoManager& undo) {
  QMenuBar& bar = *window.menuBar();
  using Command = ZQPlanningLayerController::MenuCommand;
  if (QMenu* file = menuTitled(bar, QStringLiteral("File"))) {
    auto* importGPX = new QAction(QStringLiteral("Import GPX..."), &window);
    auto* exportGPX = new QAction(QStringLiteral("Export GPX..."), &window);
    importGPX->setObjectName(QStringLiteral("importGPX"));
    exportGPX->setObjectName(QStringLiteral("exportGPX"));
    QObject::connect(importGPX, &QAction::triggered, &window, [&planning] { planning.importGPX(); });
    QObject::connect(exportGPX, &QAction::triggered, &window, [&planning] { planning.exportGPX(); });
    // After "Recent Charts...", before the rest.
    const QList<QAction*> items = file->actions();
    // With fewer than two items this is null, and the insertions below then append. Each one goes
    // before the same action, so the order on screen is separator, import, export.
    QAction* before = items.size() > 1 ? items[1] : nullptr;
    file->insertSeparator(before);
    file->insertAction(before, importGPX);
    file->insertAction(before, exportGPX);
    QObject::connect(file, &QMenu::aboutToShow, &window, [&planning, importGPX, exportGPX] {
      importGPX->setEnabled(planning.validateMenuItem(Command::importGPX));
      exportGPX->setEnabled(planning.validateMenuItem(Command::exportGPX));
    });
  }
  auto* edit = new QMenu(QStringLiteral("Edit"), &bar);
  QMenu* file = menuTitled(bar, QStringLiteral("File"));
  const QList<QAction*> menus = bar.actions();
  // File at index 0 gives 1, the place right after it; without a File menu Edit comes first. When
  // File is the last menu, the null passed below appends Edit.
  const int after = file ? static_cast<int>(menus.indexOf(file->menuAction())) + 1 : 0;
  bar.insertMenu(after < menus.size() ? menus[after] : nullptr, edit);
  QAction* undoItem = edit->addAction(QStringLiteral("Undo"));
  QAction* redoItem = edit->addAction(QStringLiteral("Redo"));
  undoItem->setShortcut(QKeySequence::Undo);
  redoItem->setShortcut(QKeySequence::Redo);
  // The navigation panel is a window of its own: the keys work there too.
  undoItem->setShortcutContext(Qt::ApplicationShortcut);
  redoItem->setShortcutContext(Qt::ApplicationShortcut);
  auto refresh = [&undo, undoItem, redoItem] {
    undoItem->setText(titled("Undo", undo.undoActionName()));
    redoItem->setText(titled("Redo", undo.redoActionName()));
    undoItem->setEnabled(undo.canUndo());
    redoItem->setEnabled(undo.canRedo());
  };
  QObject::connect(edit, &QMenu::aboutToShow, edit, refresh);
  // Closed, the items stay enabled so their keys always reach the undo
  // manager, which then decides.
  QObject::connect(edit, &QMenu::aboutToHide, edit, [undoItem, redoItem] {
    undoItem->setEnabled(true);
    redoItem->setEnabled(true);
  });
  QObject::connect(undoItem, &QAction::triggered, edit, [&undo] {
    // Asked again here because the shortcut can fire while the closed menu leaves the item enabled
    // with nothing to undo.
    if (undo.canUndo()) undo.undo();
  });
  QObject::connect(redoItem, &QAction::triggered, edit, [&undo] {
    if (undo.canRedo()) undo.redo();
  });
  return edit;
}
