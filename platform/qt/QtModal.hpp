// QtModal.hpp: running a Qt dialog modally the way the run loop expects: the
// main loop is in kModalPanelRunLoopMode while the dialog runs, so timers of
// the default mode wait and timers of the common modes keep firing.
#pragma once

class QDialog;

namespace kh {

class RunLoop;

/// QDialog::exec() with the modal-panel mode pushed on the loop for its
/// duration; returns what exec() returns.
int execModalDialog(QDialog& dialog);
int execModalDialog(QDialog& dialog, RunLoop& loop);

}  // namespace kh
