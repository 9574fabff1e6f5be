// Tests of legs: plane sailing, dead reckoning and course to steer with a
// fixed stream and with tidal diamonds, their results and alerts, and a course
// to steer fed back into dead reckoning.
#include "navigation/ZQLeg.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQDiamond.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTidalData.hpp"
#include "navigation/ZQTidalStream.hpp"
#include "navigation/ZQVessel.hpp"
#include "platform/Observable.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/ScriptedAlertPresenter.hpp"
#include "testing/TidalFixtures.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// Namespace-scope initialisers run before the first test, so the defaults are already the
// temporary ones when SetUp writes to them. The comma expression is there to run the call; the
// value itself is just true.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

constexpr double kHour = 3600.0;
// 50 degrees times 3600 seconds of arc. The value is a whole number that single precision holds
// exactly, so exact comparisons against a stored start don't suffer from rounding.
constexpr float kFiftyNorth = 180000.0f;
// 1 June 2024 00:00 GMT; the fixture's table starts with a high water at 02:00.
const kh::Date kDay = *kh::dateFromCalendar(2024, 6, 1, 0, 0, 0, kh::TimeZone::gmt());

// The points carry longitude in x and latitude in y, both in seconds of arc, and the distance call
// takes them in that order.
double nmBetween(kh::Point a, kh::Point b) {
  return ZQDistanceBetweenLonLats(a.x, a.y, b.x, b.y);
}

// Legs read the open chart, the current vessel and the user defaults from process-wide state, so
// the fixture puts these into a known condition around each test.
class LegTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fresh chart starts without tidal data. Tests of result 2 and of a missing diamond rely
    // on that; the others call useDiamonds() first.
    ZQChart::replaceSharedChartWithChart(std::make_shared<ZQChart>());
    ZQVessel::forgetCurrentVessel_();
    ZQTidalData::setTideTableUnlocked(false);
    // The ZQLeg constructor reads this default, so legs made in the tests start with the fixed
    // stream unless a test changes the default or calls setUseDiamonds.
    kh::UserDefaults::standard().setBool(false, kZQDUseDiamondsIfPossible);
  }
  void TearDown() override {
    // Drops the chart and the vessel so that neither outlives its test. The default and the tide
    // table lock are not put back here, because SetUp sets both again.
    ZQChart::replaceSharedChartWithChart(nullptr);
    ZQVessel::forgetCurrentVessel_();
  }
  // A leg from (lon, lat) at `start`, lasting `seconds` (its end dated so).
  static std::shared_ptr<ZQLeg> legFrom(float lon, float lat, kh::Date start, double seconds) {
    auto leg = std::make_shared<ZQLeg>();
    leg->startPosition()->setLon(lon);
    leg->startPosition()->setLat(lat);
    leg->startPosition()->setDateCreated(start);
    // Dead reckoning takes its time span from the two dates, so the leg's duration field stays 0
    // here. projectEndPosition works from that field instead, and tests of it must set the
    // duration themselves.
    leg->endPosition()->setDateCreated(start.addingSeconds(seconds));
    return leg;
  }
  // The fixture's table (locked) and diamonds, on the open chart.
  std::shared_ptr<ZQTidalData> useDiamonds(int days, int count = 30) {
    // This helper fills the chart, not a leg: a leg goes on using its fixed stream until
    // setUseDiamonds(true) is called on it.
    auto tides = kh::testing::makeDiamondGrid(count, -3600.0f, kFiftyNorth - 360.0f);
    tides->setReferencePort(kh::testing::makeTidePort(2024, 6, 1, days));
    // Legs find the diamonds through the shared chart, so the data must be in place before a
    // calculation runs. The returned pointer is the same object, and later edits to its streams
    // reach the legs.
    ZQChart::sharedChart()->setTidalData(tides);
    return tides;
  }
  // Gives every diamond the same stream at every hour, with equal springs and neaps rates. The
  // looked-up stream then no longer depends on position, time or tidal range, and results can be
  // worked out by hand.
  static void setAllStreams(ZQTidalData& tides, double direction, double rate) {
    for (const auto& diamond : tides.diamonds()) {
      for (const auto& stream : diamond->diamondStreams()) {
        stream->setDirection(direction);
        stream->setSpringsRate(rate);
        stream->setNeapsRate(rate);
      }
    }
  }
  // Legs hold this as a raw pointer without owning it. As a fixture member it outlives the legs
  // that a test body creates. Legs from legFrom are not connected to it.
  kh::ScriptedAlertPresenter alerts_;
};

// --- Construction, copies, plane sailing ----------------------------------------------------

TEST_F(LegTest, NewLegAndCopies) {
  // Must come before the leg is made, since the constructor reads the default once.
  kh::UserDefaults::standard().setBool(true, kZQDUseDiamondsIfPossible);
  ZQLeg leg;
  EXPECT_TRUE(leg.useDiamonds());
  for (const auto& p : {leg.startPosition(), leg.endPosition()}) {
    ASSERT_TRUE(p);
    EXPECT_EQ(p->graphicType(), kZQGraphicTrackPoint);
    EXPECT_EQ(p->panelForLocal(), kZQPanelForLocalWGS84);
    EXPECT_TRUE(p->visible());
    EXPECT_FALSE(p->onChart());
  }
  // Two separate objects: with a shared one, moving the end would move the start as well.
  EXPECT_NE(leg.startPosition(), leg.endPosition());
  EXPECT_FALSE(leg.magHeading());
  EXPECT_EQ(leg.speedThroughWater(), 0.0);
  EXPECT_FALSE(leg.canUseDiamonds());
  // A speed of 0 lies below the 0.05 kn limit, so a new leg counts as stationary.
  EXPECT_TRUE(leg.boatStationary());

  leg.setMagHeading(123.0);
  leg.setSpeedThroughWater(4.5);
  leg.setLeeway(3.0);
  leg.setTidalStream(std::make_shared<ZQTidalStream>(10, 1, 0));
  leg.setNearestDiamond(std::make_shared<ZQDiamond>());
  leg.setBeziersHR({std::make_shared<kh::BezierPath>()});
  leg.startPosition()->setLat(1234.0);
  auto copy = leg.copy();
  EXPECT_EQ(copy->magHeading(), 123.0);
  EXPECT_EQ(copy->speedThroughWater(), 4.5);
  EXPECT_EQ(copy->leeway(), 3.0);
  EXPECT_TRUE(copy->useDiamonds());
  // Positions are copied deeply, so editing the copy's start leaves the original alone. The stream
  // and the diamond checked below are shared pointers to the same objects.
  EXPECT_NE(copy->startPosition(), leg.startPosition());
  EXPECT_EQ(copy->startPosition()->lat(), 1234.0);
  EXPECT_EQ(copy->tidalStream(), leg.tidalStream());
  EXPECT_EQ(copy->nearestDiamond(), leg.nearestDiamond());
  EXPECT_TRUE(copy->beziersHR().empty());
}

TEST_F(LegTest, DerivedPropertiesAreObservable) {
  ZQLeg leg;
  std::vector<kh::Change> stationary, diamonds;
  // The fixture pointer serves as the observer's identity, which lets one removeObserver call at
  // the end drop both registrations.
  kh::addObserver(leg, "boatStationary", this,
                  [&stationary](const kh::Change& c) { stationary.push_back(c); });
  kh::addObserver(leg, "canUseDiamonds", this,
                  [&diamonds](const kh::Change& c) { diamonds.push_back(c); });
  // Exactly 0.05 is no longer below the limit, so this one call takes boatStationary from true to
  // false. The observer is told although it watches the derived key and not speedThroughWater.
  leg.setSpeedThroughWater(0.05);
  leg.setTidalStream(std::make_shared<ZQTidalStream>());
  // Setting and clearing the stream each flip canUseDiamonds, which makes the two changes expected
  // below.
  leg.setTidalStream(nullptr);
  ASSERT_EQ(stationary.size(), 1u);
  EXPECT_EQ(stationary[0].oldValue, kh::Value(true));
  EXPECT_EQ(stationary[0].newValue, kh::Value(false));
  ASSERT_EQ(diamonds.size(), 2u);
  EXPECT_EQ(diamonds[0].newValue, kh::Value(true));
  EXPECT_EQ(diamonds[1].newValue, kh::Value(false));
  // The callbacks hold references to the two local vectors, which are destroyed before the leg, so
  // they are removed while the vectors still exist.
  kh::removeObserver(this);
}

TEST_F(LegTest, LegFromTwoPositions) {
  ZQPosition a(kZQGraphicPlainPosition, kZQPanelForLocalWGS84, false);
  ZQPosition b(kZQGraphicPlainPosition, kZQPanelForLocalWGS84, false);
  a.setLat(kFiftyNorth);
  a.setDateCreated(kDay);
  // 600 seconds of arc of latitude are 10 minutes, hence 10 NM; covered in two hours that makes 5
  // kn.
  b.setLat(kFiftyNorth + 600.0);  // 10 NM north
  b.setDateCreated(kDay.addingSeconds(2 * kHour));
  // Passes the positions in both orders. The dates decide which one becomes the start, so the
  // expectations are the same for both rounds.
  for (auto [first, second] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    auto leg = ZQLeg::legFromPosition(first, second);
    ASSERT_TRUE(leg);
    EXPECT_EQ(leg->startPosition()->lat(), a.lat());
    EXPECT_EQ(leg->startPosition()->dateCreated(), kDay);
    EXPECT_NE(leg->startPosition().get(), &a);  // a copy
    EXPECT_EQ(leg->duration(), 2 * kHour);
    EXPECT_NEAR(leg->distance(), 10.0, 1e-6);
    // The tolerance is not circular: a course of 359.9999 would fail, so due north has to come out
    // as 0.
    EXPECT_NEAR(leg->courseOverGround(), 0.0, 1e-6);
    EXPECT_NEAR(leg->speedOverGround(), 5.0, 1e-6);
    EXPECT_DOUBLE_EQ(leg->magVariation(), a.computedMagVariation());
  }
  // With equal dates there is no earlier position and no time to divide the distance by, so no leg
  // is made.
  b.setDateCreated(kDay);
  EXPECT_FALSE(ZQLeg::legFromPosition(&a, &b));
  EXPECT_FALSE(ZQLeg::legFromPosition(&a, nullptr));
}

TEST_F(LegTest, PlaneSailingAndSubLegs) {
  auto leg = legFrom(0.0f, kFiftyNorth, kDay, kHour);
  leg->setCourseOverGround(90.0);
  leg->setSpeedOverGround(6.0);
  leg->setDuration(kHour);
  leg->projectEndPosition();
  const kh::Point end = leg->endPosition()->lonLat();
  // 6 NM are 360 seconds of arc along a meridian. A second of longitude at 50N is shorter by cos
  // 50 = 0.6428, so the same run spans 360 / 0.6428 = 560.06 seconds of longitude.
  EXPECT_NEAR(end.x, 360.0 / std::cos(50.0 * M_PI / 180.0), 1e-2);  // 6 NM east at 50N
  EXPECT_NEAR(end.y, kFiftyNorth, 1e-3);
  EXPECT_EQ(leg->endPosition()->dateCreated(), kDay.addingSeconds(kHour));
  // Compared exactly: at the start date the motion adds nothing, and at the end date it must agree
  // with projectEndPosition to the last bit.
  EXPECT_EQ(leg->lonLatAtDate(kDay), leg->startPosition()->lonLat());
  EXPECT_EQ(leg->lonLatAtDate(kDay.addingSeconds(kHour)), end);

  // Zero is a valid duration and yields a leg that ends where and when it starts; null is kept for
  // negative or NaN input.
  auto none = leg->subLegWithDuration(0.0);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->endPosition()->lonLat(), leg->startPosition()->lonLat());
  EXPECT_EQ(none->endPosition()->dateCreated(), kDay);
  EXPECT_FALSE(leg->subLegWithDuration(-1.0));
  // NaN compares false with every number, so a plain test for t < 0 would let it through.
  EXPECT_FALSE(leg->subLegWithDuration(std::nan("")));

  // Longitudes fold at the antimeridian.
  auto east = legFrom(647990.0f, 0.0f, kDay, kHour);
  east->setCourseOverGround(90.0);
  east->setSpeedOverGround(1.0);
  east->setDuration(kHour);
  east->projectEndPosition();
  // 1 NM on the equator is 60 seconds: 647990 + 60 = 648050, which is past 180 degrees (648000).
  // Taking off a full circle of 1296000 gives -647950, just east of the antimeridian.
  EXPECT_NEAR(east->endPosition()->lon(), 647990.0 + 60.0 - 1296000.0, 1e-1);
}

// --- Dead reckoning ------------------------------------------------------------------------

TEST_F(LegTest, DeadReckoningWithAFixedStream) {
  // The leg's variation stays 0 and the vessel has no deviation table of its own, so compass 090
  // is taken as true 090 and the figures below follow directly.
  auto leg = legFrom(0.0f, kFiftyNorth, kDay, kHour);
  leg->setMagHeading(90.0);
  leg->setSpeedThroughWater(6.0);
  leg->setTideDirection(180.0);
  leg->setTideRate(2.0);
  ASSERT_EQ(leg->doEstimatedPositionCalculations(), 0);
  // Two miles of southerly stream take 120 seconds off 50N, giving 49 58'N. The six miles east
  // give the 560.06 seconds of longitude.
  EXPECT_NEAR(leg->endPosition()->lat(), 49 * 3600.0 + 58 * 60.0, 1e-2);
  EXPECT_NEAR(leg->endPosition()->lon(), 560.06, 1e-2);
  // Flat geometry would give 108.43 degrees and 6.3246 kn. Course and speed are measured on the
  // sphere between start and end, which accounts for the small differences.
  EXPECT_NEAR(leg->courseOverGround(), 108.37, 1e-2);
  EXPECT_NEAR(leg->speedOverGround(), 6.3265, 1e-4);
  EXPECT_EQ(leg->duration(), kHour);
  EXPECT_EQ(leg->endPosition()->dateCreated(), kDay.addingSeconds(kHour));
}

TEST_F(LegTest, DeadReckoningRefusals) {
  auto same = legFrom(0.0f, kFiftyNorth, kDay, 0.0);
  same->setMagHeading(90.0);
  same->setSpeedThroughWater(6.0);
  // Start and end carry the same date, so there is no positive duration, although heading and
  // speed are valid.
  EXPECT_EQ(same->doEstimatedPositionCalculations(), 1);
  EXPECT_EQ(same->endPosition()->lat(), 0.0);  // untouched

  // No heading is no heading, never 000: a moving boat can't be reckoned ...
  auto headless = legFrom(0.0f, kFiftyNorth, kDay, kHour);
  headless->setSpeedThroughWater(6.0);
  headless->setTideDirection(90.0);
  headless->setTideRate(1.0);
  EXPECT_EQ(headless->doEstimatedPositionCalculations(), 1);
  // ... one that is not moving through the water drifts with the stream.
  headless->setSpeedThroughWater(0.0);
  // Without speed through the water the heading has no effect on the motion, so its absence is no
  // longer a reason for result 1.
  ASSERT_EQ(headless->doEstimatedPositionCalculations(), 0);
  // One mile east at 50N turns the meridian by about 0.02 degrees; the great circle therefore
  // leaves at roughly 89.99, inside the tolerance.
  EXPECT_NEAR(headless->courseOverGround(), 90.0, 0.02);  // a great circle, not a rhumb line
  EXPECT_NEAR(headless->speedOverGround(), 1.0, 1e-4);

  auto noTides = legFrom(0.0f, kFiftyNorth, kDay, kHour);
  // A heading is given so that result 1 is ruled out and the lack of tidal data is what decides.
  noTides->setMagHeading(0.0);
  noTides->setUseDiamonds(true);
  EXPECT_EQ(noTides->doEstimatedPositionCalculations(), 2);  // no tidal data on the chart
}

TEST_F(LegTest, DeadReckoningWithDiamondsStepsWholeMinutes) {
  auto tides = useDiamonds(2);
  // Slack water everywhere: the distance made then comes from the number of steps alone.
  setAllStreams(*tides, 0.0, 0.0);
  struct Case {
    const char* name;
    double seconds;
    double nmMoved;  // at 6 kn due north
  };
  // At 6 kn a minute's step covers 0.1 NM, so 10.5 minutes rounded up to 11 steps make 1.1 NM. In
  // the 23-minute case a bare ceil would count 24 steps and move the boat 2.4 NM.
  const Case cases[] = {{"30 s: one step of its own length", 30, 0.05},
                        {"6 min: 6 steps", 360, 0.6},
                        {"23 min: 23 steps (23 h / 60 over 1/60 h is a hair above 23)", 1380, 2.3},
                        {"10.5 min: 11 steps", 630, 1.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto leg = legFrom(0.0f, kFiftyNorth, kDay.addingSeconds(3 * kHour), c.seconds);
    leg->setMagHeading(0.0);
    leg->setSpeedThroughWater(6.0);
    leg->setUseDiamonds(true);
    ASSERT_EQ(leg->doEstimatedPositionCalculations(), 0);
    EXPECT_NEAR(leg->endPosition()->lat() - kFiftyNorth, c.nmMoved * 60.0, 1e-2);
    // Speed is taken over the time stepped, not over the leg's duration: 1.1 NM in 11 minutes is 6
    // kn, while dividing by 10.5 minutes would give 6.29.
    EXPECT_NEAR(leg->speedOverGround(), 6.0, 1e-3);
    // The duration still reports the span between the dates, even where the motion covered a
    // longer whole number of steps.
    EXPECT_EQ(leg->duration(), c.seconds);
  }
}

TEST_F(LegTest, DeadReckoningWithDiamondsTakesTheStreamOfEachMinute) {
  auto tides = useDiamonds(2);
  setAllStreams(*tides, 90.0, 2.0);
  // The first step asks for the stream one minute after the start: a leg
  // starting a minute before the table's first tide still has its streams.
  auto early = legFrom(0.0f, kFiftyNorth, kDay.addingSeconds(2 * kHour - 60.0), 60.0);
  early->setMagHeading(0.0);
  early->setSpeedThroughWater(0.0);
  early->setUseDiamonds(true);
  ASSERT_EQ(early->doEstimatedPositionCalculations(), 0);
  EXPECT_NEAR(early->courseOverGround(), 90.0, 1e-3);
  EXPECT_NEAR(early->speedOverGround(), 2.0, 1e-2);
  // The stream that was looked up is written into the leg's own tide fields, replacing the 0 it
  // started with.
  EXPECT_EQ(early->tideRate(), 2.0);

  // A leg running past the table's end: result 2, the end as it was.
  const kh::Date last = *tides->referencePort()->tides().back()->dateAndTime();
  // Starts an hour before the last tide and lasts two, so the lookup succeeds for the first part
  // of the leg and then fails.
  auto late = legFrom(0.0f, kFiftyNorth, last.addingSeconds(-kHour), 2 * kHour);
  late->setMagHeading(0.0);
  late->setSpeedThroughWater(5.0);
  late->setUseDiamonds(true);
  // A marker value, to show that a failed run does not write a partial end position.
  late->endPosition()->setLat(1.0);
  EXPECT_EQ(late->doEstimatedPositionCalculations(), 2);
  EXPECT_EQ(late->endPosition()->lat(), 1.0);
  EXPECT_EQ(late->speedOverGround(), 0.0);
  // Result 2 therefore doesn't leave the whole leg unchanged: the tide fields are written as the
  // steps go, the end position and speed over ground are not.
  EXPECT_EQ(late->tideRate(), 2.0);  // an earlier step's rate
}

// --- Course to steer ------------------------------------------------------------------------

std::shared_ptr<ZQLeg> courseLeg(double course, double distance, double speed, double tideDirection,
                                 double tideRate, kh::AlertPresenter* alerts) {
  // The end position gets no date, because the time taken is what the calculation has to find from
  // distance and speed.
  auto leg = std::make_shared<ZQLeg>();
  leg->startPosition()->setLat(kFiftyNorth);
  // 03:00 is an hour after the fixture's first high water, so the same leg also works with
  // diamonds.
  leg->startPosition()->setDateCreated(kDay.addingSeconds(3 * kHour));
  leg->setCourseOverGround(course);
  leg->setDistance(distance);
  leg->setSpeedThroughWater(speed);
  leg->setTideDirection(tideDirection);
  leg->setTideRate(tideRate);
  leg->setAlertPresenter(alerts);
  return leg;
}

// The track through the water that the leg's compass heading stands for.
double trackOf(const ZQLeg& leg) {
  // From compass to magnetic through the deviation table, then to true with the variation, then to
  // the water track with leeway. The leg must have a heading, since it is dereferenced. The
  // variation is computed from the start position and not read from the leg.
  return ZQNormalisedAngle(ZQVessel::currentVessel()->magneticForCompass(*leg.magHeading()) +
                           leg.startPosition()->computedMagVariation() + leg.leeway());
}

TEST_F(LegTest, CourseToSteerAcrossAStream) {
  auto leg = courseLeg(90.0, 10.0, 5.0, 180.0, 2.0, &alerts_);
  ASSERT_EQ(leg->calculateCourseToSteer(), 0);
  ASSERT_TRUE(leg->magHeading());
  // The boat must cancel 2 kn of southerly stream with 5 kn of speed: asin(2/5) = 23.58 degrees
  // up-stream of 090 gives 66.42. What is left along the course is 5 cos 23.58 = 4.583 kn, and 10
  // NM at that speed take 2.182 hours.
  EXPECT_NEAR(trackOf(*leg), 66.42, 1e-2);
  EXPECT_NEAR(leg->speedOverGround(), 4.583, 1e-3);
  EXPECT_NEAR(leg->duration() / kHour, 2.182, 1e-3);
  EXPECT_TRUE(alerts_.shown().empty());
}

TEST_F(LegTest, CourseToSteerResults) {
  struct Case {
    const char* name;
    double course, distance, speed, tideDirection, tideRate;
    int result;
    const char* alert;  // nullptr: none
  };
  // The limits come in pairs: 0.04 and 0.05 kn around the stationary speed, 29.95 NM and 30 NM at
  // 5 kn for 5.99 and 6 hours. For result 4, a 6 kn cross stream would need a sine of 6/5, and a
  // foul stream of 5 or 6 kn leaves no speed along the course.
  const Case cases[] = {
      {"0.04 kn", 90, 10, 0.04, 0, 0, 1, "Speed cannot be zero"},
      {"0.05 kn computes", 90, 0.1, 0.05, 0, 0, 0, nullptr},
      {"5.99 h", 90, 29.95, 5, 0, 0, 0, nullptr},
      {"6 h", 90, 30, 5, 0, 0, 3, "Leg too long"},
      {"a cross stream stronger than the boat", 0, 10, 5, 90, 6, 4, nullptr},
      {"a foul stream as strong as the boat", 90, 10, 5, 270, 5, 4, nullptr},
      {"a foul stream stronger than the boat", 90, 10, 5, 270, 6, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alerts_.clear();
    auto leg = courseLeg(c.course, c.distance, c.speed, c.tideDirection, c.tideRate, &alerts_);
    // Marker values, so that the checks can tell an untouched leg (results 1 and 4) from a cleared
    // one (result 3).
    leg->setMagHeading(42.0);
    leg->setDuration(7.0);
    EXPECT_EQ(leg->calculateCourseToSteer(), c.result);
    // Result 4 is silent as well as 0, so a caller has to look at the return value to learn that
    // no heading exists.
    ASSERT_EQ(alerts_.shown().size(), c.alert ? 1u : 0u);
    if (c.alert) {
      EXPECT_EQ(alerts_.shown()[0].alert.messageText, c.alert);
    }
    if (c.result == 1 || c.result == 4) {  // nothing changed
      EXPECT_EQ(leg->magHeading(), 42.0);
      EXPECT_EQ(leg->duration(), 7.0);
      EXPECT_EQ(leg->tideRate(), c.tideRate);
    }
    if (c.result == 3) {
      EXPECT_EQ(alerts_.shown()[0].alert.informativeText,
                "The leg is unrealistically long for a course-to-steer calculation (over 6 "
                "hours). Break it into shorter legs.");
      EXPECT_FALSE(leg->magHeading());  // cleared: no label reads "Steer 000"
      EXPECT_EQ(leg->duration(), 0.0);
      EXPECT_EQ(leg->speedOverGround(), 0.0);
      EXPECT_EQ(leg->tideDirection(), 0.0);
      EXPECT_EQ(leg->tideRate(), 0.0);
    }
  }
  EXPECT_EQ(alerts_.shown().size(), 0u);
}

TEST_F(LegTest, CourseToSteerWithDiamonds) {
  auto tides = useDiamonds(2);
  auto leg = courseLeg(45.0, 8.0, 5.0, 0, 0, &alerts_);
  leg->setUseDiamonds(true);
  ASSERT_EQ(leg->calculateCourseToSteer(), 0);
  ASSERT_TRUE(leg->magHeading());
  EXPECT_GT(leg->tideRate(), 0.0);  // the mean stream over the leg
  const double minutes = leg->duration() / 60.0;
  // With diamonds the calculation adds up whole minutes until the distance is passed, so the
  // duration is a multiple of 60 seconds and the leg overshoots slightly.
  EXPECT_NEAR(minutes, std::round(minutes), 1e-6);  // whole minutes
  // The last minute passes the distance, the one before it doesn't.
  EXPECT_GT(leg->speedOverGround() * minutes / 60.0, 8.0);
  // The allowance is four minutes' run at 5 kn, about 0.33 NM, which leaves room for a fair
  // stream.
  EXPECT_LT(leg->speedOverGround() * minutes / 60.0, 8.0 + 5.0 * 2.0 / 60.0 * 2.0);

  // The table runs out before the leg is done: result 2, the answer cleared.
  auto tooFar = courseLeg(45.0, 400.0, 5.0, 0, 0, &alerts_);
  // 400 NM at 5 kn take some 80 hours against a two-day table. The leg is also far over six hours,
  // yet the end of the table is what gets reported.
  tooFar->setUseDiamonds(true);
  tooFar->setMagHeading(42.0);
  EXPECT_EQ(tooFar->calculateCourseToSteer(), 2);
  ASSERT_EQ(alerts_.shown().size(), 1u);
  EXPECT_EQ(alerts_.shown()[0].alert.messageText, "Tide table needs extending");
  EXPECT_EQ(alerts_.shown()[0].alert.informativeText,
            "The tide table does not extend far enough to complete this leg. Please extend the "
            "tide table.");
  EXPECT_FALSE(tooFar->magHeading());
  EXPECT_EQ(tooFar->duration(), 0.0);

  // A foul stream as strong as the boat all the way to the table's end: 4, silently.
  alerts_.clear();
  // Course 045 at 5 kn against a stream setting 225 at 5 kn makes no headway in any minute. The
  // table runs out here too, but with no progress possible the result is 4 and not 2.
  setAllStreams(*tides, 225.0, 5.0);
  auto foul = courseLeg(45.0, 8.0, 5.0, 0, 0, &alerts_);
  foul->setUseDiamonds(true);
  foul->setMagHeading(42.0);
  EXPECT_EQ(foul->calculateCourseToSteer(), 4);
  EXPECT_TRUE(alerts_.shown().empty());
  // The old heading stays, in contrast to the result 2 case above, which clears it.
  EXPECT_EQ(foul->magHeading(), 42.0);

  // No tidal data on the chart: result 2.
  ZQChart::sharedChart()->setTidalData(nullptr);
  auto none = courseLeg(45.0, 8.0, 5.0, 0, 0, &alerts_);
  none->setUseDiamonds(true);
  EXPECT_EQ(none->calculateCourseToSteer(), 2);
}

TEST_F(LegTest, CardinalCoursesAreFinite) {
  auto tides = useDiamonds(2);
  for (bool diamonds : {false, true}) {
    // On these courses a sine or cosine is zero or a tiny remainder, and a formula that divides by
    // it would give infinity or NaN.
    for (double course : {0.0, 90.0, 180.0, 270.0}) {
      SCOPED_TRACE(std::to_string(course) + (diamonds ? " with diamonds" : ""));
      auto leg = courseLeg(course, 3.0, 5.0, 45.0, 1.0, &alerts_);
      leg->setUseDiamonds(diamonds);
      ASSERT_EQ(leg->calculateCourseToSteer(), 0);
      EXPECT_TRUE(std::isfinite(*leg->magHeading()));
      EXPECT_TRUE(std::isfinite(leg->duration()));
      EXPECT_GT(leg->duration(), 0.0);
      EXPECT_TRUE(std::isfinite(leg->speedOverGround()));
    }
  }
}

// The heading to steer, steered, reaches the target: the two calculations are
// inverses, with a real deviation table and leeway.
TEST_F(LegTest, ACourseToSteerSteeredReachesTheTarget) {
  // A table with deviations up to 20 degrees makes the compass conversion matter: an error in one
  // direction would not cancel out as it does with no deviation.
  auto vessel = std::make_shared<ZQVessel>();
  vessel->setCompassDeviations({std::make_shared<ZQCompassDeviation>(0, 0),
                                std::make_shared<ZQCompassDeviation>(90, 110),
                                std::make_shared<ZQCompassDeviation>(180, 180),
                                std::make_shared<ZQCompassDeviation>(270, 250)});
  ASSERT_TRUE(vessel->validDeviationTable());
  ASSERT_TRUE(ZQVessel::currentVessel());
  // Both calculations convert headings through the current vessel, so this one has to be in place
  // before the first leg is computed.
  ASSERT_TRUE(ZQVessel::resetCurrentVessel(vessel));
  auto tides = useDiamonds(2);
  for (bool diamonds : {false, true}) {
    SCOPED_TRACE(diamonds ? "with diamonds" : "a fixed stream");
    auto leg = courseLeg(63.0, 7.5, 5.5, 160.0, 1.8, &alerts_);
    leg->setLeeway(-6.0);
    leg->setUseDiamonds(diamonds);
    // Both directions must use the same variation. A difference of one degree would shift the end
    // of a 7.5 NM leg by about 0.13 NM, far outside the tolerance for a fixed stream.
    leg->setMagVariation(ZQLeg::computedMagVariationForPosition(leg->startPosition().get()));
    ASSERT_EQ(leg->calculateCourseToSteer(), 0);
    const kh::Point start = leg->startPosition()->lonLat();
    // Where the course says the boat is when the time is up.
    const double made = leg->speedOverGround() * leg->duration() / kHour;
    // Plane sailing by hand, 60 seconds of arc per mile with the easting stretched by the cosine
    // of the latitude. It uses the distance made, since a leg with diamonds runs past 7.5 NM to a
    // whole minute.
    const kh::Point target{
        static_cast<float>(start.x + made * std::sin(63.0 * M_PI / 180.0) * 60.0 /
                                         std::cos(start.y / 3600.0 * M_PI / 180.0)),
        static_cast<float>(start.y + made * std::cos(63.0 * M_PI / 180.0) * 60.0)};
    if (!diamonds) {
      EXPECT_NEAR(made, 7.5, 1e-9);
    }
    // Dead reckoning goes by the end date, so the duration found has to be turned into one first.
    leg->endPosition()->setDateCreated(
        leg->startPosition()->dateCreated().addingSeconds(leg->duration()));
    // Overwrites the leg's course and speed over ground, which is why the target was worked out
    // beforehand.
    ASSERT_EQ(leg->doEstimatedPositionCalculations(), 0);
    // A fixed stream is inverted exactly; the diamonds' streams are met at
    // the boat's own positions, which stray a little from the course line.
    EXPECT_LT(nmBetween(leg->endPosition()->lonLat(), target), diamonds ? 0.05 : 1e-3);
  }
}

// --- Diamonds ---------------------------------------------------------------------------------

TEST_F(LegTest, ReflectingTheNearestDiamond) {
  ZQLeg leg;
  ZQPosition at(kZQGraphicPlainPosition, kZQPanelForLocalWGS84, false);
  at.setLat(kFiftyNorth);
  at.setLon(-3600.0);
  at.setDateCreated(kDay.addingSeconds(5 * kHour));
  // Switched on first, so that the check below shows the failed lookup turning it off.
  leg.setUseDiamonds(true);
  leg.reflectTidalStreamAtPosition(&at, true);  // no tidal data
  EXPECT_FALSE(leg.nearestDiamond());
  EXPECT_FALSE(leg.tidalStream());
  EXPECT_FALSE(leg.useDiamonds());

  auto tides = useDiamonds(2);
  // The leg already exists, so this shows that adopting a stream reads the default again and does
  // not rely on the value from construction.
  kh::UserDefaults::standard().setBool(true, kZQDUseDiamondsIfPossible);
  // A highlight left from earlier: the loop below expects the nearest diamond to be the one in
  // state 1 and the rest to be back at 0.
  tides->diamonds()[3]->setState(1);
  leg.reflectTidalStreamAtPosition(&at, true);
  ASSERT_EQ(leg.nearestDiamond(), tides->diamondForPosition(&at));
  ASSERT_TRUE(leg.tidalStream());
  EXPECT_TRUE(leg.canUseDiamonds());
  EXPECT_TRUE(leg.useDiamonds());
  EXPECT_EQ(leg.tideDirection(), leg.tidalStream()->direction());
  EXPECT_EQ(leg.tideRate(), leg.tidalStream()->rate());
  for (const auto& diamond : tides->diamonds())
    EXPECT_EQ(diamond->state(), diamond == leg.nearestDiamond() ? 1 : 0);

  // Without adopting, the leg's own stream stays.
  leg.setTideRate(9.0);
  // The stream is looked up again, but with adopt false the rate set by hand is not replaced by
  // the diamond's.
  leg.reflectTidalStreamAtPosition(&at, false);
  EXPECT_EQ(leg.tideRate(), 9.0);
}

}  // namespace
