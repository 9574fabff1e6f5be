// The publisher's terms: never asked for GB, once per run for AU and NZ, the
// refusal and the missing-licence alerts.
#include "charts/model/ZQHCRFAgreementController.hpp"

#include <gtest/gtest.h>

#include "platform/Log.hpp"
#include "testing/ChartDatabaseTestSupport.hpp"

namespace {

using kh::testing_support::ChartDatabaseTest;
namespace fx = kh::fixtures;

// Answers from a list instead of a user and records what it was given. The controller owns the
// window, so the record lives outside it, where the test can still read and script it.
class ScriptedAgreementWindow : public kh::AgreementWindow {
 public:
  struct Log {
    int runs = 0;
    int closes = 0;
    std::string title, text;
    std::vector<int> answers;  // tags, oldest first; none left: decline
  };
  explicit ScriptedAgreementWindow(Log& log) : log_(log) {}
  void setTitle(const std::string& title) override { log_.title = title; }
  void setText(const std::string& text) override { log_.text = text; }
  // Takes the oldest answer off the list. With none left it declines, so a test that scripts
  // nothing exercises the refusal, and an unexpected second showing cannot pass as an acceptance.
  int runModal() override {
    ++log_.runs;
    if (log_.answers.empty()) return kh::kAgreementDeclineTag;
    const int tag = log_.answers.front();
    log_.answers.erase(log_.answers.begin());
    return tag;
  }
  // Nothing to end: runModal returns its answer at once.
  void endModal(int) override {}
  void close() override { ++log_.closes; }

 private:
  // A reference, so the log must outlive the window.
  Log& log_;
};

class AgreementTest : public ChartDatabaseTest {
 protected:
  void SetUp() override {
    ChartDatabaseTest::SetUp();
    // The fixture is changed before it is written, so the database the controller reads has no
    // terms file for that publisher.
    auto fixture = fx::everyStatusDatabase();
    fixture.publishers[2].licence.reset();  // NZ has none
    write(fixture);
  }
  // Declared before the controller, whose window refers to it: members are built in this order and
  // destroyed in reverse.
  ScriptedAgreementWindow::Log window;
  // Built with the fixture, before SetUp runs, so the base class must have its alert presenter
  // ready by then.
  ZQHCRFAgreementController terms{std::make_unique<ScriptedAgreementWindow>(window), alerts.get()};
};

// Neither case gets as far as the window: a null publisher is refused first, and GB already has
// the accepted status.
TEST_F(AgreementTest, NeverAskedForGBAndNoPublisher) {
  EXPECT_TRUE(terms.acceptAgreementForPublisher(ZQHCRFPublisher::greatBritain().get()));
  EXPECT_FALSE(terms.acceptAgreementForPublisher(nullptr));
  EXPECT_EQ(window.runs, 0);
  EXPECT_TRUE(alerts->shown().empty());
}

// The single scripted answer is used up by the first call. A second showing would decline, so the
// second true can only come from the status kept in the publisher.
TEST_F(AgreementTest, AcceptedOnceForTheRun) {
  auto au = ZQHCRFPublisher::australia();
  window.answers = {kh::kAgreementAcceptTag};
  EXPECT_TRUE(terms.acceptAgreementForPublisher(au.get()));
  EXPECT_EQ(window.title, "Seafarer RNC Terms and Conditions");
  EXPECT_EQ(window.text, "Seafarer RNC terms and conditions.\nUse at sea only with care.\n");
  EXPECT_EQ(window.closes, 1);
  EXPECT_EQ(au->agreementStatus(), kh::kAgreementAccepted);
  EXPECT_TRUE(terms.acceptAgreementForPublisher(au.get()));
  EXPECT_EQ(window.runs, 1);
  EXPECT_TRUE(alerts->shown().empty());
}

// No answer is scripted, so the window declines.
TEST_F(AgreementTest, DeclinedShowsTheRefusalOnceThenRefusesSilently) {
  auto au = ZQHCRFPublisher::australia();
  EXPECT_FALSE(terms.acceptAgreementForPublisher(au.get()));
  ASSERT_EQ(alerts->shown().size(), 1u);
  EXPECT_EQ(alerts->shown()[0].alert.messageText, "Seafarer RNC chart opening not permitted");
  EXPECT_EQ(alerts->shown()[0].alert.informativeText,
            "You are not permitted to open Seafarer RNC charts without accepting the terms and "
            "conditions. If you do in fact want to use these charts, please quit and relaunch "
            "Keelhaven and accept the terms and conditions next time they are presented.");
  EXPECT_EQ(alerts->shown()[0].alert.buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(au->agreementStatus(), kh::kAgreementDeclined);
  // An acceptance is now waiting, but the recorded refusal is returned before the window is run:
  // the counts of runs and alerts stay at 1.
  window.answers = {kh::kAgreementAcceptTag};
  EXPECT_FALSE(terms.acceptAgreementForPublisher(au.get()));
  EXPECT_EQ(window.runs, 1);
  EXPECT_EQ(alerts->shown().size(), 1u);
}

// The first call records the missing file and shows the alert; the second stops at the recorded
// status, which is why one alert is expected after two calls.
TEST_F(AgreementTest, MissingLicenceAlertsOnce) {
  auto nz = ZQHCRFPublisher::nZealand();
  EXPECT_FALSE(terms.acceptAgreementForPublisher(nz.get()));
  EXPECT_FALSE(terms.acceptAgreementForPublisher(nz.get()));
  EXPECT_EQ(window.runs, 0);
  EXPECT_EQ(nz->agreementStatus(), kh::kAgreementFileMissing);
  ASSERT_EQ(alerts->shown().size(), 1u);
  EXPECT_EQ(alerts->shown()[0].alert.messageText, "Licence agreement missing");
  const std::string& text = alerts->shown()[0].alert.informativeText;
  // rfind with position 0 can only match at the start, so this is a prefix test. The contact
  // address that follows is left unchecked because it comes from the defaults.
  EXPECT_EQ(text.rfind("The file containing the terms and conditions for using NZMariner charts is "
                       "missing. You are not permitted to open the charts without accepting the "
                       "terms and conditions. Please contact us at ",
                       0),
            0u);
  // The closing phrase is 16 characters long, its leading space included.
  EXPECT_EQ(text.substr(text.size() - 16), " for assistance.");
}

// Regression: without a terms window the terms were recorded as declined, so
// the publisher's charts stayed refused for the run once a window existed.
TEST_F(AgreementTest, WithoutAWindowNothingIsAcceptedNorDeclined) {
  kh::LogCapture log;
  log.setEcho(false);
  auto au = ZQHCRFPublisher::australia();
  // Passing the window explicitly bypasses the factory, so this controller has none whatever is
  // installed.
  ZQHCRFAgreementController headless(nullptr, alerts.get());
  EXPECT_FALSE(headless.acceptAgreementForPublisher(au.get()));
  EXPECT_EQ(au->agreementStatus(), kh::kAgreementNotShown);
  EXPECT_TRUE(alerts->shown().empty()) << "no refusal alert: nobody refused";
  EXPECT_TRUE(log.contains("No window to show the"));
  // With a window the terms are asked, and accepted.
  window.answers = {kh::kAgreementAcceptTag};
  // This is the fixture's controller, not the headless one. Both read the status from the same
  // publisher, so it can ask only because the first attempt left that status alone.
  EXPECT_TRUE(terms.acceptAgreementForPublisher(au.get()));
  EXPECT_EQ(window.runs, 1);
}

}  // namespace
