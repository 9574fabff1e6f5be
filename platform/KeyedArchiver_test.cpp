/*
 * Checks that object graphs and plain values written by KeyedArchiver come back through
 * KeyedUnarchiver, and that damaged, disallowed or over-expanding archives are refused. Small
 * Codable types write their fields under string keys; matching free decode functions, registered
 * by class name in the fixture or at the start of a test, rebuild them. A raw string holds an XML
 * archive whose entry numbers several tests use directly, so inserting or removing an entry means
 * renumbering its references and those tests. Captured log lines pile up within a test, so they
 * are cleared before checks that depend on which lines are new.
 */
#include "platform/KeyedArchiver.hpp"
#include "platform/ArchiveClassRegistry.hpp"
#include "platform/Codable.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/PointStrings.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/Log.hpp"
#include "testing/ArchiveFixtures.hpp"

namespace kh {
namespace {

// A small chart-like graph: a chart holding scalars, a point, an index set, a
// date, notes, and one note referenced twice.
struct TestNote : Object, Codable {
  std::string text;
  std::string className() const override { return "ZQTestNote"; }
  // This is the name that lands in the archive as $classname, so it has to match the string given
  // to registerArchiveClass and the one in the allow list.
  std::string archiveClassName() const override { return "ZQTestNote"; }
  void encodeWithCoder(KeyedArchiver& coder) const override { coder.encodeString(text, "text"); }
};

struct TestChart : Object, Codable {
  std::string name;
  std::int32_t scale = 0;
  double lonSeconds = 0;
  float weight = 0;
  std::int64_t big = 0;
  bool shown = false;
  Point origin;
  IndexSet panels;
  Date created;
  std::vector<ObjectPtr> notes;
  ObjectPtr favourite;
  // encodeWithCoder writes colour only when it is set and does not write grey at all. grey is
  // filled only when an archive from elsewhere has that key, as the handwritten one does.
  std::optional<Color> colour, grey;
  std::optional<std::string> comment;
  std::optional<Value> extra;

  std::string className() const override { return "ZQTestChart"; }
  std::string archiveClassName() const override { return "ZQTestChart"; }
  // Ordered from the class itself up to the root, and stored in that order as $classes. ZQTestBase
  // is only a name here: no decoder is registered for it, and reading still works because
  // ZQTestChart comes first.
  std::vector<std::string> archiveClassHierarchy() const override {
    return {"ZQTestChart", "ZQTestBase", "NSObject"};
  }
  // The keys must stay in step with decodeChart. The calls cover inline scalars, values that
  // become entries of their own, and nested objects, so one chart exercises both ways of storing a
  // field.
  void encodeWithCoder(KeyedArchiver& coder) const override {
    coder.encodeString(name, "name");
    coder.encodeInt32(scale, "scale");
    coder.encodeDouble(lonSeconds, "lonSeconds");
    coder.encodeFloat(weight, "weight");
    coder.encodeInt64(big, "big");
    coder.encodeBool(shown, "shown");
    coder.encodePoint(origin, "origin");
    coder.encodeIndexSet(panels, "panels");
    coder.encodeDate(created, "created");
    coder.encodeArrayOfObjects(notes, "notes");
    coder.encodeObject(favourite, "favourite");
    // An unset optional leaves its key out altogether, and decodeChart then gets an empty optional
    // back for the missing key.
    if (colour) coder.encodeColor(*colour, "colour");
    if (comment) coder.encodeString(*comment, "comment");
    if (extra) coder.encodeValue(*extra, "extra");
  }
};

// Builds the note from the entry being decoded. A missing text becomes an empty string, so the
// note itself carries no sign that something was absent.
ObjectPtr decodeNote(KeyedUnarchiver& coder) {
  auto note = std::make_shared<TestNote>();
  note->text = coder.decodeStringForKey("text").value_or("");
  return note;
}

// Reads the keys that TestChart writes, plus grey. It returns a chart even if a nested decode went
// wrong: the unarchiver remembers the failure and gives null for the whole graph, so no check is
// needed here.
ObjectPtr decodeChart(KeyedUnarchiver& coder) {
  auto chart = std::make_shared<TestChart>();
  chart->name = coder.decodeStringForKey("name").value_or("");
  chart->scale = coder.decodeInt32ForKey("scale");
  chart->lonSeconds = coder.decodeDoubleForKey("lonSeconds");
  chart->weight = coder.decodeFloatForKey("weight");
  // The handwritten archive has no "big" key and its decode still ends with ok() true, so a
  // missing scalar key is not treated as an error.
  chart->big = coder.decodeInt64ForKey("big");
  chart->shown = coder.decodeBoolForKey("shown");
  chart->origin = coder.decodePointForKey("origin");
  chart->panels = coder.decodeIndexSetForKey("panels").value_or(IndexSet());
  chart->created = coder.decodeDateForKey("created").value_or(Date());
  chart->notes = coder.decodeArrayOfObjectsForKey("notes").value_or(std::vector<ObjectPtr>());
  chart->favourite = coder.decodeObjectForKey("favourite");
  chart->colour = coder.decodeColorForKey("colour");
  chart->grey = coder.decodeColorForKey("grey");
  chart->comment = coder.decodeStringForKey("comment");
  chart->extra = coder.decodeValueForKey("extra");
  return chart;
}

// Only the test's own classes need listing; NSArray, NSDate and the other platform classes in
// these archives are read without being named. ZQTestChartV2 is absent too, and is accepted
// through its listed superclass ZQTestChart.
const AllowedClasses kChartClasses{"ZQTestChart", "ZQTestNote"};

class KeyedArchiverTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so the same two names are registered again every time.
  // Tests that use ZQTestLink register that class themselves.
  void SetUp() override {
    registerArchiveClass("ZQTestNote", decodeNote);
    registerArchiveClass("ZQTestChart", decodeChart);
    capture_.setEcho(false);
  }

  // Builds a fresh graph per call, so a test may change its chart freely. The values are picked to
  // show up loss: 0.1f has no exact binary form, 1 << 40 does not fit in 32 bits, and the date has
  // a fraction.
  static std::shared_ptr<TestChart> sampleChart() {
    auto first = std::make_shared<TestNote>();
    first->text = "Shingles Bank";
    auto second = std::make_shared<TestNote>();
    second->text = "Bridge buoy";
    auto chart = std::make_shared<TestChart>();
    chart->name = "Needles Channel";
    chart->scale = 25000;
    chart->lonSeconds = -5634.125;
    chart->weight = 0.1f;
    chart->big = 1LL << 40;
    chart->shown = true;
    chart->origin = Point{12.5f, -3.0f};
    // Start and length, not start and end: this adds 0, 1 and 2. With the 7 added next, the set
    // has two ranges, (0, 3) and (7, 1), which the structure test looks for.
    chart->panels.addRange(0, 3);
    chart->panels.add(7);
    chart->created = Date{798765432.25};
    chart->notes = {first, second};
    // The same pointer as notes[0]. The tests use it to see that sharing survives, in the file as
    // one entry and after decoding as one object.
    chart->favourite = first;
    return chart;
  }

  LogCapture capture_;
};

TEST_F(KeyedArchiverTest, AnObjectGraphReadsBackEqualWithSharedObjectsShared) {
  auto chart = sampleChart();
  // Both formats have to carry the same graph. They differ most in references, which XML has to
  // spell out as a dictionary with the key CF$UID.
  for (PlistFormat format : {PlistFormat::binary, PlistFormat::xml}) {
    auto bytes = KeyedArchiver::archivedDataWithRootObject(chart, format);
    ASSERT_TRUE(bytes);
    // The cast gives null both for a refused archive and for an object of another type, so the
    // assertion below covers the two cases together.
    auto back = std::dynamic_pointer_cast<TestChart>(
        KeyedUnarchiver::unarchiveObjectWithData(*bytes, kChartClasses));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, chart->name);
    EXPECT_EQ(back->scale, chart->scale);
    EXPECT_EQ(back->lonSeconds, chart->lonSeconds);
    EXPECT_EQ(back->weight, chart->weight);
    EXPECT_EQ(back->big, chart->big);
    EXPECT_TRUE(back->shown);
    EXPECT_EQ(back->origin, chart->origin);
    EXPECT_EQ(back->panels, chart->panels);
    EXPECT_EQ(back->created, chart->created);
    ASSERT_EQ(back->notes.size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<TestNote>(back->notes[0])->text, "Shingles Bank");
    EXPECT_EQ(std::dynamic_pointer_cast<TestNote>(back->notes[1])->text, "Bridge buoy");
    // Compares pointers, not contents: two equal notes at different addresses would fail here.
    EXPECT_EQ(back->favourite, back->notes[0]) << "one object archived once is one object";
    // sampleChart leaves colour unset, so the key was never written and must not come back as some
    // default colour.
    EXPECT_FALSE(back->colour);
  }
}

// Looks at the stored form rather than at a round trip. A round trip alone would still pass if
// writer and reader agreed on a wrong layout that the platform's own reader could not follow.
TEST_F(KeyedArchiverTest, TheArchiveHasTheKeyedArchiveStructure) {
  auto bytes = KeyedArchiver::archivedDataWithRootObject(sampleChart(), PlistFormat::xml);
  ASSERT_TRUE(bytes);
  const std::string xml(bytes->begin(), bytes->end());
  EXPECT_NE(xml.find("<key>CF$UID</key>"), std::string::npos);
  // Reading the XML back turns each CF$UID dictionary into a Uid value, which is why the checks
  // below can compare with Uid{1} and follow references by index.
  auto plist = readPropertyList(*bytes);
  ASSERT_TRUE(plist);
  const Value& archive = *plist;
  EXPECT_EQ(archive["$archiver"], Value("NSKeyedArchiver"));
  EXPECT_EQ(archive["$version"], Value(100000));
  EXPECT_EQ(archive["$top"]["root"], Value(Uid{1}));
  const Value& objects = archive["$objects"];
  // Entry 0 is reserved for $null, so a reference with index 0 means no object and the root lands
  // at entry 1.
  EXPECT_EQ(objects.at(0), Value("$null"));

  // Follows a reference to its entry in $objects. The argument must really be a Uid, because the
  // result of uid() is dereferenced without a check. The explicit return type keeps this a
  // reference into the plist instead of a copy.
  auto entry = [&](const Value& ref) -> const Value& { return objects.at(ref.uid()->index); };
  const Value& root = objects.at(1);
  const Value& rootClass = entry(root["$class"]);
  EXPECT_EQ(rootClass["$classname"], Value("ZQTestChart"));
  EXPECT_EQ(rootClass["$classes"], Value(Array{"ZQTestChart", "ZQTestBase", "NSObject"}));
  EXPECT_EQ(entry(root["name"]), Value("Needles Channel")) << "strings are plain entries";
  EXPECT_EQ(root["scale"], Value(25000)) << "scalars are inline";
  // A point is stored inline as its text form, unlike name, which is a reference to a string
  // entry.
  EXPECT_EQ(root["origin"], Value("{12.5, -3}"));
  EXPECT_EQ(root["shown"], Value(true));
  EXPECT_EQ(entry(root["created"])["NS.time"], Value(798765432.25));
  // Two hops: the date's entry holds a reference to its class entry, and that one holds the name.
  EXPECT_EQ(entry(entry(root["created"])["$class"])["$classname"], Value("NSDate"));

  const Value& panels = entry(root["panels"]);
  EXPECT_EQ(entry(panels["$class"])["$classname"], Value("NSIndexSet"));
  EXPECT_EQ(panels["NSRangeCount"], Value(2));
  // The ranges are packed as start and length pairs: 0, 3 for the indexes 0 to 2, then 7, 1 for
  // the single index 7.
  EXPECT_EQ(entry(panels["NSRangeData"]), Value(Bytes{0, 3, 7, 1}));

  const Value& notes = entry(root["notes"]);
  EXPECT_EQ(entry(notes["$class"])["$classname"], Value("NSArray"));
  ASSERT_EQ(notes["NS.objects"].count(), 2u);
  EXPECT_EQ(notes["NS.objects"].at(0), root["favourite"]) << "the shared note is one entry";
  int noteEntries = 0;
  // Counts instances, not class descriptions. A class entry has $classname but no $class, so the
  // isUid test skips it, and it also has to come before entry(), which needs a Uid. Three
  // references to notes exist (two in the array, one as favourite), but only two entries may.
  for (const Value& o : *objects.array()) {
    if (o.isDictionary() && o["$class"].isUid() &&
        entry(o["$class"])["$classname"] == Value("ZQTestNote")) {
      ++noteEntries;
    }
  }
  EXPECT_EQ(noteEntries, 2);
}

// Written by hand in the archive structure, with the forms the original
// platform gives its own classes: a mutable index set with NSRangeData, a
// device-RGB colour without alpha, a white colour, an NSMutableString with
// NS.string, a mutable dictionary and NSMutableData with NS.data, a
// superclass chain, and a $null reference.
constexpr char kHandWrittenArchive[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>$archiver</key><string>NSKeyedArchiver</string>
  <key>$objects</key>
  <array>
    <string>$null</string>
    <dict>
      <key>$class</key><dict><key>CF$UID</key><integer>20</integer></dict>
      <key>name</key><dict><key>CF$UID</key><integer>2</integer></dict>
      <key>scale</key><integer>25000</integer>
      <key>lonSeconds</key><real>-4567.25</real>
      <key>weight</key><real>0.5</real>
      <key>shown</key><true/>
      <key>origin</key><string>{12.5, -3}</string>
      <key>panels</key><dict><key>CF$UID</key><integer>3</integer></dict>
      <key>created</key><dict><key>CF$UID</key><integer>5</integer></dict>
      <key>notes</key><dict><key>CF$UID</key><integer>7</integer></dict>
      <key>favourite</key><dict><key>CF$UID</key><integer>10</integer></dict>
      <key>colour</key><dict><key>CF$UID</key><integer>13</integer></dict>
      <key>grey</key><dict><key>CF$UID</key><integer>9</integer></dict>
      <key>comment</key><dict><key>CF$UID</key><integer>15</integer></dict>
      <key>extra</key><dict><key>CF$UID</key><integer>17</integer></dict>
      <key>nothing</key><dict><key>CF$UID</key><integer>0</integer></dict>
    </dict>
    <string>Needles Channel</string>
    <dict>
      <key>$class</key><dict><key>CF$UID</key><integer>4</integer></dict>
      <key>NSRangeCount</key><integer>2</integer>
      <key>NSRangeData</key><data>AQIFAQ==</data>
    </dict>
    <dict>
      <key>$classname</key><string>NSMutableIndexSet</string>
      <key>$classes</key><array><string>NSMutableIndexSet</string><string>NSIndexSet</string><string>NSObject</string></array>
    </dict>
    <dict>
      <key>$class</key><dict><key>CF$UID</key><integer>6</integer></dict>
      <key>NS.time</key><real>798765432.5</real>
    </dict>
    <dict>
      <key>$classname</key><string>NSDate</string>
      <key>$classes</key><array><string>NSDate</string><string>NSObject</string></array>
    </dict>
    <dict>
      <key>$class</key><dict><key>CF$UID</key><integer>8</integer></dict>
      <key>NS.objects</key>
      <array><dict><key>CF$UID</key><integer>10</integer></dict><dict><key>CF$UID</key><integer>11</integer></dict></array>
    </dict>
    <dict>
      <key>$classname</key><string>NSMutableArray</string>
      <key>$classes</key><array><string>NSMutableArray</string><string>NSArray</string><string>NSObject</string></array>
    </dict>
    <dict>
      <key>$class</key><dict><key>CF$UID</key><integer>14</integer></dict>
      <key>NSColorSpace</key><integer>3</integer>
      <key>NSWhite</key><data>MC41AA==</data>
    </dict>
    <dict>
      <key>$class</key><dict><key>CF$UID</key><integer>12</integer></dict>
      <key>text</key><dict><key>CF$UID</key><integer>19</integer></dict>
    </dict>
    <dict>
      <key>$class</key><dict><key>CF$UID</key><integer>12</integer></dict>
      <key>text</key><string>inline text</string>
    </dict>
    <dict>
      <key>$classname</key><string>ZQTestNote</string>
      <key>$classes</key><array><string>ZQTestNote</string><string>NSObject</string></array>
    </dict>
    <dict>
      <key>$class</key><dict><key>CF$UID</key><integer>14</integer></dict>
      <key>NSColorSpace</key><integer>2</integer>
      <key>NSRGB</key><data>MC41IDAuMjUgMQA=</data>
    </dict>
    <dict>
      <key>$classname</key><string>NSColor</string>
      <key>$classes</key><array><string>NSColor</string><string>NSObject</string></array>
    </dict>
    <dict>
      <key>$class</key><dict><key>CF$UID</key><integer>16</integer></dict>
      <key>NS.string</key><string>a comment</string>
    </dict>
    <dict>
      <key>$classname</key><string>NSMutableString</string>
      <key>$classes</key><array><string>NSMutableString</string><string>NSString</string><string>NSObject</string></array>
    </dict>
    <dict>
      <key>$class</key><dict><key>CF$UID</key><integer>18</integer></dict>
      <key>NS.keys</key>
      <array><dict><key>CF$UID</key><integer>24</integer></dict><dict><key>CF$UID</key><integer>25</integer></dict></array>
      <key>NS.objects</key>
      <array><dict><key>CF$UID</key><integer>21</integer></dict><dict><key>CF$UID</key><integer>22</integer></dict></array>
    </dict>
    <dict>
      <key>$classname</key><string>NSMutableDictionary</string>
      <key>$classes</key><array><string>NSMutableDictionary</string><string>NSDictionary</string><string>NSObject</string></array>
    </dict>
    <string>first</string>
    <dict>
      <key>$classname</key><string>ZQTestChartV2</string>
      <key>$classes</key><array><string>ZQTestChartV2</string><string>ZQTestChart</string><string>NSObject</string></array>
    </dict>
    <real>12.5</real>
    <dict>
      <key>$class</key><dict><key>CF$UID</key><integer>23</integer></dict>
      <key>NS.data</key><data>AQID</data>
    </dict>
    <dict>
      <key>$classname</key><string>NSMutableData</string>
      <key>$classes</key><array><string>NSMutableData</string><string>NSData</string><string>NSObject</string></array>
    </dict>
    <string>depth</string>
    <string>bytes</string>
  </array>
  <key>$top</key><dict><key>root</key><dict><key>CF$UID</key><integer>1</integer></dict></dict>
  <key>$version</key><integer>100000</integer>
</dict>
</plist>
)";

// sizeof counts the terminating zero of the literal, so one is taken off; otherwise the data would
// end in a zero byte that is not part of the XML.
Bytes handWritten() {
  return Bytes(kHandWrittenArchive, kHandWrittenArchive + sizeof kHandWrittenArchive - 1);
}

// Uses an unarchiver object instead of the static helper, so that ok() and error() can be looked
// at once after construction, when the structure has been checked, and again after decoding.
TEST_F(KeyedArchiverTest, ReadsAnArchiveWrittenByHandInThePlatformForms) {
  KeyedUnarchiver unarchiver(handWritten(), kChartClasses);
  ASSERT_TRUE(unarchiver.ok()) << unarchiver.error();
  // ZQTestChartV2 is unknown: its superclass ZQTestChart reads it.
  auto chart = std::dynamic_pointer_cast<TestChart>(unarchiver.decodeObjectForKey("root"));
  ASSERT_TRUE(chart) << unarchiver.error();
  EXPECT_EQ(chart->name, "Needles Channel");
  EXPECT_EQ(chart->scale, 25000);
  EXPECT_EQ(chart->lonSeconds, -4567.25);
  EXPECT_EQ(chart->weight, 0.5f);
  EXPECT_TRUE(chart->shown);
  EXPECT_EQ(chart->origin, (Point{12.5f, -3.0f}));
  // The set is stored under NSMutableIndexSet, so this also shows that a mutable class is read
  // like its plain counterpart.
  EXPECT_EQ(chart->panels, (IndexSet{1, 2, 5}));
  EXPECT_EQ(chart->created, Date{798765432.5});
  ASSERT_EQ(chart->notes.size(), 2u);
  EXPECT_EQ(std::dynamic_pointer_cast<TestNote>(chart->notes[0])->text, "first");
  // The first note refers to its text as entry 19, while the second holds the string directly in
  // its own dictionary. Both forms must read.
  EXPECT_EQ(std::dynamic_pointer_cast<TestNote>(chart->notes[1])->text, "inline text");
  // Both are references to entry 10, so they must yield one and the same object.
  EXPECT_EQ(chart->favourite, chart->notes[0]);
  EXPECT_EQ(chart->colour, Color::rgb(0.5, 0.25, 1.0));
  EXPECT_EQ(chart->grey, Color::grey(0.5));
  EXPECT_EQ(chart->comment, "a comment");
  // The extra dictionary pairs NS.keys with NS.objects by position: keys 24 and 25 are "depth" and
  // "bytes", values 21 and 22 are the number and the data object.
  EXPECT_EQ(chart->extra, Value(Dictionary{{"depth", 12.5}, {"bytes", Bytes{1, 2, 3}}}));
  // Asked again after decoding, since a failure inside a nested object is recorded on the
  // unarchiver.
  EXPECT_TRUE(unarchiver.ok());
}

// Two separate conditions are needed to read a custom class: its name must be allowed and a
// decoder must be registered. The first half takes away the permission, the second half the
// registration.
TEST_F(KeyedArchiverTest, ClassesOutsideTheAllowListAreRefused) {
  auto bytes = KeyedArchiver::archivedDataWithRootObject(sampleChart());
  ASSERT_TRUE(bytes);
  EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(*bytes, {"ZQTestChart"}))
      << "the notes inside are not allowed";
  EXPECT_TRUE(capture_.contains("ZQTestNote, which is not allowed"));
  // With an empty list even the root chart is refused.
  EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(*bytes, {}));

  // A class nobody registered is refused even when its name is allowed.
  std::string xml(kHandWrittenArchive);
  // Renames the class in both $classname and $classes. The new name is also 10 characters long and
  // does not contain the old one, so each pass removes one match and the loop ends.
  for (std::size_t at; (at = xml.find("ZQTestNote")) != std::string::npos;) {
    xml.replace(at, 10, "ZQEvilNote");
  }
  // Drops the refusals logged above, so the next check can only be met by the second kind of
  // failure.
  capture_.clear();
  EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(Bytes(xml.begin(), xml.end()),
                                                        {"ZQTestChart", "ZQEvilNote"}));
  EXPECT_TRUE(capture_.contains("unknown class ZQEvilNote"));
}

// Plain values need no registered class. The list covers strings, numbers, dates, bytes and nested
// collections, including an empty array inside another array.
TEST_F(KeyedArchiverTest, TopLevelValuesAndColours) {
  const Value values[] = {
      Value("a string"),
      Value(42),
      Value(2.5),
      Value(Date{12.75}),
      Value(Bytes{9, 8}),
      Value(Array{"one", 2, Array{}}),
      Value(Dictionary{{"name", "Solent"}, {"list", Array{1, 2}}, {"when", Date{1}}}),
  };
  for (const Value& v : values) {
    SCOPED_TRACE(v.debugDescription());
    auto bytes = KeyedArchiver::archivedDataWithRootValue(v);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(KeyedUnarchiver::unarchiveValueWithData(*bytes), v);
  }
  // A top-level string is the entry itself.
  auto archive = readPropertyList(*KeyedArchiver::archivedDataWithRootValue("a string"));
  EXPECT_EQ((*archive)["$objects"].at(1), Value("a string"));

  const Color colour = Color::rgb(0.5, 0.25, 1.0, 0.75);
  auto bytes = KeyedArchiver::archivedDataWithRootColor(colour);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(KeyedUnarchiver::unarchiveColorWithData(*bytes), colour);
  const Value stored = (*readPropertyList(*bytes))["$objects"].at(1);
  EXPECT_EQ(stored["NSColorSpace"], Value(1));
  // The components are stored as text separated by spaces, with the terminating zero included: 15
  // characters make 16 bytes, hence the size() + 1 below. The alpha of 0.75 comes last.
  const std::string rgb = "0.5 0.25 1 0.75";
  EXPECT_EQ(stored["NSRGB"], Value(Bytes(rgb.c_str(), rgb.c_str() + rgb.size() + 1)));
}

TEST_F(KeyedArchiverTest, IndexSetsTakeTheirOneRangeAndEmptyForms) {
  // One set for each stored form: no range, one range (4, 5, 6 as start 4 and length 3), and three
  // ranges. 300 and 1 << 20 do not fit in a single byte, so the packed range data must cope with
  // larger numbers than in the structure test.
  for (const IndexSet& set : {IndexSet(), IndexSet::fromRange(4, 3), IndexSet{1, 300, 1u << 20}}) {
    KeyedArchiver archiver;
    archiver.encodeIndexSet(set, "root");
    auto archive = archiver.archiveValue();
    ASSERT_TRUE(archive);
    const Value entry = (*archive)["$objects"].at(1);
    EXPECT_EQ(entry["NSRangeCount"], Value(set.ranges().size()));
    // A single range is stored as plain NSLocation and NSLength numbers. Only the second set takes
    // this branch, so 4 and 3 can be written out.
    if (set.ranges().size() == 1) {
      EXPECT_EQ(entry["NSLocation"], Value(4));
      EXPECT_EQ(entry["NSLength"], Value(3));
    }
    // Reads the plist value directly, without going through bytes, so this test concerns the entry
    // forms and not the file formats.
    KeyedUnarchiver unarchiver(*archive);
    EXPECT_EQ(unarchiver.decodeIndexSetForKey("root"), set);
  }
}

TEST_F(KeyedArchiverTest, CyclesAndUncodableObjectsAreNotArchived) {
  auto chart = sampleChart();
  // Makes the chart reach itself while it is still being encoded. That differs from a shared
  // object, which has been finished by the time it is met again and is simply referred to.
  chart->favourite = chart;
  EXPECT_FALSE(KeyedArchiver::archivedDataWithRootObject(chart));
  EXPECT_TRUE(capture_.contains("cycle"));
  // A plain Object does not implement Codable, so there is nothing to ask for its contents.
  EXPECT_FALSE(KeyedArchiver::archivedDataWithRootObject(std::make_shared<Object>()));
  chart->favourite = nullptr;  // break the cycle: the shared_ptr would leak
}

// Damaged archives: each gives null and a log line, never a crash.
TEST_F(KeyedArchiverTest, DamagedArchivesGiveNull) {
  const Value good = *readPropertyList(handWritten());
  // Shows that the undamaged archive reads after the same trip through the binary writer, so the
  // failures below come from the damage and not from the conversion.
  ASSERT_TRUE(KeyedUnarchiver::unarchiveObjectWithData(
      *writePropertyList(good, PlistFormat::binary), kChartClasses));
  // Returns a reference into the archive, so assigning through it or through entryOf changes the
  // archive itself.
  auto objectsOf = [](Value& archive) -> Array& {
    return *archive.dictionary()->find("$objects")->array();
  };
  auto entryOf = [&](Value& archive, std::size_t i) -> Dictionary& {
    return *objectsOf(archive)[i].dictionary();
  };
  struct Case {
    const char* name;
    // A plain function pointer, which only lambdas without captures convert to. That is why the
    // two helpers are passed in as arguments instead of being captured by the cases.
    void (*damage)(Value&, decltype(entryOf)&, decltype(objectsOf)&);
    const char* reason;
  };
  // The entry numbers are those of the handwritten archive: 1 is the root chart, 2 its name, 7 the
  // notes array, 10 the first note, 17 the extra dictionary with keys 24 and 25. It has 26
  // entries, so a reference to 99 is out of range.
  const Case cases[] = {
      {"$objects without $null", [](Value& a, auto&, auto& objects) { objects(a)[0] = "x"; },
       "$null"},
      {"another archiver",
       [](Value& a, auto&, auto&) { a.dictionary()->set("$archiver", "NSArchiver"); },
       "NSKeyedArchiver"},
      {"no $top", [](Value& a, auto&, auto&) { a.dictionary()->remove("$top"); }, "$top"},
      {"root out of range",
       [](Value& a, auto&, auto&) {
         a.dictionary()->set("$top", Dictionary{{"root", Uid{99}}});
       },
       "object 99"},
      {"object without $class", [](Value& a, auto& entry, auto&) { entry(a, 10).remove("$class"); },
       "$class"},
      {"$class to a string",
       [](Value& a, auto& entry, auto&) { entry(a, 10).set("$class", Uid{2}); }, "$classname"},
      {"array of non-references",
       [](Value& a, auto& entry, auto&) {
         entry(a, 7).set("NS.objects", Array{1, 2});
       },
       "references"},
      {"object that holds itself",
       [](Value& a, auto& entry, auto&) { entry(a, 1).set("favourite", Uid{1}); }, "cycle"},
      {"dictionary that holds itself",
       [](Value& a, auto& entry, auto&) {
         entry(a, 17).set("NS.objects", Array{Uid{17}, Uid{22}});
       },
       "itself"},
      {"keys and values differ in number",
       [](Value& a, auto& entry, auto&) { entry(a, 17).set("NS.keys", Array{Uid{24}}); },
       "unequal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Begins again from the undamaged archive, so that the cases do not add up and their order
    // does not matter.
    Value archive = good;
    c.damage(archive, entryOf, objectsOf);
    // Without this a reason logged by an earlier case, such as "cycle" or "$class", could satisfy
    // the check for a later one.
    capture_.clear();
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(
        *writePropertyList(archive, PlistFormat::binary), kChartClasses));
    EXPECT_TRUE(capture_.contains(c.reason))
        << (capture_.lines().empty() ? "" : capture_.lines()[0]);
  }
}

// A link of a chain that logs its name as it is decoded.
struct TestLink : Object, Codable {
  std::string name;
  ObjectPtr next;
  std::string className() const override { return "ZQTestLink"; }
  std::string archiveClassName() const override { return "ZQTestLink"; }
  void encodeWithCoder(KeyedArchiver& coder) const override {
    coder.encodeString(name, "name");
    coder.encodeObject(next, "next");
  }
};

ObjectPtr decodeLink(KeyedUnarchiver& coder) {
  auto link = std::make_shared<TestLink>();
  link->name = coder.decodeStringForKey("name").value_or("");
  // Logged after the name is read and before next is decoded, so a parent's line comes before its
  // child's. chainLines depends on this order.
  log("decoding " + link->name);
  link->next = coder.decodeObjectForKey("next");
  return link;
}

// A root array of 1500 links, the first and the last sharing one next link.
std::vector<ObjectPtr> longChain() {
  std::vector<ObjectPtr> links;
  auto shared = std::make_shared<TestLink>();
  shared->name = "shared";
  for (int i = 0; i < 1500; ++i) {
    auto link = std::make_shared<TestLink>();
    link->name = std::to_string(i);
    // Neither 0 nor 1499 leaves remainder 5 when divided by 10, so the block below does not
    // overwrite the shared link. The chain has 1500 links in the array, 150 links of their own and
    // one shared, 1651 in all.
    if (i == 0 || i == 1499) link->next = shared;
    if (i % 10 == 5) {
      auto own = std::make_shared<TestLink>();
      own->name = "next of " + link->name;
      link->next = own;
    }
    links.push_back(link);
  }
  return links;
}

// The lines a one-pass decode of longChain logs, up to link `last`.
std::vector<std::string> chainLines(int last) {
  std::vector<std::string> lines;
  for (int i = 0; i <= last; ++i) {
    lines.push_back("decoding " + std::to_string(i));
    // The shared link is logged only here, under link 0. When link 1499 refers to it again it is
    // already decoded, so no second line is expected. For the full chain this gives 1500 + 1 + 150
    // = 1651 lines.
    if (i == 0) lines.push_back("decoding shared");
    if (i % 10 == 5) lines.push_back("decoding next of " + std::to_string(i));
  }
  return lines;
}

// A long root array (a database of charts) decodes as in one pass: the same
// objects in the same order, an object two of them share made once, and the
// lines the decoding logs in the same order.
TEST_F(KeyedArchiverTest, LongRootArraysDecodeAsInOnePass) {
  registerArchiveClass("ZQTestLink", decodeLink);
  const auto bytes = KeyedArchiver::archivedDataWithRootObjects(longChain());
  ASSERT_TRUE(bytes);
  // Leaves only the lines of the decode, since the whole list is compared below and not just
  // searched.
  capture_.clear();
  const auto back = KeyedUnarchiver::unarchiveArrayOfObjectsWithData(*bytes, {"ZQTestLink"});
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1500u);
  for (int i = 0; i < 1500; ++i) {
    const auto link = std::dynamic_pointer_cast<TestLink>((*back)[std::size_t(i)]);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->name, std::to_string(i));
    if (i % 10 == 5) {
      EXPECT_EQ(std::dynamic_pointer_cast<TestLink>(link->next)->name, "next of " + link->name);
    }
  }
  const auto first = std::dynamic_pointer_cast<TestLink>(back->front());
  ASSERT_TRUE(first->next);
  EXPECT_EQ(first->next, std::dynamic_pointer_cast<TestLink>(back->back())->next)
      << "one object archived once is one object";
  // Comparing the complete list catches a link decoded twice, left out or taken out of order, even
  // where the resulting objects would look right.
  EXPECT_EQ(capture_.lines(), chainLines(1499));

  // Without the shared link, the same holds.
  auto unshared = longChain();
  std::dynamic_pointer_cast<TestLink>(unshared.back())->next = nullptr;
  capture_.clear();
  const auto again = KeyedUnarchiver::unarchiveArrayOfObjectsWithData(
      *KeyedArchiver::archivedDataWithRootObjects(unshared), {"ZQTestLink"});
  ASSERT_TRUE(again);
  ASSERT_EQ(again->size(), 1500u);
  EXPECT_EQ(std::dynamic_pointer_cast<TestLink>(again->back())->name, "1499");
  // The expected lines are unchanged: link 1499 added none of its own for the shared link, and
  // link 0 still refers to it.
  EXPECT_EQ(capture_.lines(), chainLines(1499));
}

// A long root array damaged in one place or two fails as in one pass: with
// the lines logged up to the first damage, then its reason, and no others.
TEST_F(KeyedArchiverTest, DamagedLongRootArraysFailAsInOnePass) {
  registerArchiveClass("ZQTestLink", decodeLink);
  const Value good = *readPropertyList(*KeyedArchiver::archivedDataWithRootObjects(longChain()));
  // One damaged link, then two pairs. In the pairs only the lower index may show in the log,
  // whatever happens with the later one.
  for (const std::vector<int>& damaged : {std::vector<int>{1200}, {400, 1200}, {1200, 1400}}) {
    Value archive = good;
    Array& objects = *archive.dictionary()->find("$objects")->array();
    const Uid root = *archive["$top"]["root"].uid();
    // Position in the root array is not position in $objects, which also holds names, next links
    // and class entries. The array's own references give the translation.
    const Array roots = *objects[root.index]["NS.objects"].array();
    for (int i : damaged)
      objects[roots[std::size_t(i)].uid()->index].dictionary()->set("next", Uid{99999});
    capture_.clear();
    EXPECT_FALSE(KeyedUnarchiver::unarchiveArrayOfObjectsWithData(
        *writePropertyList(archive, PlistFormat::binary), {"ZQTestLink"}));
    // The damaged link still logs its own name, because decodeLink does so before it asks for
    // next. 400 and 1200 have no remainder 5, so no "next of" line belongs to them. For 400 this
    // makes 401 + 1 + 40 = 442 lines before the reason.
    std::vector<std::string> expected = chainLines(damaged.front());
    expected.push_back("Failed to unarchive: a reference to object 99999 of " +
                       std::to_string(objects.size()));
    EXPECT_EQ(capture_.lines(), expected) << "first damaged: " << damaged.front();
  }
}

// A long root array whose objects all copy one long string is refused by the
// budget of copies, as in one pass.
TEST_F(KeyedArchiverTest, LongRootArraysKeepTheBudgetOfCopies) {
  registerArchiveClass("ZQTestLink", decodeLink);
  auto archive = [](std::size_t links) {
    std::vector<ObjectPtr> chain;
    const std::string name(60000, 'a');
    for (std::size_t i = 0; i < links; ++i) {
      auto link = std::make_shared<TestLink>();
      link->name = name;
      chain.push_back(link);
    }
    return *KeyedArchiver::archivedDataWithRootObjects(chain);
  };
  const Bytes hostile = archive(1024);
  // The 1024 names would take about 61 MB if written out one by one. Staying below this limit
  // shows that equal strings share an entry, which is what makes the archive small and its
  // expansion large.
  EXPECT_LT(hostile.size(), 200000u);
  capture_.clear();
  EXPECT_FALSE(KeyedUnarchiver::unarchiveArrayOfObjectsWithData(hostile, {"ZQTestLink"}));
  // Counted rather than searched for, so that a refusal reported more than once fails as well.
  EXPECT_EQ(std::count(capture_.lines().begin(), capture_.lines().end(),
                       "Failed to unarchive: the archive expands to more than its size allows"),
            1);
  // 100 names of 60,000 bytes are 6 MB of copies, which is accepted although the names still share
  // one entry.
  const auto fewer = KeyedUnarchiver::unarchiveArrayOfObjectsWithData(archive(100), {"ZQTestLink"});
  ASSERT_TRUE(fewer);
  EXPECT_EQ(fewer->size(), 100u);
  // Names of their own, 12 MB in all, pass the fixed allowance and are earned
  // by the archive's size: they read.
  std::vector<ObjectPtr> named;
  for (int i = 0; i < 600; ++i) {
    auto link = std::make_shared<TestLink>();
    // The number in front makes the strings differ, so they cannot share an entry and the archive
    // really holds the 12 MB it expands to.
    link->name = std::to_string(i) + std::string(20000, 'n');
    named.push_back(link);
  }
  const auto back = KeyedUnarchiver::unarchiveArrayOfObjectsWithData(
      *KeyedArchiver::archivedDataWithRootObjects(named), {"ZQTestLink"});
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 600u);
  EXPECT_EQ(std::dynamic_pointer_cast<TestLink>(back->back())->name,
            "599" + std::string(20000, 'n'));
}

// Regression: an archive of 22 arrays, each holding the next twice (under 800
// bytes), took 34 s to decode. The work of a decode is bounded by the size of
// the archive; the time is measured in bench/archive_bench.cpp.
TEST_F(KeyedArchiverTest, NestedSharedCollectionsAreRefusedByTheWorkBudget) {
  const Bytes hostile = fixtures::nestedSharedArchive(22);
  EXPECT_LT(hostile.size(), 800u);
  KeyedUnarchiver unarchiver(hostile);
  // The constructor accepts the archive, because its expansion only shows while values are being
  // built. The refusal comes from the decode call below and from then on ok() reports it.
  EXPECT_TRUE(unarchiver.ok()) << "its structure is sound";
  EXPECT_FALSE(unarchiver.decodeValueForKey("root"));
  EXPECT_FALSE(unarchiver.ok());
  EXPECT_TRUE(capture_.contains("expands to more than its size allows"));
  // The same shape but shallow reads: 2^8 numbers from 11 entries.
  KeyedUnarchiver shallow(fixtures::nestedSharedArchive(8));
  auto value = shallow.decodeValueForKey("root");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->count(), 2u);
}

// An array of 4,096 references to one string of 60,000 bytes is a file of
// some 70 KB that expands to a quarter of a gigabyte of copies: the bytes
// copied are bounded by the archive's size. A hundred references still read.
TEST_F(KeyedArchiverTest, StringsReferredToOverAndOverAreCopiedOnlySoFar) {
  // Builds the plist by hand: entry 1 is the array class, 2 the long string, 3 the root array.
  // 4096 references of 60,000 bytes come to 245,760,000 bytes of copies, while 100 come to
  // 6,000,000.
  auto archive = [](std::size_t references) {
    // Parentheses matter: this makes `references` copies of one reference, where braces would make
    // a list of two elements.
    const Array refs(references, Value(Uid{2}));
    Array objects{
        Value("$null"),
        Value(Dictionary{{"$classname", "NSArray"}, {"$classes", Array{"NSArray", "NSObject"}}}),
        Value(std::string(60000, 'a')),
        Value(Dictionary{{"$class", Uid{1}}, {"NS.objects", refs}})};
    return *writePropertyList(Dictionary{{"$archiver", "NSKeyedArchiver"},
                                         {"$version", 100000},
                                         {"$top", Dictionary{{"root", Uid{3}}}},
                                         {"$objects", std::move(objects)}},
                              PlistFormat::binary);
  };
  const Bytes hostile = archive(4096);
  EXPECT_LT(hostile.size(), 100000u);
  EXPECT_FALSE(KeyedUnarchiver::unarchiveValueWithData(hostile));
  EXPECT_TRUE(capture_.contains("expands to more than its size allows"));
  const auto fewer = KeyedUnarchiver::unarchiveValueWithData(archive(100));
  ASSERT_TRUE(fewer);
  ASSERT_EQ(fewer->count(), 100u);
  EXPECT_EQ(fewer->array()->front().string()->size(), 60000u);
}

// Past the fixed allowance the archive's own size earns the copies: a string
// of a megabyte referred to twelve times reads, twenty times is refused.
TEST_F(KeyedArchiverTest, LargeStringsEarnCopiesByTheirSize) {
  // The same layout with a string of 1,000,000 bytes, so the file is about a megabyte in both
  // cases and only the copies differ: 12 MB against 20 MB.
  auto archive = [](std::size_t references) {
    Array objects{
        Value("$null"),
        Value(Dictionary{{"$classname", "NSArray"}, {"$classes", Array{"NSArray", "NSObject"}}}),
        Value(std::string(1000000, 'a')),
        Value(Dictionary{{"$class", Uid{1}}, {"NS.objects", Array(references, Value(Uid{2}))}})};
    return *writePropertyList(Dictionary{{"$archiver", "NSKeyedArchiver"},
                                         {"$version", 100000},
                                         {"$top", Dictionary{{"root", Uid{3}}}},
                                         {"$objects", std::move(objects)}},
                              PlistFormat::binary);
  };
  for (const auto& [references, reads] : {std::pair{12u, true}, std::pair{20u, false}}) {
    const auto value = KeyedUnarchiver::unarchiveValueWithData(archive(references));
    EXPECT_EQ(value.has_value(), reads) << references;
    // The count is checked only where a value came back; the line above has already settled
    // whether one should have.
    if (value) {
      EXPECT_EQ(value->count(), references);
    }
  }
  EXPECT_TRUE(capture_.contains("expands to more than its size allows"));
}

// The classes of every object entry are checked before anything is read: an
// entry of a class that is not allowed refuses the archive even where no key
// leads to it.
TEST_F(KeyedArchiverTest, EveryClassIsCheckedBeforeAnythingIsRead) {
  Value archive = *readPropertyList(handWritten());
  ASSERT_TRUE(KeyedUnarchiver(archive, kChartClasses).ok());
  Array& objects = *archive.dictionary()->find("$objects")->array();
  // Taken before anything is appended, so it is the index the class entry is about to get: 26,
  // after the existing 0 to 25. The note appended after it becomes entry 27.
  const auto classEntry = static_cast<std::uint64_t>(objects.size());
  objects.push_back(
      Dictionary{{"$classname", "ZQTestNote"}, {"$classes", Array{"ZQTestNote", "NSObject"}}});
  objects.push_back(Dictionary{{"$class", Uid{classEntry}}, {"text", Uid{0}}});  // unreferenced
  KeyedUnarchiver refused(archive, {"ZQTestChart"});
  // No decode has been asked for yet, so the refusal comes from the constructor.
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(capture_.contains("ZQTestNote, which is not allowed"));
  EXPECT_FALSE(refused.decodeObjectForKey("root"));
}

TEST_F(KeyedArchiverTest, TruncatedArchivesGiveNull) {
  auto bytes = KeyedArchiver::archivedDataWithRootObject(sampleChart());
  ASSERT_TRUE(bytes);
  // Tries each shorter length, from no bytes at all to one byte short of the whole. The complete
  // archive is left out because it would read.
  for (std::size_t n = 0; n < bytes->size(); ++n) {
    const Bytes cut(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(cut, kChartClasses)) << "length " << n;
  }
}

// Needs neither registered classes nor the captured log, so it does without the fixture. 0.1f must
// print as 0.1 and not with the digits of its nearest binary value, and 648000.25 must keep its
// fraction.
TEST(Points, FormatAndParse) {
  EXPECT_EQ(stringFromPoint({12.5f, -3.0f}), "{12.5, -3}");
  EXPECT_EQ(stringFromPoint({0.1f, 648000.25f}), "{0.1, 648000.25}");
  EXPECT_EQ(pointFromString("{12.5, -3}"), (Point{12.5f, -3.0f}));
  // Reading is more lenient than writing: outer spaces, an exponent and a missing space after the
  // comma are accepted.
  EXPECT_EQ(pointFromString(" {1e3,2} "), (Point{1000.0f, 2.0f}));
  // Covers empty text, too few numbers, a word in place of a number, missing or unclosed braces,
  // and a missing comma.
  for (const char* bad : {"", "{}", "{1}", "{1, x}", "12, 3", "{1, 2", "{1 2}"}) {
    EXPECT_FALSE(pointFromString(bad)) << bad;
  }
}

}  // namespace
}  // namespace kh
