// The shell's value converters: the slider steps at their edges, the
// logarithmic slider's refusals, the datum-shift texts and the colour archive.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "navigation/ZQChart.hpp"
#include "platform/Color.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Resources.hpp"
#include "shell/ZQChartScaleTransformer.hpp"
#include "shell/ZQColourWellTransformer.hpp"
#include "shell/ZQLatShiftTransformer.hpp"
#include "shell/ZQLogIntervalTransformer.hpp"
#include "shell/ZQLogarithmicSliderTransformer.hpp"
#include "shell/ZQLonShiftTransformer.hpp"
#include "shell/ZQPositionUpdateIntervalTransformer.hpp"
#include "shell/ZQRectangularImageVT.hpp"
#include "shell/ZQTrackIntervalTransformer.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// The comma operator runs the call for its effect and yields true, so static initialisation moves
// the user defaults to a temporary place before the test bodies run.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

using kh::Value;

// Forward turns seconds into a slider step, reverse turns a step into seconds. The two aren't
// exact inverses: for the track slider 400 s gives step 2, and step 2 gives 600 s.
TEST(SteppedIntervalTransformers, StepsAtTheirEdgesAndBack) {
  const ZQLogIntervalTransformer log;
  const ZQPositionUpdateIntervalTransformer position;
  const ZQTrackIntervalTransformer track;
  struct Case {
    const char* name;
    const kh::ValueTransformer& vt;
    Value seconds;
    std::int64_t step;
  };
  // Pairs such as 119 and 120, or 2699 and 2700, show that a boundary belongs to the higher step.
  // Near 120 neighbouring floats lie about 0.000008 apart, so 119.999999 rounds to 120 and reaches
  // step 1, which a comparison in double would not.
  const Case forward[] = {
      {"log 119", log, Value(119), 0},
      {"log 120", log, Value(120), 1},
      {"log 2699", log, Value(2699.0), 3},
      {"log 2700", log, Value(2700), 4},
      {"log: read as a float, 119.999999 is 120", log, Value(119.999999), 1},
      {"log: no value reads 0", log, Value(), 0},
      {"position 4.9", position, Value(4.9), 0},
      {"position 20", position, Value(20), 2},
      {"position 45", position, Value(45), 3},
      {"track 99", track, Value(99), 0},
      {"track 400", track, Value(400), 2},
      {"track 700", track, Value(700), 3},
  };
  for (const Case& c : forward) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.vt.transformedValue(c.seconds), Value(c.step));
  }
  struct Back {
    const char* name;
    const kh::ValueTransformer& vt;
    Value step;
    double seconds;
  };
  // Steps off the scale are cases too: for the log slider both 7 and -1 give 3600 s, so a negative
  // step isn't clamped to the first one. A fractional step loses its fraction, so 1.9 reads as
  // step 1 and gives 10 s.
  const Back back[] = {
      {"log 0", log, Value(0), 60},           {"log 3", log, Value(3), 1800},
      {"log 7", log, Value(7), 3600},         {"log -1", log, Value(-1), 3600},
      {"position 0", position, Value(0), 2},  {"position 1.9 truncates", position, Value(1.9), 10},
      {"position 9", position, Value(9), 60}, {"track 2", track, Value(2), 600},
      {"track 3", track, Value(3), 900},
  };
  for (const Back& c : back) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.vt.reverseTransformedValue(c.step), Value(c.seconds));
  }
}

// Forward is the base-2 logarithm, held as a float (8 gives 3); reverse raises 2 to the slider
// position in double precision. Hence the expected value for 50000000 is cast to float before the
// comparison, while the one for -1.5 is not.
TEST(ZQLogarithmicSliderTransformer, GivesNoValueWhereTheLogarithmHasNone) {
  const ZQLogarithmicSliderTransformer vt;
  EXPECT_EQ(vt.transformedValue(Value(8)), Value(3.0f));
  EXPECT_EQ(vt.transformedValue(Value(50000000)), Value(static_cast<float>(std::log2(5e7))));
  EXPECT_EQ(vt.reverseTransformedValue(Value(3)), Value(8.0));
  EXPECT_EQ(vt.reverseTransformedValue(Value(-1.5)), Value(std::exp2(-1.5)));
  const double inf = std::numeric_limits<double>::infinity();
  // Besides numbers without a finite logarithm, text and booleans are refused rather than
  // converted: "8" does not count as 8, nor true as 1.
  const Value none[] = {Value(0),   Value(-1),   Value(-0.0), Value(inf), Value(std::nan("")),
                        Value("8"), Value(true), Value()};
  for (const Value& v : none) {
    SCOPED_TRACE(v.debugDescription());
    EXPECT_TRUE(vt.transformedValue(v).isNull());
  }
  // The largest double lies just below 2^1024, so this power overflows, and the converter must
  // give null instead of infinity.
  EXPECT_TRUE(vt.reverseTransformedValue(Value(5000)).isNull()) << "2^5000 is no double";
  EXPECT_TRUE(vt.reverseTransformedValue(Value("3")).isNull());
}

TEST(DatumShiftTransformers, TextsForKnownZeroAndUnknownShifts) {
  const ZQLatShiftTransformer lat;
  const ZQLonShiftTransformer lon;
  const std::shared_ptr<ZQChart>& chart = ZQChart::sharedChart();
  // The converters take only the number; whether the shift is known comes from the shared chart,
  // so the flag must be set before the texts are compared.
  chart->setShiftKnownForCurrentPanel(true);
  EXPECT_EQ(lat.transformedValue(Value(-90.0)), Value("1.500'S"));
  EXPECT_EQ(lat.transformedValue(Value(612)), Value("10.200'N"));
  EXPECT_EQ(lat.transformedValue(Value(0.004)), Value("Zero NS"));
  EXPECT_EQ(lat.transformedValue(Value(-0.0099)), Value("Zero NS"));
  EXPECT_EQ(lat.transformedValue(Value(0.01)), Value("0.000'N")) << "0.01 is not below 0.01";
  EXPECT_EQ(lon.transformedValue(Value(30)), Value("0.500'E"));
  EXPECT_EQ(lon.transformedValue(Value(-30)), Value("0.500'W"));
  EXPECT_EQ(lon.transformedValue(Value(0)), Value("Zero EW"));
  EXPECT_EQ(lat.transformedValue(Value(std::nan(""))), Value("Unknown"));
  // An unknown shift wins over a usable number, and the two converters word it differently.
  chart->setShiftKnownForCurrentPanel(false);
  EXPECT_EQ(lat.transformedValue(Value(-90.0)), Value("Unknown"));
  EXPECT_EQ(lon.transformedValue(Value(30)), Value("shift"));
}

// Here forward goes from archive to colour and reverse from colour to archive. The colour is
// checked through the unarchiver as well as through the converter's own forward direction, so a
// matching error in both directions can't pass unnoticed.
TEST(ZQColourWellTransformer, ArchivesColoursBothWaysAndRefusesOtherData) {
  const ZQColourWellTransformer vt;
  const kh::Color flag = kh::Color::rgb(1, 0.8, 0.7, 0.8);
  const Value archive = vt.reverseTransformedValue(kh::colorAsValue(flag));
  // Must be an ASSERT: the next line dereferences the data, which a failed EXPECT would still
  // reach.
  ASSERT_TRUE(archive.isData());
  EXPECT_EQ(kh::KeyedUnarchiver::unarchiveColorWithData(*archive.data()), flag);
  EXPECT_EQ(kh::colorFromValue(vt.transformedValue(archive)), flag);

  // The second case is a complete archive whose root is a string, so being readable isn't enough:
  // the root must be a colour. The others are cut-off data, plain text and no value.
  const Value notAColour[] = {
      Value(kh::Bytes{0x62, 0x70, 0x6c, 0x69, 0x73, 0x74}),  // "bplist" and nothing more
      Value(*kh::KeyedArchiver::archivedDataWithRootValue(Value("colourTrack"))),
      Value("colourTrack"),
      Value(),
  };
  for (const Value& v : notAColour) {
    SCOPED_TRACE(v.debugDescription());
    EXPECT_TRUE(vt.transformedValue(v).isNull());
  }
  // Reverse refuses too: a dictionary with red alone doesn't make a colour, and neither does a
  // number.
  EXPECT_TRUE(vt.reverseTransformedValue(Value(kh::Dictionary{{"red", 1}})).isNull());
  EXPECT_TRUE(vt.reverseTransformedValue(Value(3)).isNull());
}

// A fractional scale is cut, not rounded: 12500.7 shows as 1:12500. A missing value reads as 0 for
// the scale but gives no image.
TEST(ShellTransformers, ChartScaleAndRectangularImage) {
  const ZQChartScaleTransformer scale;
  EXPECT_EQ(scale.transformedValue(Value(50000)), Value("1:50000"));
  EXPECT_EQ(scale.transformedValue(Value(12500.7)), Value("1:12500"));
  EXPECT_EQ(scale.transformedValue(Value()), Value("1:0"));

  const ZQRectangularImageVT image;
  EXPECT_EQ(image.transformedValue(Value(true)), Value("BlackRect"));
  EXPECT_TRUE(image.transformedValue(Value(false)).isNull());
  EXPECT_TRUE(image.transformedValue(Value()).isNull());
  // The converter returns only a name, so this checks separately that a PNG of that name can be
  // found.
  EXPECT_TRUE(kh::pathForResource("BlackRect", "png", "images")) << "the bundle holds the image";
}

}  // namespace
