#include "platform/PropertyList.hpp"

#include <plist/plist.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <limits>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/Dates.hpp"
#include "platform/Files.hpp"

namespace kh {
namespace {

Bytes bytesOf(std::string_view s) {
  return Bytes(s.begin(), s.end());
}
std::string textOf(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// Every kind of value, long strings and data (lengths past the 4-bit marker),
// non-ASCII text, integers at the edges, and more than 255 objects so that
// references need two bytes.
Value richValue() {
  Array many;
  for (int i = 0; i < 300; ++i) many.push_back(Value("item " + std::to_string(i)));
  Bytes data(40);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  return Dictionary{
      {"name", "Needles to Hurst – Ø 12°"},
      {"emoji", "anchor \xE2\x9A\x93 and \xF0\x9F\x8C\x8A"},
      {"empty string", ""},
      {"markup & <escapes>", "a & b <c> \"q\" 'a' ]]> \r\n\t\rend "},
      {"yes", true},
      {"no", false},
      {"zero", 0},
      {"byte", 200},
      {"short", 60000},
      {"word", 4000000000LL},
      {"max", std::numeric_limits<std::int64_t>::max()},
      {"min", std::numeric_limits<std::int64_t>::min()},
      {"negative", -1},
      {"real", 0.1},
      {"tiny", 5e-324},
      {"data", data},
      {"empty data", Bytes()},
      {"date", Date{-12345.0}},
      {"nested", Dictionary{{"list", Array{1, "two", Array{}, Dictionary{}}}}},
      {"many", many},
  };
}

TEST(PropertyList, RoundTripsInBothFormats) {
  const Value value = richValue();
  for (PlistFormat format : {PlistFormat::xml, PlistFormat::binary}) {
    SCOPED_TRACE(format == PlistFormat::xml ? "xml" : "binary");
    std::string error;
    auto bytes = writePropertyList(value, format, &error);
    ASSERT_TRUE(bytes) << error;
    PlistFormat detected{};
    auto back = readPropertyList(*bytes, &error, &detected);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(detected, format);
    EXPECT_EQ(*back, value);
    EXPECT_EQ(back->dictionary()->keys(), value.dictionary()->keys()) << "key order is kept";
  }
}

TEST(PropertyList, DatesKeepTheirPrecisionWhereTheFormatHasIt) {
  const Date moment{798765432.123456789};
  auto binary = writePropertyList(Value(moment), PlistFormat::binary);
  ASSERT_TRUE(binary);
  EXPECT_EQ(readPropertyList(*binary)->date(), moment) << "binary holds the full double";

  // XML dates are whole seconds: the second the moment falls in.
  auto xml = writePropertyList(Dictionary{{"d", moment}, {"before", Date{-0.5}}}, PlistFormat::xml);
  ASSERT_TRUE(xml);
  EXPECT_NE(textOf(*xml).find("<date>2026-04-24T23:17:12Z</date>"), std::string::npos)
      << textOf(*xml);
  auto back = readPropertyList(*xml);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["d"].date(), Date{798765432.0});
  EXPECT_EQ((*back)["before"].date(), Date{-1.0});
}

// Regression: the XML writer held dates as 32-bit seconds from 2001, so one
// base station reporting 2100 made a whole AIS database unwritable.
TEST(PropertyList, XmlDatesOfEveryYearFromOneTo9999) {
  struct Case {
    const char* text;
    int year, month, day, hour, minute, second;
  };
  const Case cases[] = {
      {"0001-01-01T00:00:00Z", 1, 1, 1, 0, 0, 0},
      {"1600-02-29T12:30:01Z", 1600, 2, 29, 12, 30, 1},
      {"1901-12-13T20:45:51Z", 1901, 12, 13, 20, 45, 51},
      {"1933-12-24T00:00:00Z", 1933, 12, 24, 0, 0, 0},
      {"2069-01-19T03:14:08Z", 2069, 1, 19, 3, 14, 8},
      {"2100-03-01T00:00:00Z", 2100, 3, 1, 0, 0, 0},
      {"9999-12-31T23:59:59Z", 9999, 12, 31, 23, 59, 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Date moment =
        *dateFromCalendar(c.year, c.month, c.day, c.hour, c.minute, c.second, TimeZone::gmt());
    std::string error;
    auto xml = writePropertyList(Array{moment}, PlistFormat::xml, &error);
    ASSERT_TRUE(xml) << error;
    EXPECT_NE(textOf(*xml).find(std::string("<date>") + c.text + "</date>"), std::string::npos)
        << textOf(*xml);
    auto back = readPropertyList(*xml, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->array()->at(0), Value(moment));
  }
  const Date first = *dateFromCalendar(1, 1, 1, 0, 0, 0, TimeZone::gmt());
  const Date last = *dateFromCalendar(9999, 12, 31, 23, 59, 59, TimeZone::gmt());
  for (Date outside :
       {Date{first.secondsSinceReference - 0.5}, Date{last.secondsSinceReference + 1},
        Date{std::numeric_limits<double>::quiet_NaN()}}) {
    std::string error;
    EXPECT_FALSE(writePropertyList(Array{outside}, PlistFormat::xml, &error));
    EXPECT_NE(error.find("years 1 to 9999"), std::string::npos) << error;
  }
}

// The one check a save uses to leave out an entry, and the writer, agree.
TEST(PropertyList, WritableAsXmlIsTheWritersOwnCheck) {
  Value deep = 1;
  for (std::size_t i = 0; i < kMaxPropertyListDepth + 2; ++i) deep = Array{deep};
  struct Case {
    const char* name;
    Value value;
    bool writable;
  };
  const Case cases[] = {
      {"rich", richValue(), true},
      {"tab, line feed, carriage return", "a\tb\nc\rd", true},
      {"control character", Dictionary{{"name", "NORTH\x01PIER"}}, false},
      {"control character in a key", Dictionary{{"bell\x07", 1}}, false},
      {"bad UTF-8", Array{std::string("bad \xC3(")}, false},
      {"U+FFFE", "\xEF\xBF\xBE", false},
      {"not a number", Array{std::numeric_limits<double>::quiet_NaN()}, false},
      {"infinity", Array{-std::numeric_limits<double>::infinity()}, false},
      {"null", Dictionary{{"nothing", Value()}}, false},
      {"year 10000", Array{Date{1e12}}, false},
      {"too deep", deep, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string checkError, writeError;
    EXPECT_EQ(isWritableAsXmlPropertyList(c.value, &checkError), c.writable);
    EXPECT_EQ(writePropertyList(c.value, PlistFormat::xml, &writeError).has_value(), c.writable);
    EXPECT_EQ(checkError, writeError);
    EXPECT_EQ(checkError.empty(), c.writable);
  }
}

// Our XML reads in libplist, and libplist's XML in ours: an independent reader
// and writer for every kind of value (dates within libplist's range).
TEST(PropertyList, XmlInteroperatesWithLibplist) {
  const Value value = richValue();
  auto ours = writePropertyList(value, PlistFormat::xml);
  ASSERT_TRUE(ours);
  plist_t parsed = nullptr;
  plist_from_xml(reinterpret_cast<const char*>(ours->data()), static_cast<uint32_t>(ours->size()),
                 &parsed);
  ASSERT_NE(parsed, nullptr);
  char* theirs = nullptr;
  uint32_t length = 0;
  plist_to_bin(parsed, &theirs, &length);
  ASSERT_NE(theirs, nullptr);
  std::string error;
  auto throughBinary = readPropertyList(Bytes(theirs, theirs + length), &error);
  plist_to_bin_free(theirs);
  ASSERT_TRUE(throughBinary) << error;
  EXPECT_EQ(*throughBinary, value);

  plist_to_xml(parsed, &theirs, &length);
  plist_free(parsed);
  ASSERT_NE(theirs, nullptr);
  auto throughXml = readPropertyList(Bytes(theirs, theirs + length), &error);
  plist_to_xml_free(theirs);
  ASSERT_TRUE(throughXml) << error;
  // libplist writes carriage returns as they are, and an XML reader must read
  // a bare one, and CR LF, as a line feed.
  Value expected = value;
  expected.dictionary()->set("markup & <escapes>", "a & b <c> \"q\" 'a' ]]> \n\t\nend ");
  EXPECT_EQ(*throughXml, expected);
}

TEST(PropertyList, UidsTakeTheArchiveForms) {
  const Value value = Array{Uid{0}, Uid{7}, Uid{70000}};
  auto xml = writePropertyList(value, PlistFormat::xml);
  ASSERT_TRUE(xml);
  EXPECT_NE(textOf(*xml).find("<key>CF$UID</key>"), std::string::npos);
  EXPECT_EQ(readPropertyList(*xml), value);
  auto binary = writePropertyList(value, PlistFormat::binary);
  ASSERT_TRUE(binary);
  EXPECT_EQ(readPropertyList(*binary), value);
  // A dictionary that merely holds the key among others stays a dictionary.
  const Value plain = Dictionary{{"CF$UID", 3}, {"other", 1}};
  EXPECT_EQ(readPropertyList(*writePropertyList(plain, PlistFormat::xml)), plain);
}

// Our binary files must read in libplist (and so elsewhere), and libplist's in ours.
TEST(PropertyList, BinaryInteroperatesWithLibplist) {
  const Value value = richValue();
  auto ours = writePropertyList(value, PlistFormat::binary);
  ASSERT_TRUE(ours);
  plist_t parsed = nullptr;
  plist_from_bin(reinterpret_cast<const char*>(ours->data()), static_cast<uint32_t>(ours->size()),
                 &parsed);
  ASSERT_NE(parsed, nullptr);
  char* theirs = nullptr;
  uint32_t length = 0;
  plist_to_bin(parsed, &theirs, &length);
  plist_free(parsed);
  ASSERT_NE(theirs, nullptr);
  std::string error;
  auto back = readPropertyList(Bytes(theirs, theirs + length), &error);
  plist_to_bin_free(theirs);
  ASSERT_TRUE(back) << error;
  // libplist holds dates as whole microseconds, and 'min' needs its 8-byte form.
  EXPECT_EQ((*back)["name"], value["name"]);
  EXPECT_EQ((*back)["emoji"], value["emoji"]);
  EXPECT_EQ((*back)["min"], value["min"]);
  EXPECT_EQ((*back)["max"], value["max"]);
  EXPECT_EQ((*back)["many"], value["many"]);
  EXPECT_EQ((*back)["data"], value["data"]);
}

TEST(PropertyList, WritingRefusesWhatTheFormatCannotHold) {
  for (PlistFormat format : {PlistFormat::xml, PlistFormat::binary}) {
    std::string error;
    EXPECT_FALSE(writePropertyList(Array{1, Value()}, format, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(writePropertyList(Value(std::string("bad \xC3(")), format, &error));
    Value deep = 1;
    for (std::size_t i = 0; i < kMaxPropertyListDepth + 2; ++i) deep = Array{deep};
    EXPECT_FALSE(writePropertyList(deep, format, &error));
  }
}

// A file of several megabytes is written in pieces as its text is made: the
// file holds exactly what the whole text would be, and a value refused past
// the first piece leaves the old file as it was, with no temporary beside it.
TEST(PropertyList, LargeXmlFilesAreWrittenInPiecesAndWholeOrNotAtAll) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kh-plist-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "CurrentTrack.plist";
  Array points;
  for (int i = 0; i < 40000; ++i) {
    points.push_back(Dictionary{{"lat", 180000.0 + i * 0.2},
                                {"dateCreated", Date{i * 2.0}},
                                {"name", "Point <" + std::to_string(i) + "> & more"}});
  }
  const Value track(Dictionary{{"segments", points}});
  std::string error;
  ASSERT_TRUE(writePropertyListFile(file, track, PlistFormat::xml, &error)) << error;
  auto whole = writePropertyList(track, PlistFormat::xml);
  ASSERT_TRUE(whole);
  ASSERT_GT(whole->size(), std::size_t{3} << 20) << "several pieces";
  EXPECT_EQ(readFile(file), *whole);

  points.push_back(Value(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(
      writePropertyListFile(file, Value(Dictionary{{"segments", points}}), PlistFormat::xml, &error));
  EXPECT_NE(error.find("finite"), std::string::npos) << error;
  EXPECT_EQ(readFile(file), *whole);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 1u);
  std::filesystem::remove_all(folder);
}

// The writer's own date text agrees with the calendar's formatter at every
// kind of moment: leap days, the first and last seconds, before 2001.
TEST(PropertyList, XmlDateTextsAgreeWithTheCalendar) {
  const Date first = *dateFromCalendar(1, 1, 1, 0, 0, 0, TimeZone::gmt());
  const Date last = *dateFromCalendar(9999, 12, 31, 23, 59, 59, TimeZone::gmt());
  const double span = last.secondsSinceReference - first.secondsSinceReference;
  Array dates{first, last, Date{0.0}, Date{-1.0}};
  for (int i = 0; i < 2000; ++i) {
    // A spread over the whole range, off whole days and hours.
    dates.push_back(Date{first.secondsSinceReference + span * i / 2000.0 + i * 3607.3});
  }
  auto xml = writePropertyList(Value(dates), PlistFormat::xml);
  ASSERT_TRUE(xml);
  const std::string text = textOf(*xml);
  std::size_t at = 0;
  for (const Value& d : dates) {
    const std::string expected =
        "<date>" + formatDate(Date{std::floor(d.date()->secondsSinceReference)},
                              "%Y-%m-%dT%H:%M:%SZ", TimeZone::gmt()) +
        "</date>";
    at = text.find("<date>", at);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.substr(at, expected.size()), expected);
    ++at;
  }
}

// A binary plist built by hand: objects given as their encoded bytes, object
// 0 the top. Offsets are two bytes; references refSize bytes.
Bytes handBinary(const std::vector<Bytes>& objects, int refSize = 1) {
  Bytes out = bytesOf("bplist00");
  Bytes offsets;
  for (const Bytes& o : objects) {
    offsets.push_back(static_cast<std::uint8_t>(out.size() >> 8));
    offsets.push_back(static_cast<std::uint8_t>(out.size()));
    out.insert(out.end(), o.begin(), o.end());
  }
  const std::size_t table = out.size();
  out.insert(out.end(), offsets.begin(), offsets.end());
  Bytes trailer(32, 0);
  trailer[6] = 2;
  trailer[7] = static_cast<std::uint8_t>(refSize);
  trailer[14] = static_cast<std::uint8_t>(objects.size() >> 8);
  trailer[15] = static_cast<std::uint8_t>(objects.size());
  trailer[30] = static_cast<std::uint8_t>(table >> 8);
  trailer[31] = static_cast<std::uint8_t>(table);
  out.insert(out.end(), trailer.begin(), trailer.end());
  return out;
}

TEST(PropertyList, RefusesDamagedInput) {
  std::string deepXml = "<plist version=\"1.0\">";
  for (int i = 0; i < 2000; ++i) deepXml += "<array>";
  for (int i = 0; i < 2000; ++i) deepXml += "</array>";
  deepXml += "</plist>";
  // 20 arrays, each holding the next one twice: 2^20 nodes from 21 objects.
  std::vector<Bytes> laughs;
  for (int i = 0; i < 20; ++i) {
    laughs.push_back({0xA2, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)});
  }
  laughs.push_back({0x10, 0x01});
  // 300 nested arrays, each referring to the next.
  std::vector<Bytes> nested;
  for (int i = 0; i < 300; ++i) {
    nested.push_back(
        {0xA1, static_cast<std::uint8_t>((i + 1) >> 8), static_cast<std::uint8_t>(i + 1)});
  }
  nested.push_back({0x10, 0x01});
  const Bytes valid = handBinary({{0xA1, 0x01}, {0x10, 0x05}});
  Bytes badOffset = valid;
  badOffset[badOffset.size() - 32 - 2] = 0xF0;  // the second object's offset
  Bytes badTable = valid;
  badTable[badTable.size() - 1] = 0xFF;
  Bytes hugeCount = valid;
  hugeCount[hugeCount.size() - 32 + 8] = 0x7F;

  struct Case {
    const char* name;
    Bytes input;
    const char* reason;  // a part of the error text
  };
  const std::string laughsXml =
      "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><plist><string>&b;</string></plist>";
  const Case cases[] = {
      {"empty", Bytes(), "empty"},
      {"not a plist", bytesOf("hello, sailor"), "XML"},
      {"unclosed XML", bytesOf("<plist><array><string>a</string>"), "XML"},
      {"XML nested too deeply", bytesOf(deepXml), "deeply"},
      {"XML entity declarations", bytesOf(laughsXml), "entity"},
      {"XML unknown element", bytesOf("<plist><array><set/></array></plist>"), "<set>"},
      {"XML element inside a string", bytesOf("<plist><string>a<b/></string></plist>"), "inside"},
      {"XML text outside a value", bytesOf("<plist><array>loose</array></plist>"), "outside"},
      {"XML value without a key", bytesOf("<plist><dict><true/></dict></plist>"), "without a key"},
      {"XML key without a value", bytesOf("<plist><dict><key>k</key></dict></plist>"),
       "key without"},
      {"XML two keys", bytesOf("<plist><dict><key>k</key><key>l</key><true/></dict></plist>"),
       "two keys"},
      {"XML two values", bytesOf("<plist><true/><false/></plist>"), "more than one"},
      {"XML nothing", bytesOf("<plist> </plist>"), "without a value"},
      {"XML integer", bytesOf("<plist><integer>abc</integer></plist>"), "<integer> \"abc\""},
      {"XML integer too large", bytesOf("<plist><integer>-9223372036854775809</integer></plist>"),
       "<integer>"},
      {"XML real", bytesOf("<plist><real>1.5.2</real></plist>"), "<real>"},
      {"XML date", bytesOf("<plist><date>2009-02-30T00:00:00Z</date></plist>"), "<date>"},
      {"XML date without zone", bytesOf("<plist><date>2009-02-03T00:00:00</date></plist>"),
       "<date>"},
      {"XML data", bytesOf("<plist><data>AB*=</data></plist>"), "<data>"},
      {"other binary version", bytesOf("bplist01" + std::string(40, '\0')), "version"},
      {"binary, trailer only", bytesOf("bplist00" + std::string(32, '\0')), "short"},
      {"binary, offset outside", badOffset, "offset outside"},
      {"binary, table outside", badTable, "table"},
      {"binary, huge object count", hugeCount, "table"},
      {"binary, reference out of range", handBinary({{0xA1, 0x09}, {0x10, 0x05}}), "object 9 of 2"},
      {"binary, array that holds itself", handBinary({{0xA1, 0x00}}), "itself"},
      {"binary, dictionary key not a string", handBinary({{0xD1, 0x01, 0x01}, {0x10, 0x05}}),
       "key"},
      {"binary, huge array count",
       handBinary({{0xAF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), "past its data"},
      {"binary, string past the end", handBinary({{0x5F, 0x12, 0x00, 0x01, 0x00, 0x00, 'a'}}),
       "past its data"},
      {"binary, unknown marker", handBinary({{0x70}}), "unknown"},
      {"binary, a billion laughs", handBinary(laughs), "too many"},
      {"binary, nested too deeply", handBinary(nested, 2), "deeply"},
  };
  ASSERT_TRUE(readPropertyList(valid)) << "the unbroken fixture reads";
  std::vector<Bytes> shallow(nested.end() - 50, nested.end());
  for (std::size_t i = 0; i + 1 < shallow.size(); ++i) {
    shallow[i][1] = 0;
    shallow[i][2] = static_cast<std::uint8_t>(i + 1);
  }
  std::string shallowError;
  ASSERT_TRUE(readPropertyList(handBinary(shallow, 2), &shallowError)) << shallowError;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(readPropertyList(c.input, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// A string of 60,000 bytes referred to 4,096 times (as a value, or as the key
// of a dictionary referred to as often) is under 65 KB of file but a quarter
// of a gigabyte once every reference is copied: the copies are bounded by the
// file's size. The same string referred to a hundred times still reads.
TEST(PropertyList, ObjectsReferredToOverAndOverAreCopiedOnlySoFar) {
  const Bytes longString = [] {
    Bytes s{0x5F, 0x11, 0xEA, 0x60};  // 60,000 ASCII bytes
    s.resize(s.size() + 60000, 'a');
    return s;
  }();
  auto arrayOf = [](std::size_t count, std::uint8_t ref) {
    Bytes a{0xAF, 0x11, static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
    a.resize(a.size() + count, ref);
    return a;
  };
  const Bytes asValues = handBinary({arrayOf(4096, 1), longString});
  const Bytes asKeys = handBinary({arrayOf(4096, 1), {0xD1, 0x02, 0x03}, longString, {0x10, 0x01}});
  for (const Bytes* hostile : {&asValues, &asKeys}) {
    std::string error;
    EXPECT_FALSE(readPropertyList(*hostile, &error));
    EXPECT_NE(error.find("more data than its size allows"), std::string::npos) << error;
  }
  const auto fewer = readPropertyList(handBinary({arrayOf(100, 1), longString}));
  ASSERT_TRUE(fewer);
  ASSERT_EQ(fewer->count(), 100u);
  EXPECT_EQ(fewer->array()->back().string()->size(), 60000u);
}

// Pieces of hand-built files with two-byte references.
Bytes arrayOfRefs(const std::vector<std::uint16_t>& refs) {
  Bytes a{0xAF, 0x11, static_cast<std::uint8_t>(refs.size() >> 8),
          static_cast<std::uint8_t>(refs.size())};
  for (std::uint16_t r : refs) {
    a.push_back(static_cast<std::uint8_t>(r >> 8));
    a.push_back(static_cast<std::uint8_t>(r));
  }
  return a;
}
Bytes asciiOfLength(std::size_t length) {
  Bytes s{0x5F, 0x11, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  s.resize(s.size() + length, 'x');
  return s;
}

// Arrays of thousands of elements (an archive's $objects) read as in one pass:
// the same values in the same order, and of a damaged one the error of the
// first bad element, wherever the others are.
TEST(PropertyList, LongArraysReadAsInOnePass) {
  Array long_;
  for (int i = 0; i < 10001; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0:
        long_.push_back(Dictionary{{"chartNumber", n},
                                   {"intProducer1CountryCode", "GB"},
                                   {"n", i},
                                   {"Ø key " + std::to_string(i % 7), Array{i, 0.5, true}}});
        break;
      case 1: long_.push_back(Value("chart " + n + (i % 3 == 0 ? " Ø" : ""))); break;
      case 2: long_.push_back(Value(i)); break;
      default: long_.push_back(Array{Value(n), Dictionary{{"chartNumber", "x" + n}}});
    }
  }
  const Value value = Dictionary{{"$objects", long_}, {"after", "the end"}};
  std::string error;
  auto bytes = writePropertyList(value, PlistFormat::binary, &error);
  ASSERT_TRUE(bytes) << error;
  auto back = readPropertyList(*bytes, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, value);

  // Element 1000 or element 3500 of 4100 is damaged, or both are, each its
  // own way.
  const std::uint16_t sound = 1;
  const std::uint16_t outOfRange = 0x7FFF;
  const std::uint16_t unknown = 2;
  for (const auto& [first, second, reason] :
       {std::tuple{outOfRange, unknown, "object 32767 of 3"},
        std::tuple{unknown, outOfRange, "unknown object type"},
        std::tuple{sound, outOfRange, "object 32767 of 3"}}) {
    std::vector<std::uint16_t> refs(4100, 1);
    refs[1000] = first;
    refs[3500] = second;
    std::string why;
    EXPECT_FALSE(readPropertyList(handBinary({arrayOfRefs(refs), {0x10, 0x05}, {0x70}}, 2), &why));
    EXPECT_NE(why.find(reason), std::string::npos) << why;
  }
}

// The budgets hold to the last object and the last byte after a long array:
// a file that needs exactly its budget reads, one that needs one more is
// refused. A long array of dictionaries under one key comes first, then
// shared objects referred to over and over spend what is left.
TEST(PropertyList, BudgetsHoldToTheLastUnitAfterALongArray) {
  constexpr std::uint16_t kDictionaries = 4096;
  // Nodes: the top, the long array (each dictionary and its value, and its key
  // once), then an array of n references to an array of m integers. The
  // budget is 8 per byte of the file and 1024.
  auto nodesFile = [&](std::size_t n, std::size_t m) {
    return handBinary({arrayOfRefs({1, 2}), arrayOfRefs(std::vector<std::uint16_t>(kDictionaries, 3)),
                       arrayOfRefs(std::vector<std::uint16_t>(n, 4)), {0xD1, 0x00, 0x05, 0x00, 0x06},
                       arrayOfRefs(std::vector<std::uint16_t>(m, 6)), {0x51, 'k'}, {0x10, 0x05}},
                      2);
  };
  // Bytes copied: a key of k bytes (once, then at each of the dictionaries),
  // then an array of n references to a string of x bytes. The budget is 16
  // per byte of the file and 8 MB.
  auto copiesFile = [&](std::size_t k, std::size_t n, std::size_t x) {
    return handBinary({arrayOfRefs({1, 2}), arrayOfRefs(std::vector<std::uint16_t>(kDictionaries, 3)),
                       arrayOfRefs(std::vector<std::uint16_t>(n, 4)), {0xD1, 0x00, 0x05, 0x00, 0x06},
                       asciiOfLength(x), asciiOfLength(k), {0x10, 0x05}},
                      2);
  };
  const auto nodesBase = static_cast<long>(nodesFile(0, 0).size());
  const auto copiesBase = static_cast<long>(copiesFile(0, 0, 0).size());
  for (long over : {0L, 1L}) {
    SCOPED_TRACE(over == 0 ? "exactly the budget" : "one past it");
    // nodes - budget = 3 + 2 * 4096 + 1 + n * (1 + m) - 8 * (base + 2n + 2m) - 1024
    long n = -1, m = 16;
    for (; m < 400; ++m) {
      const long rest = over - (3 + 2 * kDictionaries + 1 - 8 * nodesBase - 16 * m - 1024);
      if (rest % (m - 15) == 0 && nodesBase + 2 * (rest / (m - 15)) + 2 * m < 65536) {
        n = rest / (m - 15);
        break;
      }
    }
    ASSERT_GE(n, 0);
    const Bytes nodes = nodesFile(std::size_t(n), std::size_t(m));
    ASSERT_EQ(long(nodes.size()), nodesBase + 2 * n + 2 * m);
    // copies - budget = k * (1 + 4096) + n * x - 16 * (base + k + x + 2n) - 8 MB
    long k = 100, copyRefs = 0, x = -1;
    for (; k < 200 && x < 0; ++k) {
      for (copyRefs = 17; copyRefs < 28000; ++copyRefs) {
        const long rest = over - (k * (1 + kDictionaries) - 16 * (copiesBase + k) -
                                  32 * copyRefs - (long{8} << 20));
        if (rest % (copyRefs - 16) == 0 &&
            copiesBase + k + rest / (copyRefs - 16) + 2 * copyRefs < 65536) {
          x = rest / (copyRefs - 16);
          break;
        }
      }
    }
    --k;
    ASSERT_GE(x, 0);
    const Bytes copies = copiesFile(std::size_t(k), std::size_t(copyRefs), std::size_t(x));
    ASSERT_EQ(long(copies.size()), copiesBase + k + x + 2 * copyRefs);
    ASSERT_LT(copies.size(), 65536u);
    ASSERT_LT(nodes.size(), 65536u);
    for (const auto& [file, reason] : {std::pair{&nodes, "too many objects"},
                                       std::pair{&copies, "more data than its size allows"}}) {
      std::string error;
      const auto back = readPropertyList(*file, &error);
      if (over == 0) {
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->at(0).count(), kDictionaries);
      } else {
        EXPECT_FALSE(back);
        EXPECT_NE(error.find(reason), std::string::npos) << error;
      }
    }
  }
}

// Run under the sanitizer build: every truncation and every byte flipped of a
// valid file is read without a read outside the buffer, and truncations fail.
TEST(PropertyList, TruncatedAndCorruptedBinaryNeverReadsOutside) {
  auto full = writePropertyList(Dictionary{{"name", "Solent"},
                                           {"list", Array{1, 2.5, true, Date{3}, Bytes{1, 2}}},
                                           {"text", "a longer string to pass fifteen"},
                                           {"uid", Uid{3}}},
                                PlistFormat::binary);
  ASSERT_TRUE(full);
  for (std::size_t n = 0; n < full->size(); ++n) {
    const Bytes cut(full->begin(), full->begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(readPropertyList(cut)) << "length " << n;
  }
  for (std::size_t i = 0; i < full->size(); ++i) {
    for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      Bytes bad = *full;
      bad[i] ^= flip;
      (void)readPropertyList(bad);  // may read or fail, never crash
    }
  }
}

}  // namespace
}  // namespace kh
