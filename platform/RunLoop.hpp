// RunLoop.hpp: the main loop's timers, delayed calls, next-turn calls and
// hand-offs to the main thread.
//
// RunLoop keeps all of the timing logic itself. What drives it is a small
// pluggable RunLoopBackend: Qt's event loop in the program (platform/qt), a
// VirtualClock in tests (platform/VirtualClock.hpp). Without a backend nothing
// fires; work waits until one is installed and drives the loop.
//
//   auto timer = kh::RunLoop::main().scheduleTimer(
//       2.0, true, [this](kh::Timer&) { poll(); }, {}, kh::kRunLoopCommonModes);
//   ...
//   timer->invalidate();
//
// Timers fire without tolerance: a repeating timer's next fire date is its
// previous fire date plus the interval; fire dates missed (the loop was busy,
// asleep or in another mode) are skipped, so a late timer fires once, not in a
// burst. A timer fires only while the loop's current mode is one of its modes.
//
// Threads: timers, modes, delayed and next-turn calls belong to the loop's own
// thread (the thread that made the loop; for main() the process's main thread).
// performOnMainThread may be called from any thread.
//
// ---------------------------------------------------------------------------
// For backend writers (the Qt event loop)
//
// A backend implements three functions and drives the loop by calling
// RunLoop::turn() on the loop's thread:
//   now()            the current time. The loop asks for it whenever it
//                    computes or checks a fire date.
//   scheduleWakeUp() called on the loop's thread whenever the earliest fire
//                    date of a timer runnable in the current mode changes:
//                    arrange one call of turn() at or soon after that date
//                    (replacing any earlier arrangement), or none when the
//                    argument is empty. A date in the past means "as soon as
//                    possible". Qt: one single-shot QTimer, restarted with the
//                    difference to now(), rounded up to the millisecond.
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
// ---------------------------------------------------------------------------
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Date.hpp"
#include "platform/Value.hpp"

namespace kh {

/// Run-loop modes, with the values the original platform gave them.
inline constexpr std::string_view kDefaultRunLoopMode = "kCFRunLoopDefaultMode";
inline constexpr std::string_view kEventTrackingRunLoopMode = "NSEventTrackingRunLoopMode";
inline constexpr std::string_view kModalPanelRunLoopMode = "NSModalPanelRunLoopMode";
/// Not a mode of its own: scheduling in it schedules in the three modes above.
inline constexpr std::string_view kRunLoopCommonModes = "kCFRunLoopCommonModes";

class RunLoop;

/// What drives a RunLoop; see the notes at the top of this file.
class RunLoopBackend {
 public:
  virtual ~RunLoopBackend() = default;
  virtual Date now() const = 0;
  /// Loop's thread only. Empty: no timer can fire in the current mode.
  virtual void scheduleWakeUp(std::optional<Date> date) = 0;
  /// Any thread. Work is waiting for the next turn.
  virtual void wakeUp() = 0;
};

class Timer;
using TimerPtr = std::shared_ptr<Timer>;

/// A repeating or one-shot timer. Made with Timer::make and added to a loop
/// with RunLoop::addTimer, or both at once with RunLoop::scheduleTimer. The
/// loop holds a scheduled timer until it is invalidated; a one-shot timer is
/// invalidated when it has fired.
class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Callback = std::function<void(Timer&)>;

  /// An interval at or below zero is taken as 0.1 ms (so a repeating timer
  /// cannot spin). The fire date is set when the timer is first added to a
  /// loop (now + interval) unless setFireDate was called before.
  static TimerPtr make(double intervalSeconds, bool repeats, Callback callback,
                       Value userInfo = {});

  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  /// Calls the callback now, whatever the mode and the fire date. A repeating
  /// timer keeps its schedule; a one-shot timer is invalidated. Does nothing on
  /// an invalid timer.
  void fire();
  /// Removes the timer from its loop for good; safe from its own callback and
  /// on a timer never scheduled. The callback is released after the current
  /// call, if any, returns.
  void invalidate();
  bool isValid() const { return valid_; }

  Date fireDate() const { return fireDate_; }
  /// Moves the next firing (pushing back a settle timer, for example).
  void setFireDate(Date date);
  double timeInterval() const { return interval_; }
  bool repeats() const { return repeats_; }
  const Value& userInfo() const { return userInfo_; }

 private:
  friend class RunLoop;
  struct Key {};

 public:
  Timer(Key, double intervalSeconds, bool repeats, Callback callback, Value userInfo);

 private:
  double interval_;
  bool repeats_;
  Callback callback_;
  Value userInfo_;
  Date fireDate_;
  bool fireDateSet_ = false;
  bool valid_ = true;
  int firing_ = 0;
  RunLoop* loop_ = nullptr;
  std::uint64_t order_ = 0;
  std::vector<std::string> modes_;
};

class RunLoop {
 public:
  /// A loop of its own, belonging to the calling thread (tests).
  RunLoop();
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  /// The process's main run loop, belonging to the main thread.
  static RunLoop& main();

  // --- Backend -------------------------------------------------------------
  /// Installs the backend (null: none) and returns the previous one. The
  /// backend is not owned. Reports the next wake-up to the new backend.
  RunLoopBackend* setBackend(RunLoopBackend* backend);
  RunLoopBackend* backend() const { return backend_.load(); }
  /// The backend's time, or the system clock without a backend.
  Date now() const;
  /// One turn of the loop: main-thread calls, next-turn calls queued before
  /// this turn, then the timers due at now() in the current mode, earliest
  /// first. Called by the backend on the loop's thread.
  void turn();
  /// The earliest fire date among timers runnable in the current mode.
  std::optional<Date> nextFireDate() const;
  /// True when main-thread or next-turn calls are waiting.
  bool hasPendingCalls() const;

  // --- Timers --------------------------------------------------------------
  /// Makes a timer and adds it in the mode (kRunLoopCommonModes for three).
  TimerPtr scheduleTimer(double intervalSeconds, bool repeats, Timer::Callback callback,
                         Value userInfo = {}, std::string_view mode = kDefaultRunLoopMode);
  /// Adds the timer in one more mode. A timer belongs to one loop: adding it
  /// to a second one, or adding an invalid timer, logs and is ignored.
  void addTimer(const TimerPtr& timer, std::string_view mode);

  // --- Modes ---------------------------------------------------------------
  /// The top of the mode stack; kDefaultRunLoopMode when nothing is pushed.
  std::string currentMode() const;
  void pushMode(std::string_view mode);
  /// Popping the last pushed mode; popping an empty stack logs and is ignored.
  void popMode();
  /// Pushes a mode for its lifetime (a modal panel's run, a menu's tracking).
  class ModeScope {
   public:
    ModeScope(RunLoop& loop, std::string_view mode) : loop_(loop) { loop_.pushMode(mode); }
    ~ModeScope() { loop_.popMode(); }
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;

   private:
    RunLoop& loop_;
  };

  // --- Delayed calls -------------------------------------------------------
  /// Identifies one delayed call; 0 is never a valid handle.
  using PerformHandle = std::uint64_t;
  /// Calls the callback once, after the delay, while the current mode is one
  /// of the modes (default mode only unless given). The target is an identity
  /// for cancelPreviousPerformRequests (may be null).
  PerformHandle performAfterDelay(double delaySeconds, const void* target,
                                  std::function<void()> callback,
                                  std::vector<std::string> modes = {
                                      std::string(kDefaultRunLoopMode)});
  /// A handle already run or cancelled is ignored.
  void cancelPerform(PerformHandle handle);
  /// Cancels every delayed call of the target that has not run yet.
  void cancelPreviousPerformRequests(const void* target);

  // --- Next-turn and main-thread calls -------------------------------------
  /// Runs the callback on the next turn of the loop, in any mode, in the order
  /// of the calls. A call made during a turn runs in the turn after it.
  void performOnNextTurn(std::function<void()> callback);
  /// Runs the callback on the loop's thread. Called on that thread, a waiting
  /// call runs at once and a non-waiting one on the next turn. From another
  /// thread, a waiting call blocks until the loop's thread has run it (the
  /// loop must be driven meanwhile); if the loop is destroyed first, the call
  /// is dropped with a log line and the caller released.
  void performOnMainThread(std::function<void()> callback, bool waitUntilDone);
  /// True on the loop's own thread.
  bool isLoopThread() const { return std::this_thread::get_id() == thread_; }

 private:
  friend class Timer;
  struct ThreadCall;
  void removeTimer(Timer* timer);
  void reschedule();
  bool runnable(const Timer& timer) const;
  void fireScheduled(const TimerPtr& timer, Date now);
  void wakeBackend();

  std::thread::id thread_;
  std::atomic<RunLoopBackend*> backend_{nullptr};
  std::vector<TimerPtr> timers_;
  std::vector<std::string> modeStack_;
  std::uint64_t nextOrder_ = 1;
  struct Perform {
    PerformHandle handle;
    const void* target;
    std::weak_ptr<Timer> timer;
  };
  std::vector<Perform> performs_;
  PerformHandle nextPerform_ = 1;
  std::deque<std::function<void()>> nextTurn_;
  mutable std::mutex threadMutex_;
  std::deque<std::shared_ptr<ThreadCall>> threadCalls_;
};

/// Whether the calling thread is the main thread (RunLoop::main()'s thread).
bool isMainThread();

}  // namespace kh
