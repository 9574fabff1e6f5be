/*
 * Compares FolderCensus with std::filesystem::is_directory over a small tree of folders, a file
 * and links. One census serves all the paths, so later ones are answered from listings that
 * earlier ones caused. The last checks repeat two questions.
 */
#include "platform/FolderCensus.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/PseudoTerminal.hpp"

namespace kh {
namespace {

namespace fs = std::filesystem;

// The answers are is_directory's, for every kind of entry the listing sees.
TEST(FolderCensus, AnswersAsTheFileSystem) {
  FakeDeviceFolder root;
  const fs::path base = root.path();
  fs::create_directories(base / "GB" / "12" / "1234");
  fs::create_directories(base / "GB" / "12" / "target");
  std::ofstream(base / "GB" / "12" / "file") << "x";
  fs::create_directory_symlink(base / "GB" / "12" / "target", base / "GB" / "12" / "linked");
  fs::create_symlink(base / "nowhere", base / "GB" / "12" / "dangling");
  // Chosen to reach each branch: "GB/13" doesn't exist and can't be listed, "." and ".." and the
  // empty last part (a trailing slash) bypass the listing, "/tmp" has "/" as its parent, and the
  // bare "GB" is looked up in the working directory.
  const fs::path paths[] = {base / "GB" / "12" / "1234",
                            base / "GB" / "12" / "file",
                            base / "GB" / "12" / "linked",
                            base / "GB" / "12" / "dangling",
                            base / "GB" / "12" / "missing",
                            base / "GB" / "13" / "1300",
                            base / "GB" / "12" / ".",
                            base / "GB",
                            base / "GB" / "12" / "1234" / "..",
                            base / "GB" / "12" / "1234" / "",
                            "/",
                            "/tmp",
                            fs::path("GB")};
  FolderCensus census;
  for (const fs::path& path : paths) {
    SCOPED_TRACE(path.string());
    std::error_code error;
    // With the error_code a missing path gives false instead of throwing.
    EXPECT_EQ(census.isFolder(path), fs::is_directory(path, error));
  }
  // What was listed is what is answered, however often asked.
  EXPECT_TRUE(census.isFolder(base / "GB" / "12" / "1234"));
  EXPECT_FALSE(census.isFolder(base / "GB" / "12" / "missing"));
}

}  // namespace
}  // namespace kh
