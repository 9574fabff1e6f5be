// The kept crew: started parts each run once, side by side on threads of
// their own beside the caller, until they end; start after start; a start
// is refused while one runs, or when the crew is too small.
#include "platform/SideBySideCrew.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace kh {
namespace {

TEST(SideBySideCrew, StartedPartsEachRunOnceOnAThreadOfTheirOwn) {
  SideBySideCrew crew(4);
  EXPECT_EQ(crew.threads(), 4u);
  for (std::size_t count : {1u, 3u, 4u}) {
    for (int round = 0; round < 50; ++round) {
      SCOPED_TRACE(testing::Message() << count << " parts, round " << round);
      std::vector<std::atomic<int>> runs(count);
      std::atomic<std::size_t> waiting{0};
      std::mutex mutex;
      std::set<std::thread::id> threads;
      // Each part waits for all the others: they run at once or never end.
      ASSERT_TRUE(crew.start(count, [&](std::size_t part) {
        runs[part].fetch_add(1);
        waiting.fetch_add(1);
        while (waiting.load() < count) std::this_thread::yield();
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      }));
      crew.finish();
      for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(runs[k].load(), 1) << k;
      EXPECT_EQ(threads.size(), count);
      EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    }
  }
}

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
  while (waiting.load() < 3) std::this_thread::yield();  // all three under way
  EXPECT_FALSE(crew.start(1, work));                     // one start at a time
  std::thread other([&] { EXPECT_FALSE(crew.start(1, work)); });
  other.join();
  EXPECT_EQ(ended.load(), 0);
  goOn = true;
  crew.finish();
  EXPECT_EQ(ended.load(), 3);
  EXPECT_FALSE(crew.start(4, work));  // more parts than threads
  EXPECT_FALSE(crew.start(0, work));
  EXPECT_FALSE(SideBySideCrew(0).start(1, work));
  ASSERT_TRUE(crew.start(2, work));  // free again
  crew.finish();
  EXPECT_EQ(ended.load(), 5);
}

}  // namespace
}  // namespace kh
