// The Qt wait panel is up, modal and animating while a generated chart
// database is read on the main thread (offscreen platform).
#include <gtest/gtest.h>

#include <QDialog>
#include <QProgressBar>
#include <QTimer>

#include "charts/model/ZQWaitPanelC.hpp"
#include "charts/qt/ZQWaitPanelWindow.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "testing/ChartDatabaseTestSupport.hpp"

namespace {

class WaitPanelDuringReadTest : public kh::testing_support::ChartDatabaseTest {};

TEST_F(WaitPanelDuringReadTest, PanelShowsAndAnimatesDuringTheRead) {
  kh::qtTestApplication();
  write(kh::fixtures::everyStatusDatabase());
  auto owned = std::make_unique<ZQWaitPanelWindow>();
  ZQWaitPanelWindow* window = owned.get();
  ZQWaitPanelC* panel = ZQWaitPanelC::sharedWaitPanelController();
  panel->setWindow_(std::move(owned));

  // Timers can only run inside the read's own event processing: this one
  // looks at the panel each time they do.
  bool sawPanelBusy = false;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (window->panel_().isVisible() && window->progressIndicator_().maximum() == 0)
      sawPanelBusy = true;
  });
  probe.start();
  database.readInstalledCharts();
  probe.stop();

  EXPECT_TRUE(sawPanelBusy);
  EXPECT_FALSE(window->panel_().isVisible());
  EXPECT_FALSE(controller.installedCharts().empty());
  panel->setWindow_(nullptr);
}

}  // namespace
