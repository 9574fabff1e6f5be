// Tests of the latitude/longitude formatter: the four display patterns of the
// program, rendered exactly and parsed back within their last digit (both
// hemispheres, 0, the poles, the antimeridian and the carries), the sign
// conventions, lenient reading and the refusal of malformed or out-of-range text.
#include "graticule/ZQGraticule.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Log.hpp"

namespace {

// Exercises the formatter through its public calls, using tables of cases and formatters built by
// the helper below. Rendering is compared as exact text, reading within a tolerance, and the round
// trip feeds one into the other. Where text is read, the output starts at 1000, which no valid
// angle can equal, so a call that did not write to it shows up. The helper sets only the pattern
// and the kind of angle; tests that need a sign convention set it themselves.
const char* const kMinutes2 = "#0\u00B0 00.00' L";
const char* const kMinutes3 = "#0\u00B0 00.000' L";
const char* const kSeconds0 = "#0\u00B0 00' 00\" L";
const char* const kSeconds1 = "#0\u00B0 00' 00.0\" L";

// Minutes and seconds are added to the degrees, so a southern or western angle must negate the
// whole result: -dms(50, 30) is -50.5, but dms(-50, 30) would be -49.5.
double dms(double d, double m, double s = 0) {
  return d + m / 60.0 + s / 3600.0;
}

ZQGraticule formatter(const char* pattern, bool longitude) {
  ZQGraticule g;
  g.setFormat(pattern);
  g.setLongitude(longitude);
  return g;
}

// Several cases carry through the fields: 10° 59' 59.96" at one decimal is 395999.6 units, which
// rounds to 396000 and comes out as 11° 00' 00.0".
TEST(Graticule, RendersThePatterns) {
  struct Case {
    const char* pattern;
    bool longitude;
    double degrees;
    const char* text;
  };
  const Case cases[] = {
      {kMinutes2, false, dms(50, 7.25), "50\u00B0 07.25' N"},
      {kMinutes2, false, -dms(50, 59.9999), "51\u00B0 00.00' S"},  // rounded, then split
      {kMinutes2, false, 0.0, "0\u00B0 00.00' N"},
      {kMinutes2, false, -0.000001, "0\u00B0 00.00' N"},  // rounds to 0: no southern zero
      {kMinutes2, false, 90.0, "90\u00B0 00.00' N"},
      {kMinutes2, false, -90.0, "90\u00B0 00.00' S"},
      {kMinutes2, true, 180.0, "180\u00B0 00.00' E"},
      {kMinutes2, true, -180.0, "180\u00B0 00.00' W"},
      {kMinutes2, true, 0.0, "0\u00B0 00.00' E"},
      {kMinutes2, true, 181.0, "179\u00B0 00.00' W"},  // folded
      {kMinutes3, true, -dms(1, 30.1234), "1\u00B0 30.123' W"},
      {kMinutes3, false, dms(89, 59.9996), "90\u00B0 00.000' N"},
      {kSeconds0, false, dms(50, 59, 59.95), "51\u00B0 00' 00\" N"},
      {kSeconds0, true, dms(123, 4, 5.4), "123\u00B0 04' 05\" E"},
      {kSeconds0, true, -dms(179, 59, 59.6), "180\u00B0 00' 00\" W"},
      {kSeconds1, false, -dms(12, 34, 56.78), "12\u00B0 34' 56.8\" S"},
      {kSeconds1, false, dms(10, 59, 59.96), "11\u00B0 00' 00.0\" N"},
      {"#0.0##\u00B0 L", false, 12.5, "12.5\u00B0 N"},  // optional decimals
      {"#0.0000", false, -12.5, "-12.5000"},            // no letter: a sign
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.degrees));
    EXPECT_EQ(formatter(c.pattern, c.longitude).stringForObjectValue(c.degrees), c.text);
  }
  ZQGraticule g;
  EXPECT_EQ(g.stringForObjectValue(std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(g.stringForObjectValue(std::numeric_limits<double>::infinity()), "");
  // A string is not converted, even when it holds a number.
  EXPECT_EQ(g.stringForObjectValue(kh::Value("50")), "");
  EXPECT_EQ(g.stringForObjectValue(kh::Value()), "");
}

TEST(Graticule, RoundTripsWithinTheLastDigit) {
  struct Pattern {
    const char* text;
    double lastDigitDegrees;
  };
  const Pattern patterns[] = {{kMinutes2, 0.01 / 60},
                              {kMinutes3, 0.001 / 60},
                              {kSeconds0, 1.0 / 3600},
                              {kSeconds1, 0.1 / 3600}};
  const double latitudes[] = {-90, -89.99999,  -45.123456, -0.00001, 0,
                              0.5, 50.9999999, 89.9999,    90};
  const double longitudes[] = {-180, -179.99999, -1.5, 0, 100.25, 179.999999, 180};
  for (const Pattern& p : patterns) {
    for (bool longitude : {false, true}) {
      const ZQGraticule g = formatter(p.text, longitude);
      // The two arrays differ in length and so share no array type for the conditional; copying
      // them into vectors gives one type to loop over.
      for (double v : longitude ? std::vector<double>(std::begin(longitudes), std::end(longitudes))
                                : std::vector<double>(std::begin(latitudes), std::end(latitudes))) {
        const std::string text = g.stringForObjectValue(v);
        SCOPED_TRACE(text);
        double back = 1000;
        std::string error;
        ASSERT_TRUE(g.getObjectValue(&back, text, &error)) << error;
        EXPECT_LE(std::fabs(back - v), p.lastDigitDegrees / 2 + 1e-9);
      }
    }
  }
}

// Reading does not use the pattern, so one pattern serves every case, including those with
// seconds.
TEST(Graticule, ReadsLeniently) {
  struct Case {
    const char* text;
    bool longitude;
    bool southOrWestPositive;
    double degrees;
  };
  const Case cases[] = {
      {"50 07.25 N", false, false, dms(50, 7.25)},
      {"  s 50\u00B07.25'", false, false, -dms(50, 7.25)},
      {"50\u00B0 07' 15\" n", false, false, dms(50, 7, 15)},
      {"-50 30", false, false, -50.5},
      {"+50 30", false, false, 50.5},
      {"50 30", false, true, -50.5},  // south positive: unsigned text is south
      {"-50 30", false, true, 50.5},
      {"50 30 N", false, true, 50.5},  // a letter says it all
      {"30' 15\"", false, false, dms(0, 30, 15)},
      {"12.5", false, false, 12.5},
      {"1\u00B030\u203215\u2033 w", true, false, -dms(1, 30, 15)},
      {"180 W", true, false, -180},
      {"5 E", true, true, 5},
      {"5", true, true, -5},  // west positive
      {"50.0 30", false, false, 50.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZQGraticule g = formatter(kMinutes2, c.longitude);
    // Only the flag for the angle being read is set, since the other has no effect on it.
    g.setSouthPositive(!c.longitude && c.southOrWestPositive);
    g.setWestPositive(c.longitude && c.southOrWestPositive);
    double value = 1000;
    std::string error;
    ASSERT_TRUE(g.getObjectValue(&value, c.text, &error)) << error;
    EXPECT_NEAR(value, c.degrees, 1e-9);
  }
}

// Some cases sit just past a limit: 90° 00' 01" is about 90.00028, and 60 minutes fails because
// the bound is strict. Others break the order of fields, letter and sign.
TEST(Graticule, RefusesMalformedAndOutOfRangeText) {
  struct Case {
    const char* text;
    bool longitude;
  };
  const Case cases[] = {
      {"", false},          {"   ", false},
      {"91", false},        {"90 00 01", false},
      {"50 60", false},     {"50 30 60", false},
      {"181 W", true},      {"180 00.01 E", true},
      {"50.5 30", false},   {"50 30 15 10", false},
      {"E 50", false},      {"N 50", true},
      {"N 50 S", false},    {"-50 N", false},
      {"N -50", false},     {"50 N 30", false},
      {"1.2.3", false},     {"50' 10\u00B0", false},
      {"1d", false},        {"\u00B0 50", false},
      {"50 - 30", false},   {".", false},
      {"50 \u00E9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZQGraticule g = formatter(kSeconds1, c.longitude);
    double value = 1000;
    std::string error;
    EXPECT_FALSE(g.getObjectValue(&value, c.text, &error));
    EXPECT_EQ(value, 1000);
    // Only the prefix naming the kind of angle is checked, so the wording of each reason can
    // change without breaking this test.
    EXPECT_TRUE(error.starts_with(c.longitude ? "Not a longitude: " : "Not a latitude: ")) << error;
  }
}

// With south positive, -12.5 is multiplied by -1 before the sign is chosen, so it shows without
// one, and 12.5 gets the "-".
TEST(Graticule, ConventionsShowWhereNoLetterDoes) {
  ZQGraticule g = formatter("#0.00", false);
  g.setSouthPositive(true);
  EXPECT_EQ(g.stringForObjectValue(-12.5), "12.50");
  EXPECT_EQ(g.stringForObjectValue(12.5), "-12.50");
  g.setFormat(kMinutes2);  // with a letter the hemisphere shows itself
  EXPECT_EQ(g.stringForObjectValue(-12.5), "12\u00B0 30.00' S");

  // The capture has to be in place before the refused setFormat call, whose message is checked
  // below.
  kh::LogCapture capture;
  capture.setEcho(false);
  g.setFormat("no digits here");
  EXPECT_EQ(g.format(), kMinutes2);
  EXPECT_TRUE(capture.contains("has no number field"));
}

}  // namespace
