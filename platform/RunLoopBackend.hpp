// RunLoopBackend.hpp: what drives a RunLoop (platform/RunLoop.hpp): Qt's
// event loop in the program (platform/qt/QtRunLoopBackend.hpp), a
// VirtualClock in tests (platform/VirtualClock.hpp).
//
// A backend implements four functions and drives the loop by calling
// RunLoop::turn() on the loop's thread:
//   now()            the wall-clock time (kh::Date): what RunLoop::now() gives
//                    for dates that are shown or stored.
//   monotonicNow()   the monotonic time (kh::MonotonicTime): timers and
//                    delayed calls run on it, so setting the computer's clock
//                    never delays or floods them.
//   scheduleWakeUp() called on the loop's thread whenever the earliest fire
//                    time of a timer runnable in the current mode changes:
//                    arrange one call of turn() at or soon after that time
//                    (replacing any earlier arrangement), or none when the
//                    argument is empty. A time in the past means "as soon as
//                    possible". Qt: one single-shot QTimer, restarted with the
//                    difference to monotonicNow(), rounded up to the millisecond.
//   wakeUp()         called from ANY thread (so it must be thread-safe) when
//                    next-turn calls or main-thread calls are waiting: arrange
//                    a call of turn() on the loop's thread once the current
//                    event has been handled, never by calling back into the
//                    loop from inside wakeUp (it may be called under the
//                    loop's lock). Qt: a queued QMetaObject::invokeMethod on
//                    an object of the GUI thread.
// turn() runs what is waiting, fires the timers that are due and then reports
// the next wake-up itself, so a backend keeps no timer state of its own. A
// turn() too many is harmless. Modal loops (QDialog::exec, menu tracking) keep
// the Qt event loop running, so the backend keeps working there too; the code
// that runs them pushes kModalPanelRunLoopMode or kEventTrackingRunLoopMode
// (RunLoop::ModeScope) for their duration.
#pragma once

#include <optional>

#include "platform/Date.hpp"
#include "platform/MonotonicTime.hpp"

namespace kh {

/// What drives a RunLoop; see the notes at the top of this file.
class RunLoopBackend {
 public:
  virtual ~RunLoopBackend() = default;
  virtual Date now() const = 0;
  virtual MonotonicTime monotonicNow() const = 0;
  /// Loop's thread only. Empty: no timer can fire in the current mode.
  virtual void scheduleWakeUp(std::optional<MonotonicTime> time) = 0;
  /// Any thread. Work is waiting for the next turn.
  virtual void wakeUp() = 0;
};

}  // namespace kh
