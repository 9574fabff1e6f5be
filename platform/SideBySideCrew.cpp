// SideBySideCrew.cpp: a kept crew of threads for work split into parts.
#include "platform/SideBySideCrew.hpp"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "platform/SideBySide.hpp"

namespace kh {
namespace {

// How long a thread keeps looking for the next start before it sleeps.
constexpr auto kWaitAwake = std::chrono::microseconds(200);
constexpr std::size_t kMostThreads = 7;

// Spins until the test holds or the time is up; whether it holds.
template <typename Test>
bool spinUntil(Test&& test) {
  const auto until = std::chrono::steady_clock::now() + kWaitAwake;
  for (unsigned k = 0;; ++k) {
    if (test()) return true;
    if ((k & 63) == 63 && std::chrono::steady_clock::now() >= until) return false;
    spinPause();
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
  finish();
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

bool SideBySideCrew::start(std::size_t count, const std::function<void(std::size_t)>& work) {
  if (count == 0 || count > threads_.size()) return false;
  if (busy_.exchange(true, std::memory_order_acq_rel)) return false;
  {
    std::unique_lock lock(mutex_);
    // A thread late for the last start may still be looking for its part.
    done_.wait(lock, [this] { return active_ == 0; });
    work_ = work;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    finished_.store(0, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
  }
  wake_.notify_all();
  return true;
}

void SideBySideCrew::finish() {
  if (!busy_.load(std::memory_order_acquire)) return;
  const auto allDone = [this] { return finished_.load(std::memory_order_acquire) == count_; };
  if (!spinUntil(allDone)) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, allDone);
  }
  {
    std::lock_guard lock(mutex_);
    work_ = nullptr;
  }
  busy_.store(false, std::memory_order_release);
}

void SideBySideCrew::serve() {
  std::uint64_t seen = 0;
  for (;;) {
    spinUntil([&] { return generation_.load(std::memory_order_acquire) != seen; });
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || generation_.load() != seen; });
      if (stopping_) return;
      seen = generation_.load();
      ++active_;
    }
    // One part at most: each runs on a thread of its own, however long.
    const std::size_t part = next_.fetch_add(1, std::memory_order_acq_rel);
    if (part < count_) {
      work_(part);
      if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == count_) {
        std::lock_guard lock(mutex_);
        done_.notify_all();
      }
    }
    std::lock_guard lock(mutex_);
    if (--active_ == 0) done_.notify_all();
  }
}

}  // namespace kh
