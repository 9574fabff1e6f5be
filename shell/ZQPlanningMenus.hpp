// ZQPlanningMenus.hpp: the planning layer's commands in the main window's
// menus: "Import GPX..." and "Export GPX..." in the File menu (after "Recent
// Charts..."), and the Edit menu's "Undo" and "Redo", titled by the undo
// manager's steps ("Undo Add Point") and enabled when there is one. The items
// are enabled as the planning layer validates them each time a menu opens.
//
// Example (shell/main.cpp):
//   ZQAddPlanningCommands(window, planning, interfaceController.windowWillReturnUndoManager());
#pragma once

class QMainWindow;
class QMenu;
class ZQPlanningLayerController;
namespace kh {
class UndoManager;
}

/// The Edit menu made (tests read its actions).
QMenu* ZQAddPlanningCommands(QMainWindow& window, ZQPlanningLayerController& planning,
                             kh::UndoManager& undo);
