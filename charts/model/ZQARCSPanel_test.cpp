// Tests of panels: the polynomial conversions by hand and by round trip, the
// panel and note readers on fixture files, outlines, circles and shifts.
#include "charts/model/ZQARCSPanel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSPanelReader.hpp"
#include "platform/Log.hpp"
#include "testing/ChartBinaryFixtures.hpp"

namespace {

namespace fx = kh::fixtures;

// Stands in for the chart code tables, keyed by table name, a slash and the code. It holds one
// projection and one datum, so every unit or vertical datum code comes back as nullopt and the
// reader stores "Unknown".
struct TableCodes : ZQChartCodeLookup {
  std::map<std::string, std::string, std::less<>> codes{{"projectionCodes/01", "Mercator"},
                                                        {"horizontalDatumCodes/WGS", "WGS 84"}};
  std::optional<std::string> textForCode(std::string_view t, std::string_view c) const override {
    const auto f = codes.find(std::string(t) + "/" + std::string(c));
    return f == codes.end() ? std::nullopt : std::optional(f->second);
  }
  std::optional<std::string> noteTypeText(std::string_view type) const override {
    // Only "S3" has a text, so one fixture note can show a found type and another the empty
    // fallback.
    return type == "S3" ? std::optional<std::string>("Source diagram") : std::nullopt;
  }
  std::optional<std::string> noteCategoryText(std::string_view letter) const override {
    return letter == "S" ? std::optional<std::string>("Sources") : std::nullopt;
  }
};

std::vector<std::string> texts(const std::vector<double>& values) {
  std::vector<std::string> t;
  for (double v : values) {
    char buffer[32];
    // The format gives 22 characters for exponents of two digits: sign, digit, point, 15 decimals
    // and a four-character exponent. It therefore fits the 23-character coefficient field with one
    // blank to spare.
    std::snprintf(buffer, sizeof buffer, "%+.15E", v);
    t.push_back(fx::fixedWidth(buffer, 23));
  }
  return t;
}

// Each set has 26 coefficients: 0 and 1 are the input origin, 2 and 3 the output origin, 4 to 13
// the ten terms of the x sum and 14 to 25 the twelve of the y sum. The y sum alone goes on to the
// fourth and fifth powers of dy.
TEST(ZQARCSPanel, ConversionThroughEveryCoefficientMatchesTheHandSum) {
  std::vector<double> c(26);
  for (int i = 0; i < 26; ++i) c[std::size_t(i)] = 0.5 + i * 0.01;
  c[0] = 100;  // X origin
  c[1] = 200;  // Y origin
  c[2] = 1000;
  c[3] = 2000;
  // This replaces the values from 7 up, so the first formula remains only for 4, 5 and 6 (0.54,
  // 0.55, 0.56). All the terms differ, so taking one coefficient for another changes a sum.
  for (int i = 7; i < 26; ++i) c[std::size_t(i)] = 1e-3 / i;
  ZQARCSPanel panel;
  // All four sets are the same, so the expected results differ between types only by how the
  // pixels are turned and scaled.
  panel.setPositionConversionCoefficients({texts(c), texts(c), texts(c), texts(c)});
  panel.setYPixelsHR(5760);
  panel.setYPixelsLR(1440);
  panel.setHiLoScaleFactor(4);
  // Written out term by term, so that the expected values do not come from the code under test.
  auto sums = [&](double X, double Y) {
    const double dx = X - 100, dy = Y - 200;
    const double p1 = c[4] + c[5] * dx + c[6] * dy + c[7] * dx * dx + c[8] * dx * dy +
                      c[9] * dy * dy + c[10] * dx * dx * dx + c[11] * dx * dx * dy +
                      c[12] * dx * dy * dy + c[13] * dy * dy * dy;
    const double p2 = c[14] + c[15] * dx + c[16] * dy + c[17] * dx * dx + c[18] * dx * dy +
                      c[19] * dy * dy + c[20] * dx * dx * dx + c[21] * dx * dx * dy +
                      c[22] * dx * dy * dy + c[23] * dy * dy * dy + c[24] * std::pow(dy, 4) +
                      c[25] * std::pow(dy, 5);
    return std::pair{1000 + p1, 2000 + p2};
  };
  // Type 0 at HR: pixels counted upwards.
  auto [a, b] = sums(130, 170);
  // The last argument is the resolution: 2 is HR and 1 is LR.
  kh::Point q = panel.convertPoint({130, 170}, 0, 2);
  EXPECT_FLOAT_EQ(q.x, float(a));
  EXPECT_FLOAT_EQ(q.y, float(5760 - b));
  // Type 0 at LR: scaled down by hiLoScaleFactor.
  q = panel.convertPoint({130, 170}, 0, 1);
  EXPECT_FLOAT_EQ(q.x, float(a / 4));
  // The sum is scaled first and then taken from the LR height. As 1440 is 5760 / 4, this equals
  // (5760 - b) / 4.
  EXPECT_FLOAT_EQ(q.y, float(1440 - b / 4));
  // Types 1 and 3 at HR and LR turn the input pixel downwards first.
  std::tie(a, b) = sums(130, 5760 - 170);
  q = panel.convertPoint({130, 170}, 1, 2);
  EXPECT_FLOAT_EQ(q.x, float(a));
  EXPECT_FLOAT_EQ(q.y, float(b));
  // At LR the pixel is turned over within the LR height and then scaled up: y 40 becomes 1400 and
  // then 5600, and x 30 becomes 120.
  std::tie(a, b) = sums(30 * 4, (1440 - 40) * 4.0);
  q = panel.convertPoint({30, 40}, 3, 1);
  EXPECT_FLOAT_EQ(q.x, float(a));
  EXPECT_FLOAT_EQ(q.y, float(b));
}

TEST(ZQARCSPanel, PanelsWithoutUsableCoefficientsGiveTheZeroOrUnknownPoint) {
  ZQARCSPanel none;
  EXPECT_EQ(none.convertPoint({10, 20}, 0, 2), (kh::Point{}));
  ZQARCSPanel shortSet;
  // 25 coefficients are one short of a full set, which gives the zero point even though four sets
  // are present.
  auto c = texts(std::vector<double>(25, 1.0));
  shortSet.setPositionConversionCoefficients({c, c, c, c});
  EXPECT_EQ(shortSet.convertPoint({10, 20}, 1, 2), (kh::Point{}));
  ZQARCSPanel noWGS;
  auto full = texts(std::vector<double>(26, 1.0));
  auto nines = std::vector<std::string>(26, fx::fixedWidth("9999999", 23));
  // Types 0 and 1 are the local conversions and 2 and 3 the WGS84 ones. With sets three and four
  // all nines, type 2 answers with the 9999999 point at either resolution.
  noWGS.setPositionConversionCoefficients({full, full, nines, nines});
  EXPECT_EQ(noWGS.convertPoint({10, 20}, 2, 2), (kh::Point{9999999, 9999999}));
  EXPECT_EQ(noWGS.convertPoint({10, 20}, 2, 1), (kh::Point{9999999, 9999999}));
  // A type or resolution outside the known ones gives the zero point, which differs from the
  // 9999999 that stands for missing WGS84 coefficients.
  EXPECT_EQ(noWGS.convertPoint({10, 20}, 4, 2), (kh::Point{}));
  EXPECT_EQ(noWGS.convertPoint({10, 20}, 0, 3), (kh::Point{}));
}

// Sizes the chart from the fixture at 128 pixels a tile. It has to run before panelsForChart,
// which copies these values into every panel.
void configure(ZQARCSChart& chart, const fx::ChartBinaryFixture& f) {
  chart.setYPixelsHR(128.0 * f.yTilesHR);
  chart.setYPixelsLR(128.0 * f.yTilesLR);
  chart.setHiLoScaleFactor(f.hiLoScaleFactor);
}

TEST(ZQARCSPanel, FixturePanelsReadAndRoundTrip) {
  const auto f = fx::smallTwoPanelChart();
  ZQARCSChart chart;
  chart.setYPixelsHR(128.0 * f.yTilesHR);
  chart.setYPixelsLR(128.0 * f.yTilesLR);
  chart.setHiLoScaleFactor(f.hiLoScaleFactor);
  TableCodes codes;
  const auto panels = kh::panelsForChart(chart, &f.panelFiles, &f.noteFiles, codes);
  ASSERT_TRUE(panels);
  ASSERT_EQ(panels->size(), 2u);
  const ZQARCSPanel& main = *(*panels)[0];
  EXPECT_EQ(main.panelTitle(), "Approaches to Keel Harbour");
  EXPECT_EQ(main.projection(), "Mercator");
  EXPECT_EQ(main.horizontalDatum(), "WGS 84");
  // TableCodes has no unit codes, so this checks the fallback text.
  EXPECT_EQ(main.depthUnits(), "Unknown");
  EXPECT_EQ(main.sscale(), 50000);
  // The number has 11 characters and the field 13, so the two blanks show that the text is not
  // trimmed.
  EXPECT_EQ(main.semiMajorAxis(), "6378137.000  ");
  EXPECT_EQ(main.shiftToLocalMinsN(), "-0.0420");
  EXPECT_TRUE(main.hasBuiltInShifts());
  // Positions are in seconds with longitude first: -5400 is 1.5 degrees west and 181800 is 50.5
  // degrees north.
  EXPECT_EQ(main.vertices().front(), (kh::Point{-5400, 181800}));
  EXPECT_EQ(main.testPointsXY().size(), 4u);
  EXPECT_EQ(main.chartNotes().size(), 2u);
  // The origin's y is the HR height less the note's y1, as notesForPanel turns the rectangle over.
  EXPECT_EQ(main.chartNotes()[0]->notePath()->bounds(), (kh::Rect{{10, 84}, {100, 100}}));
  EXPECT_EQ(main.chartNotes()[1]->typeString(), "Source diagram");
  EXPECT_EQ(main.chartNotes()[1]->categoryString(), "Sources");
  EXPECT_EQ(main.chartNotes()[0]->typeString(), "");
  // This compares pointers: the chart must hold the very path of the "S3" note.
  EXPECT_EQ(chart.panelBorderSDD(), main.chartNotes()[1]->notePath());
  const ZQARCSPanel& plan = *(*panels)[1];
  EXPECT_FALSE(plan.hasBuiltInShifts());
  ASSERT_EQ(plan.chartNotes().size(), 1u);
  EXPECT_EQ(plan.chartNotes()[0]->noteType(), "T2");
  EXPECT_DOUBLE_EQ(plan.hiLoScaleFactor(), 2.0);
  for (const auto& panel : *panels) {
    // Type 1 takes a pixel to a local position and type 0 takes it back, so each set must undo the
    // other. The pixel at x -40 lies off the chart and checks that the sums also hold outside the
    // panel.
    for (int resolution : {1, 2}) {
      for (kh::Point pixel :
           {kh::Point{10.5f, 20.25f}, kh::Point{300, 200}, kh::Point{-40, 1000}}) {
        const kh::Point local = panel->convertPoint(pixel, 1, resolution);
        const kh::Point back = panel->convertPoint(local, 0, resolution);
        // Points are floats, and near 181800 neighbouring floats lie 1/64 second apart. A result
        // therefore cannot be exact, but at 0.1 pixel per second the rounding stays well below
        // this tolerance.
        EXPECT_NEAR(back.x, pixel.x, 0.01) << resolution;
        EXPECT_NEAR(back.y, pixel.y, 0.01) << resolution;
      }
    }
  }
  // WGS84 differs from local by the main panel's shift (minutes to seconds).
  const kh::Point local = main.convertPoint({100, 100}, 1, 2);
  const kh::Point wgs = main.convertPoint({100, 100}, 3, 2);
  // The shift is what is added to WGS84 to get local: 0.1080 minutes is 6.48 seconds of longitude,
  // and -0.0420 minutes is -2.52 seconds of latitude.
  EXPECT_NEAR(local.x - wgs.x, 0.1080 * 60, 0.01);
  EXPECT_NEAR(local.y - wgs.y, -0.0420 * 60, 0.01);
  EXPECT_EQ(plan.convertPoint({100, 100}, 2, 2), (kh::Point{9999999, 9999999}));

  // The outlines are made per resolution, so both calls must come before panelBorderHR and
  // panelBorderLR are read below.
  ASSERT_TRUE(ZQARCSPanel::createBordersForPanels(&*panels, 2));
  ASSERT_TRUE(ZQARCSPanel::createBordersForPanels(&*panels, 1));
  EXPECT_FALSE(ZQARCSPanel::createBordersForPanels(&*panels, 3));
  EXPECT_FALSE(ZQARCSPanel::createBordersForPanels(nullptr, 2));
  // The main panel spans HR x 0 to 300 over the whole height.
  EXPECT_TRUE(main.panelBorderHR()->containsPoint({150, 200}));
  EXPECT_FALSE(main.panelBorderHR()->containsPoint({350, 200}));
  // At a scale factor of 2, x 75 at LR is the same place as x 150 at HR.
  EXPECT_TRUE(main.panelBorderLR()->containsPoint({75, 200}));
  EXPECT_TRUE(plan.panelBorderHR()->containsPoint({400, 300}));
}

TEST(ZQARCSPanel, GeneralNotesAndSharedNotes) {
  auto f = fx::smallTwoPanelChart();
  fx::LinearPanel second = f.panels[0];
  second.title = "Second";
  // File 00 has no sub-panels and becomes the general notes page; file 01 holds two. That makes
  // three panels from two files.
  const std::vector<kh::Bytes> panelFiles = {fx::panelFile({}),
                                             fx::panelFile({f.panels[1], second})};
  ZQARCSChart chart;
  configure(chart, f);
  const auto panels = kh::panelsForChart(chart, &panelFiles, &f.noteFiles, TableCodes());
  ASSERT_TRUE(panels);
  ASSERT_EQ(panels->size(), 3u);
  EXPECT_EQ((*panels)[0]->panelTitle(), "General Notes");
  EXPECT_TRUE((*panels)[0]->vertices().empty());
  EXPECT_TRUE(chart.isSheetOfPlans());
  // Both sub-panels of file 01 carry note file 01's notes, not note file 00's.
  EXPECT_EQ((*panels)[1]->chartNotes().size(), 1u);
  // The vectors hold shared pointers, so equality means the same note objects and not just equal
  // notes.
  EXPECT_EQ((*panels)[1]->chartNotes(), (*panels)[2]->chartNotes());
  // The number comes from the file and counts from 1, while the place in the list counts from 0.
  EXPECT_EQ((*panels)[2]->subPanelNumber(), 2);
  EXPECT_EQ((*panels)[2]->nSubPanelsInPanel(), 2);
  ZQARCSPanel::createBordersForPanels(&*panels, 2);
  // A general notes panel has no vertices, so it gets no outline.
  EXPECT_FALSE((*panels)[0]->panelBorderHR());
  EXPECT_FALSE(kh::panelsForChart(chart, nullptr, &f.noteFiles, TableCodes()));
  const std::vector<kh::Bytes> empty;
  // An empty list of files is a valid chart without panels, while a null list above gives no
  // result at all.
  EXPECT_TRUE(kh::panelsForChart(chart, &empty, &empty, TableCodes())->empty());
  EXPECT_FALSE(kh::notesForPanel(*(*panels)[1], chart, nullptr, TableCodes()));
  // The chart's own readers use the shared controller's tables (none here:
  // codes read as unknown) and give the same panels and notes.
  const auto own = ZQARCSChart::panelsForChart(chart, &panelFiles, &f.noteFiles);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->size(), panels->size());
  EXPECT_EQ((*own)[1]->chartNotes().size(), 1u);
  EXPECT_FALSE(ZQARCSChart::notesForPanel(*(*own)[1], chart, nullptr));
}

TEST(ZQARCSPanel, NoteAndScaleExamples) {
  ZQARCSPanel panel;
  // The fraction is there to check the truncation: 5760.7 becomes 5760, and 5760 - 500 gives the
  // 5260 expected below.
  panel.setYPixelsHR(5760.7);
  ZQARCSChart chart;
  const kh::Bytes notes = fx::noteFile({{10, 500, 110, 400, "C1", 'N'}});
  const auto read = kh::notesForPanel(panel, chart, &notes, TableCodes());
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)[0]->notePath()->bounds(), (kh::Rect{{10, 5260}, {100, 100}}));
  EXPECT_EQ((*read)[0]->noteObscures(), "N");
  // Only an "S3" note sets the border, and the file read so far has just a "C1". The loop below
  // does set it, so this check must come first.
  EXPECT_FALSE(chart.panelBorderSDD());
  // The two-character count may be blank-padded; a sign is no count.
  const std::vector<fx::NoteSpec> two = {{10, 500, 110, 400, "C1", 'N'},
                                         {20, 600, 120, 500, "S3", 'Y'}};
  for (const auto& [countText, expected] :
       {std::pair{" 2", 2u}, std::pair{"2 ", 2u}, std::pair{"-2", 0u}, std::pair{"+2", 0u}}) {
    // The file holds both notes each time and only the count text changes, so a size of 0 comes
    // from the count being refused and not from missing data.
    const kh::Bytes padded = fx::noteFile(two, countText);
    const auto counted = kh::notesForPanel(panel, chart, &padded, TableCodes());
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->size(), expected) << '"' << countText << '"';
  }
  panel.setSscale(50000);
  panel.setHiLoScaleFactor(4);
  // 50000 / 39.37 / 128 is about 9.922. An LR pixel covers four times as much, about 39.69.
  EXPECT_NEAR(panel.metresPerLatitudePixelForResolution(2), 9.922, 0.001);
  EXPECT_NEAR(panel.metresPerLatitudePixelForResolution(1), 4 * 50000 / 39.37 / 128, 1e-9);
}

TEST(ZQARCSPanel, ShiftsByKeyAndKnownShift) {
  ZQARCSPanel panel;
  panel.setShiftToLocalMinsN("0.0100 ");
  // The reader normally works this flag out from the shift texts; a panel built by hand has to be
  // told.
  panel.setHasBuiltInShifts(true);
  EXPECT_TRUE(panel.shiftKnown());
  EXPECT_TRUE(panel.setValueForKey(ZQKshiftToLocalMinsN, kh::Value("9999999")));
  // shiftKnown follows the present text, while hasBuiltInShifts keeps what was set, so the two can
  // differ after an edit.
  EXPECT_FALSE(panel.shiftKnown());
  EXPECT_TRUE(panel.hasBuiltInShifts());
  EXPECT_TRUE(panel.setValueForKey(ZQKshiftToLocalMinsE, kh::Value("0.2000 ")));
  // The trailing blank survives, as the value is stored as given.
  EXPECT_EQ(panel.valueForKey(ZQKshiftToLocalMinsE), kh::Value("0.2000 "));
  // Keys that cannot be set this way are refused with false.
  EXPECT_FALSE(panel.setValueForKey("sscale", kh::Value("1")));
}

TEST(ZQARCSPanel, CircleOfARadius) {
  const auto f = fx::smallTwoPanelChart();
  ZQARCSChart chart;
  configure(chart, f);
  const auto panels = kh::panelsForChart(chart, &f.panelFiles, &f.noteFiles, TableCodes());
  ASSERT_TRUE(panels);
  const ZQARCSPanel& main = *(*panels)[0];
  // A radius of zero or less gives no path.
  EXPECT_FALSE(main.bezierForRadius(0, {-4000, 180000}, 2));
  EXPECT_FALSE(main.bezierForRadius(-1, {-4000, 180000}, 2));
  const auto circle = main.bezierForRadius(1.0, {-4000, 180000}, 2);
  ASSERT_TRUE(circle);
  // One NM north is 60 seconds: 6 pixels at 0.1 pixel per second.
  const kh::Rect bounds = circle->bounds();
  // The height is the diameter, twice the 6 pixels.
  EXPECT_NEAR(bounds.size.height, 12.0, 0.01);
  // Type 2 converts from WGS84, so the circle's centre is taken as a WGS84 position and not a
  // local one.
  const kh::Point centre = main.convertPoint({-4000, 180000}, 2, 2);
  EXPECT_NEAR(bounds.origin.y + bounds.size.height / 2, centre.y, 0.01);
  EXPECT_TRUE(circle->containsPoint(centre));
}

}  // namespace
