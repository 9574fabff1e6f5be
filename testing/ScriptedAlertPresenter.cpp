/*
 * Each modal call pairs one answer with one alert: the oldest queued answer is used up, then
 * recorded beside the alert it answered.
 */
#include "testing/ScriptedAlertPresenter.hpp"

namespace kh {

int ScriptedAlertPresenter::runModal(const Alert& alert) {
  int result = kAlertFirstButtonReturn;
  if (!answers_.empty()) {
    result = answers_.front();
    answers_.pop_front();
  }
  shown_.push_back(Shown{alert, result});
  return result;
}

// Copies the alerts out, so the result survives clear(), unlike what shown() refers to.
std::vector<Alert> ScriptedAlertPresenter::alerts() const {
  std::vector<Alert> result;
  result.reserve(shown_.size());
  for (const Shown& s : shown_) result.push_back(s.alert);
  return result;
}

void ScriptedAlertPresenter::clear() {
  answers_.clear();
  shown_.clear();
  beeps_ = 0;
}

}  // namespace kh
