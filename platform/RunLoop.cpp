/*
 * Decides when timers, delayed calls and queued callbacks run, while a backend supplies the time
 * and calls turn(). Scheduling work changes the timer list or a queue and then tells the backend,
 * through reschedule() for timers and wakeBackend() for queued calls. A turn empties both queues,
 * fires the due timers and reports the next fire time. Delayed calls are one-shot timers with an
 * entry in performs_ for cancelling. threadMutex_ guards the two queues alone; timers, modes and
 * performs_ have no lock and belong to the loop's thread.
 */
#include "platform/RunLoop.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>

#include "platform/Log.hpp"

namespace kh {

namespace {

// Adds each mode once, so a timer already in the default mode that is added in the common modes
// gains just the other two.
void addModes(std::vector<std::string>& modes, std::string_view mode) {
  auto add = [&](std::string_view m) {
    if (std::find(modes.begin(), modes.end(), m) == modes.end()) modes.emplace_back(m);
  };
  if (mode == kRunLoopCommonModes) {
    add(kDefaultRunLoopMode);
    add(kEventTrackingRunLoopMode);
    add(kModalPanelRunLoopMode);
  } else {
    add(mode);
  }
}

}  // namespace

// Shared by the queue and the thread that waits, so it outlives whichever lets go first. done is
// set under the mutex, so a waiter cannot miss the notification between its check and its sleep.
struct RunLoop::ThreadCall {
  std::function<void()> callback;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;

  void markDone() {
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    finished.notify_all();
  }
};

RunLoop::RunLoop() : thread_(std::this_thread::get_id()) {}

RunLoop::~RunLoop() {
  std::vector<TimerPtr> timers;
  timers.swap(timers_);
  for (const TimerPtr& timer : timers) {
    // Cleared first, so the timer no longer points to this loop when it is invalidated.
    timer->loop_ = nullptr;
    timer->invalidate();
  }
  std::deque<std::shared_ptr<ThreadCall>> calls;
  {
    std::lock_guard lock(threadMutex_);
    calls.swap(threadCalls_);
  }
  if (!calls.empty()) log("Run loop destroyed with main-thread calls waiting. Dropping them.");
  for (const auto& call : calls) call->markDone();
}

RunLoop& RunLoop::main() {
  static RunLoop* loop = new RunLoop;  // never destroyed: timers may outlive other statics
  return *loop;
}

namespace {
// Made while the library loads, which is on the process's main thread.
[[maybe_unused]] RunLoop& gMainLoopAtLoad = RunLoop::main();
}  // namespace

bool isMainThread() {
  return RunLoop::main().isLoopThread();
}

RunLoopBackend* RunLoop::setBackend(RunLoopBackend* backend) {
  RunLoopBackend* previous = backend_.exchange(backend);
  // The new backend has seen none of the earlier requests: it needs the next fire time, and a
  // wake-up for calls queued while no backend was there to hear of them.
  if (backend != nullptr) {
    reschedule();
    if (hasPendingCalls()) backend->wakeUp();
  }
  return previous;
}

Date RunLoop::now() const {
  RunLoopBackend* backend = backend_.load();
  return backend != nullptr ? backend->now() : Date::now();
}

MonotonicTime RunLoop::monotonicNow() const {
  RunLoopBackend* backend = backend_.load();
  return backend != nullptr ? backend->monotonicNow() : MonotonicTime::now();
}

void RunLoop::wakeBackend() {
  if (RunLoopBackend* backend = backend_.load()) backend->wakeUp();
}

bool RunLoop::runnable(const Timer& timer) const {
  // A timer whose callback is still running (a modal alert opened from it
  // runs nested turns) does not fire again until that callback returns.
  if (!timer.valid_ || timer.firing_ > 0) return false;
  const std::string mode = currentMode();
  return std::find(timer.modes_.begin(), timer.modes_.end(), mode) != timer.modes_.end();
}

std::optional<MonotonicTime> RunLoop::nextFireTime() const {
  std::optional<MonotonicTime> earliest;
  for (const TimerPtr& timer : timers_) {
    if (runnable(*timer) && (!earliest || timer->fireTime_ < *earliest)) {
      earliest = timer->fireTime_;
    }
  }
  return earliest;
}

bool RunLoop::hasPendingCalls() const {
  std::lock_guard lock(threadMutex_);
  return !threadCalls_.empty() || !nextTurn_.empty();
}

void RunLoop::reschedule() {
  if (RunLoopBackend* backend = backend_.load()) backend->scheduleWakeUp(nextFireTime());
}

void RunLoop::removeTimer(Timer* timer) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [timer](const TimerPtr& t) { return t.get() == timer; });
  if (it == timers_.end()) return;
  TimerPtr keep = *it;  // the caller may be the timer itself
  timers_.erase(it);
  reschedule();
}

void RunLoop::turn() {
  // Main-thread calls first: a waiting thread is released as soon as possible.
  std::deque<std::shared_ptr<ThreadCall>> calls;
  std::deque<std::function<void()>> nextTurn;
  {
    // Swapped out so the callbacks run without the lock; a callback that queues more work takes
    // the same mutex and would otherwise deadlock.
    std::lock_guard lock(threadMutex_);
    calls.swap(threadCalls_);
    nextTurn.swap(nextTurn_);
  }
  for (const auto& call : calls) {
    if (call->callback) call->callback();
    call->markDone();
  }
  // Calls queued from here on belong to the next turn.
  for (auto& callback : nextTurn) {
    if (callback) callback();
  }

  // Read once, after the calls, so a timer that falls due while the others fire waits for the next
  // turn.
  const MonotonicTime now = monotonicNow();
  // Copies of the pointers: callbacks may add or remove timers, which would upset a walk over
  // timers_, and each timer stays alive while it fires.
  std::vector<TimerPtr> due;
  for (const TimerPtr& timer : timers_) {
    if (runnable(*timer) && timer->fireTime_ <= now) due.push_back(timer);
  }
  std::stable_sort(due.begin(), due.end(), [](const TimerPtr& a, const TimerPtr& b) {
    return a->fireTime_ < b->fireTime_ || (a->fireTime_ == b->fireTime_ && a->order_ < b->order_);
  });
  for (const TimerPtr& timer : due) {
    // An earlier callback may have invalidated it, moved it or changed the mode.
    if (timer->loop_ == this && runnable(*timer) && timer->fireTime_ <= now) {
      fireScheduled(timer, now);
    }
  }
  reschedule();
  if (hasPendingCalls()) wakeBackend();
}

void RunLoop::fireScheduled(const TimerPtr& timer, MonotonicTime now) {
  const MonotonicTime scheduled = timer->fireTime_;
  // Cleared before the callback, so that finding it set afterwards means the callback picked a new
  // time.
  timer->fireTimeSet_ = false;
  timer->fire();
  if (!timer->valid_ || !timer->repeats_) return;
  if (timer->fireTimeSet_) return;  // the callback chose the next time itself
  // The next time on the timer's own grid after now: missed times are skipped.
  const double interval = timer->interval_;
  // With scheduled 2, interval 2 and now 7, missed is floor(5 / 2) = 2 and the next time is 2 + 3
  // * 2 = 8, so 4 and 6 are skipped. The loop below covers rounding that leaves the result at or
  // before now.
  const double missed = std::floor(now.secondsSince(scheduled) / interval);
  MonotonicTime next = scheduled.addingSeconds((missed + 1.0) * interval);
  while (next <= now) next = next.addingSeconds(interval);
  timer->fireTime_ = next;
}

TimerPtr RunLoop::scheduleTimer(double intervalSeconds, bool repeats, Timer::Callback callback,
                                Value userInfo, std::string_view mode) {
  TimerPtr timer = Timer::make(intervalSeconds, repeats, std::move(callback), std::move(userInfo));
  addTimer(timer, mode);
  return timer;
}

void RunLoop::addTimer(const TimerPtr& timer, std::string_view mode) {
  if (!timer || !timer->valid_) {
    log("RunLoop addTimer with an invalid timer. Ignoring.");
    return;
  }
  if (timer->loop_ != nullptr && timer->loop_ != this) {
    log("RunLoop addTimer with a timer of another run loop. Ignoring.");
    return;
  }
  // A timer already on this loop just gains a mode: it keeps its place in the order and its fire
  // time, and is not listed twice.
  if (timer->loop_ == nullptr) {
    timer->loop_ = this;
    timer->order_ = nextOrder_++;
    if (!timer->fireTimeSet_) timer->fireTime_ = monotonicNow().addingSeconds(timer->interval_);
    timers_.push_back(timer);
  }
  addModes(timer->modes_, mode);
  reschedule();
}

std::string RunLoop::currentMode() const {
  return modeStack_.empty() ? std::string(kDefaultRunLoopMode) : modeStack_.back();
}

void RunLoop::pushMode(std::string_view mode) {
  modeStack_.emplace_back(mode);
  reschedule();
}

void RunLoop::popMode() {
  if (modeStack_.empty()) {
    log("RunLoop popMode with no mode pushed. Ignoring.");
    return;
  }
  modeStack_.pop_back();
  reschedule();
}

RunLoop::PerformHandle RunLoop::performAfterDelay(double delaySeconds, const void* target,
                                                  std::function<void()> callback,
                                                  std::vector<std::string> modes) {
  if (!callback) {
    log("RunLoop performAfterDelay without a callback. Ignoring.");
    return 0;
  }
  const PerformHandle handle = nextPerform_++;
  auto timer =
      Timer::make(delaySeconds, false, [this, handle, callback = std::move(callback)](Timer&) {
        // The entry goes before the callback runs, so a callback that cancels its own handle or
        // target finds nothing to cancel.
        performs_.erase(std::remove_if(performs_.begin(), performs_.end(),
                                       [handle](const Perform& p) { return p.handle == handle; }),
                        performs_.end());
        callback();
      });
  // A delay of zero means the next turn that runs timers, not a tenth of a
  // millisecond later.
  timer->setFireTime(monotonicNow().addingSeconds(std::max(0.0, delaySeconds)));
  if (modes.empty()) modes.emplace_back(kDefaultRunLoopMode);
  // The entry holds a weak pointer: the loop's timer list keeps the timer alive, and once it is
  // gone cancelling has just the entry to drop.
  performs_.push_back(Perform{handle, target, timer});
  for (const std::string& mode : modes) addTimer(timer, mode);
  return handle;
}

void RunLoop::cancelPerform(PerformHandle handle) {
  for (auto it = performs_.begin(); it != performs_.end(); ++it) {
    if (it->handle != handle) continue;
    TimerPtr timer = it->timer.lock();
    performs_.erase(it);
    if (timer) timer->invalidate();
    return;
  }
}

void RunLoop::cancelPreviousPerformRequests(const void* target) {
  std::vector<TimerPtr> cancelled;
  // stable_partition keeps both groups whole, unlike remove_if, so the tail still holds the
  // entries to cancel. Their timers are collected and the entries erased before the first
  // invalidate, which can lead back into the loop through removeTimer.
  auto keep = std::stable_partition(performs_.begin(), performs_.end(),
                                    [target](const Perform& p) { return p.target != target; });
  for (auto it = keep; it != performs_.end(); ++it) {
    if (TimerPtr timer = it->timer.lock()) cancelled.push_back(std::move(timer));
  }
  performs_.erase(keep, performs_.end());
  for (const TimerPtr& timer : cancelled) timer->invalidate();
}

void RunLoop::performOnNextTurn(std::function<void()> callback) {
  if (!callback) return;
  {
    std::lock_guard lock(threadMutex_);
    nextTurn_.push_back(std::move(callback));
  }
  wakeBackend();
}

void RunLoop::performOnMainThread(std::function<void()> callback, bool waitUntilDone) {
  if (!callback) return;
  // On the loop's own thread waiting would block the only thread that can run the call, so it runs
  // here, ahead of anything queued.
  if (waitUntilDone && isLoopThread()) {
    callback();
    return;
  }
  auto call = std::make_shared<ThreadCall>();
  call->callback = std::move(callback);
  {
    // Woken under the lock: once it is released this thread touches only the
    // call, so a loop destroyed meanwhile (it takes the lock) is never read.
    std::lock_guard lock(threadMutex_);
    threadCalls_.push_back(call);
    wakeBackend();
  }
  if (!waitUntilDone) return;
  std::unique_lock lock(call->mutex);
  call->finished.wait(lock, [&] { return call->done; });
}

}  // namespace kh
