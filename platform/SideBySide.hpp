// SideBySide.hpp: work split into parts run side by side on threads, the
// budgets the parts share, and the machine's thread count.
//
// runSideBySide runs the parts, the first on the calling thread, and returns
// once all are done. A SharedAllowance is what is left of a budget the parts
// draw on: each takes a share at a time and spends it on its own, so they
// seldom touch the shared count, and all of them together never take more
// than the budget. A part that finds nothing left has spent its share.
//
// Example:
//   kh::SharedAllowance nodes(budget);
//   kh::runSideBySide(4, [&](std::size_t part) {
//     std::size_t mine = nodes.draw(1024);   // 0 once the budget is all taken
//     ...
//   });
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

namespace kh {

class SharedAllowance {
 public:
  explicit SharedAllowance(std::size_t left) : left_(left) {}
  SharedAllowance(const SharedAllowance&) = delete;
  SharedAllowance& operator=(const SharedAllowance&) = delete;

  /// Up to `share`; 0 once all is taken.
  std::size_t draw(std::size_t share) {
    std::size_t left = left_.load(std::memory_order_relaxed);
    while (left != 0) {
      const std::size_t take = std::min(left, share);
      if (left_.compare_exchange_weak(left, left - take, std::memory_order_relaxed)) return take;
    }
    return 0;
  }
  /// What nobody has taken yet.
  std::size_t left() const { return left_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::size_t> left_;
};

/// The machine's thread count, asked once: the answer comes from files under
/// /sys each time. 0 when unknown.
inline std::size_t machineThreads() {
  static const std::size_t threads = std::thread::hardware_concurrency();
  return threads;
}

/// Runs work(0) to work(count - 1): work(0) here, each of the others on a
/// thread of its own, or here after work(0) when no thread can be had.
/// Returns once all have run.
template <typename Work>
void runSideBySide(std::size_t count, Work&& work) {
  const auto run = [&work](std::size_t part) { work(part); };
  std::vector<std::future<void>> others;
  others.reserve(count);
  for (std::size_t part = 1; part < count; ++part) {
    try {
      others.push_back(std::async(std::launch::async, run, part));
    } catch (const std::system_error&) {  // no thread to be had
      others.push_back(std::async(std::launch::deferred, run, part));
    }
  }
  if (count > 0) run(0);
  for (std::future<void>& other : others) other.get();
}

}  // namespace kh
