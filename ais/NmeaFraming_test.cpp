// Tests of the NMEA framing functions: the quick NMEA test, field walking and
// the checksum, with the cases that must never read past the text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "ais/Lookout.h"

namespace {

// ZQIsNMEAString keeps two independent flags over one walk of the text, so neither the order of
// the characters nor the checksum is examined. The first row passes although "hh" is not a pair of
// hex digits.
TEST(ZQIsNMEAString, StartCharacterAndStar) {
  struct Case {
    const char* name;
    const char* text;
    bool expected;
  };
  const Case cases[] = {
      {"dollar and asterisk", "$GPRMC,,V*hh", true},
      {"exclamation mark without asterisk", "!AIVDM,1,1,,A,15M", false},
      {"asterisk without start character", "GPRMC,,V*33", false},
      {"asterisk before the start character still counts", "*12 then !", true},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ZQIsNMEAString(c.text), c.expected);
  }
  EXPECT_FALSE(ZQIsNMEAString(nullptr));
}

// Each pointer is derived from the one before it, so the steps must stay in the order of the
// fields.
TEST(NmeaFields, WalkCopyAndNumbers) {
  const char* text = "noise!AIVDM,12,,B*5C";
  const char* start = find_nmea_start(text);
  ASSERT_NE(start, nullptr);
  // "noise" is five characters long. The result points into the given text and is not a copy, so
  // it lives only as long as that text.
  EXPECT_EQ(start, text + 5);
  EXPECT_EQ(find_nmea_start("no start here"), nullptr);
  EXPECT_EQ(find_nmea_start(nullptr), nullptr);

  // From "!" the walk passes "AIVDM" and lands behind the first comma. nmea_uint then stops at the
  // next comma, having computed 1 * 10 + 2 = 12.
  const char* count = nmea_next_field(start);
  EXPECT_EQ(nmea_uint(count), 12u);
  const char* empty = nmea_next_field(count);
  EXPECT_EQ(nmea_uint(empty), 0u);  // an empty field is 0
  // The empty field starts on its own closing comma, so a single step reaches "B".
  const char* channel = nmea_next_field(empty);
  // nmea_copy_field writes its terminator after up to n characters, so the buffer needs n + 1
  // bytes: 8 for the 7 passed below.
  char copy[8];
  nmea_copy_field(copy, channel, 7);
  EXPECT_STREQ(copy, "B");
  const char* digits = nmea_next_field(channel);  // after the "*"
  EXPECT_STREQ(digits, "5C");
  EXPECT_EQ(nmea_next_field(digits), nullptr);  // the text ends first
  EXPECT_EQ(nmea_next_field(nullptr), nullptr);

  nmea_copy_field(copy, "ABCDEFGHIJ,K", 3);  // at most n characters
  EXPECT_STREQ(copy, "ABC");
  // A null source still writes the terminator, which replaces the "ABC" left by the call before.
  nmea_copy_field(copy, nullptr, 3);
  EXPECT_STREQ(copy, "");
}

TEST(NmeaFields, HexDigits) {
  EXPECT_EQ(ahextobin("0"), 0);
  EXPECT_EQ(ahextobin("9"), 9);
  EXPECT_EQ(ahextobin("A"), 10);
  EXPECT_EQ(ahextobin("f"), 15);
  EXPECT_EQ(ahextobin("G"), -1);
  // The terminator is in none of the three digit ranges. check_nmea_checksum relies on this to
  // stop before reading a second digit.
  EXPECT_EQ(ahextobin(""), -1);
  EXPECT_EQ(ahextobin(nullptr), -1);
}

// Result 1 means that one of the two characters after "*" is not a hex digit. Result 2 covers a
// span without a proper start or end, a value that differs, and a null argument.
TEST(NmeaChecksum, Table) {
  struct Case {
    const char* name;
    const char* text;
    int expected;
  };
  // The first is a real sentence from the public AIVDM/AIVDO protocol
  // decoding document; the others are variations of it.
  const Case cases[] = {
      {"real sentence", "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C", 0},
      {"lower-case digits", "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5c", 0},
      {"line end after the digits", "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C\r\n", 0},
      {"wrong value", "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5D", 2},
      {"letter that is not a hex digit", "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5G", 1},
      {"first digit not hex", "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*X5", 1},
      {"text ends after the star", "!AIVDM,1,1,,B,177KQ,0*", 1},
      {"text ends after one digit", "!AIVDM,1,1,,B,177KQ,0*5", 1},
      {"no star", "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0", 2},
      {"second start before the star", "!AIVDM,1,1,,B,177K!AIVDM*00", 2},
      {"no start character", "AIVDM,1,1,,B,177KQ*00", 2},
      {"GPS sentence", "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t sum = 0;
    EXPECT_EQ(check_nmea_checksum(c.text, &sum), c.expected);
  }
  std::uint8_t sum = 0;
  EXPECT_EQ(check_nmea_checksum(nullptr, &sum), 2);
  EXPECT_EQ(check_nmea_checksum("!A*00", nullptr), 2);
}

// nmea_checksum covers only the characters between the start character and "*". Neither "junk" nor
// the digits "00" affect the result.
TEST(NmeaChecksum, ComputedValue) {
  std::uint8_t sum = 0;
  ASSERT_EQ(nmea_checksum("junk!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*00", &sum), 0);
  EXPECT_EQ(sum, 0x5C);
  EXPECT_EQ(nmea_checksum("!AIVDM,1,1", &sum), 1);    // the text ends before a "*"
  EXPECT_EQ(nmea_checksum("!AIV$DM,1*00", &sum), 1);  // "$" before the "*"
  EXPECT_EQ(nmea_checksum("no start*00", &sum), 1);
  EXPECT_EQ(nmea_checksum(nullptr, &sum), 1);
}

}  // namespace
