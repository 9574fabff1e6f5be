// Tests of the open chart against panels with linear coefficients: local
// positions map to pixels one to one, WGS84 positions on panels with built-in
// shifts go through the WGS84 set (offset by 1000 pixels east so the path
// taken shows).
#include "navigation/ZQChart.hpp"

#include <gtest/gtest.h>

#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"

namespace {

// Checks how an open chart turns positions into pixels, switches its active panel and decides what
// can be plotted. ChartTest builds a three-panel chart from makeChart, makes it the shared one and
// counts the "PanelSwitched" notices it sends. Because the coefficients are linear, the expected
// pixels can be worked out by hand, and an extra 1000 in x shows that the WGS84 set was used. The
// shared chart is global state, so each fixture test installs its own and clears it afterwards.
constexpr float kOff = 10000000.0f;
constexpr float kWGS84SetOffset = 1000.0f;

// Coefficients: pixel x = c2 + c5 (lon - c0); pixel y = yPixelsHR - (c3 + c16 (lat - c1)).
std::vector<std::string> linearSet(double xOffset) {
  // 26 text coefficients, all "0" unless set below. With c5 = 1 and c16 = -1 the two minus signs
  // in y cancel, so lon 100, lat 200 gives pixel (100, 200) when xOffset is 0.
  std::vector<std::string> c(26, "0");
  c[2] = std::to_string(xOffset);
  c[5] = "1";
  c[16] = "-1";
  return c;
}

std::shared_ptr<ZQARCSPanel> makePanel(const char* shiftN, const char* shiftE, bool builtIn) {
  auto panel = std::make_shared<ZQARCSPanel>();
  // Only the third set carries the offset; it is the one read for a WGS84 point at resolution 2 on
  // a panel with built-in shifts. The other three are identical, so these tests cannot tell them
  // apart.
  panel->setPositionConversionCoefficients(
      {linearSet(0), linearSet(0), linearSet(kWGS84SetOffset), linearSet(0)});
  // Shifts go in as text in minutes and come out of the chart in seconds: "1" and "2" become 60
  // and 120. "9999999" stands for an unknown shift.
  panel->setShiftToLocalMinsN(shiftN);
  panel->setShiftToLocalMinsE(shiftE);
  panel->setHasBuiltInShifts(builtIn);
  // Large enough to hold the plotted points used here, yet far short of 10000000, so a far point
  // falls outside.
  panel->setPanelBorderHR(
      std::make_shared<kh::BezierPath>(kh::BezierPath::withRect({{0, 0}, {200000, 200000}})));
  return panel;
}

// Panels: 0 built-in shifts (0.5' N, 1' E); 1 no built-in shifts, known
// (1' N, 2' E); 2 shift unknown.
std::shared_ptr<ZQChart> makeChart() {
  auto chart = std::make_shared<ZQChart>();
  chart->setChartNumber("2045");
  chart->setPanels({makePanel("0.5", "1", true), makePanel("1", "2", false),
                    makePanel("9999999", "9999999", false)});
  // One tile is enough for aChartIsOpen to answer true.
  chart->setTilesHR({std::make_shared<ZQARCSTile>()});
  return chart;
}

class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart_ = makeChart();
    ZQChart::replaceSharedChartWithChart(chart_);
    // The handler captures this, so TearDown has to remove the observer before the fixture is
    // destroyed.
    token_ = kh::NotificationCenter::defaultCenter().addObserver(
        this, "PanelSwitched", nullptr, [this](const kh::Notification& n) {
          ++switched_;
          EXPECT_EQ(n.object, chart_.get());
        });
  }
  void TearDown() override {
    kh::NotificationCenter::defaultCenter().removeObserver(token_);
    ZQChart::replaceSharedChartWithChart(nullptr);
  }
  std::shared_ptr<ZQChart> chart_;
  kh::NotificationCenter::Token token_ = 0;
  int switched_ = 0;
};

TEST_F(ChartTest, SwitchingPanels) {
  EXPECT_EQ(chart_->activePanelIndex(), 0);
  EXPECT_EQ(chart_->currentPanel(), nullptr);
  chart_->switchToPanelIndex(1);
  EXPECT_EQ(switched_, 1);
  EXPECT_EQ(chart_->currentPanel(), chart_->panels()[1]);
  EXPECT_TRUE(chart_->shiftKnownForCurrentPanel());
  EXPECT_DOUBLE_EQ(chart_->shiftToLocalSecsN(), 60.0);
  EXPECT_DOUBLE_EQ(chart_->shiftToLocalSecsE(), 120.0);
  chart_->switchToPanelIndex(1);  // already active: posted again
  EXPECT_EQ(switched_, 2);

  chart_->switchToPanelIndex(-2);
  EXPECT_EQ(switched_, 2);
  EXPECT_EQ(chart_->activePanelIndex(), 1);

  chart_->switchToPanelIndex(-1);
  EXPECT_EQ(switched_, 3);
  EXPECT_EQ(chart_->activePanelIndex(), -1);
  // Index -1 clears only the active index: panel 1 and its known shift stay current.
  EXPECT_EQ(chart_->currentPanel(), chart_->panels()[1]);
  EXPECT_TRUE(chart_->shiftKnownForCurrentPanel());

  kh::LogCapture capture;
  capture.setEcho(false);
  chart_->switchToPanelIndex(3);
  // Only -1 and -2 have a meaning; -3 takes the same logged path as 3, with no notice and no
  // change of index.
  chart_->switchToPanelIndex(-3);
  EXPECT_EQ(switched_, 3);
  EXPECT_TRUE(capture.contains("Attempted to switch to panel 3 in chart 2045 which has 3 panels"));
  EXPECT_EQ(chart_->activePanelIndex(), -1);

  chart_->switchToPanelIndex(2);
  EXPECT_FALSE(chart_->shiftKnownForCurrentPanel());
}

TEST_F(ChartTest, LocalClicksFoldIntoWGS84) {
  // The shift is set by hand with no current panel, which shows that the conversion reads the
  // chart's own fields.
  chart_->setShiftKnownForCurrentPanel(true);
  chart_->setShiftToLocalSecsE(30);
  chart_->setShiftToLocalSecsN(10);
  ZQPosition p;
  // 180 degrees is 648000 seconds. Local 648010 lies just past it, but less the 30 second shift it
  // is 647980, already in range.
  chart_->setLonLatForPosition(&p, {648010, 100});
  EXPECT_DOUBLE_EQ(p.lon(), 647980);
  EXPECT_DOUBLE_EQ(p.lat(), 90);
  EXPECT_EQ(p.panelForLocal(), -1);
  // -647990 - 30 = -648020 is past -180 degrees, so a full turn of 1296000 is added: 647980.
  chart_->setLonLatForPosition(&p, {-647990, 0});
  EXPECT_DOUBLE_EQ(p.lon(), 647980);

  chart_->switchToPanelIndex(2);  // shift unknown: the position stays local
  chart_->setLonLatForPosition(&p, {500, 600});
  EXPECT_DOUBLE_EQ(p.lon(), 500);
  EXPECT_EQ(p.panelForLocal(), 2);
  chart_->setLonLatForPosition(nullptr, {1, 1});  // does nothing
}

TEST_F(ChartTest, PixelPointsWithAndWithoutBuiltInShifts) {
  // Seconds of arc: 1 degree east, 2 degrees north. Panel 0 gives 3600 + 1000 in x; panel 1 gives
  // 3600 + 120 and 7200 + 60.
  const kh::Point lonLat{3600, 7200};
  // Built-in shifts: the WGS84 set, the panel's shift not added.
  EXPECT_EQ(chart_->xyPointForLonLat(lonLat, chart_->panels()[0].get(), 0, -1, 2),
            (kh::Point{4600, 7200}));
  // No built-in shifts: the panel's own shift first, then the local set.
  EXPECT_EQ(chart_->xyPointForLonLat(lonLat, chart_->panels()[1].get(), 1, -1, 2),
            (kh::Point{3720, 7260}));
  // An unknown shift throws the point far off the panel.
  const kh::Point far = chart_->xyPointForLonLat(lonLat, chart_->panels()[2].get(), 2, -1, 2);
  EXPECT_FALSE(chart_->pointLiesInAnyPanelBorderHR_(far));
  // Local datum of that panel, and the chart's own datum: the local set.
  EXPECT_EQ(chart_->xyPointForLonLat(lonLat, chart_->panels()[2].get(), 2, 2, 2), lonLat);
  // Panel 0 has built-in shifts, yet x gains no 1000: datum -2 bypasses the WGS84 set.
  EXPECT_EQ(chart_->xyPointForLonLat(lonLat, chart_->panels()[0].get(), 0, -2, 2), lonLat);
  // Another panel's datum, or no panel: the far point.
  EXPECT_EQ(chart_->xyPointForLonLat(lonLat, chart_->panels()[0].get(), 0, 2, 2),
            (kh::Point{kOff, kOff}));
  EXPECT_EQ(chart_->xyPointForLonLat(lonLat, nullptr, 0, -1, 2), (kh::Point{kOff, kOff}));
}

TEST_F(ChartTest, ScreenPointsPerPanel) {
  ZQPosition local(101, 2, true);
  local.setLon(100);
  local.setLat(200);
  chart_->createScreenPointsForPosition(&local);
  ASSERT_EQ(local.screenPoints().size(), 3u);
  EXPECT_EQ(local.screenPoints()[0].xyPointHR(), (kh::Point{kOff, kOff}));
  EXPECT_EQ(local.screenPoints()[1].xyPointHR(), (kh::Point{kOff, kOff}));
  EXPECT_EQ(local.screenPoints()[2].xyPointHR(), (kh::Point{100, 200}));
  // Only the high-resolution point is filled in; the low-resolution one stays at zero.
  EXPECT_EQ(local.screenPoints()[2].xyPointLR(), (kh::Point{0, 0}));
  EXPECT_TRUE(local.isOnChart(chart_.get()));

  ZQPosition diamond(104, -2, true);
  chart_->createScreenPointsForPosition(&diamond);
  // Lon and lat are still zero, so each panel must give exactly (0, 0); the WGS84 set would have
  // shown as 1000 on panel 0.
  for (const auto& point : diamond.screenPoints()) EXPECT_EQ(point.xyPointHR(), (kh::Point{0, 0}));
}

TEST_F(ChartTest, NoScreenPointsWhileNoChartIsOpen) {
  ZQPosition p;
  p.setScreenPoints({ZQScreenPoint()});
  // A marker value that no conversion here would produce, to prove the old points survive.
  p.screenPoints()[0].setXyPointHR({5, 6});
  // Without tiles the chart counts as closed although it is still the shared one.
  chart_->setTilesHR({});
  EXPECT_FALSE(ZQChart::aChartIsOpen());
  chart_->createScreenPointsForPosition(&p);
  ASSERT_EQ(p.screenPoints().size(), 1u);
  EXPECT_EQ(p.screenPoints()[0].xyPointHR(), (kh::Point{5, 6}));
  EXPECT_FALSE(p.isOnChart(chart_.get()));
  ZQChart::replaceSharedChartWithChart(nullptr);
  EXPECT_FALSE(ZQChart::aChartIsOpen());
  EXPECT_NE(ZQChart::sharedChart(), nullptr);  // an empty chart is made on demand
  EXPECT_EQ(ZQChart::sharedChart()->activePanelIndex(), 0);
  EXPECT_FALSE(ZQChart::aChartIsOpen());
}

TEST_F(ChartTest, PlottingTest) {
  ZQPosition wgs(101, -1, true), onPanel2(101, 2, true), chartDatum(104, -2, true);
  EXPECT_TRUE(chart_->canPlotObject(&wgs, 1));
  EXPECT_FALSE(chart_->canPlotObject(&wgs, 2));
  EXPECT_TRUE(chart_->canPlotObject(&onPanel2, 2));
  EXPECT_FALSE(chart_->canPlotObject(&onPanel2, 1));
  EXPECT_FALSE(chart_->canPlotObject(&chartDatum, 0));
  EXPECT_FALSE(chart_->canPlotObject(&wgs, 3));
  EXPECT_FALSE(chart_->canPlotObject(nullptr, 0));
  // A range circle carries no datum of its own, so it can be plotted nowhere.
  ZQRangeCircle notAFinder;
  EXPECT_FALSE(chart_->canPlotObject(&notAFinder, 0));
  chart_->switchToPanelIndex(2);
  EXPECT_TRUE(chart_->canPlotOnActivePanelObject(&onPanel2));
}

TEST_F(ChartTest, RangeCirclePaths) {
  ZQPosition p;
  EXPECT_EQ(chart_->rangeCircleBezierHRForPosition(&p, 0), nullptr);  // no circle
  p.attachRangeCircle()->setRadius(1.0);
  p.setLat(0);
  auto path = chart_->rangeCircleBezierHRForPosition(&p, 1);
  ASSERT_NE(path, nullptr);
  // 60 pixels on either side of the centre make 120; the tolerance allows for the curve only
  // approximating a circle.
  EXPECT_NEAR(path->bounds().size.height, 120.0, 0.5);  // 1 NM is 60 seconds of latitude
  EXPECT_EQ(chart_->rangeCircleBezierForRadius(1.0, {0, 0}, 7, 2), nullptr);
  EXPECT_EQ(chart_->rangeCircleBezierHRForPosition(nullptr, 0), nullptr);
}

TEST(Chart, FillingFromAnOpenedChart) {
  ZQARCSChart opened;
  opened.setChartNumber("2045");
  opened.setTitle(std::string("Outer Approaches to the Solent"));
  opened.setStatus(2274);
  opened.setCdName("CD 1");
  opened.setPanels({makePanel("0", "0", true)});
  ZQChart chart;
  // Moves the index off its default of 0, so that the check below can show that copying leaves it
  // alone.
  chart.switchToPanelIndex(-1);
  chart.setValuesFromZQARCSChart(opened);
  EXPECT_EQ(chart.chartNumber(), "2045");
  EXPECT_EQ(chart.status(), 2274);
  EXPECT_EQ(chart.panels().size(), 1u);
  EXPECT_EQ(chart.cdName(), "");  // not copied
  EXPECT_EQ(chart.activePanelIndex(), -1);
  EXPECT_EQ(chart.numberAndTitle(), " Chart 2045: Outer Approaches to the Solent");  // no publisher
}

}  // namespace
