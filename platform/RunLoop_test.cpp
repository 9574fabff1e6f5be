/*
 * Checks when a RunLoop runs its work, with a VirtualClock as the fixture's backend so that
 * seconds pass at once and fire times are exact. Tests on the fixture schedule work, move the
 * clock with advance() or run what waits with runPending(), then compare what the callbacks
 * recorded. Where a second thread makes a waiting call, the test first waits until that call is
 * queued, because running or destroying the loop earlier would miss it.
 */
#include "platform/RunLoop.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/Log.hpp"
#include "platform/VirtualClock.hpp"

namespace kh {
namespace {

class RunLoopTest : public ::testing::Test {
 protected:
  // Declared before the clock, which is built on it and therefore destroyed first.
  RunLoop loop;
  VirtualClock clock{Date{0.0}, loop};
};

struct ModeCase {
  const char* name;
  std::string_view scheduledIn;
  std::string_view current;
  bool fires;
};

TEST_F(RunLoopTest, TimerFiresOnlyInItsModes) {
  const ModeCase cases[] = {
      {"default in default", kDefaultRunLoopMode, kDefaultRunLoopMode, true},
      {"default in modal panel", kDefaultRunLoopMode, kModalPanelRunLoopMode, false},
      {"default in event tracking", kDefaultRunLoopMode, kEventTrackingRunLoopMode, false},
      {"common in modal panel", kRunLoopCommonModes, kModalPanelRunLoopMode, true},
      {"common in event tracking", kRunLoopCommonModes, kEventTrackingRunLoopMode, true},
      {"modal panel in default", kModalPanelRunLoopMode, kDefaultRunLoopMode, false},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    int fired = 0;
    auto timer = loop.scheduleTimer(
        1.0, true, [&](Timer&) { ++fired; }, {}, c.scheduledIn);
    // Pushed after scheduling, so what counts is the mode at firing time. Three seconds at an
    // interval of 1 give fires at 1, 2 and 3.
    RunLoop::ModeScope mode(loop, c.current);
    EXPECT_EQ(loop.currentMode(), c.current);
    clock.advance(3.0);
    EXPECT_EQ(fired, c.fires ? 3 : 0);
    // The loop is shared by all the cases and the callback refers to this pass's counter, so the
    // timer must not live on into the next one.
    timer->invalidate();
  }
  EXPECT_EQ(loop.currentMode(), kDefaultRunLoopMode);
}

// Regression: a common-mode timer whose callback opened a modal alert was fired
// again by the nested turns the alert runs.
TEST_F(RunLoopTest, ATimerIsNotFiredAgainWhileItsCallbackRuns) {
  int entered = 0;
  int nestedEntries = 0;
  // In the common modes the timer would be allowed to fire in the modal panel too, so
  // nestedEntries stays 0 only because the timer is still firing.
  auto timer = loop.scheduleTimer(
      1.0, true,
      [&](Timer&) {
        ++entered;
        if (entered == 1) {
          RunLoop::ModeScope modal(loop, kModalPanelRunLoopMode);
          const int before = entered;
          clock.advance(3.0);  // the "alert" stays up for three intervals
          nestedEntries = entered - before;
        }
      },
      {}, kRunLoopCommonModes);
  clock.advance(1.0);
  EXPECT_EQ(nestedEntries, 0);
  clock.advance(1.0);
  // A later turn fires it again once the callback has returned, so the block lasts no longer than
  // the callback.
  EXPECT_GE(entered, 2);
  timer->invalidate();
}

TEST_F(RunLoopTest, ATimerAddedInMoreModesFiresInEach) {
  int fired = 0;
  auto timer = Timer::make(1.0, true, [&](Timer&) { ++fired; });
  loop.addTimer(timer, kDefaultRunLoopMode);
  loop.addTimer(timer, kModalPanelRunLoopMode);
  loop.pushMode(kModalPanelRunLoopMode);
  clock.advance(2.0);
  loop.popMode();
  clock.advance(1.0);
  EXPECT_EQ(fired, 3) << "added twice, still one timer";
  LogCapture capture;
  capture.setEcho(false);
  loop.popMode();
  EXPECT_TRUE(capture.contains("popMode"));
}

TEST_F(RunLoopTest, InvalidationFromCallbacks) {
  int selfCount = 0, victimCount = 0;
  TimerPtr victim;
  auto self = loop.scheduleTimer(1.0, true, [&](Timer& t) {
    ++selfCount;
    t.invalidate();
    victim->invalidate();  // due in the same turn, after this one
  });
  victim = loop.scheduleTimer(1.0, true, [&](Timer&) { ++victimCount; });
  // At second 1 both timers are already on the turn's due list, self first as it was added first.
  // turn() checks each again before firing, so victim is passed over.
  clock.advance(5.0);
  EXPECT_EQ(selfCount, 1);
  EXPECT_EQ(victimCount, 0);
  EXPECT_FALSE(self->isValid());
  EXPECT_EQ(loop.nextFireTime(), std::nullopt);
}

TEST_F(RunLoopTest, TheLastReferenceDroppedInsideTheCallback) {
  int fired = 0;
  TimerPtr timer = loop.scheduleTimer(1.0, true, [&](Timer& t) {
    ++fired;
    t.invalidate();
    // turn() still holds a pointer in its due list, so the timer and this running callback are not
    // destroyed until it returns.
    timer.reset();  // the loop's and ours were the only references
  });
  clock.advance(2.0);
  EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, FireByHand) {
  int repeating = 0, oneShot = 0;
  auto every = loop.scheduleTimer(2.0, true, [&](Timer&) { ++repeating; });
  auto once = loop.scheduleTimer(2.0, false, [&](Timer&) { ++oneShot; });
  clock.advance(1.0);
  // At second 1, halfway to the scheduled time: the repeating timer still fires at 2, while the
  // one-shot is used up.
  every->fire();
  once->fire();
  EXPECT_EQ(repeating, 1);
  EXPECT_EQ(oneShot, 1);
  EXPECT_FALSE(once->isValid());
  EXPECT_EQ(every->fireDate(), Date{2.0}) << "firing by hand keeps the schedule";
  clock.advance(1.0);
  EXPECT_EQ(repeating, 2);
  EXPECT_EQ(oneShot, 1);
  once->fire();  // invalid: nothing
  EXPECT_EQ(oneShot, 1);
}

TEST_F(RunLoopTest, PushedBackFireDateAndUserInfo) {
  std::vector<double> fired;
  auto settle = loop.scheduleTimer(
      0.2, false,
      [&](Timer& t) {
        fired.push_back(clock.now().secondsSinceReference);
        EXPECT_EQ(t.userInfo().integerValue(), 3);
      },
      Value(3));
  clock.advance(0.15);
  // At 0.15 the time moves from 0.2 to 0.35. The clock then reaches 0.30 with nothing fired, and
  // 0.40, by which the timer has fired at 0.35.
  settle->setFireDate(clock.now().addingSeconds(0.2));  // a further scroll
  clock.advance(0.15);
  EXPECT_TRUE(fired.empty());
  clock.advance(0.1);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_DOUBLE_EQ(fired[0], 0.35);
}

TEST_F(RunLoopTest, DelayedCallsByTargetAndMode) {
  int plotter = 0, chart = 0, everyMode = 0;
  // Only the addresses matter: they are the identities used for cancelling.
  int plotterTarget = 0, chartTarget = 0;
  loop.performAfterDelay(1.0, &plotterTarget, [&] { ++plotter; });
  loop.performAfterDelay(2.0, &plotterTarget, [&] { ++plotter; });
  loop.performAfterDelay(1.0, &chartTarget, [&] { ++chart; });
  loop.performAfterDelay(1.0, nullptr, [&] { ++everyMode; },
                         {std::string(kDefaultRunLoopMode), std::string(kModalPanelRunLoopMode)});
  loop.cancelPreviousPerformRequests(&plotterTarget);
  {
    RunLoop::ModeScope modal(loop, kModalPanelRunLoopMode);
    clock.advance(3.0);
    EXPECT_EQ(chart, 0) << "default mode only";
    EXPECT_EQ(everyMode, 1);
  }
  // The chart call has been overdue since second 1; with the modal mode popped it runs without the
  // clock moving.
  clock.runPending();
  EXPECT_EQ(plotter, 0);
  EXPECT_EQ(chart, 1);
}

TEST_F(RunLoopTest, BackendIsToldTheNextWakeUp) {
  auto late = loop.scheduleTimer(5.0, false, [](Timer&) {});
  auto early = loop.scheduleTimer(3.0, false, [](Timer&) {});
  EXPECT_EQ(clock.scheduledWakeUp(), MonotonicTime{3.0});
  early->invalidate();
  EXPECT_EQ(clock.scheduledWakeUp(), MonotonicTime{5.0});
  loop.pushMode(kModalPanelRunLoopMode);
  // The remaining timer is in the default mode only, so nothing can fire while the modal mode is
  // on top.
  EXPECT_EQ(clock.scheduledWakeUp(), std::nullopt);
  loop.popMode();
  EXPECT_EQ(clock.scheduledWakeUp(), MonotonicTime{5.0});
  clock.advance(5.0);
  EXPECT_EQ(clock.scheduledWakeUp(), std::nullopt);
}

// Regression: timers ran on the wall clock, so setting the computer's clock
// back an hour stopped every timer (serial polling among them) for an hour,
// and setting it forward fired them at once. They run on the monotonic clock.
TEST_F(RunLoopTest, SettingTheWallClockMovesNoTimer) {
  std::vector<double> polls;  // monotonic seconds
  std::vector<double> delayed;
  auto poll =
      loop.scheduleTimer(2.0, true, [&](Timer&) { polls.push_back(loop.monotonicNow().seconds); });
  loop.performAfterDelay(5.0, nullptr, [&] { delayed.push_back(loop.monotonicNow().seconds); });
  clock.advance(3.0);
  clock.setWallClock(clock.now().addingSeconds(-3600.0));  // back an hour
  EXPECT_EQ(loop.now(), Date{3.0 - 3600.0});
  EXPECT_EQ(loop.monotonicNow(), MonotonicTime{3.0});
  clock.advance(3.0);
  EXPECT_EQ(polls, (std::vector<double>{2.0, 4.0, 6.0}));
  EXPECT_EQ(delayed, (std::vector<double>{5.0}));
  EXPECT_EQ(loop.now(), Date{6.0 - 3600.0}) << "the wall clock goes on from where it was set";
  clock.setWallClock(clock.now().addingSeconds(7200.0));  // forward two hours
  clock.advance(1.0);
  // The monotonic clock stands at 7, between the polls due at 6 and 8, however far the wall clock
  // jumped.
  EXPECT_EQ(polls.size(), 3u) << "no burst of missed polls";
  clock.advance(1.0);
  EXPECT_EQ(polls.size(), 4u);
  // A timer's fire date is shown on the wall clock as it stands.
  EXPECT_EQ(poll->fireDate(), loop.now().addingSeconds(2.0));
  poll->invalidate();
}

TEST_F(RunLoopTest, MainThreadCallsFromTheLoopThread) {
  std::vector<int> order;
  // Not waiting, so it is queued even on the loop's own thread, and the waiting call below
  // overtakes it.
  loop.performOnMainThread([&] { order.push_back(1); }, false);
  loop.performOnMainThread([&] { order.push_back(2); }, true);
  EXPECT_EQ(order, (std::vector<int>{2})) << "waiting on the loop's own thread runs at once";
  clock.runPending();
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(RunLoopTest, WaitingCallFromAnotherThreadBlocksUntilRun) {
  std::atomic<bool> returned{false};
  std::thread::id ranOn;
  std::thread worker([&] {
    loop.performOnMainThread([&] { ranOn = std::this_thread::get_id(); }, true);
    returned = true;
  });
  while (!loop.hasPendingCalls()) std::this_thread::yield();
  EXPECT_FALSE(returned);
  clock.runPending();
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(RunLoop, DestroyedLoopReleasesWaitingThreadsAndTimers) {
  LogCapture capture;
  capture.setEcho(false);
  bool ran = false;
  TimerPtr timer;
  // Declared outside the block, like the timer, so both outlast the loop: the worker is still
  // waiting when the destructor runs.
  std::thread worker;
  {
    RunLoop loop;
    timer = loop.scheduleTimer(1.0, true, [](Timer&) {});
    worker = std::thread([&] { loop.performOnMainThread([&] { ran = true; }, true); });
    while (!loop.hasPendingCalls()) std::this_thread::yield();
  }
  worker.join();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(timer->isValid());
  EXPECT_TRUE(capture.contains("Dropping"));
}

TEST(RunLoop, MainLoopBelongsToTheMainThread) {
  EXPECT_TRUE(isMainThread());
  // Starts true so that false can come only from the other thread.
  bool other = true;
  std::thread([&] { other = isMainThread(); }).join();
  EXPECT_FALSE(other);
}

}  // namespace
}  // namespace kh
