/*
 * Compares sentences, identifiers and checksums with literal expected texts, byte for byte. A
 * filled data set and a nearly empty one, both at the same fixed time, feed most of the sentence
 * tests, while identifiers and checksum validity are checked from tables of cases. The last test
 * writes both sets to a temporary file and has a Python script read it, so it needs python3 at the
 * path given there.
 */
#include "navigation/ZQNMEASentences.hpp"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "navigation/NavigationConstants.hpp"
#include "platform/Dates.hpp"
#include "platform/Log.hpp"
#include "testing/RunCommand.hpp"

namespace {

// 2026-03-05 14:07:09.375 UTC.
kh::Date scenarioTime() {
  // The added fraction is exact in binary, so the sentence must show .37, cut from 37.5
  // hundredths; rounding up would show .38.
  return kh::dateFromCalendar(2026, 3, 5, 14, 7, 9, kh::TimeZone::gmt())->addingSeconds(0.375);
}

// Most numbers here have more digits than their fields, so the expected texts also pin the
// rounding: 3.456 NM becomes 3.46 and a true course of 92.04 becomes 092.0.
ZQNMEASentenceData scenario() {
  ZQNMEASentenceData d;
  d.valid = true;
  d.crossTrackErrorNM = 0.0135;
  d.legCourseMagnetic = 88.6;
  d.directCourseTrue = 92.04;
  d.directCourseMagnetic = 91.14;
  d.directDistanceNM = 3.456;
  d.closingSpeedKnots = 5.62;
  d.originIdentifier = "ORIGIN";
  d.destinationIdentifier = "NAB";
  d.destinationLatitude = "5042.500,N";
  d.destinationLongitude = "00105.250,W";
  d.time = scenarioTime();
  return d;
}

// Checksums of the expected texts computed apart from this code.
constexpr std::array<const char*, 4> kScenarioSentences = {
    "$GPAPB,A,A,0.01,L,N,V,V,088.6,M,NAB,091.1,M,091.1,M*71\r\n",
    "$GPRMB,A,0.01,L,ORIGIN,NAB,5042.500,N,00105.250,W,3.46,092.0,5.6,V*40\r\n",
    "$GPBWC,140709.37,5042.500,N,00105.250,W,092.0,T,091.1,M,3.46,N,NAB*4B\r\n",
    "$GPXTE,A,A,0.01,L,N*6F\r\n",
};
// The commas, unit letters and time stay when everything else is missing.
constexpr std::array<const char*, 4> kVoidSentences = {
    "$GPAPB,V,V,,,N,V,V,,M,,,M,,M*47\r\n",
    "$GPRMB,V,,,,,,,,,,,,V*66\r\n",
    "$GPBWC,140709.37,,,,,,T,,M,,N,*37\r\n",
    "$GPXTE,V,V,,,N*3C\r\n",
};

// Needs no separator, as each sentence ends with its own CR LF.
std::string joined(const std::array<const char*, 4>& sentences) {
  std::string text;
  for (const char* s : sentences) text += s;
  return text;
}

// Everything but the time keeps its default: not valid, no measures and empty identifiers.
ZQNMEASentenceData voidScenario() {
  ZQNMEASentenceData d;
  d.time = scenarioTime();
  return d;
}

TEST(NMEASentences, ScenarioGivesTheFourSentencesInOrder) {
  EXPECT_EQ(ZQSentenceGPAPB(scenario()), kScenarioSentences[0]);
  EXPECT_EQ(ZQSentenceGPRMB(scenario()), kScenarioSentences[1]);
  EXPECT_EQ(ZQSentenceGPBWC(scenario()), kScenarioSentences[2]);
  EXPECT_EQ(ZQSentenceGPXTE(scenario()), kScenarioSentences[3]);
  EXPECT_EQ(ZQNMEASentencesOfTypes(kZQNMEASentencesAll, scenario()), joined(kScenarioSentences));
  // The mask names XTE first, yet RMB must come first in the text.
  EXPECT_EQ(ZQNMEASentencesOfTypes(kZQNMEASentenceXTE | kZQNMEASentenceRMB, scenario()),
            std::string(kScenarioSentences[1]) + kScenarioSentences[3]);
  EXPECT_EQ(ZQNMEASentencesOfTypes(0, scenario()), "");
}

TEST(NMEASentences, NumbersIgnoreTheUsersLocale) {
  // Copied into a string, because a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  // German writes a decimal comma, which would split a number into two fields. A failed setlocale
  // leaves the locale unchanged, so stopping here needs no restoring.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is not installed";
  const std::string text = ZQNMEASentencesOfTypes(kZQNMEASentencesAll, scenario());
  // The locale belongs to the whole process, so it is put back before anything else runs.
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(text, joined(kScenarioSentences));
}

TEST(NMEASentences, WithoutPositionOrLegStatusesAreVoidAndFieldsEmpty) {
  EXPECT_EQ(ZQNMEASentencesOfTypes(kZQNMEASentencesAll, voidScenario()), joined(kVoidSentences));
  // Values that can't be numbers never reach a field.
  ZQNMEASentenceData d = scenario();
  d.crossTrackErrorNM = std::numeric_limits<double>::quiet_NaN();
  d.closingSpeedKnots = std::numeric_limits<double>::infinity();
  d.directCourseTrue = std::numeric_limits<double>::quiet_NaN();
  const std::string text = ZQNMEASentencesOfTypes(kZQNMEASentencesAll, d);
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  // The two status letters are equal and cancel out in the exclusive-or, so the checksum is 3C
  // just as in the void sentence with its two "V".
  EXPECT_EQ(ZQSentenceGPXTE(d), "$GPXTE,A,A,,,N*3C\r\n");
}

TEST(NMEASentences, CrossTrackErrorDirectionAndCourseRounding) {
  ZQNMEASentenceData d;
  d.valid = true;
  d.crossTrackErrorNM = 0.25;  // boat to starboard: steer left
  EXPECT_EQ(ZQSentenceGPXTE(d), "$GPXTE,A,A,0.25,L,N*69\r\n");
  d.crossTrackErrorNM = -0.25;
  // Only the direction letter differs from the sentence above: "L" ^ "R" is 0x4C ^ 0x52 = 0x1E,
  // and 0x69 ^ 0x1E = 0x77.
  EXPECT_EQ(ZQSentenceGPXTE(d), "$GPXTE,A,A,0.25,R,N*77\r\n");

  ZQNMEASentenceData c = scenario();
  c.directCourseTrue = 359.96;  // would be "360.0"
  c.directCourseMagnetic = 0.04;
  const std::string bwc = ZQSentenceGPBWC(c);
  // Both sides of north must give the same text: 359.96 rounds up and wraps, 0.04 rounds down.
  EXPECT_NE(bwc.find(",000.0,T,000.0,M,"), std::string::npos) << bwc;
}

TEST(NMEASentences, Identifiers) {
  struct Case {
    const char* name;
    const char* identifier;
  };
  // The literal with DEL is split before its "C" because a hex escape takes in every hex digit
  // that follows, so the two would be read as one escape.
  constexpr Case kCases[] = {
      {"Point 3 of 7", "3OF7"},
      {"StartGoTo", "STARTG"},
      {"Origin", "ORIGIN"},
      {"Point ", "POINT"},
      {"Caf\xC3\xA9", "WAYPT"},
      {"a,b*c$d", "ABCD"},  // reserved characters would split the sentence
      {"!x\\y^z~w", "XYZW"},
      {"N\r\nAB\x01\x7F"
       "C",
       "NABC"},  // control characters and DEL
      {",,,", ""},
      {"", ""},
  };
  for (const Case& c : kCases) {
    // Adds the name to a failure message, since all cases fail at the same line.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NMEAASCIIName(c.name), c.identifier);
  }
}

TEST(NMEASentences, Checksums) {
  EXPECT_EQ(NMEAChecksum("$GPXTE,A,A,0.25,L,N"), "69");
  EXPECT_EQ(NMEAChecksum("!AIVDM*00"), NMEAChecksum("!AIVDM"));  // stops at the "*"
  EXPECT_EQ(NMEAChecksum("GPXTE,A,A"), std::nullopt);
  EXPECT_EQ(appendNMEAChecksum("GPXTE,A,A"), std::nullopt);
  EXPECT_EQ(appendNMEAChecksum("$GPXTE,A,A,0.25,L,N*"), "$GPXTE,A,A,0.25,L,N*69\r\n");
  // The capture has to exist before the call whose log line is looked for.
  kh::LogCapture log;
  log.setEcho(false);
  EXPECT_EQ(NMEAChecksum("$GP\xC3\xA9"), std::nullopt);
  EXPECT_TRUE(log.contains("Invalid NMEA: '$GP\xC3\xA9'. Couldn't convert to ASCII."));
}

TEST(NMEASentences, ChecksumValidity) {
  struct Case {
    const char* sentence;
    bool valid;
  };
  // Most of the refused cases are an accepted sentence with one thing changed, so each points to
  // one rule of the check.
  constexpr Case kCases[] = {
      // Published examples of the four types.
      {"$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,011,M,011,M*3C", true},
      {"$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20", true},
      {"$GPBWC,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,EGLM*21", true},
      {"$GPXTE,A,A,0.67,L,N*6F", true},
      {"$GPXTE,A,A,0.67,L,N*6F\r\n", true},
      {"  $GPXTE,A,A,0.67,L,N*6F \n", true},
      {"$GPXTE,A,A,0.67,L,N*6f", false},  // lower-case digits
      {"$GPXTE,A,A,0.67,L,N*6E", false},
      {"$GPXTE,A,A,0.67,L,N6F", false},  // no "*" before the digits
      {"$GP*6F", false},                 // too short
      {"GPXTE,A,A,0.67,L,N*6F", false},
      {"", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sentence);
    EXPECT_EQ(NMEAChecksumValid(c.sentence), c.valid);
  }
}

// The sentences as a third-party NMEA parser reads them (pynmea2 under the
// system's python3): type, talker, field count, statuses, number forms.
TEST(NMEASentences, ThirdPartyParserReadsValidAndVoidSentences) {
  const std::filesystem::path file = kh::testing::uniqueTemporaryPath("nmea-check.txt");
  {
    // The inner block closes the stream, which flushes it before the parser opens the file. Binary
    // mode keeps CR LF as written on every platform.
    std::ofstream out(file, std::ios::binary);
    out << ZQNMEASentencesOfTypes(kZQNMEASentencesAll, scenario())
        << ZQNMEASentencesOfTypes(kZQNMEASentencesAll, voidScenario());
  }
  std::string output;
  // The script reports through its exit status, and its output is kept for the failure message.
  const int status = kh::testing::runCommand(
      "/usr/bin/python3 " KH_NAVIGATION_TESTDATA "/nmea_check.py " + file.string(), &output);
  std::filesystem::remove(file);
  EXPECT_EQ(status, 0) << output;
}

}  // namespace
