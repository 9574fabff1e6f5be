/*
 * Checks the settings store in memory and on disk. The disk tests work below a fresh temporary
 * directory and open a second store on the same folder to see what was really written. The
 * observer tests collect the pairs of old and new values, or count calls, and compare them with
 * the expected sequence. Log output is captured, so a test can look for the message about a
 * damaged file.
 */
#include "platform/UserDefaults.hpp"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/ArchiveClassRegistry.hpp"
#include "platform/Codable.hpp"
#include "platform/Files.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"

namespace kh {
namespace {
namespace fs = std::filesystem;

class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/kh-defaults-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    // This subfolder is not created here, so the first save has to make it. TearDown removes its
    // parent, the directory that mkdtemp made.
    folder_ = fs::path(pattern) / "Keelhaven";
    capture_.setEcho(false);
  }
  void TearDown() override { fs::remove_all(folder_.parent_path()); }

  fs::path folder_;
  LogCapture capture_;
};

TEST_F(UserDefaultsTest, PersistentValuesOverRegisteredOnes) {
  UserDefaults defaults;
  defaults.registerDefaults({{"ZQShowGrid", true}, {"ZQScale", 25000}, {"ZQName", "Solent"}});
  // Merges with the first registration instead of replacing it: the grid and name presets are
  // still read below.
  defaults.registerDefaults({{"ZQScale", 50000}});  // later registrations win per key
  EXPECT_TRUE(defaults.boolForKey("ZQShowGrid"));
  EXPECT_EQ(defaults.integerForKey("ZQScale"), 50000);
  defaults.setBool(false, "ZQShowGrid");
  EXPECT_FALSE(defaults.boolForKey("ZQShowGrid"));
  defaults.removeObjectForKey("ZQShowGrid");
  EXPECT_TRUE(defaults.boolForKey("ZQShowGrid")) << "the registered value shows again";
  EXPECT_TRUE(defaults.persistentObjectForKey("ZQShowGrid").isNull());
  EXPECT_EQ(defaults.stringForKey("ZQName"), "Solent");
  EXPECT_EQ(defaults.stringForKey("ZQScale"), std::nullopt) << "a number is not a string";
  EXPECT_EQ(defaults.integerForKey("missing"), 0);
  EXPECT_FALSE(defaults.dataForKey("ZQName"));
  // The text now hides the number for ordinary reads, while registeredObjectForKey looks past it
  // and still finds 50000.
  defaults.setObject(Value("damaged"), "ZQScale");
  EXPECT_EQ(defaults.registeredObjectForKey("ZQScale"), Value(50000)) << "what the user set hides it";
  EXPECT_TRUE(defaults.registeredObjectForKey("missing").isNull());
}

TEST_F(UserDefaultsTest, TypedGettersConvert) {
  UserDefaults defaults;
  // One stored value with what each numeric getter should make of it; the float is checked against
  // the double narrowed.
  struct Case {
    const char* name;
    Value stored;
    std::int64_t integer;
    bool boolean;
    double real;
  };
  // Integers are cut towards zero, so 2.75 gives 2 and -2.75 gives -2. " 1.5" also shows that a
  // leading blank is skipped. Text without a number, and data, read as zero and false.
  const Case cases[] = {
      {"integer", 12, 12, true, 12.0},
      {"real", 2.75, 2, true, 2.75},
      {"negative real", -2.75, -2, true, -2.75},
      {"bool", true, 1, true, 1.0},
      {"number text", "12", 12, true, 12.0},
      {"real text", " 1.5", 1, true, 1.5},
      {"YES", "YES", 1, true, 1.0},
      {"NO", "NO", 0, false, 0.0},
      {"other text", "Solent", 0, false, 0.0},
      {"data", Bytes{1}, 0, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    defaults.setObject(c.stored, "key");
    EXPECT_EQ(defaults.integerForKey("key"), c.integer);
    EXPECT_EQ(defaults.boolForKey("key"), c.boolean);
    EXPECT_EQ(defaults.doubleForKey("key"), c.real);
    EXPECT_EQ(defaults.floatForKey("key"), static_cast<float>(c.real));
  }
  defaults.setObject(Array{1, "two"}, "list");
  defaults.setObject(Dictionary{{"a", 1}}, "dict");
  EXPECT_EQ(defaults.arrayForKey("list"), (Array{1, "two"}));
  EXPECT_EQ(defaults.dictionaryForKey("dict"), (Dictionary{{"a", 1}}));
  // A value of another kind gives nullopt; the getters for containers don't convert.
  EXPECT_FALSE(defaults.arrayForKey("dict"));
}

TEST_F(UserDefaultsTest, EveryChangeIsWrittenAndReadBack) {
  {
    UserDefaults defaults(folder_);
    defaults.setDouble(0.1, "ZQLatitude");
    defaults.setObject(Dictionary{{"when", Date{3600}}, {"name", "Hurst"}}, "ZQLast");
    defaults.setInteger(3, "ZQCount");
    // Set and then removed, so the reopened store shows that a removal reaches the file as well.
    defaults.removeObjectForKey("ZQCount");
  }
  const fs::path file = folder_ / "Defaults.plist";
  EXPECT_EQ(UserDefaults(folder_).filePath(), file);
  auto text = readTextFile(file);
  ASSERT_TRUE(text);
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(text->rfind("<?xml", 0), 0u) << "an XML property list";
  UserDefaults again(folder_);
  // Compared exactly: the number written as text must read back as the same double.
  EXPECT_EQ(again.doubleForKey("ZQLatitude"), 0.1);
  EXPECT_EQ(again.objectForKey("ZQLast"),
            Value(Dictionary{{"when", Date{3600}}, {"name", "Hurst"}}));
  EXPECT_TRUE(again.objectForKey("ZQCount").isNull());
  EXPECT_EQ(fs::directory_iterator(folder_)->path(), file) << "no temporary is left";
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsKeptAsideNotOverwritten) {
  fs::create_directories(folder_);
  const fs::path file = folder_ / "Defaults.plist";
  // Cut off inside a key, as a partly written file would be.
  const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>ZQ";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // store opens it.
  std::ofstream(file) << damaged;
  UserDefaults defaults(folder_);
  EXPECT_TRUE(capture_.contains("can't be read"));
  const fs::path aside = folder_ / "Defaults.plist.unreadable-1";
  EXPECT_EQ(readTextFile(aside), damaged);
  // The damaged file was moved, so the normal name is free and saving still works; the kept copy
  // must not change.
  defaults.setBool(true, "ZQShowGrid");
  EXPECT_EQ(readTextFile(aside), damaged);
  EXPECT_TRUE(UserDefaults(folder_).boolForKey("ZQShowGrid"));

  // A second damaged file goes beside the first.
  std::ofstream(file) << "not a plist";
  // The name ending in 1 is taken by the first damaged file, so the search goes on to 2.
  UserDefaults third(folder_);
  EXPECT_EQ(readTextFile(folder_ / "Defaults.plist.unreadable-2"), "not a plist");
  EXPECT_EQ(readTextFile(aside), damaged);
}

TEST_F(UserDefaultsTest, ObserversGetOldAndNewValues) {
  UserDefaults defaults;
  defaults.registerDefaults({{"ZQScale", 25000}});
  std::vector<std::pair<Value, Value>> seen;
  auto token = defaults.addObserver(
      "ZQScale", [&](const Value& o, const Value& n) { seen.emplace_back(o, n); });
  defaults.setInteger(50000, "ZQScale");
  defaults.setInteger(7, "other");
  defaults.removeObjectForKey("ZQScale");
  defaults.registerDefaults({{"ZQScale", 10000}});  // changes what the key reads
  defaults.setInteger(1, "ZQScale");
  defaults.registerDefaults({{"ZQScale", 20000}});  // hidden under the user's value: no call
  defaults.removeObserver(token);
  defaults.setInteger(2, "ZQScale");
  // The first old value is the registered 25000, as nothing was set yet. Removing 50000 brings
  // 25000 back, the new registration moves it to 10000, and the last set gives 1. The set of
  // "other", the hidden registration and the set after removeObserver add nothing.
  const std::vector<std::pair<Value, Value>> expected{
      {25000, 50000}, {50000, 25000}, {25000, 10000}, {10000, 1}};
  EXPECT_EQ(seen, expected);
}

TEST_F(UserDefaultsTest, AnObserverMayStopObservingDuringItsCall) {
  UserDefaults defaults;
  int first = 0, second = 0;
  // Captured by reference, because the callback needs tokens that exist only once addObserver has
  // returned.
  UserDefaults::ObserverToken a = 0, b = 0;
  a = defaults.addObserver("key", [&](const Value&, const Value&) {
    ++first;
    defaults.removeObserver(a);
    defaults.removeObserver(b);  // the next one is not called any more
  });
  b = defaults.addObserver("key", [&](const Value&, const Value&) { ++second; });
  // Both observers match when this change is announced, but the first removes the second before
  // its turn, and the check before each call skips it. The second set finds neither.
  defaults.setBool(true, "key");
  defaults.setBool(false, "key");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  defaults.removeObserver(a);  // already gone: ignored
}

TEST_F(UserDefaultsTest, RevertSetsTheInitialValuesBackAndNotifies) {
  UserDefaults defaults(folder_);
  defaults.setInitialValues({{"ZQShowGrid", true}, {"ZQScale", 25000}});
  defaults.setBool(false, "ZQShowGrid");
  defaults.setInteger(99, "ZQScale");
  defaults.setInteger(5, "ZQNoInitial");
  std::vector<std::pair<Value, Value>> seen;
  defaults.addObserver("ZQShowGrid",
                       [&](const Value& o, const Value& n) { seen.emplace_back(o, n); });
  // Only the two named keys are touched. The observer watches just the first, so it records the
  // single pair false to true.
  defaults.revertToInitialValues({"ZQShowGrid", "ZQNoInitial"});
  EXPECT_TRUE(defaults.boolForKey("ZQShowGrid"));
  EXPECT_TRUE(defaults.objectForKey("ZQNoInitial").isNull()) << "no initial value: removed";
  EXPECT_EQ(defaults.integerForKey("ZQScale"), 99) << "keys not listed stay";
  EXPECT_EQ(seen, (std::vector<std::pair<Value, Value>>{{false, true}}));
  // Takes its keys from the initial values, so the scale goes from 99 back to 25000. The grid is
  // set to true once more, which calls its observer again after seen was compared.
  defaults.revertToInitialValues();
  EXPECT_EQ(defaults.integerForKey("ZQScale"), 25000);
  EXPECT_EQ(UserDefaults(folder_).integerForKey("ZQScale"), 25000) << "and it is saved";
}

// The smallest archivable object: one string. Its archive name must match the name registered
// below and the one in the allowed list, and the "name" key must match the decoder's.
struct Buoy : Object, Codable {
  std::string name;
  std::string className() const override { return "ZQTestBuoy"; }
  std::string archiveClassName() const override { return "ZQTestBuoy"; }
  void encodeWithCoder(KeyedArchiver& coder) const override { coder.encodeString(name, "name"); }
};

TEST_F(UserDefaultsTest, ArchivedObjectsAndColours) {
  // The factory has to be registered before the object is read back, as it is what rebuilds a Buoy
  // from its archive.
  registerArchiveClass("ZQTestBuoy", [](KeyedUnarchiver& coder) -> ObjectPtr {
    auto buoy = std::make_shared<Buoy>();
    buoy->name = coder.decodeStringForKey("name").value_or("");
    return buoy;
  });
  UserDefaults defaults;
  auto buoy = std::make_shared<Buoy>();
  buoy->name = "Bridge";
  ASSERT_TRUE(defaults.setArchivedObject(buoy, "ZQBuoy"));
  EXPECT_TRUE(defaults.dataForKey("ZQBuoy"));
  auto back =
      std::dynamic_pointer_cast<Buoy>(defaults.archivedObjectForKey("ZQBuoy", {"ZQTestBuoy"}));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "Bridge");
  // The same stored data gives null when the allowed list is empty: a registered class must also
  // be allowed by the caller.
  EXPECT_FALSE(defaults.archivedObjectForKey("ZQBuoy", {}));

  ASSERT_TRUE(defaults.setColor(Color::rgb(1, 0.5, 0), "ZQTrackColour"));
  EXPECT_EQ(defaults.colorForKey("ZQTrackColour"), Color::rgb(1, 0.5, 0));
  // Data that is not an archive gets as far as the decoder and yields no colour; the missing key
  // below stops before decoding.
  defaults.setObject(Bytes{1, 2, 3}, "ZQTrackColour");
  EXPECT_FALSE(defaults.colorForKey("ZQTrackColour"));
  EXPECT_FALSE(defaults.colorForKey("missing"));
}

TEST_F(UserDefaultsTest, TheStandardFolderFollowsXdgConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the pointer from getenv. Afterwards saved serves only to
  // tell a variable that was set from one that was not, so that an unset one is unset again at the
  // end.
  const std::string keep = saved != nullptr ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/kh-config", 1);
  EXPECT_EQ(UserDefaults::defaultFolder(), fs::path("/tmp/kh-config/Keelhaven"));
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  // The last folder name is the same on each path through defaultFolder, so the next check is the
  // one that shows the relative value was not used.
  EXPECT_EQ(UserDefaults::defaultFolder().filename(), "Keelhaven");
  EXPECT_NE(UserDefaults::defaultFolder(), fs::path("relative/Keelhaven"));
  if (saved != nullptr) {
    ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace kh
