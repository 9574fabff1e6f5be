// RunLoop.hpp: the main loop's timers, delayed calls, next-turn calls and
// hand-offs to the main thread.
//
// RunLoop keeps all of the timing logic itself. What drives it is a small
// pluggable RunLoopBackend (platform/RunLoopBackend.hpp): Qt's event loop in
// the program, a VirtualClock in tests. Without a backend nothing fires; work
// waits until one is installed and drives the loop. Its timers are
// kh::Timer (platform/Timer.hpp).
//
//   auto timer = kh::RunLoop::main().scheduleTimer(
//       2.0, true, [this](kh::Timer&) { poll(); }, {}, kh::kRunLoopCommonModes);
//   ...
//   timer->invalidate();
//
// Two clocks: now() is the wall clock, for dates that are shown or stored;
// monotonicNow() never goes back and is not moved by setting the computer's
// clock, and timers and delayed calls run on it. Intervals and throttles
// ("at most once a second") are measured on monotonicNow().
//
// Threads: timers, modes, delayed and next-turn calls belong to the loop's own
// thread (the thread that made the loop; for main() the process's main thread).
// performOnMainThread may be called from any thread.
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
#include "platform/MonotonicTime.hpp"
#include "platform/RunLoopBackend.hpp"
#include "platform/RunLoopModes.hpp"
#include "platform/Timer.hpp"
#include "platform/Value.hpp"

namespace kh {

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
  /// The backend's wall-clock time, or the system clock without a backend.
  Date now() const;
  /// The backend's monotonic time, or the system's monotonic clock without a backend.
  MonotonicTime monotonicNow() const;
  /// One turn of the loop: main-thread calls, next-turn calls queued before
  /// this turn, then the timers due at monotonicNow() in the current mode,
  /// earliest first. Called by the backend on the loop's thread.
  void turn();
  /// The earliest fire time among timers runnable in the current mode.
  std::optional<MonotonicTime> nextFireTime() const;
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
  void fireScheduled(const TimerPtr& timer, MonotonicTime now);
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
