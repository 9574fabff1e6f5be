// Tests of the one mapping of Qt's keys and buttons: Command is Ctrl, Option
// is Alt, the Meta key stands for nothing; a modifier key's own event counts
// its key; Backspace and Delete erase backwards; the right button has the
// context menu.
#include "platform/qt/QtEventMapping.hpp"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace kh {
namespace {

TEST(QtEventMapping, ModifiersBecomeShiftOptionAndCommand) {
  struct Case {
    const char* name;
    Qt::KeyboardModifiers qt;
    ModifierFlags flags;
  };
  const Case cases[] = {
      {"none", Qt::NoModifier, kNoModifiers},
      {"Shift", Qt::ShiftModifier, kShiftKeyMask},
      {"Alt is Option", Qt::AltModifier, kAlternateKeyMask},
      {"Ctrl is Command", Qt::ControlModifier, kCommandKeyMask},
      {"Meta stands for nothing", Qt::MetaModifier, kNoModifiers},
      {"keypad and group switch are dropped", Qt::KeypadModifier | Qt::GroupSwitchModifier,
       kNoModifiers},
      {"all at once", Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier,
       kShiftKeyMask | kAlternateKeyMask | kCommandKeyMask},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(modifierFlagsFromQt(c.qt), c.flags);
  }
}

TEST(QtEventMapping, AModifierKeysOwnEventCountsItsKey) {
  // Qt may report the state before the key; the key itself decides.
  const QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  EXPECT_EQ(modifierFlagsAfterKey(shiftDown), kShiftKeyMask);
  const QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(modifierFlagsAfterKey(shiftUp), kAlternateKeyMask);
  const QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(modifierFlagsAfterKey(ctrlDown), kCommandKeyMask);
  EXPECT_TRUE(isModifierKey(Qt::Key_Meta));
  EXPECT_FALSE(isModifierKey(Qt::Key_A));
}

TEST(QtEventMapping, EditingCommandsAndTheContextMenuButton) {
  for (int key : {Qt::Key_Backspace, Qt::Key_Delete}) {
    const QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    EXPECT_EQ(editingCommandForKey(event), EditingCommand::deleteBackward);
  }
  const QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_EQ(editingCommandForKey(x), EditingCommand::none);
  EXPECT_TRUE(isContextMenuButton(Qt::RightButton));
  EXPECT_FALSE(isContextMenuButton(Qt::LeftButton));
}

}  // namespace
}  // namespace kh
