#include "platform/RunLoop.hpp"

namespace kh {

struct RunLoop::ThreadCall {};
TimerPtr Timer::make(double intervalSeconds, bool repeats, Callback callback, Value userInfo) {
  return std::make_shared<Timer>(Key{}, intervalSeconds, repeats, std::move(callback),
                                 std::move(userInfo));
}
Timer::Timer(Key, double intervalSeconds, bool repeats, Callback callback, Value userInfo)
    : interval_(intervalSeconds),
      repeats_(repeats),
      callback_(std::move(callback)),
      userInfo_(std::move(userInfo)) {}
Timer::~Timer() = default;
void Timer::fire() {}
void Timer::invalidate() {
  valid_ = false;
}
void Timer::setFireDate(Date date) {
  fireDate_ = date;
}

RunLoop::RunLoop() : thread_(std::this_thread::get_id()) {}
RunLoop::~RunLoop() = default;
RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}
RunLoopBackend* RunLoop::setBackend(RunLoopBackend* backend) {
  RunLoopBackend* previous = backend_;
  backend_ = backend;
  return previous;
}
Date RunLoop::now() const {
  return backend_ != nullptr ? backend_->now() : Date::now();
}
void RunLoop::turn() {}
std::optional<Date> RunLoop::nextFireDate() const {
  return std::nullopt;
}
bool RunLoop::hasPendingCalls() const {
  return false;
}
TimerPtr RunLoop::scheduleTimer(double intervalSeconds, bool repeats, Timer::Callback callback,
                                Value userInfo, std::string_view) {
  return Timer::make(intervalSeconds, repeats, std::move(callback), std::move(userInfo));
}
void RunLoop::addTimer(const TimerPtr&, std::string_view) {}
std::string RunLoop::currentMode() const {
  return std::string(kDefaultRunLoopMode);
}
void RunLoop::pushMode(std::string_view) {}
void RunLoop::popMode() {}
RunLoop::PerformHandle RunLoop::performAfterDelay(double, const void*, std::function<void()>,
                                                  std::vector<std::string>) {
  return 0;
}
void RunLoop::cancelPerform(PerformHandle) {}
void RunLoop::cancelPreviousPerformRequests(const void*) {}
void RunLoop::performOnNextTurn(std::function<void()>) {}
void RunLoop::performOnMainThread(std::function<void()> callback, bool) {
  callback();
}
bool isMainThread() {
  return RunLoop::main().isLoopThread();
}

}  // namespace kh
