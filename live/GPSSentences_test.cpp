// GPS sentences: finding the last whole RMC and GSA of a read, and reading
// them, as one table of reads; then hand-made receiver logs replayed in
// serial-sized chunks across midnight, the year's end and a week rollover.
#include "live/GPSSentences.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ais/ZQAISController.hpp"
#include "live/LiveConstants.hpp"
#include "platform/Dates.hpp"

namespace {

using kh::gps::parseString;
using kh::gps::readRMCinNMEAString;

// "$" + body + "*" + checksum + CR LF.
std::string nmea(std::string_view body) {
  // The checksum covers only the body; "$" and "*" stay outside it. Because sum is an unsigned
  // char, it can be cast from and folded with any byte without a sign creeping in.
  unsigned char sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  // A body of kFix gives "*6A", CR and LF: five characters and the terminator, so six of the eight
  // bytes. The sum never exceeds 255, so %02X always prints exactly two digits.
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + std::string(body) + tail;
}

// The result of dateFromCalendar is dereferenced without a check, so the arguments must form a
// real date and time. Impossible dates such as 31 February are therefore given to the reader as
// sentence text and never built here.
kh::Date gmt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *kh::dateFromCalendar(y, mo, d, h, mi, s, kh::TimeZone::gmt());
}

// Logs replayed here are older than any build: dates are taken as sent
// unless a row says otherwise.
const kh::Date kLongAgo = gmt(1980, 1, 6);

// Seconds of arc of degrees and minutes.
double arc(int degrees, double minutes) {
  // arc(48, 7.038) is 172800 + 422.28 = 173222.28. For south or west, negate the whole result, as
  // in -arc(33, 51.5) = -121890; with negative degrees the minutes would still be added and pull
  // the value towards zero.
  return degrees * 3600.0 + minutes * 60.0;
}

// Only the body, without "$" and checksum, so that rows can wrap it in nmea() or append a broken
// tail. Rows also cut it by position: substr(2) drops the talker "GP" and substr(5) drops "GPRMC".
// The default expectations in RMCCase are the values of this sentence, so the two must change
// together.
const std::string kFix = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";

// Rows fill this struct by position and may stop early; fields left out keep the defaults, which
// describe kFix. A new field therefore belongs at the end, since one put in between would shift
// the values of the longer rows.
struct RMCCase {
  const char* name;
  std::string text;
  int status;
  // Checked with status 109.
  double lat = arc(48, 7.038);
  double lon = arc(11, 31.0);
  // This is dereferenced for each row with status 109, so such a row must not set it empty.
  std::optional<kh::Date> date = gmt(1994, 3, 23, 12, 35, 19);
  double speed = 22.4;
  double course = 84.4;
  // East is positive, so "003.1,W" is expected as -3.1. A row whose sentence carries no variation
  // must say 999 itself, because the default would expect -3.1.
  double variation = -3.1;
  // With 6 January 1980 as the limit, the dates of ordinary rows stay as sent, including the row
  // that falls exactly on it. The rows with a later limit show the shift: 23 March 2005 becomes 6
  // November 2024, while 23 March 1985 first becomes 6 November 2004, still before 2020, and so
  // moves again to 22 June 2024.
  kh::Date notBefore = kLongAgo;
};

// Both RMC tests walk this one table: one checks the readings, the other the sentence that was
// found.
std::vector<RMCCase> rmcCases() {
  // A whole sentence of another type, ending in CR LF. Glued behind a cut RMC it supplies the "*"
  // and digits, yet the "$" between them keeps the two from being taken as one.
  const std::string gga = nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  // This differs from kFix in time, position, speed and course, so the row with both shows which
  // of them was read.
  const std::string other =
      nmea("GPRMC,123520,A,4807.100,N,01131.100,E,010.0,090.0,230394,003.1,W");
  // Rows that test a field go through nmea(), so their checksum matches and the reader gets as far
  // as the field. Rows that test the finding of a sentence write their tail by hand or damage the
  // text after the checksum was reckoned.
  std::vector<RMCCase> c = {
      {"a plain fix", nmea(kFix), 109},
      {"fields 4916.45,N,12311.12,W: north positive, west negative",
       nmea("GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E"), 109, arc(49, 16.45),
       -arc(123, 11.12), gmt(1994, 11, 19, 22, 54, 46), 0.5, 54.7, 20.3},
      {"south and east", nmea("GPRMC,000001,A,3351.500,S,15112.250,E,5,180,010110,,"), 109,
       -arc(33, 51.5), arc(151, 12.25), gmt(2010, 1, 1, 0, 0, 1), 5, 180, 999},
      {"any talker (GN)", nmea("GN" + kFix.substr(2)), 109},
      {"any talker (II)", nmea("II" + kFix.substr(2)), 109},
      {"the type in any case", nmea("gprmc" + kFix.substr(5)), 109},
      {"a checksum in lower case",
       [&] {
         std::string s = nmea(kFix);  // "*6A"
         // The text ends in "*6A", CR, LF, so the third character from the end is the "A". If kFix
         // changes, its new checksum may end in another digit, and this line would then write a
         // wrong one.
         s[s.size() - 3] = 'a';
         return s;
       }(),
       109},
      {"a complete RMC, then one cut before its checksum", nmea(kFix) + "$GPRMC,123520,A,4807.1",
       109},
      {"the last complete RMC wins", nmea(kFix) + gga + other, 109, arc(48, 7.1), arc(11, 31.1),
       gmt(1994, 3, 23, 12, 35, 20), 10, 90},
      {"a cut RMC glued to the next sentence is no sentence",
       "$GPRMC,123520,A,4807.1" + gga.substr(0, gga.size() - 2), 103},
      {"... and the whole one before it counts", nmea(kFix) + "$GPRMC,123520,A,4807.1" + gga, 109},
      {"RMC inside an AIS payload is no sentence",
       "!AIVDM,1,1,,A,GPRMC,123519,A,4807.038,N,0,0*2C\r\n!AIVDM,1,1,,B,$RMC,1,0*00\r\n", 103},
      {"empty text", "", 101},
      {"not NMEA: no start", "GPRMC,123519,A*00 garbage", 102},
      {"not NMEA: no star", "$GPRMC,123519,A,4807.038,N", 102},
      {"no RMC, only other sentences", gga, 103},
      {"no checksum at all", "$" + kFix + "\r\n$GPGGA,1*", 103},
      {"a checksum of one digit", "$" + kFix + "*4", 103},
      {"a checksum that isn't hexadecimal", "$" + kFix + "*4G\r\n", 103},
      {"a wrong checksum", "$" + kFix + "*00\r\n", 104},
      {"a wrong checksum on the last one: the earlier good one is not used",
       nmea(kFix) + "$" + kFix + "*00\r\n", 104},
      {"a NUL before the sentence doesn't hide it", std::string("\0\0x", 3) + nmea(kFix), 109},
      {"a NUL inside the sentence breaks it",
       [&] {
         std::string s = nmea(kFix);
         // Index 20 is the decimal point of the latitude. The checksum no longer matches either,
         // but 103 is expected and not 104: a byte outside printable ASCII means there is no whole
         // sentence whose checksum could fail.
         s[20] = '\0';
         return s;
       }(),
       103},
      {"a byte above 127 inside the sentence breaks it",
       [&] {
         std::string s = nmea(kFix);
         // The cast is needed because char may be signed, and 0xC3 is then outside its range.
         s[20] = static_cast<char>(0xC3);
         return s;
       }(),
       103},
      {"bytes above 127 around the sentence are harmless", "\xFF\xFE" + nmea(kFix) + "\x80", 109},
      {"a checksum cut off by the end of the read", "$" + kFix + "*", 103},
      {"fewer than 10 fields", nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4"), 106},
      {"status V: no fix", nmea("GPRMC,123519,V,,,,,,,230394,,,N"), 107},
      {"status other than A", nmea("GPRMC,123519,a,4807.038,N,01131.000,E,1,1,230394,,"), 107},
      {"latitude 0000.0000 with longitude 00000.0000",
       nmea("GPRMC,123519,A,0000.0000,N,00000.0000,E,0,0,230394,,"), 108},
      {"latitude 9100.0000", nmea("GPRMC,123519,A,9100.0000,N,01131.000,E,0,0,230394,,"), 108},
      {"longitude 18100.0000", nmea("GPRMC,123519,A,4807.038,N,18100.0000,E,0,0,230394,,"), 108},
      {"latitude 9000.0000 is the pole", nmea("GPRMC,123519,A,9000.0000,N,01131.000,E,,,230394,,"),
       109, arc(90, 0), arc(11, 31), gmt(1994, 3, 23, 12, 35, 19), 0, 0, 999},
      {"only latitude zero is a position",
       nmea("GPRMC,123519,A,0000.0000,N,01131.000,W,,,230394,,"), 109, 0, -arc(11, 31),
       gmt(1994, 3, 23, 12, 35, 19), 0, 0, 999},
      {"minutes of 60", nmea("GPRMC,123519,A,4860.000,N,01131.000,E,1,1,230394,,"), 105},
      {"longitude minutes of 60", nmea("GPRMC,123519,A,4807.038,N,01160.000,E,1,1,230394,,"), 105},
      {"a hemisphere in lower case", nmea("GPRMC,123519,A,4807.038,n,01131.000,E,1,1,230394,,"),
       105},
      {"an empty hemisphere", nmea("GPRMC,123519,A,4807.038,,01131.000,E,1,1,230394,,"), 105},
      {"a hemisphere of two letters", nmea("GPRMC,123519,A,4807.038,N,01131.000,EW,1,1,230394,,"),
       105},
      {"a latitude with a letter", nmea("GPRMC,123519,A,48O7.038,N,01131.000,E,1,1,230394,,"), 105},
      {"a latitude with three degree digits",
       nmea("GPRMC,123519,A,04807.03,N,01131.000,E,1,1,230394,,"), 105},
      {"an empty latitude", nmea("GPRMC,123519,A,,N,01131.000,E,1,1,230394,,"), 105},
      {"a latitude without fraction", nmea("GPRMC,123519,A,4807,N,01131,E,,,230394,,"), 109,
       arc(48, 7), arc(11, 31), gmt(1994, 3, 23, 12, 35, 19), 0, 0, 999},
      {"a signed latitude", nmea("GPRMC,123519,A,-4807.038,N,01131.000,E,1,1,230394,,"), 105},
      {"31 February", nmea("GPRMC,123519,A,4807.038,N,01131.000,E,1,1,310294,,"), 105},
      {"a date of five digits", nmea("GPRMC,123519,A,4807.038,N,01131.000,E,1,1,23039,,"), 105},
      {"month 13", nmea("GPRMC,123519,A,4807.038,N,01131.000,E,1,1,011394,,"), 105},
      {"29 February of a leap year", nmea("GPRMC,123519,A,4807.038,N,01131.000,E,,,290296,,"), 109,
       arc(48, 7.038), arc(11, 31), gmt(1996, 2, 29, 12, 35, 19), 0, 0, 999},
      {"a time of four digits", nmea("GPRMC,1235,A,4807.038,N,01131.000,E,1,1,230394,,"), 105},
      {"hour 24", nmea("GPRMC,240000,A,4807.038,N,01131.000,E,1,1,230394,,"), 105},
      {"a fraction of a second is dropped",
       nmea("GPRMC,123519.75,A,4807.038,N,01131.000,E,,,230394,,"), 109, arc(48, 7.038),
       arc(11, 31), gmt(1994, 3, 23, 12, 35, 19), 0, 0, 999},
      {"a time with letters after the seconds",
       nmea("GPRMC,123519Z,A,4807.038,N,01131.000,E,,,230394,,"), 105},
      {"second 60 reads as 59", nmea("GPRMC,235960,A,4807.038,N,01131.000,E,,,311216,,"), 109,
       arc(48, 7.038), arc(11, 31), gmt(2016, 12, 31, 23, 59, 59), 0, 0, 999},
      {"second 61", nmea("GPRMC,235961,A,4807.038,N,01131.000,E,,,311216,,"), 105},
      {"empty speed and course read as 0",
       nmea("GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,003.1,W"), 109, arc(48, 7.038),
       arc(11, 31), gmt(1994, 3, 23, 12, 35, 19), 0, 0, -3.1},
      {"numbers of more digits than a double holds",
       nmea("GPRMC,123519,A,4807.03800000000000001,N,01131.000,E,0.1234567890123456789,084.4,"
            "230394,003.1,W"),
       109, arc(48, 7.038), arc(11, 31), gmt(1994, 3, 23, 12, 35, 19), 0.1234567890123456789, 84.4,
       -3.1},
      {"a speed with two points", nmea("GPRMC,123519,A,4807.038,N,01131.000,E,1.2.3,0,230394,,"),
       105},
      {"a negative speed", nmea("GPRMC,123519,A,4807.038,N,01131.000,E,-1.0,0,230394,,"), 105},
      {"a speed with an exponent", nmea("GPRMC,123519,A,4807.038,N,01131.000,E,1e2,0,230394,,"),
       105},
      {"a course that isn't a number", nmea("GPRMC,123519,A,4807.038,N,01131.000,E,1,N/A,230394,,"),
       105},
      {"11 fields: variation 999",
       nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1"), 109, arc(48, 7.038),
       arc(11, 31), gmt(1994, 3, 23, 12, 35, 19), 22.4, 84.4, 999},
      {"an empty variation field: 999, not 0",
       nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,,A"), 109, arc(48, 7.038),
       arc(11, 31), gmt(1994, 3, 23, 12, 35, 19), 22.4, 84.4, 999},
      {"variation east", nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,0.5,E,A"),
       109, arc(48, 7.038), arc(11, 31), gmt(1994, 3, 23, 12, 35, 19), 22.4, 84.4, 0.5},
      {"a variation without its side",
       nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,"), 105},
      {"a variation that isn't a number",
       nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,x,W"), 105},
      {"year 80 is 1980", nmea("GPRMC,000000,A,4807.038,N,01131.000,E,,,060180,,"), 109,
       arc(48, 7.038), arc(11, 31), gmt(1980, 1, 6), 0, 0, 999},
      {"year 79 is 2079", nmea("GPRMC,235959,A,4807.038,N,01131.000,E,,,311279,,"), 109,
       arc(48, 7.038), arc(11, 31), gmt(2079, 12, 31, 23, 59, 59), 0, 0, 999},
      {"a date before the build date moves on by 1024 weeks",
       nmea("GPRMC,120000,A,4807.038,N,01131.000,E,,,230305,,"), 109, arc(48, 7.038), arc(11, 31),
       gmt(2005, 3, 23, 12).addingSeconds(kh::gps::kGPSWeekRolloverSeconds), 0, 0, 999,
       gmt(2024, 1, 1)},
      {"... twice when once is not enough (1985 read in 2020)",
       nmea("GPRMC,120000,A,4807.038,N,01131.000,E,,,230385,,"), 109, arc(48, 7.038), arc(11, 31),
       gmt(1985, 3, 23, 12).addingSeconds(2 * kh::gps::kGPSWeekRolloverSeconds), 0, 0, 999,
       gmt(2020, 1, 1)},
      {"a date on the build date stays", nmea("GPRMC,000000,A,4807.038,N,01131.000,E,,,010124,,"),
       109, arc(48, 7.038), arc(11, 31), gmt(2024, 1, 1), 0, 0, 999, gmt(2024, 1, 1)},
  };
  return c;
}

// The status is asserted before any field is compared, since a fix is only filled in with status
// 109. A wrong status ends the whole test there, while a wrong field is reported and the next row
// still runs.
TEST(GPSSentences, RMCReadings) {
  for (const RMCCase& c : rmcCases()) {
    SCOPED_TRACE(c.name);
    const kh::gps::RMCReading r = readRMCinNMEAString(c.text, c.notBefore);
    ASSERT_EQ(r.status, c.status) << c.text;
    if (c.status != kZQGPSStatusFix) continue;
    // The expected value comes from arc() and the read one from the reader's own arithmetic, so
    // they may differ in the last bits. The tolerance is a millionth of a second of arc, about
    // 0.03 mm of latitude.
    EXPECT_NEAR(r.fix.lat, c.lat, 1e-6);
    EXPECT_NEAR(r.fix.lon, c.lon, 1e-6);
    // Dates are compared exactly: the reader gives whole seconds, so "123519.75" must equal
    // 12:35:19.
    EXPECT_EQ(r.fix.date, *c.date)
        << kh::formatDate(r.fix.date, "%Y-%m-%d %H:%M:%S", kh::TimeZone::gmt());
    EXPECT_DOUBLE_EQ(r.fix.speedOverGround, c.speed);
    EXPECT_DOUBLE_EQ(r.fix.courseOverGround, c.course);
    EXPECT_DOUBLE_EQ(r.fix.magVariation, c.variation);
  }
}

// Rows that fail on a field, with status 105 to 108, count as found here, because parseString
// looks only at the frame and the checksum. The row's status is therefore not compared; what was
// found is checked against the separate checksum routine of ZQAISController.
TEST(GPSSentences, TheFoundSentenceIsWholeAndPassesLookoutsChecksum) {
  for (const RMCCase& c : rmcCases()) {
    SCOPED_TRACE(c.name);
    // The view starts non-empty so that the check below proves parseString clears it even when it
    // finds nothing.
    std::string_view sentence = "left over";
    const int result = parseString(c.text, &sentence, "RMC");
    if (result != kZQSentenceFound) {
      EXPECT_TRUE(sentence.empty());
      continue;
    }
    // Ten is the shortest whole sentence: "$", five characters of address, a comma, "*" and two
    // digits. The assertion also keeps front() and the index size() - 3 below within bounds.
    ASSERT_GE(sentence.size(), 10u);
    EXPECT_EQ(sentence.front(), '$');
    EXPECT_EQ(sentence[sentence.size() - 3], '*');
    EXPECT_TRUE(ZQAISController::checksumMatchesForNMEAString(sentence));
    // The view lies inside the text.
    EXPECT_GE(sentence.data(), c.text.data());
    // The end may equal the end of the text, when the checksum digits are its last bytes. With CR
    // LF behind them, the view stops two bytes earlier.
    EXPECT_LE(sentence.data() + sentence.size(), c.text.data() + c.text.size());
  }
  // A null sentence pointer asks only for the result. The temporary text lives until the end of
  // the statement, and no view into it is kept.
  EXPECT_EQ(parseString(nmea(kFix), nullptr, "RMC"), kZQSentenceFound);
  EXPECT_EQ(parseString(nmea(kFix), nullptr, "GSA"), kZQSentenceNotFound);
}

// Here the parseString results come through as 1 to 4, not as the 101 to 104 of an RMC reading.
TEST(GPSSentences, GSADictionaries) {
  struct Case {
    const char* name;
    std::string text;
    // This is the whole dictionary, so a row that fails to decode expects "parseResult" and no
    // other key.
    kh::Dictionary expected;
  };
  // Fields count from 0 at the address: the fix type is 2, the satellites 3 to 14, the DOPs 15 to
  // 17. In the first row "04,05,,09,12,,,24,,,," holds five non-empty satellite fields. The short
  // row "GPGSA,A,1" gives 107 and not 106, so fix type 1 has to be tested before the count of 18
  // fields.
  const Case cases[] = {
      {"a 3D fix",
       nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
       {{"parseResult", 0},
        {"fix2D3D", "3D Fix"},
        {"nSatellites", 5},
        {"pdop", "2.5"},
        {"hdop", "1.3"},
        {"vdop", "2.1"}}},
      {"a 2D fix with NMEA 4.1's system field, after an RMC",
       nmea(kFix) + nmea("GNGSA,A,2,01,02,03,,,,,,,,,,3.0,2.0,2.2,1"),
       {{"parseResult", 0},
        {"fix2D3D", "2D Fix"},
        {"nSatellites", 3},
        {"pdop", "3.0"},
        {"hdop", "2.0"},
        {"vdop", "2.2"}}},
      {"empty DOP fields stay empty texts",
       nmea("GPGSA,M,3,01,02,03,04,,,,,,,,,,,"),
       {{"parseResult", 0},
        {"fix2D3D", "3D Fix"},
        {"nSatellites", 4},
        {"pdop", ""},
        {"hdop", ""},
        {"vdop", ""}}},
      {"no fix", nmea("GPGSA,A,1,,,,,,,,,,,,,,,"), {{"parseResult", 107}}},
      {"no fix, in few fields", nmea("GPGSA,A,1"), {{"parseResult", 107}}},
      {"fewer than 18 fields",
       nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3"),
       {{"parseResult", 106}}},
      {"fewer than 3 fields", nmea("GPGSA,A"), {{"parseResult", 106}}},
      {"a fix type that isn't 2 or 3",
       nmea("GPGSA,A,4,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
       {{"parseResult", 105}}},
      {"an HDOP that isn't a number",
       nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,x,2.1"),
       {{"parseResult", 105}}},
      {"a satellite that isn't digits",
       nmea("GPGSA,A,3,04,0E,,09,12,,,24,,,,,2.5,1.3,2.1"),
       {{"parseResult", 105}}},
      {"no GSA", nmea(kFix), {{"parseResult", 3}}},
      {"a GSA with a wrong checksum",
       "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*00\r\n",
       {{"parseResult", 4}}},
      {"empty", "", {{"parseResult", 1}}},
      {"not NMEA", "GPGSA", {{"parseResult", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kh::Value(kh::gps::decodeGSAinNMEAString(c.text)), kh::Value(c.expected));
  }
}

// --- Logs -------------------------------------------------------------------------

std::string readLog(const char* name) {
  // Binary mode keeps CR LF and noise bytes as they are in the file. A file that can't be opened
  // gives an empty string, which is why each log test first asserts that the log isn't empty.
  std::ifstream in(std::string(KH_LIVE_TESTDATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fixes of a log, read as the GPS link reads it: in chunks of 2048 bytes
// at most, each chunk the bytes up to the end of one RMC line (a receiver
// sends its second's sentences together and the port is polled between).
std::vector<kh::gps::RMCReading> replay(const std::string& log, kh::Date notBefore) {
  // One reading is kept for each chunk, failed ones included, so an index stands for a place in
  // the log and not for the n-th fix.
  std::vector<kh::gps::RMCReading> fixes;
  std::size_t from = 0;
  while (from < log.size()) {
    // This looks for the bare text "RMC," in upper case, whether or not it belongs to a whole
    // sentence, so a cut RMC also ends a chunk at its next line feed.
    std::size_t rmc = log.find("RMC,", from);
    std::size_t end = rmc == std::string::npos ? log.size() : log.find('\n', rmc);
    // The line feed goes into the chunk, so the next one starts on a new line. When no RMC is
    // left, end becomes log.size() + 1; substr cuts the length to what remains, and the loop stops
    // because from is then past the size.
    end = end == std::string::npos ? log.size() : end + 1;
    // Chunks are read separately and nothing is carried over, so a sentence split by this limit
    // would be found in neither.
    end = std::min(end, from + 2048);
    fixes.push_back(readRMCinNMEAString(std::string_view(log).substr(from, end - from), notBefore));
    from = end;
  }
  return fixes;
}

TEST(GPSSentences, LogOverMidnightAndTheYearsEnd) {
  // A receiver on a boat off the Needles over New Year 2024/25: GGA, GSA, GSV
  // and RMC each second, AIS lines from a shared port between them.
  const std::string log = readLog("new-year-2025.nmea");
  ASSERT_FALSE(log.empty());
  // The limit lies before the first date in the log, so no date is moved.
  const std::vector<kh::gps::RMCReading> fixes = replay(log, gmt(2024, 6, 1));
  ASSERT_EQ(fixes.size(), 6u);
  for (std::size_t i = 0; i < fixes.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(fixes[i].status, kZQGPSStatusFix);
    // Six seconds from 23:59:57 cross midnight: index 2 is 23:59:59 and index 3 is 00:00:00 on 1
    // January 2025, so day, month and year must all change with the time.
    EXPECT_EQ(fixes[i].fix.date, gmt(2024, 12, 31, 23, 59, 57).addingSeconds(i));
    EXPECT_LT(fixes[i].fix.lon, 0.0);
    EXPECT_GT(fixes[i].fix.lat, arc(50, 0));
  }
  // The whole log is passed at once, so this is the HDOP of its last GSA sentence.
  EXPECT_EQ(kh::gps::decodeGSAinNMEAString(log)["hdop"], kh::Value("0.9"));
}

TEST(GPSSentences, LogOfAReceiverPastItsWeekRollover) {
  // An older receiver whose week number rolled over: it says May 2005 for
  // what is December 2024 (1024 weeks later), with a cut sentence and line
  // noise from a wrong baud rate in between.
  const std::string log = readLog("week-rollover.nmea");
  ASSERT_FALSE(log.empty());
  // The same log is read twice with different limits: this one leaves the dates in 2005, the next
  // moves them on. The chunks depend only on the log, so equal indexes in both lists mean the same
  // bytes.
  const std::vector<kh::gps::RMCReading> asSent = replay(log, kLongAgo);
  const std::vector<kh::gps::RMCReading> mended = replay(log, gmt(2024, 6, 1));
  ASSERT_EQ(mended.size(), asSent.size());
  std::vector<int> statuses;
  for (const auto& r : mended) statuses.push_back(r.status);
  // 103 is a chunk without a whole RMC sentence and 107 one whose RMC has a status other than "A".
  // The fixes after them show that a bad chunk doesn't disturb the later ones.
  EXPECT_EQ(statuses, (std::vector<int>{109, 103, 109, 107, 109}));
  for (std::size_t i = 0; i < mended.size(); ++i) {
    if (mended[i].status != kZQGPSStatusFix) continue;
    SCOPED_TRACE(i);
    EXPECT_EQ(kh::calendarDate(asSent[i].fix.date, kh::TimeZone::gmt()).year, 2005);
    EXPECT_EQ(mended[i].fix.date,
              asSent[i].fix.date.addingSeconds(kh::gps::kGPSWeekRolloverSeconds));
    // 1024 weeks are 7168 days, so the date sent for 29 December 2024 is 15 May 2005.
    EXPECT_EQ(kh::formatDate(mended[i].fix.date, "%Y-%m-%d", kh::TimeZone::gmt()), "2024-12-29");
  }
}

}  // namespace
