// A save killed at any moment leaves every file whole: a child process saves
// the settings (Defaults.plist) and a passage file in a loop and is killed
// with SIGKILL at random moments; each time both files read back whole, with
// the old or the new contents.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/PropertyList.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/ChartTextFixtures.hpp"
#include "testing/KilledSaves.hpp"

namespace {

constexpr const char* kChildFolderVariable = "KH_ATOMIC_SAVES_CHILD_FOLDER";
constexpr const char* kChildReadyVariable = "KH_ATOMIC_SAVES_READY_FD";  // the child says it saves
constexpr int kEntries = 2000;  // enough that a write takes a while

// Every entry of one save holds the same counter, so a file mixing two saves
// or cut short is seen at once.
kh::Value passageFile(std::int64_t counter) {
  kh::Array routes;
  for (int i = 0; i < kEntries; ++i)
    routes.push_back(
        kh::Value(kh::Dictionary{{"name", "Route " + std::to_string(i)}, {"saved", counter}}));
  return kh::Value(std::move(routes));
}

std::optional<std::int64_t> counterOfPassageFile(const kh::Value& file) {
  const kh::Array* routes = file.array();
  if (!routes || routes->size() != kEntries) return std::nullopt;
  const std::int64_t counter = (*routes)[0]["saved"].integerValue(-1);
  for (const kh::Value& route : *routes)
    if (route["saved"].integerValue(-2) != counter) return std::nullopt;
  return counter;
}

// The child: runs only when started by the test below.
TEST(AtomicSaves, ChildSavesInALoop) {
  const char* folder = std::getenv(kChildFolderVariable);
  if (!folder) GTEST_SKIP() << "started by KilledSavesLeaveEveryFileWhole";
  kh::UserDefaults defaults{std::filesystem::path(folder)};
  std::int64_t counter = defaults.integerForKey("saves");
  if (const char* ready = std::getenv(kChildReadyVariable)) kh::testing::sayReady(std::atoi(ready));
  for (;;) {
    ++counter;
    defaults.setInteger(counter, "saves");  // written at once, atomically
    kh::writePropertyListFile(std::filesystem::path(folder) / "Routes.plist", passageFile(counter));
  }
}

TEST(AtomicSaves, KilledSavesLeaveEveryFileWhole) {
  kh::fixtures::TemporaryFolder folder;
  {
    kh::UserDefaults defaults{folder.path()};
    defaults.setInteger(0, "saves");
    ASSERT_TRUE(kh::writePropertyListFile(folder.path() / "Routes.plist", passageFile(0)));
  }
  std::mt19937 random(20240516);
  std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
  std::int64_t lastDefaults = 0;
  std::int64_t lastPassage = 0;
  int progressed = 0;
  for (int kill = 0; kill < 50; ++kill) {
    SCOPED_TRACE(kill);
    ASSERT_TRUE(kh::testing::killWhileSaving(
        [&](int readyFd) {
          ::setenv(kChildFolderVariable, folder.path().c_str(), 1);
          ::setenv(kChildReadyVariable, std::to_string(readyFd).c_str(), 1);
          ::execl("/proc/self/exe", "shell_tests", "--gtest_filter=AtomicSaves.ChildSavesInALoop",
                  static_cast<char*>(nullptr));
        },
        std::chrono::microseconds(delayMicroseconds(random))));

    auto settings = kh::readPropertyListFile(folder.path() / "Defaults.plist");
    ASSERT_TRUE(settings && settings->isDictionary());
    const std::int64_t saves = (*settings)["saves"].integerValue(-1);
    EXPECT_GE(saves, lastDefaults);
    auto routes = kh::readPropertyListFile(folder.path() / "Routes.plist");
    ASSERT_TRUE(routes);
    auto counter = counterOfPassageFile(*routes);
    ASSERT_TRUE(counter) << "a passage file mixing two saves or cut short";
    EXPECT_GE(*counter, lastPassage);
    if (saves > lastDefaults || *counter > lastPassage) ++progressed;
    lastDefaults = saves;
    lastPassage = *counter;
  }
  // The kills came while the child was saving, not only before it started.
  EXPECT_GT(progressed, 10);
}

}  // namespace
