// Tests of the group folder of a chart number and the text-file routines.
#include "charts/model/ZQStringExtensions.hpp"

#include <gtest/gtest.h>

#include "testing/ChartTextFixtures.hpp"

namespace {

// One chart number and the group folder expected for it.
struct GroupCase {
  const char* number;
  const char* group;
};

TEST(GroupFolderNumber, Table) {
  // Covers letters at either end, numbers without any digits, which count as 0, both sides of the
  // 100000 limit, and a group longer than three digits.
  const GroupCase cases[] = {
      {"2000", "020"},  {"AUS123", "001"}, {"123456", "123"}, {"NZ5321", "053"},
      {"4000", "040"},  {"INT", "000"},    {"", "000"},       {"99", "000"},
      {"99999", "999"}, {"100000", "100"}, {"2000A", "020"},  {"12345678", "12345"},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(ZQStringExtensions::groupFolderNumber(c.number), c.group);
  }
}

TEST(TextFiles, WriteAndReadBack) {
  kh::fixtures::TemporaryFolder folder;
  const auto path = folder.path() / "notes.txt";
  std::string error;
  EXPECT_TRUE(ZQStringExtensions::zqWriteToFile("Dover\n", path, true,
                                                ZQStringExtensions::Encoding::ascii, &error));
  EXPECT_EQ(ZQStringExtensions::stringFromASCIIFile(path), "Dover\n");
  // Written without the atomic way on purpose: opening the file would empty it, so the old text
  // survives only if the check comes first.
  EXPECT_FALSE(ZQStringExtensions::zqWriteToFile("M\xC3\xA4rz", path, false,
                                                 ZQStringExtensions::Encoding::ascii, &error));
  EXPECT_EQ(ZQStringExtensions::stringFromASCIIFile(path), "Dover\n");  // old file kept
  // The same bytes are accepted as UTF-8, since only the ASCII encoding is checked.
  EXPECT_TRUE(ZQStringExtensions::zqWriteToFile("M\xC3\xA4rz", path, false,
                                                ZQStringExtensions::Encoding::utf8, &error));
  // A missing file gives no value rather than an empty text.
  EXPECT_FALSE(ZQStringExtensions::stringFromASCIIFile(folder.path() / "missing.txt"));
}

}  // namespace
