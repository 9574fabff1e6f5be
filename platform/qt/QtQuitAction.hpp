// QtQuitAction.hpp: the program's Quit command: "Quit Keelhaven" with the
// platform's Quit shortcut (Ctrl+Q), working from every window of the
// program, ending the Qt event loop with status 0.
#pragma once

class QAction;
class QMenu;

namespace kh {

/// Adds the Quit command to the menu (typically "File") and returns it.
QAction* addQuitAction(QMenu& menu);

}  // namespace kh
