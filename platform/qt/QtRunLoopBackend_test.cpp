/*
 * Checks the run loop backend against a real Qt event loop and the main RunLoop. The tests keep
 * their backends on the stack, so each is installed on construction and taken out at the end of
 * its scope, leaving the shared loop as it was. QTest::qWaitFor and the dialog's exec process Qt
 * events meanwhile; without that no timer or handed-over call would run.
 */
#include "platform/qt/QtRunLoopBackend.hpp"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

#include "platform/qt/QtModal.hpp"
#include "platform/qt/QtTestApplication.hpp"

namespace kh {
namespace {

class QtRunLoop : public ::testing::Test {
 protected:
  // The backend's QTimer needs an application, so this comes before the test body.
  QtRunLoop() { qtTestApplication(); }
  RunLoop& loop() { return RunLoop::main(); }
};

TEST_F(QtRunLoop, TimersAndCallsRunFromQtsEventLoop) {
  QtRunLoopBackend backend;
  EXPECT_EQ(loop().backend(), &backend);
  int repeats = 0;
  int once = 0;
  bool nextTurn = false;
  bool delayed = false;
  auto repeating = loop().scheduleTimer(0.02, true, [&](Timer&) { ++repeats; });
  auto oneShot = loop().scheduleTimer(0.02, false, [&](Timer&) { ++once; });
  loop().performOnNextTurn([&] { nextTurn = true; });
  loop().performAfterDelay(0.03, nullptr, [&] { delayed = true; });
  // nextTurn is left out of the condition: it has to be set by the time the 0.03 s call has run.
  EXPECT_TRUE(QTest::qWaitFor([&] { return repeats >= 3 && delayed; }, 5000));
  EXPECT_TRUE(nextTurn);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(oneShot->isValid());
  repeating->invalidate();
  // 100 ms is five periods of the 0.02 s timer, so one still alive would show in the count.
  const int stopped = repeats;
  QTest::qWait(100);
  EXPECT_EQ(repeats, stopped);
}

TEST_F(QtRunLoop, ModalDialogRunsInTheModalPanelMode) {
  QtRunLoopBackend backend;
  int defaultFires = 0;
  int commonFires = 0;
  auto defaultTimer = loop().scheduleTimer(0.02, true, [&](Timer&) { ++defaultFires; });
  auto commonTimer = loop().scheduleTimer(
      0.02, true, [&](Timer&) { ++commonFires; }, {}, kRunLoopCommonModes);

  QDialog dialog;
  std::string modeInside;
  int defaultAtStart = -1;
  int defaultAtEnd = -1;
  int commonAtStart = -1;
  int commonAtEnd = -1;
  // Both single shots are armed before exec and fire from the dialog's own event loop: the first
  // samples the counters as it starts, the second at 300 ms, about fifteen 20 ms periods on.
  QTimer::singleShot(0, &dialog, [&] {
    modeInside = loop().currentMode();
    defaultAtStart = defaultFires;
    commonAtStart = commonFires;
  });
  QTimer::singleShot(300, &dialog, [&] {
    defaultAtEnd = defaultFires;
    commonAtEnd = commonFires;
    dialog.accept();
  });
  EXPECT_EQ(execModalDialog(dialog), QDialog::Accepted);
  EXPECT_EQ(modeInside, kModalPanelRunLoopMode);
  EXPECT_EQ(defaultAtEnd, defaultAtStart) << "default-mode timers wait while the panel runs";
  EXPECT_GT(commonAtEnd, commonAtStart) << "common-mode timers keep firing";
  EXPECT_EQ(loop().currentMode(), kDefaultRunLoopMode);
  // Back in the default mode, the waiting timer fires again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return defaultFires > defaultAtEnd; }, 5000));
  defaultTimer->invalidate();
  commonTimer->invalidate();
}

TEST_F(QtRunLoop, OtherThreadsHandWorkToTheMainThread) {
  QtRunLoopBackend backend;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> waitedCallDone{false};
  std::atomic<int> queued{0};
  std::atomic<bool> workerFinished{false};
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) {
      loop().performOnMainThread([&] { ++queued; }, false);
    }
    loop().performOnMainThread([&] { ranOnMain = std::this_thread::get_id() == mainThread; }, true);
    // The waiting call returns only after the main thread has run it.
    waitedCallDone = ranOnMain.load();
    workerFinished = true;
  });
  // The main thread has to process events here. Joining at once would deadlock, because the
  // worker's waiting call needs a turn on this thread.
  EXPECT_TRUE(QTest::qWaitFor([&] { return workerFinished.load(); }, 10000));
  worker.join();
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(waitedCallDone);
  EXPECT_EQ(queued, 50);
}

TEST_F(QtRunLoop, RemovesItselfAndRestoresThePreviousBackend) {
  RunLoopBackend* before = loop().backend();
  {
    QtRunLoopBackend outer;
    {
      // inner keeps outer as its previous backend, so the scopes unwind like a stack.
      QtRunLoopBackend inner;
      EXPECT_EQ(loop().backend(), &inner);
    }
    EXPECT_EQ(loop().backend(), &outer);
  }
  EXPECT_EQ(loop().backend(), before);
}

}  // namespace
}  // namespace kh
