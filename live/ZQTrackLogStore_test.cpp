// The track and log files: round trips with backups, unreadable files kept
// aside and told once (never copied over a good backup), pieces the XML form
// can't hold left out one by one, and saves killed at random moments leaving
// every file and its backup whole.
#include "live/ZQTrackLogStore.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>

#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"
#include "testing/ChartTextFixtures.hpp"
#include "testing/KilledSaves.hpp"

namespace {

using kh::fixtures::TemporaryFolder;

kh::Value point(double lat, kh::Date date) {
  return kh::Value(
      kh::Dictionary{{"graphicType", 103}, {"lat", lat}, {"lon", 0.0}, {"dateCreated", date}});
}

// A track dictionary of `count` points, named after the counter.
kh::Value track(std::int64_t counter, std::size_t count) {
  kh::Array positions;
  positions.reserve(count);
  // Each point lies 0.2 further in latitude and 2 seconds later than the one before, so a point
  // can be recognised by its latitude after others were left out.
  for (std::size_t i = 0; i < count; ++i)
    positions.push_back(point(180000.0 + double(i) * 0.2, kh::Date{double(i) * 2.0}));
  kh::Dictionary segment{{"graphicType", 203}, {"positions", kh::Value(std::move(positions))}};
  return kh::Value(kh::Dictionary{{"graphicType", 301},
                                  {"name", "Track " + std::to_string(counter)},
                                  {"segments", kh::Value(kh::Array{kh::Value(segment)})}});
}

// A log dictionary with the given number of entries, named after the counter in the same form as
// the track: one word, a space, the number.
kh::Value log(std::int64_t counter, std::size_t entries) {
  kh::Array list;
  for (std::size_t i = 0; i < entries; ++i)
    list.push_back(kh::Value(kh::Dictionary{{"endPosition", point(1.0, kh::Date{double(i)})},
                                            {"speedOverGround", 5.0}}));
  return kh::Value(kh::Dictionary{{"name", "Log " + std::to_string(counter)},
                                  {"logEntries", kh::Value(std::move(list))}});
}

// Gives "?" for a file that reads but has no name and "unreadable" for one that doesn't read, so a
// failed comparison shows which it was.
std::string nameIn(const std::filesystem::path& file) {
  auto plist = kh::readPropertyListFile(file);
  return plist ? (*plist)["name"].stringValue("?") : "unreadable";
}

TEST(TrackLogStore, WritesWithTheOldFileAsBackupWhenAsked) {
  TemporaryFolder folder;
  ZQTrackLogStore store([&] { return folder.path().string(); });
  const ZQTrackLogFile file = ZQTrackLogFile::currentTrack;
  EXPECT_EQ(store.read(file).state, ZQTrackLogStore::State::missing);
  ASSERT_TRUE(store.write(file, track(1, 3), true, "Track file writing failed"));
  EXPECT_FALSE(kh::fileTypeOf(store.backupPathOf(file))) << "nothing to back up yet";
  // Track 1 is replaced without a copy, so it must not turn up in any backup later.
  ASSERT_TRUE(store.write(file, track(2, 3), false, "Track file writing failed"));
  EXPECT_FALSE(kh::fileTypeOf(store.backupPathOf(file)));
  // The backup is taken from the file as it stands before this save, which is Track 2, not from
  // the last save that asked for one.
  ASSERT_TRUE(store.write(file, track(3, 3), true, "Track file writing failed"));
  EXPECT_EQ(nameIn(store.pathOf(file)), "Track 3");
  EXPECT_EQ(nameIn(store.backupPathOf(file)), "Track 2");
  EXPECT_EQ(store.pathOf(file).filename(), "CurrentTrack.plist");
  EXPECT_EQ(store.backupPathOf(ZQTrackLogFile::archivedLogs).filename(),
            "ArchivedLogsBackup.plist");

  ZQTrackLogStore::Read read = store.read(file);
  ASSERT_EQ(read.state, ZQTrackLogStore::State::read);
  EXPECT_EQ(*read.value, track(3, 3));
}

TEST(TrackLogStore, AnUnreadableFileIsKeptAsideToldOnceAndNeverBacksUp) {
  struct Case {
    const char* name;
    ZQTrackLogFile file;
    std::string text;
  };
  // The first text fails to parse. The other two are well formed but have the root of the other
  // kind, which covers both ways a read can be refused.
  const Case cases[] = {
      {"cut short", ZQTrackLogFile::currentLog, "<?xml version=\"1.0\"?><plist><dict><key>na"},
      {"a current file holding an array", ZQTrackLogFile::currentTrack,
       "<?xml version=\"1.0\"?><plist><array/></plist>"},
      {"an archive holding a dictionary", ZQTrackLogFile::archivedTracks,
       "<?xml version=\"1.0\"?><plist><dict/></plist>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    std::vector<std::string> told;
    ZQTrackLogStore store([&] { return folder.path().string(); },
                          [&](const std::string& text) { told.push_back(text); });
    // This isn't a property list at all. The test only compares it as text, to show that the store
    // leaves it untouched.
    std::ofstream(store.backupPathOf(c.file)) << "the good backup";
    std::ofstream(store.pathOf(c.file)) << c.text;
    kh::LogCapture capture;
    capture.setEcho(false);

    EXPECT_EQ(store.read(c.file).state, ZQTrackLogStore::State::unreadable);
    std::filesystem::path aside = store.pathOf(c.file);
    aside += ".unreadable";
    EXPECT_EQ(kh::readTextFile(aside).value_or(""), c.text);
    EXPECT_EQ(told.size(), 1u);
    // The first read moved the file away, so the second finds nothing there and has nothing to
    // tell.
    EXPECT_EQ(store.read(c.file).state, ZQTrackLogStore::State::missing);
    EXPECT_EQ(told.size(), 1u) << "told once";

    // Needs only a root that fits the file on disk, so a log also serves for the current track:
    // write() doesn't look at what the dictionary means.
    kh::Value fresh = c.file == ZQTrackLogFile::archivedTracks ? kh::Value(kh::Array{}) : log(7, 1);
    // A backup is asked for, but there is no current file to copy since the bad one was moved. Had
    // it been copied aside and left in place, this save would have put it over the good backup.
    ASSERT_TRUE(store.write(c.file, fresh, true, "writing failed"));
    EXPECT_EQ(kh::readTextFile(store.backupPathOf(c.file)).value_or(""), "the good backup");
    EXPECT_EQ(kh::readTextFile(aside).value_or(""), c.text);
  }
}

TEST(TrackLogStore, WhatXmlCantHoldIsLeftOutOneByOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const kh::Date beyond{4.0e11};  // about the year 14700
  kh::Value stored = track(1, 4);
  // A reference into the stored track, so the changes below spoil that track itself.
  kh::Array& points = *(*stored.dictionary()->find("segments")->array())[0]
                           .dictionary()
                           ->find("positions")
                           ->array();
  // Points 1 and 2 are spoilt in different ways, a number that isn't finite and a date out of
  // range, while 0 and 3 stay good.
  points[1].dictionary()->set("lat", nan);
  points[2].dictionary()->set("dateCreated", beyond);
  // Logs of three and two entries. Entry 0 of the first is spoilt below, so both should end with
  // two.
  kh::Value logs = kh::Value(kh::Array{log(1, 3), log(2, 2)});
  (*logs.array())[0]
      .dictionary()
      ->find("logEntries")
      ->array()
      ->at(0)
      .dictionary()
      ->set("speedOverGround", nan);

  kh::LogCapture capture;
  capture.setEcho(false);
  TemporaryFolder folder;
  ZQTrackLogStore store([&] { return folder.path().string(); });
  ASSERT_TRUE(store.write(ZQTrackLogFile::currentTrack, stored, false, "failed"));
  EXPECT_EQ(
      (*store.read(ZQTrackLogFile::currentTrack).value)["segments"].at(0)["positions"].count(), 2u);
  // The same pruning called directly, without a file between, so that the kept points can be
  // compared one by one.
  ZQTrackLogStore::dropUnwritable(ZQTrackLogFile::currentTrack, stored);
  const kh::Array& kept = *stored["segments"].at(0)["positions"].array();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_DOUBLE_EQ(kept[0]["lat"].doubleValue(), 180000.0);
  // This is point 3, at 180000.0 + 3 * 0.2, now in second place: the good points keep their order
  // and close the gap.
  EXPECT_DOUBLE_EQ(kept[1]["lat"].doubleValue(), 180000.6);
  EXPECT_TRUE(capture.contains("Track point 1 can't be written"));
  EXPECT_TRUE(capture.contains("Track point 2 can't be written"));

  // For an archive the pruning goes a level deeper: the log's entries are looked through before
  // the log itself is judged.
  ZQTrackLogStore::dropUnwritable(ZQTrackLogFile::archivedLogs, logs);
  ASSERT_EQ(logs.count(), 2u) << "the log stays, without its bad entry";
  EXPECT_EQ(logs.at(0)["logEntries"].count(), 2u);
  EXPECT_EQ(logs.at(1)["logEntries"].count(), 2u);
  EXPECT_TRUE(kh::isWritableAsXmlPropertyList(logs));
}

// --- Killed saves -------------------------------------------------------------------------------

constexpr std::size_t kKillLogEntries = 2000;
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build writes many times slower: a tenth of the track, so the
// kills still come after whole saves as often as in the normal build.
constexpr std::size_t kKillTrackPoints = 10000;
constexpr int kKills = 20;
#else
constexpr std::size_t kKillTrackPoints = 100000;
// With this many kills, rounds 0, 25 and so on up to 175 are read fully, eight in all; with 20
// kills only round 0 is.
constexpr int kKills = 200;
#endif

// A file is whole when it is the writer's whole text: the XML head, the name
// near the start and the closing tag at the very end. (Reading all four 20 MB
// files 200 times would take minutes; every 25th round reads them fully.)
std::optional<std::int64_t> wholeFileCounter(const std::filesystem::path& file, bool parse) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // Only the first 4096 bytes are searched for the name, so a file with its name further in counts
  // as not whole.
  std::string head(4096, '\0');
  in.read(head.data(), std::streamsize(head.size()));
  head.resize(std::size_t(in.gcount()));
  // A file shorter than the head buffer leaves the stream in a failed state, and the seek and read
  // below would then do nothing.
  in.clear();
  // Nine bytes are the closing tag, eight characters, and its line break. A file cut anywhere
  // before its end doesn't finish with them.
  in.seekg(-9, std::ios::end);
  std::string tail(9, '\0');
  in.read(tail.data(), 9);
  if (head.rfind("<?xml", 0) != 0 || tail != "</plist>\n") return std::nullopt;
  const std::size_t at = head.find("<key>name</key>");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t open = head.find("<string>", at);
  const std::size_t space = head.find(' ', open);
  if (open == std::string::npos || space == std::string::npos) return std::nullopt;
  // In "<string>Track 12</string>" the first space after the opening tag is the one before the
  // number; atoll reads 12 and stops at the next tag.
  const std::int64_t counter = std::atoll(head.c_str() + space + 1);
  if (parse) {
    auto plist = kh::readPropertyListFile(file);
    if (!plist || !plist->isDictionary()) return std::nullopt;
  }
  return counter;
}

TEST(TrackLogStore, SavesKilledAtRandomMomentsLeaveEachFileAndBackupWhole) {
  TemporaryFolder folder;
  const auto folderName = [&] { return folder.path().string(); };
  {
    ZQTrackLogStore store(folderName);
    // Both files must exist before the first kill, since each round demands a whole current file.
    // They also give the timed save below something to back up, so that its time includes the
    // copies.
    ASSERT_TRUE(store.write(ZQTrackLogFile::currentTrack, track(0, 1), false, "failed"));
    ASSERT_TRUE(store.write(ZQTrackLogFile::currentLog, log(0, 1), false, "failed"));
  }
  // Built once: each child is a fork that saves these with a new counter.
  kh::Value bigTrack = track(0, kKillTrackPoints);
  kh::Value bigLog = log(0, kKillLogEntries);
  // The kills come at random within one and a half saves of both files, as
  // long as one takes a forked child on this machine now (others' builds,
  // and the child's copy-on-write of the parent's memory, slow it).
  double saveSeconds = 0.0;
  {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit, which runs no destructors or exit handlers, so the test state it
    // shares with the parent isn't torn down or reported twice.
    if (child == 0) {
      ZQTrackLogStore store(folderName);
      store.write(ZQTrackLogFile::currentTrack, bigTrack, true, "failed");
      store.write(ZQTrackLogFile::currentLog, bigLog, true, "failed");
      ::_exit(0);
    }
    int status = 0;
    // Waiting here both ends the measurement and makes sure that no other process is still writing
    // to the folder when the kills begin.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    saveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The fixed seed repeats the same series of random numbers, but the delays still follow the
  // measured time, so the kills fall at different moments from run to run.
  std::mt19937 random(20261219);
  // A save measured at 0.4 seconds gives delays from 0 to 600000 microseconds, so some kills come
  // during the first pair of writes and some in the second.
  std::uniform_int_distribution<int> delayMicroseconds(0, int(1.5 * saveSeconds * 1e6));
  // The newest counter seen in each file (the log is written after the track).
  std::int64_t lastTrack = 0;
  std::int64_t lastLog = 0;
  int progressed = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE(kill);
    ASSERT_TRUE(kh::testing::killWhileSaving(
        [&](int readyFd) {
          ZQTrackLogStore store(folderName);
          // Starts from the higher of the two, because a kill between the writes leaves the track
          // ahead. With track 5 and log 4 the next save is number 6 for both, and neither file
          // goes back.
          std::int64_t counter = std::max(lastTrack, lastLog);
          kh::testing::sayReady(readyFd);
          // Has no way out of its own: the child saves until it is killed.
          for (;;) {
            ++counter;
            bigTrack.dictionary()->set("name", "Track " + std::to_string(counter));
            bigLog.dictionary()->set("name", "Log " + std::to_string(counter));
            store.write(ZQTrackLogFile::currentTrack, bigTrack, true, "failed");
            store.write(ZQTrackLogFile::currentLog, bigLog, true, "failed");
          }
        },
        std::chrono::microseconds(delayMicroseconds(random))));

    ZQTrackLogStore store(folderName);
    const bool parse = kill % 25 == 0;
    bool moved = false;
    for (ZQTrackLogFile file : {ZQTrackLogFile::currentTrack, ZQTrackLogFile::currentLog}) {
      // A reference, so the assignment at the end of the loop updates the right counter for the
      // next round and the next child.
      std::int64_t& last = file == ZQTrackLogFile::currentTrack ? lastTrack : lastLog;
      const auto current = wholeFileCounter(store.pathOf(file), parse);
      ASSERT_TRUE(current) << store.pathOf(file) << " is not whole";
      if (kh::fileTypeOf(store.backupPathOf(file))) {
        const auto backup = wholeFileCounter(store.backupPathOf(file), parse);
        ASSERT_TRUE(backup) << store.backupPathOf(file) << " is not whole";
        // The backup is copied from the current file before the new one is written, so it can't be
        // newer. They are equal when the kill falls between the copy and the write.
        EXPECT_LE(*backup, *current);
      }
      // Equal when the child was killed before it had replaced this file; a lower number would
      // mean that an older save had come back.
      EXPECT_GE(*current, last);
      moved = moved || *current > last;
      last = *current;
    }
    // Counts a round once, whether one file or both moved on.
    if (moved) ++progressed;
  }
  // Guards against a test that passes because nothing was ever saved: of 200 rounds more than 10
  // must have moved a file on, of 20 more than one.
  EXPECT_GT(progressed, kKills / 20) << "the kills came while the child was saving";
}

}  // namespace
