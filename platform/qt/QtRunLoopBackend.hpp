// QtRunLoopBackend.hpp: drives a kh::RunLoop (the main one unless told) from
// Qt's event loop. One single-shot precise QTimer stands for the loop's next
// fire time (on the monotonic clock, as Qt's timers are); wake-ups from any thread are queued calls
// on this object, so the loop turns on the GUI thread once the current event has been handled.
//
// Waiting main-thread calls need nothing of their own here: RunLoop blocks the
// calling thread until the queued turn has run the call.
//
// Modal Qt loops (QDialog::exec, QMessageBox) keep Qt's event loop running, so
// timers keep firing in them; run them through kh::execModalDialog
// (QtModal.hpp) so that the loop is in the modal-panel mode meanwhile.
//
// Example (main):
//   QApplication app(argc, argv);
//   kh::QtRunLoopBackend backend;   // installs itself, removes itself when destroyed
//   return app.exec();
#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <optional>

#include "platform/RunLoop.hpp"

namespace kh {

class QtRunLoopBackend final : public QObject, public RunLoopBackend {
  Q_OBJECT

 public:
  /// Make it on the loop's thread, with a Qt application alive. It installs
  /// itself as the loop's backend; the one before comes back on destruction.
  explicit QtRunLoopBackend(RunLoop& loop = RunLoop::main(), QObject* parent = nullptr);
  /// Destroy it on the loop's thread, after other threads stopped handing work over.
  ~QtRunLoopBackend() override;

  Date now() const override;
  MonotonicTime monotonicNow() const override;
  void scheduleWakeUp(std::optional<MonotonicTime> time) override;
  void wakeUp() override;

 private:
  void turn();

  RunLoop& loop_;
  RunLoopBackend* previous_ = nullptr;
  QTimer timer_;
  std::atomic<bool> wakeUpQueued_{false};
};

}  // namespace kh
