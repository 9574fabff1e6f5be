/*
 * Checks table lookups against files written for each test, and the filling of marks without any
 * files. The fixture writes one good table, one cut short and one whose top level is an array,
 * then points the resources root at their folder and resets it afterwards. The tests use the cache
 * shared by the whole process, so what they expect depends on which lookups, clearings and root
 * changes came before.
 */
#include "platform/StringTable.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/Log.hpp"
#include "platform/Resources.hpp"
#include "testing/PseudoTerminal.hpp"

namespace kh {
namespace {

constexpr const char* kAISTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>Unnamed Vessel</key><string>Navire sans nom</string>
  <key>Empty</key><string></string>
  <key>Number</key><integer>5</integer>
</dict></plist>
)";

class StringTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ofstream creates no folders, so this one has to exist before the tables are written.
    // Without it the writes would fail silently and the lookups would give their keys.
    folder_.makeFolder("strings");
    write("strings/AIS.plist", kAISTable);
    write("strings/Broken.plist", "<plist><dict><key>x</key>");
    write("strings/List.plist", "<plist version=\"1.0\"><array><string>a</string></array></plist>");
    // The change of root also makes the cache drop what an earlier test read under the same table
    // names.
    setResourcesRoot(folder_.path());
  }
  void TearDown() override { setResourcesRoot(std::nullopt); }
  void write(std::string_view relative, std::string_view text) {
    std::ofstream(folder_ / relative) << text;
  }

  FakeDeviceFolder folder_;
};

TEST_F(StringTables, EntriesAndFallBackToTheKey) {
  EXPECT_EQ(localizedString("Unnamed Vessel", "AIS"), "Navire sans nom");
  EXPECT_EQ(localizedString("Empty", "AIS"), "");  // an entry, even an empty one, is used
  EXPECT_EQ(localizedString("Unnamed Aid to Navigation", "AIS"), "Unnamed Aid to Navigation");
  EXPECT_EQ(localizedString("Number", "AIS"), "Number");  // not a string: the key
  EXPECT_EQ(localizedString("Unnamed Vessel", "NoSuchTable"), "Unnamed Vessel");
  EXPECT_EQ(localizedString("Unnamed Vessel"), "Unnamed Vessel");  // the default table
  EXPECT_EQ(localizedString("x", "../strings/AIS"), "x");
}

TEST_F(StringTables, DamagedTablesShowTheKeys) {
  LogCapture capture;
  capture.setEcho(false);
  EXPECT_EQ(localizedString("x", "Broken"), "x");
  EXPECT_EQ(localizedString("a", "List"), "a");
  EXPECT_TRUE(capture.contains("Could not read the string table Broken"));
  // Emptied so that the last check sees only what the second lookup logs. That lookup finds the
  // empty table kept from the first and doesn't touch the file.
  capture.clear();
  EXPECT_EQ(localizedString("x", "Broken"), "x");
  EXPECT_TRUE(capture.lines().empty()) << "a table is read once";
}

TEST_F(StringTables, ReadOnceUntilTheRootChangesOrTheCacheIsCleared) {
  EXPECT_EQ(localizedString("Unnamed Vessel", "AIS"), "Navire sans nom");
  write("strings/AIS.plist",
        "<plist version=\"1.0\"><dict><key>Unnamed "
        "Vessel</key><string>Schiff</string></dict></plist>");
  // The file now says "Schiff", but the cached table still answers. The new text shows only once
  // the cache is cleared.
  EXPECT_EQ(localizedString("Unnamed Vessel", "AIS"), "Navire sans nom");
  clearStringTableCache();
  EXPECT_EQ(localizedString("Unnamed Vessel", "AIS"), "Schiff");
  // This folder holds no tables, so the key coming back shows that "Schiff", cached under the old
  // root, was dropped.
  FakeDeviceFolder empty;
  setResourcesRoot(empty.path());
  EXPECT_EQ(localizedString("Unnamed Vessel", "AIS"), "Unnamed Vessel");
}

// Brands, codes and folder names go into alert texts as plain text: a "%@"
// or "%d" inside them is never read as another mark.
TEST(SubstituteMarks, ValuesInTurnAsPlainText) {
  const struct {
    const char* name;
    std::string text;
    std::initializer_list<std::string_view> values;
    std::string expected;
  } cases[] = {
      {"in turn", "Find %@ in %@", {"ARCS", "GB"}, "Find ARCS in GB"},
      {"the last value fills the rest",
       "%@ charts, %@ terms, %@",
       {"NZ"},
       "NZ charts, NZ terms, NZ"},
      {"a value holding the mark", "Open %@ and %@", {"%@", "x"}, "Open %@ and x"},
      {"more values than marks", "Open %@", {"a", "b"}, "Open a"},
      {"no values", "Open %@", {}, "Open %@"},
      {"no mark", "Open", {"a"}, "Open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(substituteMarks(c.text, "%@", c.values), c.expected);
  }
  // Only the mark passed in is looked for: "%d" is replaced, while "%S" stays as it is.
  EXPECT_EQ(substituteMarks("[%d] %S", "%d", {"512"}), "[512] %S");
}

}  // namespace
}  // namespace kh
