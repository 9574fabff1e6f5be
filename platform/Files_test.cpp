/*
 * Exercises the file operations on real files in a scratch folder: atomic writes, case-insensitive
 * look-up, the walk, copies, moves and folder creation. The fixture makes the folder before a test
 * and deletes it afterwards, so a test can compare the folder's full list of names with what it
 * expects and so notice a stray temporary. Disk failures are provoked by taking the real FileCalls
 * and replacing one function pointer before handing the table to the writer. Several refusals are
 * checked by their effect too: the call returns false and the data at risk still reads back as
 * before.
 */
#include "platform/Files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include <gtest/gtest.h>

namespace kh {
namespace {
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so no files or state pass from one test to
// the next.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place with the name it chose, so this has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/kh-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  // remove_all deletes a symbolic link itself, so what the tests' links point to is not touched
  // through them.
  void TearDown() override { fs::remove_all(root_); }

  void touch(const fs::path& relative, std::string_view text = "x") {
    // An ofstream doesn't create folders, so the parents must exist first. The unnamed stream on
    // the next line closes at the end of its statement, which puts the text in the file before
    // touch returns.
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    // The iterator leaves out "." and ".." but reports other names that begin with a dot, so
    // hidden temporaries show up here. Its order is unspecified, hence the sort.
    for (const auto& e : fs::directory_iterator(root_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

// The span refers to the caller's characters without copying them, so the text must outlive it;
// the string literals passed here do.
std::span<const std::uint8_t> bytesOf(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST_F(FilesTest, AtomicWriteReplacesWholeAndKeepsTheMode) {
  const fs::path file = root_ / "routes.plist";
  ASSERT_TRUE(writeFileAtomically(file, std::string_view("first version")));
  // 0600 differs from the 0644 a new file is given, so finding it again after the second write
  // shows the mode was carried over to the replacement.
  ASSERT_TRUE(setFilePermissions(file, 0600));
  ASSERT_TRUE(writeFileAtomically(file, std::string_view("second")));
  EXPECT_EQ(readTextFile(file), "second");
  EXPECT_EQ(filePermissions(file), 0600u);
  EXPECT_EQ(folderNames(), std::vector<std::string>{"routes.plist"});

  std::string error;
  EXPECT_FALSE(writeFileAtomically(root_ / "missing" / "f", std::string_view("x"), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(readFile(root_ / "nothing", &error));
  EXPECT_FALSE(readFile(root_, &error)) << "a folder is not a file";
}

// Each call of the writer fails in turn: the old file must read back whole
// and no temporary may be left beside it.
struct FailingCall {
  const char* name;
  void (*breakIt)(FileCalls&);
};
// Each entry replaces one pointer in an otherwise working table. The write that returns 0 sets no
// errno and makes no progress, so a writer that merely tried again would never finish. unlink is
// left working because the test expects the temporary to be gone.
const FailingCall kFailingCalls[] = {
    {"open",
     [](FileCalls& c) { c.open = [](const char*, int, mode_t) { return errno = EACCES, -1; }; }},
    {"write",
     [](FileCalls& c) {
       // The return type is spelled out because -1 alone would make the lambda return int, and it
       // would then not convert to the ssize_t function pointer.
       c.write = [](int, const void*, size_t) -> ssize_t { return errno = ENOSPC, -1; };
     }},
    {"write of nothing",
     [](FileCalls& c) { c.write = [](int, const void*, size_t) -> ssize_t { return 0; }; }},
    {"fsync", [](FileCalls& c) { c.fsync = [](int) { return errno = EIO, -1; }; }},
    {"close",
     [](FileCalls& c) {
       // The descriptor is really closed before the failure is reported, so the test process
       // doesn't keep it open.
       c.close = [](int fd) {
         ::close(fd);
         return errno = EIO, -1;
       };
     }},
    {"rename",
     [](FileCalls& c) { c.rename = [](const char*, const char*) { return errno = EXDEV, -1; }; }},
};

TEST_F(FilesTest, AFailingCallLeavesTheOldFileAndNoTemporary) {
  const fs::path file = root_ / "Defaults.plist";
  for (const FailingCall& f : kFailingCalls) {
    SCOPED_TRACE(f.name);
    // Written with the real calls on every round, so each failure starts from the same intact file
    // whatever the round before did.
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("old contents")));
    FileCalls calls = FileCalls::system();
    f.breakIt(calls);
    std::string error;
    EXPECT_FALSE(writeFileAtomically(file, bytesOf("new contents, longer"), calls, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readTextFile(file), "old contents");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"Defaults.plist"});
  }
}

// Regression: writing through a symbolic link replaced the link with a file
// and left the file it led to as it was.
TEST_F(FilesTest, AWriteThroughALinkWritesTheFileItLeadsTo) {
  touch("data/real.plist", "old");
  // A relative link is resolved from the folder that holds the link, not from the working
  // directory. Here link.plist leads to data/real.plist under root_, and chain.plist reaches the
  // same file in two steps.
  fs::create_symlink("data/real.plist", root_ / "link.plist");  // relative, as users make them
  fs::create_symlink(root_ / "link.plist", root_ / "chain.plist");
  fs::create_symlink("data/new.plist", root_ / "dangling.plist");
  // Each of these two links leads to the other, so following them never arrives at a file.
  fs::create_symlink("loop-b", root_ / "loop-a");
  fs::create_symlink("loop-a", root_ / "loop-b");
  ASSERT_TRUE(setFilePermissions(root_ / "data/real.plist", 0600));

  ASSERT_TRUE(writeFileAtomically(root_ / "link.plist", std::string_view("through one")));
  EXPECT_TRUE(fs::is_symlink(root_ / "link.plist"));
  EXPECT_EQ(readTextFile(root_ / "data/real.plist"), "through one");
  EXPECT_EQ(filePermissions(root_ / "data/real.plist"), 0600u) << "the target keeps its mode";
  ASSERT_TRUE(writeFileAtomically(root_ / "chain.plist", std::string_view("through two")));
  EXPECT_TRUE(fs::is_symlink(root_ / "chain.plist"));
  EXPECT_EQ(readTextFile(root_ / "data/real.plist"), "through two");
  ASSERT_TRUE(writeFileAtomically(root_ / "dangling.plist", std::string_view("made")));
  EXPECT_TRUE(fs::is_symlink(root_ / "dangling.plist"));
  EXPECT_EQ(readTextFile(root_ / "data/new.plist"), "made");
  std::string error;
  EXPECT_FALSE(writeFileAtomically(root_ / "loop-a", std::string_view("x"), &error));
  EXPECT_NE(error.find("Too many symbolic links"), std::string::npos) << error;
  // No temporary is left anywhere.
  for (const auto& e : fs::recursive_directory_iterator(root_))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// A crash between creating the temporary and renaming it left the temporary
// for good. Temporaries of writers that no longer run go at the next write of
// their file; those of a writer still running stay.
TEST_F(FilesTest, TemporariesOfWritersThatNoLongerRunAreRemoved) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running exit handlers or flushing buffers copied from the parent,
  // which could otherwise repeat test output.
  if (child == 0) ::_exit(0);
  int status = 0;
  // Until it is waited for, an exited child stays a zombie and its pid is still taken.
  ASSERT_EQ(::waitpid(child, &status, 0), child);  // its pid now names no process
  // The parent of the test process serves as the writer still running: its pid is in use and is
  // not this process's own.
  const std::string dead = std::to_string(child), alive = std::to_string(::getppid());
  touch("routes.plist", "old");
  // Temporaries are named "." + file + ".tmp-" + pid + "-" + number. The five made here differ in
  // one part at a time, so the list at the end shows that the file name, the form of the pid and
  // whether that process runs all count.
  touch(".routes.plist.tmp-" + dead + "-0", "half");
  touch(".routes.plist.tmp-" + dead + "-7", "half");
  touch(".routes.plist.tmp-" + alive + "-0", "being written");
  touch(".regions.plist.tmp-" + dead + "-0", "another file's");
  touch(".routes.plist.tmp-notapid", "not ours");
  ASSERT_TRUE(writeFileAtomically(root_ / "routes.plist", std::string_view("new")));
  EXPECT_EQ(readTextFile(root_ / "routes.plist"), "new");
  EXPECT_EQ(folderNames(), (std::vector<std::string>{".regions.plist.tmp-" + dead + "-0",
                                                     ".routes.plist.tmp-" + alive + "-0",
                                                     ".routes.plist.tmp-notapid", "routes.plist"}));
}

TEST_F(FilesTest, ShortWritesAreContinued) {
  FileCalls calls = FileCalls::system();
  // Accepts at most 3 bytes a call, so the 21 characters take seven calls, and the writer must go
  // on from where the last one stopped.
  calls.write = [](int fd, const void* b, size_t n) { return ::write(fd, b, n > 3 ? 3 : n); };
  const fs::path file = root_ / "log.txt";
  ASSERT_TRUE(writeFileAtomically(file, bytesOf("twenty-one characters"), calls));
  EXPECT_EQ(readTextFile(file), "twenty-one characters");
}

// Needs a file system that tells case apart, since Data, data and DATA must exist side by side.
TEST_F(FilesTest, CaseInsensitiveLookup) {
  touch("CHARTS/Solent/Chart1.KAP");
  touch("Data/a");
  touch("data/b");
  touch("DATA/c");
  touch("Notes.TXT");
  struct Case {
    const char* asked;
    // Relative to root_, spelled as on disk; nullopt means the look-up must find nothing.
    std::optional<const char*> found;
  };
  const Case cases[] = {
      {"charts/solent/chart1.kap", "CHARTS/Solent/Chart1.KAP"},
      {"CHARTS/Solent/Chart1.KAP", "CHARTS/Solent/Chart1.KAP"},
      {"notes.txt", "Notes.TXT"},
      {"charts/solent/", "CHARTS/Solent"},
      {"data", "data"},          // the exact spelling wins
      {"dAtA/c", "DATA/c"},      // else the first in byte order: "DATA" < "Data" < "data"
      {"dAtA/b", std::nullopt},  // and only that one is searched
      {"charts/missing", std::nullopt},
      {"charts/../Notes.TXT", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"notes.txt/inside", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    auto found = findPathIgnoringCase(root_, c.asked);
    if (c.found) {
      ASSERT_TRUE(found);
      // Path comparison goes by components, so a result that kept the trailing slash of
      // "charts/solent/" would not equal "CHARTS/Solent".
      EXPECT_EQ(*found, root_ / *c.found);
    } else {
      EXPECT_FALSE(found);
    }
  }
}

TEST_F(FilesTest, LookupAndWalkNeverFollowLinks) {
  touch("outside/secret.txt");
  touch("cd/Charts/one.kap");
  fs::create_directory_symlink(root_ / "outside", root_ / "cd" / "Linked");
  fs::create_symlink(root_ / "outside" / "secret.txt", root_ / "cd" / "file-link");

  // The file exists behind the link, so only the refusal to pass through a link makes this fail.
  // On the next line the link is the last component and is returned itself.
  EXPECT_FALSE(findPathIgnoringCase(root_ / "cd", "linked/secret.txt"));
  EXPECT_EQ(findPathIgnoringCase(root_ / "cd", "LINKED"), root_ / "cd" / "Linked");

  std::vector<std::pair<std::string, FileType>> seen;
  EXPECT_TRUE(walkFiles(root_ / "cd", [&](const WalkEntry& e) {
    seen.emplace_back(e.relative.string(), e.type);
    EXPECT_EQ(e.path, root_ / "cd" / e.relative);
    return true;
  }));
  // Byte order puts capitals before small letters, so "file-link" comes last. Nothing is listed
  // below "Linked", as the walk doesn't enter it.
  const std::vector<std::pair<std::string, FileType>> expected{
      {"Charts", FileType::directory},
      {"Charts/one.kap", FileType::regular},
      {"Linked", FileType::symlink},
      {"file-link", FileType::symlink},
  };
  EXPECT_EQ(seen, expected);

  int visits = 0;
  // The first visit compares 1 < 2 and goes on, the second 2 < 2 and stops, so two entries are
  // seen and the walk returns false.
  EXPECT_FALSE(walkFiles(root_ / "cd", [&](const WalkEntry&) { return ++visits < 2; }));
  EXPECT_EQ(visits, 2);
  EXPECT_FALSE(walkFiles(root_ / "cd" / "Linked", [](const WalkEntry&) { return true; }));

  std::string error;
  EXPECT_FALSE(copyFile(root_ / "cd" / "file-link", root_ / "copy", &error));
  EXPECT_FALSE(fs::exists(root_ / "copy"));
  EXPECT_EQ(fileTypeOf(root_ / "cd" / "Linked"), FileType::symlink);
  EXPECT_FALSE(fileTypeOf(root_ / "nothing"));
}

TEST_F(FilesTest, CopyKeepsContentsAndModeAndFoldersAreMade) {
  touch("chart.kap", "chart bytes");
  // 0640 is not the mode a new file gets by default, so the copy can only show it if it was taken
  // from the source.
  ASSERT_TRUE(setFilePermissions(root_ / "chart.kap", 0640));
  ASSERT_TRUE(makeFolders(root_ / "a" / "b" / "c"));
  EXPECT_TRUE(makeFolders(root_ / "a" / "b")) << "an existing folder is fine";
  ASSERT_TRUE(copyFile(root_ / "chart.kap", root_ / "a" / "b" / "c" / "chart.kap"));
  EXPECT_EQ(readTextFile(root_ / "a" / "b" / "c" / "chart.kap"), "chart bytes");
  EXPECT_EQ(filePermissions(root_ / "a" / "b" / "c" / "chart.kap"), 0640u);

  std::string error;
  // A regular file stands where a parent folder would be needed.
  EXPECT_FALSE(makeFolders(root_ / "chart.kap" / "inside", &error));
  EXPECT_FALSE(copyFile(root_ / "missing", root_ / "x", &error));
  EXPECT_FALSE(copyFile(root_ / "a", root_ / "x", &error)) << "a folder is not copied";
}

TEST_F(FilesTest, UnusedPathBesideCountsOnPastTakenNames) {
  touch("Vessels.plist");
  EXPECT_EQ(unusedPathBeside(root_ / "Vessels.plist", ".unreadable"),
            root_ / "Vessels.plist.unreadable");
  // With the plain suffix and "-2" both taken, the next free name is "-3".
  touch("Vessels.plist.unreadable");
  touch("Vessels.plist.unreadable-2");
  EXPECT_EQ(unusedPathBeside(root_ / "Vessels.plist", ".unreadable"),
            root_ / "Vessels.plist.unreadable-3");
}

TEST_F(FilesTest, MoveItemRenamesAndRefusesWhatWouldLoseOrLoopData) {
  touch("PassageData/Routes.plist", "routes");
  touch("Elsewhere/PassageData/old", "old");
  fs::create_directories(root_ / "Chosen");
  ASSERT_TRUE(moveItem(root_ / "PassageData", root_ / "Chosen" / "PassageData"));
  EXPECT_EQ(readTextFile(root_ / "Chosen/PassageData/Routes.plist"), "routes");
  EXPECT_FALSE(fileTypeOf(root_ / "PassageData"));

  std::string error;
  EXPECT_FALSE(moveItem(root_ / "Chosen/PassageData", root_ / "Chosen/PassageData", &error))
      << "the folder that already holds it";
  EXPECT_NE(error.find("already in"), std::string::npos) << error;
  EXPECT_FALSE(moveItem(root_ / "Chosen/PassageData", root_ / "Elsewhere/PassageData", &error))
      << "never over another folder";
  EXPECT_EQ(readTextFile(root_ / "Elsewhere/PassageData/old"), "old");
  // The target lies inside the folder being moved, so a copy would keep meeting its own output.
  EXPECT_FALSE(moveItem(root_ / "Chosen", root_ / "Chosen/PassageData/Chosen", &error));
  EXPECT_NE(error.find("into itself"), std::string::npos) << error;
  EXPECT_FALSE(moveItem(root_ / "missing", root_ / "x", &error));
  EXPECT_EQ(readTextFile(root_ / "Chosen/PassageData/Routes.plist"), "routes");
}

TEST_F(FilesTest, MoveItemAcrossFileSystemsCopiesLinksAsLinksAndRemovesTheOriginal) {
  struct stat here {
  }, shm{};
  // rename works only within one file system. Differing st_dev values show that the move has to
  // take the copy-and-remove path; without a second device the test would prove nothing, so it is
  // skipped.
  if (::stat(root_.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
      here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  char pattern[] = "/dev/shm/kh-move-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path other = pattern;
  touch("PassageData/Tracks/CurrentTrack.plist", "track");
  ASSERT_TRUE(setFilePermissions(root_ / "PassageData/Tracks/CurrentTrack.plist", 0600));
  // The link leads out of the tree. Had the copy followed it, a regular file would stand at the
  // destination in its place.
  fs::create_symlink("/etc/passwd", root_ / "PassageData/link");

  std::string error;
  EXPECT_TRUE(moveItem(root_ / "PassageData", other / "PassageData", &error)) << error;
  EXPECT_EQ(readTextFile(other / "PassageData/Tracks/CurrentTrack.plist"), "track");
  EXPECT_EQ(filePermissions(other / "PassageData/Tracks/CurrentTrack.plist"), 0600u);
  EXPECT_EQ(fileTypeOf(other / "PassageData/link"), FileType::symlink);
  EXPECT_FALSE(fileTypeOf(root_ / "PassageData"));
  // This folder lies outside root_, so TearDown doesn't remove it.
  fs::remove_all(other);
}

}  // namespace
}  // namespace kh
