// SideBySideCrew.hpp: threads kept waiting for work that is split into parts
// many times a second (a frame drawn in bands), where starting threads for
// each split would cost more than the work.
//
// start() hands the parts out to the crew's threads, one thread each, and
// returns at once: the parts run beside the caller and may wait for what it
// does meanwhile (the steps of a drawing it writes down). finish() waits for
// them to end. The threads wait a little for the next start before they
// sleep, so starts that follow one another closely find them awake. One
// start at a time: another is refused until finish(). Parts must not throw.
//
// Example:
//   kh::SideBySideCrew& crew = kh::SideBySideCrew::shared();
//   if (crew.start(bands, drawBand)) {   // drawBand(k) draws band k
//     ... hand the bands their work ...
//     crew.finish();
//   }
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kh {

/// One turn of a spin-wait: tells the core that this thread is waiting.
inline void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

/// One turn of a wait that may last: a pause for the first few thousand
/// turns, then the core given away at each.
inline void waitTurn(unsigned& turns) {
  if (++turns < 4096)
    spinPause();
  else
    std::this_thread::yield();
}

class SideBySideCrew {
 public:
  /// A crew of `threads` threads (none: nothing can be started).
  explicit SideBySideCrew(std::size_t threads);
  ~SideBySideCrew();
  SideBySideCrew(const SideBySideCrew&) = delete;
  SideBySideCrew& operator=(const SideBySideCrew&) = delete;

  /// The process's crew, made on first use: one thread fewer than the
  /// machine has, at most seven.
  static SideBySideCrew& shared();

  std::size_t threads() const { return threads_.size(); }

  /// Starts work(0) to work(count - 1), each on a thread of its own, and
  /// returns at once; NO (nothing started) when count is 0 or more than
  /// threads(), or another start is not finished yet.
  bool start(std::size_t count, const std::function<void(std::size_t)>& work);
  /// Waits for the started parts to end.
  void finish();

 private:
  void serve();

  std::vector<std::thread> threads_;
  std::atomic<bool> busy_{false};  // from start() to finish()
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::atomic<std::uint64_t> generation_{0};  // moves on with each start
  bool stopping_ = false;
  std::size_t active_ = 0;  // threads in a start, taking parts
  std::function<void(std::size_t)> work_;  // the started parts'
  std::size_t count_ = 0;
  std::atomic<std::size_t> next_{0};      // the next part to take
  std::atomic<std::size_t> finished_{0};  // parts run to their end
};

}  // namespace kh
