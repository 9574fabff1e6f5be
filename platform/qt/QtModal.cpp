/*
 * Runs a dialog's exec() inside a scope that holds the run loop in modal-panel mode meanwhile.
 */
#include "platform/qt/QtModal.hpp"

#include <QDialog>

#include "platform/RunLoop.hpp"

namespace kh {

int execModalDialog(QDialog& dialog) {
  return execModalDialog(dialog, RunLoop::main());
}

int execModalDialog(QDialog& dialog, RunLoop& loop) {
  RunLoop::ModeScope modal(loop, kModalPanelRunLoopMode);
  return dialog.exec();
}

}  // namespace kh
