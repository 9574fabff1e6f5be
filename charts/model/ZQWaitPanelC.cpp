// ZQWaitPanelC.cpp: the shared wait panel.
#include "charts/model/ZQWaitPanelC.hpp"

#include <utility>

#include "platform/Log.hpp"
#include "platform/RunLoop.hpp"

namespace {

// How often the event loop runs while the caller works: often enough for a
// smooth indicator, rarely enough to cost nothing.
constexpr std::chrono::milliseconds kAnimationInterval{40};

ZQWaitPanelC::WindowFactory& factorySlot() {
  static ZQWaitPanelC::WindowFactory factory;
  return factory;
}

}  // namespace

void ZQWaitPanelC::setWindowFactory_(WindowFactory factory) {
  factorySlot() = std::move(factory);
}

ZQWaitPanelC* ZQWaitPanelC::sharedWaitPanelController() {
  // Made once; a failed making is not tried again.
  static ZQWaitPanelC* shared = []() -> ZQWaitPanelC* {
    auto* controller = new ZQWaitPanelC();
    if (factorySlot()) {
      controller->window_ = factorySlot()();
      if (!controller->window_) {
        delete controller;
        kh::log("Failed to initialise ZQWaitPanelC properly");
        return nullptr;
      }
    }
    return controller;
  }();
  return shared;
}

void ZQWaitPanelC::setWindow_(std::unique_ptr<kh::WaitPanelWindow> window) {
  window_ = std::move(window);
}

void ZQWaitPanelC::runModalWithTitle(const std::string& title) {
  if (running_) stopModalRun();
  title_ = title;
  running_ = true;
  kh::RunLoop::main().pushMode(kh::kModalPanelRunLoopMode);
  if (window_) {
    window_->setTitle(title);
    window_->beginModalSession();
    window_->startAnimation();
    window_->processEvents();
  }
  lastAnimation_ = std::chrono::steady_clock::now();
}

void ZQWaitPanelC::stopModalRun() {
  if (!running_) return;
  running_ = false;
  if (window_) {
    window_->stopAnimation();
    window_->endModalSession();
  }
  kh::RunLoop::main().popMode();
}

void ZQWaitPanelC::letPanelAnimate_() {
  if (!running_ || !window_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastAnimation_ < kAnimationInterval) return;
  lastAnimation_ = now;
  window_->processEvents();
}
