// The kept crew: each part runs once, the first on the caller, run after
// run, with or without threads; the parts run side by side; two callers take
// turns.
#include "platform/SideBySideCrew.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace kh {
namespace {

TEST(SideBySideCrew, RunsEachPartOnceWithTheFirstOnTheCaller) {
  for (std::size_t threads : {0u, 1u, 4u}) {
    SCOPED_TRACE(threads);
    SideBySideCrew crew(threads);
    EXPECT_EQ(crew.size(), threads + 1);
    for (std::size_t count : {1u, 3u, 17u, 200u}) {
      for (int round = 0; round < 50; ++round) {
        std::vector<std::atomic<int>> runs(count);
        std::thread::id first;
        crew.run(count, [&](std::size_t part) {
          if (part == 0) first = std::this_thread::get_id();
          runs[part].fetch_add(1);
        });
        for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(runs[k].load(), 1) << k;
        EXPECT_EQ(first, std::this_thread::get_id());
      }
    }
  }
}

TEST(SideBySideCrew, PartsRunOnSeveralThreadsAndCallersTakeTurns) {
  SideBySideCrew crew(3);
  std::mutex mutex;
  std::set<std::thread::id> seen;
  std::atomic<int> inside{0};
  // Each part waits for the others a moment, so that all threads take one.
  crew.run(4, [&](std::size_t) {
    inside.fetch_add(1);
    for (int k = 0; k < 200000 && inside.load() < 4; ++k) std::this_thread::yield();
    std::lock_guard lock(mutex);
    seen.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(seen.size(), 4u);
  // Two callers at once, one told the crew of its run: their runs follow
  // one another, each whole.
  std::atomic<int> total{0};
  std::thread other([&] {
    crew.expectRun();
    crew.run(50, [&](std::size_t) { total.fetch_add(1); });
  });
  crew.run(50, [&](std::size_t) { total.fetch_add(1); });
  other.join();
  EXPECT_EQ(total.load(), 100);
}

// Started parts run beside the caller until it lets them end; while they
// run, no other start is taken, and a crew too small takes none.
TEST(SideBySideCrew, StartedPartsRunBesideTheCallerUntilFinished) {
  SideBySideCrew crew(3);
  std::atomic<bool> goOn{false};
  std::atomic<int> waiting{0}, ended{0};
  const std::function<void(std::size_t)> work = [&](std::size_t) {
    waiting.fetch_add(1);
    while (!goOn.load()) std::this_thread::yield();
    ended.fetch_add(1);
  };
  ASSERT_TRUE(crew.start(3, work));
  while (waiting.load() < 3) std::this_thread::yield();  // all three at once
  EXPECT_FALSE(crew.start(1, work));
  EXPECT_EQ(ended.load(), 0);
  goOn = true;
  crew.finish();
  EXPECT_EQ(ended.load(), 3);
  EXPECT_FALSE(crew.start(4, work));
  EXPECT_FALSE(SideBySideCrew(0).start(1, work));
  std::atomic<int> runs{0};
  crew.run(5, [&](std::size_t) { runs.fetch_add(1); });  // free again
  EXPECT_EQ(runs.load(), 5);
}

}  // namespace
}  // namespace kh
