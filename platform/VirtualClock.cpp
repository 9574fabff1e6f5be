#include "platform/VirtualClock.hpp"

#include <algorithm>

#include "platform/Log.hpp"

namespace kh {

namespace {

// Turns at one moment before the clock assumes callbacks that keep
// rescheduling themselves with no delay, and stops rather than hang the test.
constexpr int kMaxTurnsWithoutTime = 10000;

}  // namespace

VirtualClock::VirtualClock(Date start, RunLoop& loop)
    : loop_(loop), previous_(nullptr), now_(start) {
  previous_ = loop_.setBackend(this);
}

VirtualClock::~VirtualClock() {
  loop_.setBackend(previous_);
}

void VirtualClock::runTurn() {
  woken_ = false;
  loop_.turn();
}

void VirtualClock::runPending() {
  settle();
}

bool VirtualClock::settle() {
  for (int turns = 0;; ++turns) {
    const std::optional<MonotonicTime> next = loop_.nextFireTime();
    const bool timerDue = next && *next <= monotonic_;
    if (!timerDue && !loop_.hasPendingCalls()) return true;
    if (turns == kMaxTurnsWithoutTime) {
      log("VirtualClock: the run loop never came to rest at one moment. Stopping.");
      return false;
    }
    runTurn();
  }
}

void VirtualClock::advance(double seconds) {
  if (!(seconds >= 0.0)) {
    log("VirtualClock advance by a negative or undefined time. Taking 0.");
    seconds = 0.0;
  }
  const MonotonicTime end = monotonic_.addingSeconds(seconds);
  // The wall clock keeps its distance from the monotonic one meanwhile.
  auto moveTo = [this](MonotonicTime time) {
    now_ = now_.addingSeconds(time.secondsSince(monotonic_));
    monotonic_ = time;
  };
  for (;;) {
    if (!settle()) break;
    const std::optional<MonotonicTime> next = loop_.nextFireTime();
    if (!next || *next > end) break;
    moveTo(std::max(monotonic_, *next));
  }
  moveTo(end);
  runPending();
}

}  // namespace kh
