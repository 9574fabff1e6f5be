// QtEventMapping.hpp: the one place where Qt's keyboard and mouse vocabulary
// becomes the original platform's. Command is the Ctrl key, Option the Alt
// key; the Meta (Super) key stands for nothing and is dropped, so a handler
// never sees the original's Control key (it ignores it anyway). The context
// menu comes with the right button. Backspace and Delete are both the
// text-editing command deleteBackward: (the original keyboard's Delete key
// erases backwards).
//
// Example:
//   void keyPressEvent(QKeyEvent* event) override {
//     if (kh::editingCommandForKey(*event) == kh::EditingCommand::deleteBackward) ...
//   }
#pragma once

#include <Qt>

#include "platform/EventModifiers.hpp"

class QKeyEvent;

namespace kh {

/// Shift, Option (Alt) and Command (Ctrl) of Qt's modifiers.
ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);
/// The flags after a key event: Qt may report a modifier key's own press or
/// release with the state before or after it, so the key itself is applied.
ModifierFlags modifierFlagsAfterKey(const QKeyEvent& event);
/// Whether the key is one of the modifier keys (its press or release is a
/// change of the modifier flags, the original's flagsChanged:).
bool isModifierKey(int key);
/// Whether the button opens the context menu.
bool isContextMenuButton(Qt::MouseButton button);

/// The text-editing commands a key stands for, as far as the program's views
/// answer them.
enum class EditingCommand { none, deleteBackward };
EditingCommand editingCommandForKey(const QKeyEvent& event);

}  // namespace kh
