// VirtualClock.hpp: a run-loop backend for tests. Time stands still until the
// test moves it; nothing depends on the machine's clocks, so tests of timers,
// delayed calls and grouping per turn are exact and instant.
//
// It models both clocks of the loop: the wall clock (now(), dates) and the
// monotonic one (monotonicNow(), on which timers run). advance() moves both;
// setWallClock() sets the wall clock alone, as a user or time service setting
// the computer's clock does, and timers are not moved by it.
//
//   kh::VirtualClock clock(kh::Date{0.0});        // drives RunLoop::main()
//   int fired = 0;
//   auto timer = kh::RunLoop::main().scheduleTimer(2.0, true,
//                                                  [&](kh::Timer&) { ++fired; });
//   clock.advance(10.0);                           // fired == 5
//
// The clock installs itself as the loop's backend for its lifetime and puts
// the previous backend back when destroyed. The loop's thread only.
#pragma once

#include <atomic>
#include <optional>

#include "platform/Date.hpp"
#include "platform/RunLoop.hpp"

namespace kh {

class VirtualClock : public RunLoopBackend {
 public:
  explicit VirtualClock(Date start = Date{}, RunLoop& loop = RunLoop::main());
  ~VirtualClock() override;
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  Date now() const override { return now_; }
  MonotonicTime monotonicNow() const override { return monotonic_; }
  RunLoop& runLoop() const { return loop_; }

  /// Moves time forward by the seconds (negative: logged, taken as 0) on both
  /// clocks, firing on the way everything that comes due, in time order:
  /// timers, delayed calls, and whatever their callbacks schedule within the
  /// span. Each firing happens with the clocks at its fire time and is
  /// followed by the next-turn and main-thread calls it caused. Ends with the
  /// clocks at the end of the span.
  void advance(double seconds);
  /// Sets the wall clock to the date (backwards too); the monotonic clock,
  /// and so every timer, stays where it is.
  void setWallClock(Date date) { now_ = date; }
  /// Runs turns until no next-turn or main-thread call is waiting (and fires
  /// timers already due, in the current mode). Time does not move.
  void runPending();
  /// One turn of the loop, exactly as the program's event loop would run it.
  void runTurn();

  /// The last wake-up the loop asked for (tests of the loop itself).
  std::optional<MonotonicTime> scheduledWakeUp() const { return wakeUpTime_; }

  void scheduleWakeUp(std::optional<MonotonicTime> time) override { wakeUpTime_ = time; }
  void wakeUp() override { woken_ = true; }

 private:
  /// runPending; false when it had to stop before the loop came to rest.
  bool settle();

  RunLoop& loop_;
  RunLoopBackend* previous_;
  Date now_;
  MonotonicTime monotonic_;
  std::optional<MonotonicTime> wakeUpTime_;
  std::atomic<bool> woken_{false};
};

}  // namespace kh
