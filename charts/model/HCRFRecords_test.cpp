// Tests of the HCRF record walk and the bounded field readers.
#include "charts/model/HCRFRecords.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/Log.hpp"
#include "platform/Value.hpp"

namespace {

kh::Bytes bytesOf(const std::string& text) {
  return kh::Bytes(text.begin(), text.end());
}

struct EorCase {
  const char* name;
  std::string data;
  std::int32_t start;
  std::int32_t expected;
};

TEST(ZQOffsetToEOR, Table) {
  // The literal is split because a hex escape takes in the hex digits behind it: C and D would
  // become part of the line feed's escape.
  const std::string sample = std::string("AB\x0B\x0D\x0A") + "CD";  // seven bytes
  // A marker at 2 gives 2 + 3 = 5. With none found, the result is 3 past the end of the data, or
  // past the start if that lies further on: 7 + 3 = 10 and 9 + 3 = 12, so it exceeds the data
  // size.
  const EorCase cases[] = {
      {"marker after start", sample, 0, 5},
      {"start on the marker's first byte", sample, 2, 5},
      {"start past the marker: no further marker", sample, 3, 10},
      {"start behind the marker", sample, 5, 10},
      {"start at the end", sample, 7, 10},
      {"start past the end", sample, 9, 12},
      {"marker cut short at the end", std::string("AB\x0B\x0D"), 0, 7},
      {"only two marker bytes then other text", std::string("A\x0B\x0DZ\x0B\x0D\x0A"), 0, 7},
      {"marker at the very end", std::string("AB\x0B\x0D\x0A"), 0, 5},
      {"empty data", std::string(), 0, 3},
      {"negative start counts from 0", sample, -4, 5},
  };
  for (const EorCase& c : cases) {
    SCOPED_TRACE(c.name);
    kh::Bytes data = bytesOf(c.data);
    EXPECT_EQ(ZQOffsetToEOR(data, c.start), c.expected);
  }
}

TEST(HCRFField, BoundedByTheData) {
  kh::Bytes data = bytesOf("0123456789");
  EXPECT_EQ(kh::hcrfField(data, 2, 3).value(), "234");
  EXPECT_EQ(kh::hcrfField(data, 0, 10).value(), "0123456789");
  // An empty field may sit exactly at the end of the ten bytes, but not one byte beyond.
  EXPECT_EQ(kh::hcrfField(data, 10, 0).value(), "");
  EXPECT_FALSE(kh::hcrfField(data, 8, 3).has_value());
  EXPECT_FALSE(kh::hcrfField(data, 11, 0).has_value());
  // Offset plus length would wrap round to 1 in both of these calls and look in range, so the
  // bounds check must not rely on that sum.
  EXPECT_FALSE(kh::hcrfField(data, SIZE_MAX, 2).has_value());
  EXPECT_FALSE(kh::hcrfField(data, 2, SIZE_MAX).has_value());
}

TEST(HCRFRecord, WalksRecordsAndClampsTheLast) {
  kh::Bytes data = bytesOf(std::string("AB\x0B\x0D\x0A") + "CDE");
  auto first = kh::hcrfRecordAt(data, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->start, 0u);
  EXPECT_EQ(first->end, 2u);
  EXPECT_EQ(first->next, 5u);
  auto second = kh::hcrfRecordAt(data, first->next);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->length(), 3u);  // no marker: runs to the end of the data
  // Offset 8 is the size of the data, where a walk along `next` ends.
  EXPECT_FALSE(kh::hcrfRecordAt(data, 8).has_value());
}

TEST(Trim, BlanksAndWhiteSpace) {
  EXPECT_EQ(kh::trimBlanks(" \tAB C\t "), "AB C");
  EXPECT_EQ(kh::trimBlanks("\nAB\n"), "\nAB\n");
  EXPECT_EQ(kh::trimWhiteSpace("\r\n AB \v"), "AB");
  EXPECT_EQ(kh::trimBlanks("     "), "");
}

struct NumberCase {
  const char* text;
  bool valid;
  const char* trimmed;
};

TEST(CheckedChartNumber, Table) {
  const NumberCase cases[] = {
      {"2000", true, "2000"},
      {"  AUS123 ", true, "AUS123"},
      {"NZ5321", true, "NZ5321"},
      {"12345678", true, "12345678"},
      {"123456789", false, ""},
      {"..", false, ""},
      {".", false, ""},
      {"../../..", false, ""},
      {"", false, ""},
      {"        ", false, ""},
      {"a/b", false, ""},
      {"20 00", false, ""},
      {"2000\x01", false, ""},
      {"ab-1", false, ""},
  };
  kh::LogCapture capture;
  capture.setEcho(false);
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Refusals logged by earlier rows would otherwise fail the check that an accepted number logs
    // nothing.
    capture.clear();
    auto checked = kh::checkedChartNumber(c.text);
    EXPECT_EQ(checked.has_value(), c.valid);
    if (c.valid) {
      EXPECT_EQ(*checked, c.trimmed);
      EXPECT_TRUE(capture.lines().empty());
    } else {
      EXPECT_TRUE(capture.contains("Refused chart number"));
    }
  }
}

TEST(PrintableForLog, EscapesControlBytes) {
  // The length 4 is given because a string built from the bare literal would end at its zero byte.
  EXPECT_EQ(kh::printableForLog(std::string("a\x0B\x00z", 4)), "a\\x0B\\x00z");
}

// Panel files and catalogue records write vertices alike.
TEST(HCRFRecords, VertexPositions) {
  // 50 degrees 30.000 minutes is 3030 minutes, or 181800 seconds, and goes to y; 1 degree 30.000
  // minutes west is -5400 seconds and goes to x.
  EXPECT_EQ(kh::positionFromVertexText("+5030000-00130000"), (kh::Point{-5400, 181800}));
  EXPECT_EQ(kh::positionFromVertexText("-1000000+17900000"), (kh::Point{644400, -36000}));
  EXPECT_EQ(kh::positionFromVertexText("+50"), (kh::Point{0, 180000}));  // cut short
}

}  // namespace
