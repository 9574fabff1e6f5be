// The wait panel runs while the chart database is read, in the modal-panel
// run-loop mode, and lets its window animate.
#include "charts/model/ZQWaitPanelC.hpp"

#include <gtest/gtest.h>

#include "platform/RunLoop.hpp"
#include "testing/ChartDatabaseTestSupport.hpp"

namespace {

using kh::testing_support::ChartDatabaseTest;

// Event processing is recorded apart from the other calls because its count depends on timing,
// while calls must match an exact list.
struct PanelLog {
  std::vector<std::string> calls;
  std::vector<std::string> modesSeen;
};

class RecordingPanel : public kh::WaitPanelWindow {
 public:
  explicit RecordingPanel(PanelLog& log) : log_(log) {}
  void setTitle(const std::string& title) override { log_.calls.push_back("title " + title); }
  void beginModalSession() override { log_.calls.push_back("begin"); }
  void startAnimation() override { log_.calls.push_back("start"); }
  void stopAnimation() override { log_.calls.push_back("stop"); }
  void endModalSession() override { log_.calls.push_back("end"); }
  void processEvents() override { log_.modesSeen.push_back(kh::RunLoop::main().currentMode()); }

 private:
  // Not owned: the log must outlive the panel that writes to it.
  PanelLog& log_;
};

class WaitPanelTest : public ChartDatabaseTest {
 protected:
  void SetUp() override {
    ChartDatabaseTest::SetUp();
    panel = ZQWaitPanelC::sharedWaitPanelController();
    ASSERT_NE(panel, nullptr);
    panel->setWindow_(std::make_unique<RecordingPanel>(log));
  }
  void TearDown() override {
    // The controller is shared and outlives the fixture, so the window that refers to log is
    // removed before log is destroyed.
    panel->setWindow_(nullptr);
    ChartDatabaseTest::TearDown();
  }
  ZQWaitPanelC* panel = nullptr;
  PanelLog log;
};

TEST_F(WaitPanelTest, SharedAndRunsAroundTheDatabaseRead) {
  EXPECT_EQ(ZQWaitPanelC::sharedWaitPanelController(), panel);
  write(kh::fixtures::everyStatusDatabase());
  const std::string modeBefore = kh::RunLoop::main().currentMode();
  database.readInstalledCharts();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"title Building chart database", "begin", "start",
                                                 "stop", "end"}));
  // Starting the panel processes events once by itself, so there is an entry however fast the read
  // is.
  ASSERT_FALSE(log.modesSeen.empty());
  EXPECT_EQ(log.modesSeen.front(), kh::kModalPanelRunLoopMode);
  // The mode pushed at the start was popped again.
  EXPECT_EQ(kh::RunLoop::main().currentMode(), modeBefore);
  EXPECT_FALSE(panel->isRunning_());
}

TEST_F(WaitPanelTest, StopWithoutRunAndRunTwice) {
  // Nothing is running, so the call returns before it touches the window or pops a mode it didn't
  // push.
  panel->stopModalRun();
  EXPECT_TRUE(log.calls.empty());
  panel->runModalWithTitle("One");
  // A second run first ends the one in progress, which keeps the pushed and popped modes in
  // balance; one stop is then enough to return to the default mode.
  panel->runModalWithTitle("Two");
  EXPECT_EQ(panel->currentTitle_(), "Two");
  panel->stopModalRun();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"title One", "begin", "start", "stop", "end",
                                                 "title Two", "begin", "start", "stop", "end"}));
  EXPECT_EQ(kh::RunLoop::main().currentMode(), kh::kDefaultRunLoopMode);
}

}  // namespace
