#include "platform/qt/QtRunLoopBackend.hpp"

#include <QMetaObject>

#include <algorithm>
#include <climits>
#include <cmath>

namespace kh {

QtRunLoopBackend::QtRunLoopBackend(RunLoop& loop, QObject* parent) : QObject(parent), loop_(loop) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &QtRunLoopBackend::turn);
  previous_ = loop_.setBackend(this);
  // Work queued before the backend existed waits for a turn.
  if (loop_.hasPendingCalls()) wakeUp();
}

QtRunLoopBackend::~QtRunLoopBackend() {
  if (loop_.backend() == this) loop_.setBackend(previous_);
}

Date QtRunLoopBackend::now() const {
  return Date::now();
}

MonotonicTime QtRunLoopBackend::monotonicNow() const {
  return MonotonicTime::now();
}

void QtRunLoopBackend::scheduleWakeUp(std::optional<MonotonicTime> time) {
  if (!time) {
    timer_.stop();
    return;
  }
  // Rounded up, so the timer never fires just before the time and turns for nothing.
  const double ms = std::ceil(time->secondsSince(monotonicNow()) * 1000.0);
  timer_.start(static_cast<int>(std::clamp(ms, 0.0, static_cast<double>(INT_MAX))));
}

void QtRunLoopBackend::wakeUp() {
  // One queued turn at a time; a wake-up arriving while it waits is served by it.
  if (wakeUpQueued_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        wakeUpQueued_ = false;
        turn();
      },
      Qt::QueuedConnection);
}

void QtRunLoopBackend::turn() {
  loop_.turn();
}

}  // namespace kh
