#include "platform/PropertyList.hpp"

#include <plist/plist.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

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
  const Case cases[] = {
      {"empty", Bytes(), "empty"},
      {"not a plist", bytesOf("hello, sailor"), "XML"},
      {"unclosed XML", bytesOf("<plist><array><string>a</string>"), "XML"},
      {"XML nested too deeply", bytesOf(deepXml), "deeply"},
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
