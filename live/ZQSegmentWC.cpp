// ZQSegmentWC.cpp: the new-segment window's choices and buttons. See ZQSegmentWC.hpp.
#include "live/ZQSegmentWC.hpp"

#include <utility>

#include "platform/Observable.hpp"

namespace {

// The factory is shared by all controllers and made on first use; while it is empty, new
// controllers have no window.
ZQSegmentWC::WindowFactory& windowFactory() {
  static ZQSegmentWC::WindowFactory factory;
  return factory;
}

/// The tag of the button that goes on; every other tag cancels.
constexpr int kProceedTag = 1;

}  // namespace

void ZQSegmentWC::setWindowFactory_(WindowFactory factory) {
  windowFactory() = std::move(factory);
}

ZQSegmentWC::ZQSegmentWC() {
  // Without a factory the window stays null, and showing or closing it then does nothing.
  if (windowFactory()) window_ = windowFactory()(*this);
}

ZQSegmentWC::~ZQSegmentWC() = default;

void ZQSegmentWC::showWindow() {
  if (window_) window_->show();
}

void ZQSegmentWC::closeWindow() {
  if (window_) window_->close();
}

void ZQSegmentWC::filterAction() {
  // The delegate may be unset, in which case the change of filter settings goes nowhere.
  if (delegate_) delegate_->segmentControllerDidChangeFilterSettings(*this);
}

void ZQSegmentWC::closeAction(int senderTag) {
  // The flag passed on means cancelled: tag 1 gives false, tag 0 or 2 gives true. The window is
  // not closed here.
  if (delegate_) delegate_->segmentControllerDidEnd(*this, senderTag != kProceedTag);
}

void ZQSegmentWC::setNavigationMethod(int method) {
  // The name given to observers must match the key used in valueForKey and setValueForKey, or
  // bindings would miss the change.
  kh::setAndNotify(*this, "navigationMethod", navigationMethod_, method);
}

void ZQSegmentWC::setUseNewTrack(bool on) {
  kh::setAndNotify(*this, "useNewTrack", useNewTrack_, on);
}

void ZQSegmentWC::setUseNewLog(bool on) {
  kh::setAndNotify(*this, "useNewLog", useNewLog_, on);
}

void ZQSegmentWC::setDeleteFilteredPoints(bool on) {
  kh::setAndNotify(*this, "deleteFilteredPoints", deleteFilteredPoints_, on);
}

kh::Value ZQSegmentWC::valueForKey(std::string_view key) const {
  if (key == "navigationMethod") return navigationMethod_;
  if (key == "useNewTrack") return useNewTrack_;
  if (key == "useNewLog") return useNewLog_;
  if (key == "deleteFilteredPoints") return deleteFilteredPoints_;
  return kh::Object::valueForKey(key);
}

bool ZQSegmentWC::setValueForKey(std::string_view key, const kh::Value& value) {
  // Every property here takes a number, so one test up front sends other kinds of value to the
  // base class, even under a known key.
  if (!value.isNumber()) return kh::Object::setValueForKey(key, value);
  if (key == "navigationMethod") {
    // Going through the setters means a change made by key notifies observers just like a direct
    // call.
    setNavigationMethod(static_cast<int>(value.integerValue()));
  } else if (key == "useNewTrack") {
    setUseNewTrack(value.boolValue());
  } else if (key == "useNewLog") {
    setUseNewLog(value.boolValue());
  } else if (key == "deleteFilteredPoints") {
    setDeleteFilteredPoints(value.boolValue());
  } else {
    return kh::Object::setValueForKey(key, value);
  }
  return true;
}
