// Timer.hpp: a repeating or one-shot timer of a RunLoop (platform/RunLoop.hpp).
//
//   auto timer = kh::Timer::make(2.0, true, [this](kh::Timer&) { poll(); });
//   kh::RunLoop::main().addTimer(timer, kh::kRunLoopCommonModes);
//   ...
//   timer->invalidate();
//
// A timer fires without tolerance: a repeating timer's next fire time is its
// previous fire time plus the interval; fire times missed (the loop was busy,
// asleep or in another mode) are skipped, so a late timer fires once, not in a
// burst. It fires only while the loop's current mode is one of its modes.
// Timers run on the monotonic clock (RunLoop::monotonicNow()): setting the
// computer's clock back or forward neither delays nor hurries them. Timers
// belong to the loop's own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Date.hpp"
#include "platform/MonotonicTime.hpp"
#include "platform/Value.hpp"

namespace kh {

class RunLoop;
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
  /// cannot spin). The fire time is set when the timer is first added to a
  /// loop (now + interval) unless setFireTime or setFireDate was called before.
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

  /// The next firing on the monotonic clock.
  MonotonicTime fireTime() const { return fireTime_; }
  /// Moves the next firing (pushing back a settle timer, for example).
  void setFireTime(MonotonicTime time);
  /// The next firing as a wall-clock date: as far from RunLoop::now() as the
  /// fire time is from the monotonic time now.
  Date fireDate() const;
  /// Moves the next firing to as far from now as the date is from
  /// RunLoop::now() (the wall clock is not watched afterwards).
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
  MonotonicTime fireTime_;
  bool fireTimeSet_ = false;
  bool valid_ = true;
  int firing_ = 0;
  RunLoop* loop_ = nullptr;
  std::uint64_t order_ = 0;
  std::vector<std::string> modes_;
};

}  // namespace kh
