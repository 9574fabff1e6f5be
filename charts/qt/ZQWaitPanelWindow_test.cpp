// The Qt wait panel on the offscreen platform.
#include "charts/qt/ZQWaitPanelWindow.hpp"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "platform/qt/QtTestApplication.hpp"

namespace {

TEST(WaitPanelWindow, ShownModalAndBusyWhileRunning) {
  kh::qtTestApplication();
  ZQWaitPanelWindow window;
  window.setTitle("Building chart database");
  window.beginModalSession();
  window.startAnimation();
  EXPECT_TRUE(window.panel_().isVisible());
  EXPECT_EQ(window.panel_().windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(window.titleLabel_().text(), "Building chart database");
  EXPECT_EQ(window.progressIndicator_().maximum(), 0);  // indeterminate
  // The caller's work lets timers run: a timer set now fires during processEvents.
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  window.processEvents();
  EXPECT_TRUE(fired);
  window.stopAnimation();
  window.endModalSession();
  EXPECT_FALSE(window.panel_().isVisible());
  EXPECT_EQ(window.progressIndicator_().maximum(), 1);
}

}  // namespace
