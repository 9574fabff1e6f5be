// SideBySideCrew.cpp: a kept crew of threads for work split into parts.
#include "platform/SideBySideCrew.hpp"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "platform/SideBySide.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kh {
namespace {

// How long a thread keeps looking for the next run before it sleeps, and
// how long at most it stays awake for a run it was told of.
constexpr auto kWaitAwake = std::chrono::microseconds(200);
constexpr auto kExpectedWithin = std::chrono::milliseconds(20);

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
constexpr std::size_t kMostThreads = 7;

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Spins until the test holds, or the time is up (a while, or till the
// moment `longer` holds); whether it holds.
template <typename Test>
bool spinUntil(Test&& test, const std::atomic<std::int64_t>* longer = nullptr) {
  const std::int64_t until = nowNs() + std::chrono::nanoseconds(kWaitAwake).count();
  for (unsigned k = 0;; ++k) {
    if (test()) return true;
    if ((k & 63) == 63) {
      const std::int64_t now = nowNs();
      if (now >= until && (!longer || now >= longer->load(std::memory_order_relaxed)))
        return false;
    }
    pause();
  }
}

}  // namespace

SideBySideCrew::SideBySideCrew(std::size_t threads) {
  threads_.reserve(threads);
  for (std::size_t k = 0; k < threads; ++k) {
    try {
      threads_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the crew is smaller
    }
  }
}

SideBySideCrew::~SideBySideCrew() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

SideBySideCrew& SideBySideCrew::shared() {
  const std::size_t machine = std::max<std::size_t>(machineThreads(), 1);
  static SideBySideCrew crew(std::min(machine - 1, kMostThreads));
  return crew;
}

void SideBySideCrew::run(std::size_t count, const std::function<void(std::size_t)>& work) {
  if (count == 0) return;
  if (threads_.empty() || count == 1) {
    for (std::size_t part = 0; part < count; ++part) work(part);
    return;
  }
  std::lock_guard runLock(runMutex_);
  begin(count, work, 1);
  work(0);
  finished_.fetch_add(1, std::memory_order_acq_rel);
  takeParts();
  waitForParts();
}

bool SideBySideCrew::start(std::size_t count, const std::function<void(std::size_t)>& work) {
  if (count == 0 || count > threads_.size()) return false;
  std::unique_lock lock(runMutex_, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  started_ = std::move(lock);
  begin(count, work, 0);
  return true;
}

void SideBySideCrew::finish() {
  if (!started_.owns_lock()) return;
  waitForParts();
  started_.unlock();
}

void SideBySideCrew::begin(std::size_t count, const std::function<void(std::size_t)>& work,
                           std::size_t firstPart) {
  {
    std::unique_lock lock(mutex_);
    // A thread late for the last run may still be looking for its parts.
    done_.wait(lock, [this] { return active_ == 0; });
    work_ = &work;
    count_ = count;
    awakeUntil_.store(0, std::memory_order_relaxed);  // the run told of is here
    next_.store(firstPart, std::memory_order_relaxed);
    finished_.store(0, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
}

void SideBySideCrew::waitForParts() {
  const auto allDone = [this] { return finished_.load(std::memory_order_acquire) == count_; };
  if (!spinUntil(allDone)) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, allDone);
  }
  std::lock_guard lock(mutex_);
  work_ = nullptr;
}

void SideBySideCrew::expectRun() {
  if (threads_.empty()) return;
  awakeUntil_.store(nowNs() + std::chrono::nanoseconds(kExpectedWithin).count(),
                    std::memory_order_relaxed);
  {
    std::lock_guard lock(mutex_);  // a thread about to sleep sees it, or is woken
  }
  wake_.notify_all();
}

void SideBySideCrew::takeParts() {
  for (;;) {
    const std::size_t part = next_.fetch_add(1, std::memory_order_acq_rel);
    if (part >= count_) return;
    (*work_)(part);
    if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == count_) {
      std::lock_guard lock(mutex_);
      done_.notify_all();
    }
  }
}

void SideBySideCrew::serve() {
  std::uint64_t seen = 0;
  for (;;) {
    spinUntil([&] { return generation_.load(std::memory_order_acquire) != seen; }, &awakeUntil_);
    {
      std::unique_lock lock(mutex_);
      const auto expected = [this] { return awakeUntil_.load() > nowNs(); };
      wake_.wait(lock, [&] { return stopping_ || generation_.load() != seen || expected(); });
      if (stopping_) return;
      if (generation_.load() == seen) continue;  // told of a run: wait for it awake
      seen = generation_.load();
      ++active_;
    }
    takeParts();
    std::lock_guard lock(mutex_);
    if (--active_ == 0) done_.notify_all();
  }
}

}  // namespace kh
