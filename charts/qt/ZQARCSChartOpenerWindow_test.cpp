// Tests of the chart opener's progress window on the offscreen platform: the
// controls, the bar's range, the modal session and its run-loop mode, and a
// press of Cancel taking effect only when the session is run.
#include "charts/qt/ZQARCSChartOpenerWindow.hpp"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

#include "platform/RunLoop.hpp"
#include "platform/qt/QtTestApplication.hpp"

namespace {

class OpenerWindowTest : public ::testing::Test {
 protected:
  OpenerWindowTest() { kh::qtTestApplication(); }
  kh::RunLoop loop_;
};

TEST_F(OpenerWindowTest, BarAndNumber) {
  ZQARCSChartOpenerWindow window(nullptr, &loop_);
  struct Case {
    double in, shown;
  };
  for (const Case c : {Case{12, 12}, Case{27.6, 27.6}, Case{100, 100}, Case{0, 0}, Case{168, 100},
                       Case{-5, 0}, Case{NAN, 0}}) {
    SCOPED_TRACE(c.in);
    window.setProgress(c.in);
    EXPECT_DOUBLE_EQ(window.progress(), c.shown);
  }
  window.setChartNumber("<b>2000</b>");
  EXPECT_EQ(window.chartNumberField()->text(), QString("<b>2000</b>"));
  EXPECT_EQ(window.chartNumberField()->textFormat(), Qt::PlainText);
  EXPECT_EQ(window.cancelButton()->text(), QString("Cancel"));
}

TEST_F(OpenerWindowTest, SessionShowsTheWindowModallyInTheModalPanelMode) {
  ZQARCSChartOpenerWindow window(nullptr, &loop_);
  window.beginModalSession();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.isModal());
  EXPECT_EQ(loop_.currentMode(), kh::kModalPanelRunLoopMode);
  window.display();
  EXPECT_TRUE(window.runModalSessionOnce());
  window.endModalSession();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(loop_.currentMode(), kh::kDefaultRunLoopMode);
  window.endModalSession();  // twice is harmless
  EXPECT_EQ(loop_.currentMode(), kh::kDefaultRunLoopMode);
}

TEST_F(OpenerWindowTest, CancelIsHandledWhenTheSessionRuns) {
  ZQARCSChartOpenerWindow window(nullptr, &loop_);
  int cancels = 0;
  window.setCancelAction([&] {
    ++cancels;
    window.stopModal();
  });
  window.beginModalSession();
  // The click waits in the event queue until the session is run.
  QMetaObject::invokeMethod(window.cancelButton(), "click", Qt::QueuedConnection);
  EXPECT_EQ(cancels, 0);
  EXPECT_FALSE(window.runModalSessionOnce());
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(window.runModalSessionOnce());
  window.endModalSession();
  // A new session starts afresh; closing the window is Cancel too.
  window.beginModalSession();
  EXPECT_TRUE(window.runModalSessionOnce());
  window.close();
  EXPECT_FALSE(window.runModalSessionOnce());
  EXPECT_EQ(cancels, 2);
  window.endModalSession();
}

}  // namespace
