// The run loop driven by the virtual clock: the behaviour every library's
// timer tests rely on.
#include "platform/VirtualClock.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kh {
namespace {

// The loop is declared before the clock, so the clock is destroyed first and its destructor still
// has a living loop to hand the previous backend to. A loop of its own keeps each test's timers
// off RunLoop::main().
class VirtualClockTest : public ::testing::Test {
 protected:
  RunLoop loop;
  VirtualClock clock{Date{100.0}, loop};

  // Measured from the non-zero start date, so a test reads plain seconds: at date 103.5 this gives
  // 3.5.
  double elapsed() const { return clock.now().secondsSince(Date{100.0}); }
};

TEST_F(VirtualClockTest, RepeatingTimerFiresOnItsGrid) {
  std::vector<double> fired;
  auto timer = loop.scheduleTimer(2.0, true, [&](Timer&) { fired.push_back(elapsed()); });
  // The end of the span is included: advance() only breaks on a fire time later than the end, so
  // the firing at 10 still happens and the next one is 100 + 12.
  clock.advance(10.0);
  EXPECT_EQ(fired, (std::vector<double>{2, 4, 6, 8, 10}));
  EXPECT_TRUE(timer->isValid());
  EXPECT_EQ(timer->fireDate(), Date{112.0});
}

TEST_F(VirtualClockTest, CancelledDelayedCallNeverFires) {
  int a = 0, b = 0;
  const auto handle = loop.performAfterDelay(3.0, nullptr, [&] { ++a; });
  loop.performAfterDelay(3.0, nullptr, [&] { ++b; });
  // Stops just short of 3.0, so both calls are still waiting when one of them is cancelled.
  clock.advance(2.9);
  loop.cancelPerform(handle);
  clock.advance(10.0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  loop.cancelPerform(handle);  // already gone: ignored
}

TEST_F(VirtualClockTest, DefaultModeTimerWaitsOutAModalPanel) {
  std::vector<double> fired;
  auto timer = loop.scheduleTimer(1.0, true, [&](Timer&) { fired.push_back(elapsed()); });
  clock.advance(1.5);
  {
    RunLoop::ModeScope modal(loop, kModalPanelRunLoopMode);
    clock.advance(3.0);  // 2, 3 and 4 pass while the panel runs
    EXPECT_EQ(fired, (std::vector<double>{1}));
  }
  clock.runPending();  // the panel closed at 4.5: due, so it fires once, now
  EXPECT_EQ(fired, (std::vector<double>{1, 4.5}));
  EXPECT_EQ(timer->fireDate(), Date{105.0}) << "missed dates skipped, grid kept";
  clock.advance(0.5);
  EXPECT_EQ(fired, (std::vector<double>{1, 4.5, 5}));
}

TEST_F(VirtualClockTest, TimerAndDelayedCallMadeInCallbacksFireAtTheirTimes) {
  std::vector<double> fired;
  TimerPtr inner;
  loop.performAfterDelay(1.0, nullptr, [&] {
    fired.push_back(elapsed());
    inner = loop.scheduleTimer(2.5, false, [&](Timer&) {
      fired.push_back(elapsed());
      loop.performAfterDelay(0.25, nullptr, [&] { fired.push_back(elapsed()); });
    });
  });
  // After each firing advance() asks the loop for the next fire time again, which is how it finds
  // work that did not exist when it began: 1, then 1 + 2.5, then 3.5 + 0.25.
  clock.advance(10.0);
  EXPECT_EQ(fired, (std::vector<double>{1, 3.5, 3.75}));
  EXPECT_FALSE(inner->isValid()) << "a one-shot timer is done once fired";
  EXPECT_EQ(elapsed(), 10.0);
}

TEST_F(VirtualClockTest, FiresInTimeOrderAcrossTimersAndCalls) {
  std::vector<int> order;
  auto slow = loop.scheduleTimer(3.0, false, [&](Timer&) { order.push_back(3); });
  loop.performAfterDelay(2.0, nullptr, [&] { order.push_back(2); });
  auto fast = loop.scheduleTimer(1.0, false, [&](Timer&) { order.push_back(1); });
  // Due at the same moment as fast but scheduled after it, so 11 must follow 1.
  auto sameTime = loop.scheduleTimer(1.0, false, [&](Timer&) { order.push_back(11); });
  clock.advance(5.0);
  EXPECT_EQ(order, (std::vector<int>{1, 11, 2, 3}));
}

TEST_F(VirtualClockTest, NextTurnCallsRunInOrderOneTurnLater) {
  std::vector<int> order;
  loop.performOnNextTurn([&] {
    order.push_back(1);
    loop.performOnNextTurn([&] { order.push_back(3); });
  });
  loop.performOnNextTurn([&] { order.push_back(2); });
  // Call 3 is queued while this turn is running, so it has to wait for the next one.
  clock.runTurn();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  clock.runPending();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(loop.hasPendingCalls());
}

TEST_F(VirtualClockTest, RunawayZeroDelayCallsDoNotHang) {
  std::function<void()> again = [&] { loop.performAfterDelay(0.0, nullptr, again); };
  loop.performAfterDelay(0.0, nullptr, again);
  clock.advance(1.0);  // stops with a log line rather than spinning for ever
  // The call still waiting refers to the local function object, so it is dropped before that goes
  // out of scope.
  loop.cancelPreviousPerformRequests(nullptr);
  SUCCEED();
}

TEST(VirtualClock, PutsThePreviousBackendBack) {
  RunLoop loop;
  VirtualClock outer(Date{0.0}, loop);
  {
    VirtualClock inner(Date{50.0}, loop);
    EXPECT_EQ(loop.backend(), &inner);
    EXPECT_EQ(loop.now(), Date{50.0});
  }
  EXPECT_EQ(loop.backend(), &outer);
}

}  // namespace
}  // namespace kh
