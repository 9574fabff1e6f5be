// SideBySideCrew.hpp: threads kept waiting for work that is split into parts
// many times a second (a frame drawn in bands), where starting threads for
// each split would cost more than the work.
//
// run() hands the parts out to the crew's threads and the calling thread,
// which takes part 0 and then helps with the rest, and returns once all have
// run. The threads wait a little for the next run before they sleep, so runs
// that follow one another closely start without waking them. One run at a
// time: a second caller waits for the first to end. Parts must not call
// run() themselves, nor throw.
//
// Example:
//   kh::SideBySideCrew& crew = kh::SideBySideCrew::shared();
//   crew.run(crew.size(), [&](std::size_t band) { drawBand(band); });
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kh {

class SideBySideCrew {
 public:
  /// A crew of `threads` threads beside the caller (none: every part runs
  /// on the caller).
  explicit SideBySideCrew(std::size_t threads);
  ~SideBySideCrew();
  SideBySideCrew(const SideBySideCrew&) = delete;
  SideBySideCrew& operator=(const SideBySideCrew&) = delete;

  /// The process's crew, made on first use: one thread fewer than the
  /// machine has, at most seven.
  static SideBySideCrew& shared();

  /// How many parts can run at once: the threads and the caller.
  std::size_t size() const { return threads_.size() + 1; }
  /// The threads beside the caller.
  std::size_t threads() const { return threads_.size(); }

  /// Runs work(0) to work(count - 1) side by side; returns when all are done.
  void run(std::size_t count, const std::function<void(std::size_t)>& work);
  /// Starts work(0) to work(count - 1) on the crew's threads alone, one
  /// thread each (count at most threads()), and returns at once, so that the
  /// parts may wait for what the caller does meanwhile; finish() waits for
  /// them. No other run until then: NO (nothing started) while another run
  /// or start is under way, or count is more than threads().
  bool start(std::size_t count, const std::function<void(std::size_t)>& work);
  void finish();

  /// Tells the crew that a run comes soon (within a few milliseconds): the
  /// threads stay awake for it, so that it starts without waking them.
  void expectRun();

 private:
  void serve();
  // Takes and runs parts of the current run until none is left.
  void takeParts();

  std::vector<std::thread> threads_;
  std::mutex runMutex_;  // one run at a time
  std::unique_lock<std::mutex> started_;  // held from start() to finish()
  // Hands the run out and wakes the threads; the caller takes part 0 or not.
  void begin(std::size_t count, const std::function<void(std::size_t)>& work,
             std::size_t firstPart);
  void waitForParts();
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::atomic<std::uint64_t> generation_{0};  // moves on with each run
  std::atomic<std::int64_t> awakeUntil_{0};   // steady-clock nanoseconds: stay awake till then
  bool stopping_ = false;
  std::size_t active_ = 0;  // threads in a run, taking parts
  const std::function<void(std::size_t)>* work_ = nullptr;
  std::size_t count_ = 0;
  std::atomic<std::size_t> next_{0};      // the next part to take
  std::atomic<std::size_t> finished_{0};  // parts run to their end
};

}  // namespace kh
