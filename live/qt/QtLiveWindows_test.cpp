// The NMEA monitor, the new-segment window and the countdown alert: their
// window controllers' rules, and their Qt windows on the offscreen platform
// (grabs kept in KH_GRAB_DIR when it is set).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "live/ZQCountdownAlertController.hpp"
#include "live/ZQNMEAMonitor.hpp"
#include "live/ZQSegmentWC.hpp"
#include "live/qt/QtCountdownAlertWindow.hpp"
#include "live/qt/QtNMEAMonitorWindow.hpp"
#include "live/qt/QtSegmentWindow.hpp"
#include "platform/Dates.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/DefaultsKeys.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// Drives the three window controllers through their real Qt windows: the tests click boxes and
// buttons, then compare the controller's state, the widgets and what a recording delegate was
// told. The LiveWindows fixture installs the window factories for its own tests; the plain TEST
// cases do without them. Countdown time comes from a virtual clock, so no test waits. The
// initialiser here calls useTemporaryUserDefaults() during static initialisation, ahead of the
// test bodies, so the settings they write go to the temporary store.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

// Grabs the window (it must draw something) and keeps it when asked.
void keepGrab(QWidget& window, const char* name) {
  // Pending layout and paint events are handled first, so the picture shows the window's current
  // state.
  QCoreApplication::processEvents();
  const QPixmap grab = window.grab();
  EXPECT_FALSE(grab.isNull());
  if (const char* folder = std::getenv("KH_GRAB_DIR")) {
    // With KH_GRAB_DIR=/tmp/grabs the countdown's first picture is /tmp/grabs/countdown-30.png.
    // The folder must exist already, as saving a pixmap doesn't create it.
    EXPECT_TRUE(grab.save(QString(folder) + "/" + name + ".png"));
  }
}

// Made with the Qt windows, as the program makes them.
class LiveWindows : public ::testing::Test {
 protected:
  // The application object comes first, since no QWidget can be built without one. The factories
  // are static, so they have to be in place before a test asks a controller for its window.
  void SetUp() override {
    kh::qtTestApplication();
    ZQNMEAMonitor::setWindowFactory_(
        [](ZQNMEAMonitor& m) { return std::make_unique<QtNMEAMonitorWindow>(m); });
    ZQSegmentWC::setWindowFactory_(
        [](ZQSegmentWC& c) { return std::make_unique<QtSegmentWindow>(c); });
    ZQCountdownAlertController::setWindowFactory_(
        [](ZQCountdownAlertController& c) { return std::make_unique<QtCountdownAlertWindow>(c); });
  }
  // The factories would outlive the test; emptying them keeps Qt windows out of tests that don't
  // use this fixture.
  void TearDown() override {
    ZQNMEAMonitor::setWindowFactory_({});
    ZQSegmentWC::setWindowFactory_({});
    ZQCountdownAlertController::setWindowFactory_({});
  }
};

// --- The NMEA monitor ---------------------------------------------------------------------------

TEST_F(LiveWindows, TheMonitorKeepsTheLastTenCycles) {
  ZQNMEAMonitor monitor;
  // The cast holds because SetUp installed the factory that makes this very type.
  auto& window = static_cast<QtNMEAMonitorWindow&>(*monitor.window());
  monitor.showWindow();
  // Off: the status text follows, no cycle is kept.
  monitor.updateWithNMEAString("$GPRMC,...", "GPS unit operating normally", "");
  EXPECT_EQ(monitor.latestStatusString(), "GPS unit operating normally");
  EXPECT_TRUE(monitor.nmeaStrings().empty());

  // The click goes through the box's toggled signal to setOutputting(true), the same path a user
  // takes.
  window.outputtingBox_().click();
  ASSERT_TRUE(monitor.outputting());
  // Eleven cycles for ten places, so cycle 1 drops out. Odd cycles carry an AIS text and even ones
  // don't: the oldest one kept, 2, has none, and the newest, 11, has one.
  for (int i = 1; i <= 11; ++i) {
    const std::string text = "$GPRMC," + std::to_string(i) + "\r\n";
    monitor.updateWithNMEAString(text, "GPS unit operating normally",
                                 i % 2 ? "AIS receiving normally" : "");
  }
  ASSERT_EQ(monitor.nmeaStrings().size(), 10u);
  // The oldest kept is cycle 2 (no AIS text); both texts go on two lines, GPS first.
  EXPECT_EQ(monitor.nmeaStrings().front(), "GPS unit operating normally\n\n$GPRMC,2\n\n\n");
  // The sentence's CR LF is stored as one line feed and two more follow, three in all; "!AIVDM"
  // further down has no line end of its own and gets just the two.
  EXPECT_EQ(monitor.nmeaStrings().back(),
            "GPS unit operating normally\nAIS receiving normally\n\n$GPRMC,11\n\n\n");
  const std::string view = monitor.viewText();
  // rfind() from position 0 tests for a prefix. The view numbers cycles by their place in the
  // list, not by the loop's count: CYCLE 1 holds sentence 2 and CYCLE 10 holds sentence 11, so
  // there is no CYCLE 11.
  EXPECT_EQ(view.rfind("NMEA OUTPUT (LAST 10 CYCLES)\n\nCYCLE 1\nStatus: GPS unit", 0), 0u);
  EXPECT_NE(view.find("CYCLE 10\nStatus: GPS unit operating normally\nAIS receiving"),
            std::string::npos);
  EXPECT_EQ(view.find("CYCLE 11"), std::string::npos);
  EXPECT_EQ(window.nmeaView_().toPlainText().toStdString(), view);
  keepGrab(window.window_(), "nmea-monitor");

  // Only an AIS text: that text alone. An empty read stores nothing.
  monitor.updateWithNMEAString("!AIVDM", "", "AIS receiving normally");
  EXPECT_EQ(monitor.nmeaStrings().back(), "AIS receiving normally\n\n!AIVDM\n\n");
  monitor.updateWithNMEAString("", "No data", "");
  EXPECT_EQ(monitor.latestStatusString(), "No data");
  EXPECT_EQ(monitor.nmeaStrings().back(), "AIS receiving normally\n\n!AIVDM\n\n");

  window.clearButton_().click();
  EXPECT_TRUE(monitor.nmeaStrings().empty());
  EXPECT_TRUE(window.nmeaView_().toPlainText().isEmpty());
  // Closing the window stops the recording, and its check box shows it.
  window.window_().close();
  // The close event calls windowWillClose(), which ends the recording; the window's observer of
  // "outputting" then unchecks the box.
  EXPECT_FALSE(monitor.outputting());
  EXPECT_FALSE(window.outputtingBox_().isChecked());
}

TEST(NMEAMonitorText, LineNoiseShowsAsReplacementCharacters) {
  // The length 13 is given because the text has a zero byte inside, where a plain C string would
  // end. The zero byte and 0xFF each become U+FFFD (EF BF BD in UTF-8), CR LF and the lone CR each
  // become one line feed, and the tab stays.
  EXPECT_EQ(ZQNMEAMonitor::displayableText(std::string("$GP\0\xFF*1\r\nA\rB\t", 13)),
            "$GP\xEF\xBF\xBD\xEF\xBF\xBD*1\nA\nB\t");
}

// --- The new-segment window ---------------------------------------------------------------------

struct SegmentRecord final : ZQSegmentDelegate {
  void segmentControllerDidChangeFilterSettings(ZQSegmentWC&) override { ++filterChanges; }
  void segmentControllerDidEnd(ZQSegmentWC& c, bool didCancel) override {
    ended.push_back(didCancel);
    // Closing from within the callback means the window is hidden while its button's click is
    // still running, so the tests cover that order too.
    c.closeWindow();
  }
  int filterChanges = 0;
  std::vector<bool> ended;
};

TEST(SegmentWC, OnlyTagOneGoesOn) {
  ZQSegmentWC segment;
  SegmentRecord delegate;
  segment.closeAction(1);  // no delegate: nothing happens
  segment.setDelegate(&delegate);
  // Tag 1 reports didCancel false; 0 and 2 both report true, so an unfamiliar tag counts as a
  // cancel.
  for (int tag : {1, 0, 2}) segment.closeAction(tag);
  EXPECT_EQ(delegate.ended, (std::vector<bool>{false, true, true}));
  segment.filterAction();
  EXPECT_EQ(delegate.filterChanges, 1);
}

TEST_F(LiveWindows, TheSegmentWindowShowsAndSetsTheChoices) {
  // A known start: the click on this filter's box below must turn the setting from false to true,
  // whatever an earlier test left in the store.
  kh::UserDefaults::standard().setBool(false, kh::keys::trackpointHDOPFiltering);
  auto segment = std::make_shared<ZQSegmentWC>();
  SegmentRecord delegate;
  segment->setDelegate(&delegate);
  segment->setNavigationMethod(1);
  auto& window = static_cast<QtSegmentWindow&>(*segment->window());
  segment->showWindow();
  EXPECT_TRUE(window.dialog_().isVisible());
  EXPECT_FALSE(window.dialog_().isModal());
  // Deleting filtered points is offered only together with a new track, which isn't chosen yet.
  EXPECT_FALSE(window.deleteFilteredPointsBox_().isEnabled());

  window.useNewTrackBox_().click();
  EXPECT_TRUE(segment->useNewTrack());
  EXPECT_TRUE(window.deleteFilteredPointsBox_().isEnabled());
  // The other direction: the controller is changed in code and the box has to follow.
  segment->setUseNewLog(true);
  EXPECT_TRUE(window.useNewLogBox_().isChecked());
  window.deleteFilteredPointsBox_().click();
  EXPECT_TRUE(segment->deleteFilteredPoints());

  // The filters are settings; a change is told to the delegate.
  window.hdopFilteringBox_().click();
  EXPECT_TRUE(kh::UserDefaults::standard().boolForKey(kh::keys::trackpointHDOPFiltering));
  EXPECT_EQ(delegate.filterChanges, 1);
  keepGrab(window.dialog_(), "segment-window");

  window.continueButton_().click();
  // Exactly one entry: the delegate closes the window during the click, and hiding the dialog must
  // not add a cancel after the Continue.
  EXPECT_EQ(delegate.ended, std::vector<bool>{false});
  EXPECT_FALSE(window.dialog_().isVisible());
}

TEST_F(LiveWindows, EscapeInTheSegmentWindowCancels) {
  auto segment = std::make_shared<ZQSegmentWC>();
  SegmentRecord delegate;
  segment->setDelegate(&delegate);
  segment->showWindow();
  // reject() is what Escape calls on a QDialog; it arrives at the controller as closeAction(0),
  // hence didCancel true.
  static_cast<QtSegmentWindow&>(*segment->window()).dialog_().reject();
  EXPECT_EQ(delegate.ended, std::vector<bool>{true});
}

// --- The countdown alert ------------------------------------------------------------------------

struct CountdownRecord final : ZQCountdownAlertControllerDelegate {
  void alertController(ZQCountdownAlertController& c, int code) override {
    codes.push_back(code);
    // The window is closed inside the callback, as in SegmentRecord, so a second answer caused by
    // the closing would show up in codes.
    c.closeWindow();
  }
  std::vector<int> codes;
};

TEST_F(LiveWindows, TheCountdownCountsDownAndEndsWithTheDefaultAnswer) {
  // Seconds pass only through advance(). Clock and delegate are declared before the alert, so they
  // are destroyed after it and its pointer to the delegate stays good.
  kh::VirtualClock clock{kh::Date{0.0}};
  CountdownRecord delegate;
  auto alert = ZQCountdownAlertController::alertWithButtonTitles(
      {"Resume Now", "Stop"}, "Resume GPS?",
      "GPS will resume automatically in %d seconds. If you want to stop it, click 'Stop'", 30,
      &delegate);
  // The window exists before run(), with titles, heading and icon already set; run() shows it and
  // puts the count into the body text.
  auto& window = static_cast<QtCountdownAlertWindow&>(*alert->window());
  EXPECT_EQ(window.defaultButton_().text(), "Resume Now");
  EXPECT_EQ(window.alternateButton_().text(), "Stop");
  EXPECT_EQ(window.headingField_().text(), "Resume GPS?");
  EXPECT_FALSE(window.imageView_().pixmap().isNull());
  alert->run();
  EXPECT_TRUE(window.dialog_().isVisible());
  EXPECT_FALSE(window.dialog_().isModal());
  EXPECT_EQ(window.bodyTextField_().text().toStdString(),
            "GPS will resume automatically in 30 seconds. If you want to stop it, click 'Stop'");
  keepGrab(window.dialog_(), "countdown-30");
  clock.advance(1.0);
  EXPECT_EQ(window.bodyTextField_().text().toStdString(),
            "GPS will resume automatically in 29 seconds. If you want to stop it, click 'Stop'");
  keepGrab(window.dialog_(), "countdown-29");
  // 30 less 1 less 28 leaves 1: the last second is still showing and no answer has been given.
  clock.advance(28.0);
  EXPECT_EQ(alert->bodyText(),
            "GPS will resume automatically in 1 seconds. If you want to stop it, click 'Stop'");
  EXPECT_TRUE(delegate.codes.empty());
  clock.advance(1.0);  // the tick that shows 0 ends it
  EXPECT_EQ(alert->bodyText(),
            "GPS will resume automatically in 0 seconds. If you want to stop it, click 'Stop'");
  // Running out gives code 1, the same as a click on the default button; the timer is gone and the
  // window hidden by then.
  EXPECT_EQ(delegate.codes, std::vector<int>{1});
  EXPECT_EQ(alert->countdownTimer(), nullptr);
  EXPECT_FALSE(window.dialog_().isVisible());
  // Time after the end must not bring a second answer.
  clock.advance(5.0);
  EXPECT_EQ(delegate.codes, std::vector<int>{1});
}

TEST_F(LiveWindows, TheCountdownsButtons) {
  // One row for each way of giving titles: the first title goes to the default button, the second
  // to the alternate one, and a missing title leaves "OK" or "Cancel".
  struct Case {
    const char* name;
    std::vector<std::string> titles;
    const char* defaultTitle;
    const char* alternateTitle;
    bool alternate;  // click the alternate button, else the default
    // The tag of the clicked button: 1 for the default, 0 for the alternate.
    int code;
  };
  const Case cases[] = {
      {"one title", {"Resume Now"}, "Resume Now", "Cancel", true, 0},
      {"none", {}, "OK", "Cancel", false, 1},
      {"two", {"Go", "Wait"}, "Go", "Wait", true, 0},
  };
  kh::VirtualClock clock{kh::Date{0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountdownRecord delegate;
    auto alert =
        ZQCountdownAlertController::alertWithButtonTitles(c.titles, "H", "%d s", 10, &delegate);
    auto& window = static_cast<QtCountdownAlertWindow&>(*alert->window());
    EXPECT_EQ(window.defaultButton_().text().toStdString(), c.defaultTitle);
    EXPECT_EQ(window.alternateButton_().text().toStdString(), c.alternateTitle);
    alert->run();
    (c.alternate ? window.alternateButton_() : window.defaultButton_()).click();
    EXPECT_EQ(delegate.codes, std::vector<int>{c.code});
    EXPECT_EQ(alert->countdownTimer(), nullptr);
    // 20 seconds is past the 10 of the countdown, so a timer still running after the click would
    // add a second code here.
    clock.advance(20.0);
    EXPECT_EQ(delegate.codes.size(), 1u);
  }
}

}  // namespace
