// The live side's converters, fetched by name after registration, as the
// windows' bindings fetch them.
#include "live/LiveValueTransformers.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>

#include "live/LiveConstants.hpp"
#include "live/ZQSerialStatus.hpp"
#include "platform/Dates.hpp"
#include "platform/ValueTransformer.hpp"

namespace {

using kh::Value;

// Registers afresh on each call, so a test needs no set-up of its own and doesn't depend on which
// tests ran before it.
std::shared_ptr<kh::ValueTransformer> converter(std::string_view name) {
  kh::registerLiveValueTransformers();
  auto vt = kh::ValueTransformer::valueTransformerForName(name);
  EXPECT_NE(vt, nullptr) << name;
  return vt;
}

// A moment given as GMT calendar fields, so the expected texts don't hang on the machine's zone.
// The result is dereferenced unchecked: the fields must form a real date.
kh::Date gmt(int y, int mo, int d, int h = 0, int mi = 0) {
  return *kh::dateFromCalendar(y, mo, d, h, mi, 0, kh::TimeZone::gmt());
}

TEST(LiveValueTransformers, EveryNameIsRegisteredWithItsKind) {
  kh::registerLiveValueTransformers();
  using VC = kh::ValueTransformer::ValueClass;
  // The kind each name must report. Two names swapped at registration would show up here wherever
  // their kinds differ.
  const std::pair<std::string_view, VC> kinds[] = {
      {"ZQSerialStatusLightTransformer", VC::image},
      {"ZQSerialStatusTextTransformer", VC::string},
      {"ZQDegreesSecondsVT", VC::number},
      {"ZQSpecificTimeZoneVT", VC::string},
      {"ZQAISReceivingStatusImageVT", VC::image},
      {"ZQAISReceivingStatusTextVT", VC::string},
      {"ZQAISSightingDateVT", VC::string},
      {"ZQAISSightingETAVT", VC::string},
      {"ZQOnChartImageVT", VC::image},
      {"ZQHDOPSliderVT", VC::number},
  };
  for (const auto& [name, kind] : kinds) {
    SCOPED_TRACE(name);
    auto vt = kh::ValueTransformer::valueTransformerForName(name);
    // ASSERT rather than EXPECT, because the lines below dereference the pointer.
    ASSERT_NE(vt, nullptr);
    EXPECT_EQ(vt->transformedValueClass(), kind);
    // Only the two number converters can be turned back; the ones giving texts and images are
    // one-way.
    const bool reversible = name == "ZQDegreesSecondsVT" || name == "ZQHDOPSliderVT";
    EXPECT_EQ(vt->allowsReverseTransformation(), reversible);
  }
}

// Runs the codes through both the light and the text converter, so that a code is seen to be in
// the table, or outside it, for both.
TEST(LiveValueTransformers, SerialStatusLightsByRow) {
  struct Row {
    int code;
    const char* light;  // nullptr: none
  };
  // The order matters: the 22 codes of the table come first (10 for GPS, 7 for AIS, 5 for NMEA
  // output), then the codes outside it. The loop below tells the two groups apart by position
  // alone.
  const Row rows[] = {
      {100, nullptr},
      {101, "MedRedExclamation"},
      {102, "MedYellowTriangle"},
      {103, "MedYellowTriangle"},
      {104, "MedYellowTriangle"},
      {105, "MedYellowTriangle"},
      {106, "MedYellowTriangle"},
      {107, "MedYellowTriangle"},
      {108, "MedYellowTriangle"},
      {109, "MedGreenTick"},
      {200, nullptr},
      {201, "MedYellowTriangle"},
      {202, nullptr},  // a text, but no light
      {203, "MedYellowTriangle"},
      {204, "MedYellowTriangle"},
      {205, "MedGreenTick"},
      {206, "MedGreenTick"},
      {300, nullptr},
      {301, "MedRedExclamation"},
      {302, "MedYellowTriangle"},
      {303, "MedRedExclamation"},  // red, while 302 is yellow
      {304, "MedGreenTick"},
      // Outside the table.
      {0, nullptr},
      {-1, nullptr},
      {110, nullptr},
      {99, nullptr},
      {207, nullptr},
      {305, nullptr},
      {-301, nullptr},
  };
  auto light = converter("ZQSerialStatusLightTransformer");
  auto text = converter("ZQSerialStatusTextTransformer");
  // A set drops duplicates, so two codes sharing one text would leave fewer than 22 entries at the
  // end.
  std::set<std::string> texts;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    const Value image = light->transformedValue(Value(row.code));
    // No light must be a null value, not an empty image name.
    if (row.light == nullptr) {
      EXPECT_TRUE(image.isNull()) << image.debugDescription();
    } else {
      EXPECT_EQ(image, Value(row.light));
    }
    // The fallback "(none)" keeps a missing text apart from an empty one: outside the table the
    // text must be a real empty string, while the light there is null.
    const std::string shown = text->transformedValue(Value(row.code)).stringValue("(none)");
    // The row's index, by pointer difference. This works only because row is a reference into the
    // array; a copy would have an unrelated address. A code added to the table goes above the
    // outside ones and raises both 22s.
    const bool inTable = &row - rows < 22;
    if (inTable) {
      EXPECT_FALSE(shown.empty());
      texts.insert(shown);
    } else {
      EXPECT_EQ(shown, "");
    }
  }
  EXPECT_EQ(texts.size(), 22u);  // every row of the table has its own text
}

// Spells out some of the texts word for word, where the test above asks only that they be present
// and distinct.
TEST(LiveValueTransformers, SerialStatusTexts) {
  auto text = converter("ZQSerialStatusTextTransformer");
  const std::pair<Value, const char*> cases[] = {
      {Value(100), "GPS unit off"},
      {Value(200), "AIS unit off"},
      {Value(300), "NMEA output off"},
      {Value(105),
       "Data being received from GPS unit appears to be NMEA, but could not interpret it."},
      {Value(202),
       "Data being received from AIS unit, but not recognisable as NMEA. Is the serial port set at "
       "the correct baud rate?"},
      {Value(303), "NMEA output not working. The connection may have been dropped."},
      {Value(109), "GPS unit operating normally"},
      {Value(0), ""},
      {Value(-1), ""},
      {Value(110), ""},
      {Value(), ""},  // nil counts as code 0
  };
  for (const auto& [code, expected] : cases) {
    SCOPED_TRACE(code.debugDescription());
    EXPECT_EQ(text->transformedValue(code), Value(expected));
  }
  // Null counts as code 0, which isn't in the table, so there is no light either.
  EXPECT_TRUE(converter("ZQSerialStatusLightTransformer")->transformedValue(Value()).isNull());
}

TEST(LiveValueTransformers, DegreesAndHDOPSlider) {
  auto degrees = converter("ZQDegreesSecondsVT");
  // Seconds of arc over 3600: 5400 / 3600 = 1.5 degrees, and 1.5 * 3600 = 5400 on the way back.
  // The sign is kept: -648000 gives -180.
  EXPECT_EQ(degrees->transformedValue(Value(5400)), Value(1.5));
  EXPECT_EQ(degrees->reverseTransformedValue(Value(1.5)), Value(5400.0));
  EXPECT_EQ(degrees->transformedValue(Value(-648000.0)), Value(-180.0));
  EXPECT_TRUE(degrees->transformedValue(Value()).isNull());
  // Text isn't parsed as a number, even when it holds only digits.
  EXPECT_TRUE(degrees->transformedValue(Value("5400")).isNull());

  auto slider = converter("ZQHDOPSliderVT");
  // The pairs fit (9 - HDOP) / 8, held to 0..1: 5 gives 4 / 8 = 0.5 and 3 gives 6 / 8 = 0.75. An
  // HDOP of 0.5 would give 1.0625 and is held at 1; 12 would give -0.375 and is held at 0.
  const std::pair<double, double> forward[] = {{0.5, 1.0}, {1.0, 1.0}, {12.0, 0.0},
                                               {9.0, 0.0}, {5.0, 0.5}, {3.0, 0.75}};
  for (const auto& [hdop, position] : forward) {
    SCOPED_TRACE(hdop);
    EXPECT_DOUBLE_EQ(slider->transformedValue(Value(hdop)).doubleValue(), position);
  }
  // The way back is 9 - 8 * position: 9 - 8 * 0.25 = 7. Position 1 gives 1, so an HDOP below 1
  // doesn't survive the round trip.
  EXPECT_DOUBLE_EQ(slider->reverseTransformedValue(Value(0.25)).doubleValue(), 7.0);
  EXPECT_DOUBLE_EQ(slider->reverseTransformedValue(Value(1)).doubleValue(), 1.0);
  EXPECT_TRUE(slider->transformedValue(Value()).isNull());
  EXPECT_TRUE(slider->reverseTransformedValue(Value()).isNull());
}

TEST(LiveValueTransformers, ReceivingStatusAndOnChart) {
  auto image = converter("ZQAISReceivingStatusImageVT");
  auto text = converter("ZQAISReceivingStatusTextVT");
  EXPECT_EQ(text->transformedValue(Value(0)), Value("No"));
  EXPECT_EQ(text->transformedValue(Value(1)), Value("No (seen earlier)"));
  EXPECT_EQ(text->transformedValue(Value(3)), Value("Yes"));
  EXPECT_EQ(image->transformedValue(Value(1)), Value("SmallYellowTriangle"));
  EXPECT_EQ(image->transformedValue(Value(3)), Value("SmallGreenTick"));
  // Status 2 lies between known ones yet gives neither text nor image, like numbers out of range
  // and null.
  for (const Value& none : {Value(2), Value(4), Value(-1), Value()}) {
    SCOPED_TRACE(none.debugDescription());
    EXPECT_TRUE(text->transformedValue(none).isNull());
    EXPECT_TRUE(image->transformedValue(none).isNull());
  }
  // Status 0 is the one case with a text ("No") but no image.
  EXPECT_TRUE(image->transformedValue(Value(0)).isNull());

  auto onChart = converter("ZQOnChartImageVT");
  EXPECT_EQ(onChart->transformedValue(Value(true)), Value("SmallGreenTick"));
  // A plain number 1 counts as true, not just a boolean.
  EXPECT_EQ(onChart->transformedValue(Value(1)), Value("SmallGreenTick"));
  EXPECT_TRUE(onChart->transformedValue(Value(false)).isNull());
  EXPECT_TRUE(onChart->transformedValue(Value()).isNull());
}

TEST(LiveValueTransformers, SightingDatesInTheSightingsZone) {
  auto date = converter("ZQAISSightingDateVT");
  auto eta = converter("ZQAISSightingETAVT");
  // The stored dates are moments and the offset moves them on by 3600 s: 13:05 GMT reads 14:05,
  // and 23:30 on 31 March crosses into 1 April at 00:30.
  const kh::Dictionary inParis{{"lastSeen", gmt(2009, 3, 5, 13, 5)},
                               {"timeZoneOffsetSeconds", 3600},
                               {"estimatedTimeOfArrival", gmt(2009, 3, 31, 23, 30)}};
  EXPECT_EQ(date->transformedValue(Value(inParis)), Value("5 Mar 2009 14:05 (+0100)"));
  EXPECT_EQ(eta->transformedValue(Value(inParis)), Value("1 Apr 2009 00:30 (+0100)"));

  // Without an offset the date is shown in GMT, with "+0000" written out.
  const kh::Dictionary noZone{{"lastSeen", gmt(2009, 11, 15, 8, 0)}};
  EXPECT_EQ(date->transformedValue(Value(noZone)), Value("15 Nov 2009 08:00 (+0000)"));
  EXPECT_TRUE(eta->transformedValue(Value(noZone)).isNull());  // nothing in the ETA column

  // A negative offset is west: -18000 s is -5 h, which takes 03:00 back to 22:00 on the day
  // before.
  const kh::Dictionary west{{"lastSeen", gmt(2009, 3, 5, 3, 0)}, {"timeZoneOffsetSeconds", -18000}};
  EXPECT_EQ(date->transformedValue(Value(west)), Value("4 Mar 2009 22:00 (-0500)"));

  EXPECT_TRUE(date->transformedValue(Value()).isNull());
  // Neither a value that isn't a dictionary nor a lastSeen that isn't a date is shown as it
  // stands; both give null.
  EXPECT_TRUE(date->transformedValue(Value("5 Mar")).isNull());
  EXPECT_TRUE(date->transformedValue(Value(kh::Dictionary{{"lastSeen", "yesterday"}})).isNull());
}

TEST(LiveValueTransformers, SpecificTimeZoneShowsDayAndMonthOrError) {
  // The converter follows the process's own zone, so the test changes TZ and must put it back for
  // the tests that run after it.
  const char* saved = std::getenv("TZ");
  // Copied into a string before setenv, which may invalidate the pointer getenv returned. The
  // optional keeps a TZ that was unset apart from one set to an empty text.
  const std::optional<std::string> oldTZ = saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("TZ", "America/New_York", 1);
  ::tzset();
  auto vt = converter("ZQSpecificTimeZoneVT");
  // Noon GMT is 07:00 in New York, still the same day; 02:00 GMT on the 6th, below, falls on the
  // 5th there.
  EXPECT_EQ(vt->transformedValue(Value(gmt(2009, 3, 5, 12))), Value("5 Mar"));
  EXPECT_EQ(vt->transformedValue(Value(gmt(2009, 3, 6, 2))), Value("5 Mar"));  // 21:00 in New York
  EXPECT_EQ(vt->transformedValue(Value(gmt(2009, 12, 25, 12))), Value("25 Dec"));
  // A value of the wrong kind shows "Error", whereas null stays null.
  EXPECT_EQ(vt->transformedValue(Value("5 March")), Value("Error"));
  EXPECT_EQ(vt->transformedValue(Value(12)), Value("Error"));
  EXPECT_TRUE(vt->transformedValue(Value()).isNull());
  // Unset again if it wasn't set before; tzset then makes the C library take up the restored zone.
  if (oldTZ)
    ::setenv("TZ", oldTZ->c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
