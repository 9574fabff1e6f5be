// QtEventMapping.cpp: Qt's keys and buttons as the original platform's.
#include "platform/qt/QtEventMapping.hpp"

#include <QKeyEvent>

namespace kh {

ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers) {
  ModifierFlags flags = kNoModifiers;
  if (modifiers & Qt::ShiftModifier) flags |= kShiftKeyMask;
  if (modifiers & Qt::AltModifier) flags |= kAlternateKeyMask;
  if (modifiers & Qt::ControlModifier) flags |= kCommandKeyMask;
  return flags;
}

namespace {
// Meta and Super fall to the default, which is why isModifierKey has to name them itself.
ModifierFlags flagOfKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
      return kShiftKeyMask;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
      return kAlternateKeyMask;
    case Qt::Key_Control:
      return kCommandKeyMask;
    default:
      return kNoModifiers;
  }
}
}  // namespace

bool isModifierKey(int key) {
  return flagOfKey(key) != kNoModifiers || key == Qt::Key_Meta || key == Qt::Key_Super_L ||
         key == Qt::Key_Super_R;
}

// Sets or clears the key's own bit, so it does not matter which state Qt reported: releasing Shift
// with Shift and Alt reported leaves only the Alt flag. For an ordinary key the own flag is
// kNoModifiers and both steps change nothing.
ModifierFlags modifierFlagsAfterKey(const QKeyEvent& event) {
  ModifierFlags flags = modifierFlagsFromQt(event.modifiers());
  const ModifierFlags own = flagOfKey(event.key());
  if (event.type() == QEvent::KeyPress) flags |= own;
  if (event.type() == QEvent::KeyRelease) flags &= ~own;
  return flags;
}

bool isContextMenuButton(Qt::MouseButton button) {
  return button == Qt::RightButton;
}

EditingCommand editingCommandForKey(const QKeyEvent& event) {
  // Key_Backspace and Key_Delete share one command; any other key gives none, whatever modifiers
  // are held.
  switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      return EditingCommand::deleteBackward;
    default:
      return EditingCommand::none;
  }
}

}  // namespace kh
