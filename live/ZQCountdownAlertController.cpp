// ZQCountdownAlertController.cpp: the countdown alert. See ZQCountdownAlertController.hpp.
#include "live/ZQCountdownAlertController.hpp"

#include <utility>

#include "platform/RunLoop.hpp"
#include "platform/StringTable.hpp"

namespace {

// The static sits inside a function so that it is made on first use, whatever the order in which
// files are initialised. It stays empty until a factory is installed.
ZQCountdownAlertController::WindowFactory& windowFactory() {
  static ZQCountdownAlertController::WindowFactory factory;
  return factory;
}

}  // namespace

// Counts only for alerts made afterwards, since the constructor asks the factory once.
void ZQCountdownAlertController::setWindowFactory_(WindowFactory factory) {
  windowFactory() = std::move(factory);
}

std::shared_ptr<ZQCountdownAlertController> ZQCountdownAlertController::alertWithButtonTitles(
    std::vector<std::string> buttonTitles, std::string heading, std::string bodyTextFormat,
    int durationSeconds, ZQCountdownAlertControllerDelegate* delegate) {
  return std::make_shared<ZQCountdownAlertController>(std::move(buttonTitles), std::move(heading),
                                                      std::move(bodyTextFormat), durationSeconds,
                                                      delegate);
}

ZQCountdownAlertController::ZQCountdownAlertController(std::vector<std::string> buttonTitles,
                                                       std::string heading,
                                                       std::string bodyTextFormat,
                                                       int durationSeconds,
                                                       ZQCountdownAlertControllerDelegate* delegate)
    : delegate_(delegate),
      buttonTitles_(std::move(buttonTitles)),
      headingText_(std::move(heading)),
      bodyTextFormat_(std::move(bodyTextFormat)),
      secondsRemaining_(durationSeconds) {
  // Titles past the second are dropped; missing ones are filled in by windowDidLoad.
  if (buttonTitles_.size() > 2) buttonTitles_.resize(2);
  // The factory gets a controller still under construction: it may keep the reference, but
  // weak_from_this is empty until the constructor is done.
  if (windowFactory()) window_ = windowFactory()(*this);
  windowDidLoad();
}

ZQCountdownAlertController::~ZQCountdownAlertController() {
  stopTimer();
}

void ZQCountdownAlertController::windowDidLoad() {
  // Without a window the alert still counts down and tells its delegate.
  if (!window_) return;
  window_->setDefaultButton(buttonTitles_.empty() ? "OK" : buttonTitles_[0], kDefaultButtonTag);
  window_->setAlternateButton(buttonTitles_.size() < 2 ? "Cancel" : buttonTitles_[1],
                              kAlternateButtonTag);
  window_->showApplicationIcon();
  window_->setHeading(headingText_);
}

void ZQCountdownAlertController::run() {
  // If the delegate drops the last pointer during updateBodyText, the members read below would be
  // gone without this one.
  const std::shared_ptr<kh::Object> keep = weak_from_this().lock();  // the delegate may let go
  updateBodyText();
  // With a duration of 0 the body reads 0, the count falls to -1 and the delegate has been told
  // already; going on would start a timer and show a window for an ended alert.
  if (secondsRemaining_ < 0) return;  // a duration below one second ends at once
  if (!countdownTimer_) {
    // The timer holds the controller weakly: the delegate releases it when it ends.
    std::weak_ptr<kh::Object> weak = weak_from_this();
    // The weak pointer is to kh::Object, which has no updateBodyText, hence the raw one. It is
    // used only while the locked pointer keeps the controller alive.
    ZQCountdownAlertController* raw = this;
    countdownTimer_ = kh::RunLoop::main().scheduleTimer(1.0, true, [weak, raw](kh::Timer&) {
      if (auto self = weak.lock()) raw->updateBodyText();
    });
  }
  if (window_) window_->show();
}

// The tags are the codes themselves, 1 and 0, so no translation is needed.
void ZQCountdownAlertController::finish(int senderTag) {
  finishWithCode(senderTag);
}

// The timer stops first, so no tick can follow the answer. The delegate comes last, as it may
// release the controller.
void ZQCountdownAlertController::finishWithCode(int code) {
  stopTimer();
  if (delegate_) delegate_->alertController(*this, code);
}

// With a duration of 2: run shows 2 and leaves 1, the first tick shows 1 and leaves 0, the second
// shows 0, leaves -1 and ends the alert, 2 seconds after run. Between ticks secondsRemaining is
// thus one less than the body shows.
void ZQCountdownAlertController::updateBodyText() {
  bodyText_ = kh::substituteMarks(bodyTextFormat_, "%d", {std::to_string(secondsRemaining_)});
  if (window_) window_->setBodyText(bodyText_);
  --secondsRemaining_;
  if (secondsRemaining_ < 0) finishWithCode(kDefaultButtonTag);
}

void ZQCountdownAlertController::closeWindow() {
  if (window_) window_->close();
}

// Can be called repeatedly: after the first call the pointer is null, as when the destructor
// follows finishWithCode.
void ZQCountdownAlertController::stopTimer() {
  if (countdownTimer_) countdownTimer_->invalidate();
  countdownTimer_.reset();
}
