// SharedAllowance.hpp: what is left of a budget that workers running side by
// side draw on, and the machine's thread count.
//
// Each worker takes a share at a time and spends it on its own, so the
// workers seldom touch the shared count, and all of them together never take
// more than the budget. A worker that finds nothing left has spent its part.
//
// Example:
//   kh::SharedAllowance nodes(budget);
//   std::size_t mine = nodes.draw(1024);   // 0 once the budget is all taken
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>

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

}  // namespace kh
