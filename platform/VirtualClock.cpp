#include "platform/VirtualClock.hpp"

namespace kh {

VirtualClock::VirtualClock(Date start, RunLoop& loop)
    : loop_(loop), previous_(loop.setBackend(this)), now_(start) {}
VirtualClock::~VirtualClock() {
  loop_.setBackend(previous_);
}
void VirtualClock::advance(double seconds) {
  now_ = now_.addingSeconds(seconds);
}
void VirtualClock::runPending() {}
void VirtualClock::runTurn() {}

}  // namespace kh
