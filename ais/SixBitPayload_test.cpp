// Tests of the 6-bit payload reader and the conversions the decoders use.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "ais/Lookout.h"

namespace {

// The buffer holds AIS_PAYLOAD_MAX characters and a terminator. strncpy adds no terminator when
// the source fills the limit, so the last one is written by hand. Returning by value works because
// the read position is an index and not a pointer into the buffer.
SixBitReader readerWith(const char* characters) {
  SixBitReader reader;
  init_6bit(&reader);
  std::strncpy(reader.characters, characters, AIS_PAYLOAD_MAX);
  reader.characters[AIS_PAYLOAD_MAX] = '\0';
  return reader;
}

TEST(SixBitPayload, RecordSizes) {
  // The sizes other programs linking the library rely on.
  EXPECT_EQ(sizeof(SixBitReader), 264u);
  // AisAssembly contains a SixBitReader as its payload, so a change to the reader's layout moves
  // both sizes.
  EXPECT_EQ(sizeof(AisAssembly), 284u);
}

TEST(SixBitPayload, AlphabetBothWays) {
  EXPECT_EQ(binfrom6bit('0'), 0);
  EXPECT_EQ(binfrom6bit('W'), 39);
  EXPECT_EQ(binfrom6bit('`'), 40);
  EXPECT_EQ(binfrom6bit('w'), 63);
  EXPECT_EQ(binfrom6bit('X'), -1);  // the gap between "W" and the grave accent
  EXPECT_EQ(binfrom6bit('x'), -1);
  EXPECT_EQ(binfrom6bit('/'), -1);
  EXPECT_EQ(binto6bit(39), 'W');
  EXPECT_EQ(binto6bit(40), '`');
  EXPECT_EQ(binto6bit(63), 'w');
  EXPECT_EQ(binto6bit(64), -1);
  EXPECT_EQ(binto6bit(-1), -1);
  // The round trip over all 64 values catches a change made to only one of the two conversions.
  for (int v = 0; v < 64; ++v) EXPECT_EQ(binfrom6bit(static_cast<char>(binto6bit(v))), v);
}

TEST(SixBitPayload, WalkOverFifteenM) {
  // "1", "5", "M" are 1, 5 and 29: 000001 000101 011101.
  SixBitReader reader = readerWith("15M");
  EXPECT_EQ(sixbit_length(&reader), 18);
  EXPECT_EQ(get_6bit(&reader, 6), 1u);
  // "5" is 000101. The top two bits are 00, and 0101 stays pending for the 4-bit read below, which
  // gives 5.
  EXPECT_EQ(get_6bit(&reader, 2), 0u);
  // sixbit_length counts characters from the start of the buffer, not from the read position, so
  // it is not the number of bits left. Only 10 are left here: 4 pending and 6 in "M".
  EXPECT_EQ(sixbit_length(&reader), 22);  // 4 bits pending + 3 characters
  EXPECT_EQ(get_6bit(&reader, 4), 5u);
  EXPECT_EQ(get_6bit(&reader, 6), 29u);
  EXPECT_EQ(get_6bit(&reader, 6), 0u);  // past the end

  SixBitReader second = readerWith("15M");
  get_6bit(&second, 12);
  // The result is 29, not 29 << 2 = 116. A caller that needs whole fields has to check the length
  // before reading.
  EXPECT_EQ(get_6bit(&second, 8), 29u);  // only 6 bits left: returned unshifted
}

TEST(SixBitPayload, WideAndSplitFields) {
  // 30 bits across five characters, then fields that straddle characters.
  SixBitReader reader = readerWith("wwwww0");
  EXPECT_EQ(get_6bit(&reader, 30), (1u << 30) - 1u);
  EXPECT_EQ(get_6bit(&reader, 6), 0u);
  SixBitReader split = readerWith("1w");  // 000001 111111
  EXPECT_EQ(get_6bit(&split, 5), 0u);
  // One bit is left of "1". The reader takes it, loads "w" (63) and adds its top two bits: (1 <<
  // 2) + 3 = 7. The mask then leaves 1111 for the next read.
  EXPECT_EQ(get_6bit(&split, 3), 0b111u);
  EXPECT_EQ(get_6bit(&split, 4), 0b1111u);
  // A width of zero or less returns before the reader's state is touched.
  EXPECT_EQ(get_6bit(&split, 0), 0u);
  EXPECT_EQ(get_6bit(&split, -3), 0u);
  EXPECT_EQ(get_6bit(nullptr, 6), 0u);
}

TEST(SixBitPayload, InconsistentReaderStaysInside) {
  // A record filled by someone else: position at or past the buffer's end.
  SixBitReader reader;
  // Filling with "w" leaves no terminator in the buffer, so only the AIS_PAYLOAD_MAX bound can end
  // the scan in sixbit_length.
  std::memset(&reader, 'w', sizeof reader);
  reader.next = 1000;
  reader.pendingBits = 200;
  reader.pendingValue = 255;
  // The value is ignored, as only the bounds matter. The pending count is cut from 200 to 6, those
  // bits are used up, and the position of 1000 then ends the read before the buffer is indexed.
  get_6bit(&reader, 32);
  EXPECT_LE(reader.pendingBits, 6);
  EXPECT_EQ(sixbit_length(&reader), reader.pendingBits + 6 * AIS_PAYLOAD_MAX);
}

TEST(SixBitPayload, TimeTag) {
  // month 12, day 31, hour 23, minute 59: 1100 11111 10111 111011
  SixBitReader reader = readerWith("kuvh");
  std::uint8_t tag[4] = {};
  ASSERT_EQ(get_timetag(&reader, tag), 0);
  EXPECT_EQ(tag[0], 12);
  EXPECT_EQ(tag[1], 31);
  EXPECT_EQ(tag[2], 23);
  EXPECT_EQ(tag[3], 59);
  // Three characters give 18 bits and a time tag needs 20. The length is checked before the first
  // read, so tag is not overwritten.
  SixBitReader shortReader = readerWith("kuv");
  EXPECT_EQ(get_timetag(&shortReader, tag), 2);
  EXPECT_EQ(get_timetag(nullptr, tag), 1);
  EXPECT_EQ(get_timetag(&reader, nullptr), 1);
}

// conv_sign subtracts twice the sign bit when that bit is set. Latitude has 27 bits, so 1 << 26
// becomes 2^26 - 2^27 = -67108864. Longitude is one bit wider. The "not available" values lie
// below their sign bits and pass through unchanged.
TEST(SixBitPayload, SignExtension) {
  struct Case {
    const char* name;
    std::int32_t latitude, longitude;
    std::int32_t expectedLatitude, expectedLongitude;
  };
  const Case cases[] = {
      {"only the sign bits", 1 << 26, 1 << 27, -67108864, -134217728},
      {"not available stays positive", 54600000, 108600000, 54600000, 108600000},
      {"all ones is -1", (1 << 27) - 1, (1 << 28) - 1, -1, -1},
      {"zero", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t latitude = c.latitude, longitude = c.longitude;
    conv_pos(&latitude, &longitude);
    EXPECT_EQ(latitude, c.expectedLatitude);
    EXPECT_EQ(longitude, c.expectedLongitude);
  }
  std::int32_t v = 0x80;
  conv_sign(0x80, &v);
  EXPECT_EQ(v, -128);
  v = 0x7F;
  conv_sign(0x80, &v);
  EXPECT_EQ(v, 127);
  conv_sign(0x80, nullptr);
}

TEST(SixBitPayload, AsciiAndPositions) {
  EXPECT_EQ(ais2ascii(0), '@');
  EXPECT_EQ(ais2ascii(1), 'A');
  EXPECT_EQ(ais2ascii(31), '_');
  EXPECT_EQ(ais2ascii(32), ' ');
  EXPECT_EQ(ais2ascii(63), '?');

  double latitude = 0, longitude = 0;
  // Positions count 1/10000 minute, so one degree is 60 * 10000 = 600000 units and -30000000 is
  // -50 degrees.
  ASSERT_EQ(pos2ddd(-30000000, 90000000, &latitude, &longitude), 0);
  EXPECT_DOUBLE_EQ(latitude, -50.0);
  EXPECT_DOUBLE_EQ(longitude, 150.0);
  EXPECT_EQ(pos2ddd(0, 0, nullptr, &longitude), 1);

  std::int16_t latD = 0, lonD = 0;
  double latM = 0, lonM = 0;
  // 48 degrees 22.898 minutes south, 123 degrees 23.723 minutes east.
  ASSERT_EQ(pos2dmm(-(48 * 600000 + 228980), 123 * 600000 + 237230, &latD, &latM, &lonD, &lonM), 0);
  // Integer division truncates toward zero: -29028980 gives -48 with a remainder of -228980. The
  // sign stays on the degrees, and the minutes are returned as a magnitude, 22.898.
  EXPECT_EQ(latD, -48);
  EXPECT_DOUBLE_EQ(latM, 22.898);
  EXPECT_EQ(lonD, 123);
  EXPECT_DOUBLE_EQ(lonM, 23.723);
  EXPECT_EQ(pos2dmm(0, 0, &latD, nullptr, &lonD, &lonM), 1);
}

}  // namespace
