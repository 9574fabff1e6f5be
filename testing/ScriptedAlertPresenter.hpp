// ScriptedAlertPresenter.hpp: the alert presenter of headless tests. It
// records every alert shown and every beep, and answers each alert from a
// queue the test fills; an alert with no answer waiting gets the first button
// (kAlertFirstButtonReturn) and is recorded all the same.
//
// Example:
//   auto alerts = std::make_shared<kh::ScriptedAlertPresenter>();
//   alerts->answer(kh::kAlertSecondButtonReturn);        // "Proceed"
//   controller.startLegAt(date, *alerts);
//   ASSERT_EQ(alerts->shown().size(), 1u);
//   EXPECT_EQ(alerts->shown()[0].messageText, "Unusual start time");
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/AlertPresenter.hpp"

namespace kh {

class ScriptedAlertPresenter final : public AlertPresenter {
 public:
  struct Shown {
    Alert alert;
    int answer;  // what runModal returned
  };

  /// Queues the answer of the next unanswered alert (1000, 1001 or 1002).
  void answer(int buttonReturn) { answers_.push_back(buttonReturn); }

  int runModal(const Alert& alert) override;
  void beep() override { ++beeps_; }

  /// Every alert shown so far, oldest first.
  const std::vector<Shown>& shown() const { return shown_; }
  /// Just the alerts, oldest first.
  std::vector<Alert> alerts() const;
  int beeps() const { return beeps_; }
  /// Answers queued but not used yet.
  std::size_t unusedAnswers() const { return answers_.size(); }
  void clear();

  /// Installs this presenter as the default one for its lifetime in the test:
  /// returns a guard that puts the previous presenter back.
  class Installed {
   public:
    explicit Installed(std::shared_ptr<ScriptedAlertPresenter> presenter)
        : previous_(setDefaultAlertPresenter(std::move(presenter))) {}
    ~Installed() { setDefaultAlertPresenter(std::move(previous_)); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

   private:
    std::shared_ptr<AlertPresenter> previous_;
  };

 private:
  std::deque<int> answers_;
  std::vector<Shown> shown_;
  int beeps_ = 0;
};

}  // namespace kh
