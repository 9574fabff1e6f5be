#include "platform/FolderListings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/PseudoTerminal.hpp"

namespace kh {
namespace {

namespace fs = std::filesystem;

// Looked up through listings, every path is found as without them: exact
// spelling first, then without regard to case (the first in byte order), no
// link followed on the way, a link at the end returned as it is.
TEST(FolderListings, LookUpsAnswerAsWithoutThem) {
  FakeDeviceFolder folder;
  const fs::path root = folder.path();
  fs::create_directories(root / "GB" / "012" / "1234");
  fs::create_directories(root / "gb" / "013" / "1300");
  fs::create_directories(root / "AU" / "000" / "aus1");
  fs::create_directories(root / "AU" / "000" / "AUS1");
  fs::create_directories(root / "NZ" / "000");
  std::ofstream(root / "GB" / "012" / "1234" / "1234.CHR") << "x";
  std::ofstream(root / "NZ" / "000" / "file") << "x";
  fs::create_directory_symlink(root / "GB" / "012", root / "GB" / "014");
  fs::create_directory_symlink(root / "GB" / "012" / "1234", root / "NZ" / "000" / "linked");
  fs::create_symlink(root / "nowhere", root / "NZ" / "000" / "dangling");
  const char* relatives[] = {
      "GB/012/1234",    "gb/012/1234",
      "Gb/013/1300",    "GB/012/1234/1234.chr",
      "AU/000/Aus1",    "AU/000/aus1",
      "au/000/AUS1",    "GB/014/1234",
      "NZ/000/linked",  "NZ/000/dangling",
      "NZ/000/file",    "NZ/000/file/x",
      "NZ/000/missing", "XX/000/1",
      "GB/../GB",       "GB/./012",
      "GB/012/1234/",   "",
  };
  FolderListings listings;
  for (const char* relative : relatives) {
    SCOPED_TRACE(relative);
    const auto expected = findPathIgnoringCase(root, relative);
    EXPECT_EQ(findPathIgnoringCase(root, relative, listings), expected);
    if (expected) {
      EXPECT_EQ(listings.typeOf(expected->native()), fileTypeOf(*expected));
    }
  }
  // A root that is not a folder finds nothing either way.
  EXPECT_EQ(findPathIgnoringCase(root / "NZ" / "000" / "file", "x", listings), std::nullopt);
  EXPECT_EQ(findPathIgnoringCase(root / "none", "GB", listings), std::nullopt);
}

}  // namespace
}  // namespace kh
