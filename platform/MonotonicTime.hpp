// MonotonicTime.hpp: a point on the monotonic clock, for intervals.
//
// Seconds since an arbitrary origin (the machine's start, for the system's
// clock). It never goes back and is not moved when the computer's clock is
// set: timers, timeouts, throttles and "how long since" are measured on it.
// kh::Date (the wall clock) is for the moments that are shown or stored.
//
//   const kh::MonotonicTime start = kh::RunLoop::main().monotonicNow();
//   ...
//   if (kh::RunLoop::main().monotonicNow().secondsSince(start) > 1.0) ...
//
// RunLoop::monotonicNow() is the one to use: tests drive it with a
// VirtualClock, which models both clocks.
#pragma once

#include <compare>

namespace kh {

struct MonotonicTime {
  double seconds = 0.0;

  /// The system's monotonic clock (std::chrono::steady_clock), to the microsecond.
  static MonotonicTime now();

  MonotonicTime addingSeconds(double s) const { return MonotonicTime{seconds + s}; }
  double secondsSince(MonotonicTime other) const { return seconds - other.seconds; }

  friend auto operator<=>(const MonotonicTime&, const MonotonicTime&) = default;
};

}  // namespace kh
