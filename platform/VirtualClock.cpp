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
    const std::optional<Date> next = loop_.nextFireDate();
    const bool timerDue = next && *next <= now_;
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
  const Date end = now_.addingSeconds(seconds);
  for (;;) {
    if (!settle()) break;
    const std::optional<Date> next = loop_.nextFireDate();
    if (!next || *next > end) break;
    now_ = std::max(now_, *next);
  }
  now_ = end;
  runPending();
}

}  // namespace kh
