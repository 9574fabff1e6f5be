// Tests of the shared display formatter: durations, bearings, the true and
// compass pair, upcoming times against the run loop's clock, positions in the
// chosen datum and the chart it holds across "NewMainChart".
#include "navigation/ZQBlackBox.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "navigation/ZQChart.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQVessel.hpp"
#include "platform/Dates.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"

namespace {

// Checks the formatter's texts against fixed inputs, with a fresh box for each test on its own
// defaults, notification centre and run loop. A virtual clock starts that loop at noon local time
// on 5 March 2009, so upcoming times do not depend on the real date. The current vessel and the
// shared chart are process-wide, so the tests that set them clear them at the end.
class BlackBoxTest : public ::testing::Test {
 protected:
  kh::UserDefaults defaults_;
  kh::NotificationCenter center_;
  kh::RunLoop loop_;
  kh::VirtualClock clock_{*kh::dateFromCalendar(2009, 3, 5, 12, 0, 0, kh::TimeZone::local()),
                          loop_};
  // Declared last because it keeps references to the centre and the loop. Members are destroyed in
  // reverse order, so its destructor can still remove the observer from a living centre.
  ZQBlackBox box_{defaults_, center_, loop_};
};

TEST_F(BlackBoxTest, Durations) {
  const double inf = std::numeric_limits<double>::infinity();
  // The largest case goes beyond int seconds: 1e12 holds 11574074 whole days and leaves 6400
  // seconds, which is 1h 46m. 86399.99 is cut to 86399, so it does not round up to a day.
  const std::pair<double, const char*> cases[] = {
      {59.9, "59s"}, {60, "1m 0s"}, {3600, "1h 0m"},    {90061, "1d 1h 1m"},
      {0, "0s"},     {-0.5, "0s"},  {-1, ""},           {86399.99, "23h 59m"},
      {inf, ""},     {-inf, ""},    {std::nan(""), ""}, {1e12, "11574074d 1h 46m"},
  };
  for (auto [seconds, text] : cases) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(box_.durationAsString(seconds), text);
  }
}

TEST_F(BlackBoxTest, Bearings) {
  EXPECT_EQ(box_.trueBearingAsString(359.6), "360\u00B0T");
  EXPECT_EQ(box_.trueBearingAsString(5), "005\u00B0T");
  EXPECT_EQ(box_.trueBearingAsString(45.4), "045\u00B0T");
  EXPECT_EQ(box_.magBearingAsString(123.5), "124\u00B0M");
  EXPECT_EQ(box_.trueBearingAsString(std::nan("")), "");
  EXPECT_EQ(box_.magBearingAsString(std::numeric_limits<double>::infinity()), "");

  // 50N 1W on 1 January 2026: about 0.9 degrees East, and a vessel without deviation.
  ZQVessel::currentVessel();
  ASSERT_TRUE(ZQVessel::resetCurrentVessel(std::make_shared<ZQVessel>()));
  ZQPosition here;
  here.setLat(50 * 3600.0);
  here.setLon(-3600.0);
  here.setDateCreated(kh::Date{788918400});
  // An easterly variation is subtracted: 100 - 0.9 = 99.1, which rounds to 099.
  EXPECT_EQ(box_.trueMagStringForTrueBearing(100, &here), "100\u00B0T (099\u00B0M)");
  EXPECT_EQ(box_.magTrueStringForTrueBearing(100, &here), "099\u00B0M (100\u00B0T)");
  EXPECT_EQ(box_.trueMagStringForTrueBearing(100, nullptr), "");
  EXPECT_EQ(box_.magTrueStringForTrueBearing(std::nan(""), &here), "");
  ZQVessel::forgetCurrentVessel_();
}

TEST_F(BlackBoxTest, UpcomingDates) {
  const kh::Date now = clock_.now();
  EXPECT_EQ(box_.upcomingDateAsString(now.addingSeconds(2 * 3600)), "1400");
  EXPECT_EQ(box_.upcomingDateAsString(now.addingSeconds(2 * 86400)), "07 Mar 2009 1200");
  EXPECT_EQ(box_.upcomingDateAsString(now.addingSeconds(86400)), "06 Mar 2009 1200");
  // One second short of a day falls on 6 March at 11:59:59, yet shows only the time, and the
  // seconds are cut rather than rounded.
  EXPECT_EQ(box_.upcomingDateAsString(now.addingSeconds(86399)), "1159");
  EXPECT_EQ(box_.upcomingDateAsString(now.addingSeconds(-3 * 86400)), "1200");
  EXPECT_EQ(box_.upcomingDateAsString(std::nullopt), "");
  clock_.advance(2 * 86400);  // "now" is the run loop's
  // The same date is now 0 seconds ahead instead of two days, so the text loses its date part.
  EXPECT_EQ(box_.upcomingDateAsString(now.addingSeconds(2 * 86400)), "1200");
}

TEST_F(BlackBoxTest, PositionsInTheChosenDatumAndTheChartItHolds) {
  auto chart = std::make_shared<ZQChart>();
  ZQChart::replaceSharedChartWithChart(chart);
  EXPECT_NE(box_.chart(), chart);  // taken again only on "NewMainChart"
  // Posted on the fixture's own centre, the one the box observes; replacing the shared chart did
  // not by itself make the box take it.
  center_.postNotificationName("NewMainChart");
  EXPECT_EQ(box_.chart(), chart);

  ZQPosition p;
  p.setLat(-(33 * 3600.0 + 51.5 * 60));
  p.setLon(151 * 3600.0 + 12.75 * 60);
  defaults_.setInteger(1, "datumDisplay");
  // Setting 1 asks for WGS84, which cannot be given while the chart's shift is unknown. Both
  // halves then carry the message instead of a number.
  EXPECT_EQ(box_.positionAsString(&p), "WGS84 Unknown  WGS84 Unknown");
  chart->setShiftKnownForCurrentPanel(true);
  EXPECT_EQ(box_.positionAsString(&p), "33\u00B0 51.50' S  151\u00B0 12.75' E");
  EXPECT_EQ(box_.lonLatAsString(p.lonLat()), box_.positionAsString(&p));
  EXPECT_EQ(box_.positionAsString(nullptr), "");
  // Empties the shared slot, so the next caller of sharedChart() gets a new blank chart rather
  // than this one.
  ZQChart::replaceSharedChartWithChart(nullptr);
}

}  // namespace
