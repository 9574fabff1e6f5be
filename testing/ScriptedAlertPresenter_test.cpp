/*
 * Checks the scripted presenter by direct calls, then through the default presenter that Installed
 * swaps in and puts back. The second test depends on scope: the inner block must end before an
 * alert can reach the log capture.
 */
#include "testing/ScriptedAlertPresenter.hpp"

#include <gtest/gtest.h>

namespace kh {
namespace {

TEST(ScriptedAlertPresenter, AnswersFromTheQueueThenTheFirstButton) {
  ScriptedAlertPresenter alerts;
  alerts.answer(kAlertSecondButtonReturn);
  const Alert unusual{
      AlertStyle::warning, "", "Unusual start time", "Are you sure?", {"Cancel", "Proceed"}};
  EXPECT_EQ(alerts.runModal(unusual), kAlertSecondButtonReturn);
  // The one queued answer is spent, so this call takes the fallback, even though the alert lists
  // no buttons.
  EXPECT_EQ(alerts.runModal(Alert{AlertStyle::critical, "T", "Serial port disappeared", "", {}}),
            kAlertFirstButtonReturn);
  alerts.beep();
  ASSERT_EQ(alerts.shown().size(), 2u);
  EXPECT_EQ(alerts.shown()[0].alert.messageText, "Unusual start time");
  EXPECT_EQ(alerts.shown()[0].alert.informativeText, "Are you sure?");
  EXPECT_EQ(alerts.shown()[0].alert.buttons, (std::vector<std::string>{"Cancel", "Proceed"}));
  EXPECT_EQ(alerts.shown()[1].answer, kAlertFirstButtonReturn);
  EXPECT_EQ(alerts.alerts()[1].title, "T");
  EXPECT_EQ(alerts.beeps(), 1);
  EXPECT_EQ(alerts.unusedAnswers(), 0u);
}

TEST(ScriptedAlertPresenter, StandsInAsTheDefaultPresenter) {
  auto scripted = std::make_shared<ScriptedAlertPresenter>();
  {
    ScriptedAlertPresenter::Installed installed(scripted);
    scripted->answer(kAlertThirdButtonReturn);
    EXPECT_EQ(defaultAlertPresenter().runModal(Alert{}), kAlertThirdButtonReturn);
    defaultAlertPresenter().beep();
  }
  // The guard is gone, but the test's own shared pointer keeps the record readable.
  EXPECT_EQ(scripted->shown().size(), 1u);
  EXPECT_EQ(scripted->beeps(), 1);
  // Back to the logging presenter, which answers the first button.
  LogCapture capture;
  capture.setEcho(false);
  EXPECT_EQ(defaultAlertPresenter().runModal(Alert{.messageText = "Headless"}),
            kAlertFirstButtonReturn);
  EXPECT_TRUE(capture.contains("Headless"));
  // Still one: the "Headless" alert went to the restored presenter, so the guard left nothing of
  // the scripted one installed.
  EXPECT_EQ(scripted->shown().size(), 1u);
}

}  // namespace
}  // namespace kh
