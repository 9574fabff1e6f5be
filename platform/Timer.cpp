#include "platform/Timer.hpp"

#include <cmath>

#include "platform/RunLoop.hpp"

namespace kh {

namespace {

// Non-positive intervals are taken as a tenth of a millisecond, as the
// original platform did, so a repeating timer always moves forward in time.
constexpr double kMinimumIntervalSeconds = 0.0001;

}  // namespace

TimerPtr Timer::make(double intervalSeconds, bool repeats, Callback callback, Value userInfo) {
  return std::make_shared<Timer>(Key{}, intervalSeconds, repeats, std::move(callback),
                                 std::move(userInfo));
}

Timer::Timer(Key, double intervalSeconds, bool repeats, Callback callback, Value userInfo)
    : interval_(intervalSeconds > 0.0 && std::isfinite(intervalSeconds) ? intervalSeconds
                                                                        : kMinimumIntervalSeconds),
      repeats_(repeats),
      callback_(std::move(callback)),
      userInfo_(std::move(userInfo)) {}

Timer::~Timer() = default;

void Timer::fire() {
  if (!valid_) return;
  TimerPtr self = shared_from_this();  // the callback may drop the last other reference
  ++firing_;
  if (callback_) callback_(*this);
  --firing_;
  if (!repeats_) invalidate();
  if (!valid_ && firing_ == 0) callback_ = nullptr;
}

void Timer::invalidate() {
  if (!valid_) return;
  valid_ = false;
  if (loop_ != nullptr) {
    RunLoop* loop = loop_;
    loop_ = nullptr;
    loop->removeTimer(this);
  }
  // A callback running now is released when it returns (see fire).
  if (firing_ == 0) callback_ = nullptr;
}

void Timer::setFireTime(MonotonicTime time) {
  fireTime_ = time;
  fireTimeSet_ = true;
  if (loop_ != nullptr) loop_->reschedule();
}

Date Timer::fireDate() const {
  const RunLoop& loop = loop_ != nullptr ? *loop_ : RunLoop::main();
  return loop.now().addingSeconds(fireTime_.secondsSince(loop.monotonicNow()));
}

void Timer::setFireDate(Date date) {
  const RunLoop& loop = loop_ != nullptr ? *loop_ : RunLoop::main();
  setFireTime(loop.monotonicNow().addingSeconds(date.secondsSince(loop.now())));
}

}  // namespace kh
