// The vessel wrapper: closest approach against an independent brute-force
// search, close shaves, "not available" from AIS, track trimming, images and
// the texts of the tables and chart labels.
#include "live/ZQKHAISSender.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "ais/LookoutConstants.hpp"
#include "ais/ZQAISAidToNavigation.hpp"
#include "ais/ZQAISBaseStation.hpp"
#include "ais/ZQAISSearchAndRescueAircraft.hpp"
#include "ais/ZQAISShip.hpp"
#include "live/LiveConstants.hpp"
#include "navigation/ZQDistNBear.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPassagePlan.hpp"
#include "navigation/ZQPassagePlanBoat.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Dates.hpp"
#include "platform/Observable.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// The comma expression runs useTemporaryUserDefaults while this file's globals are initialised,
// before a test starts, so the setDouble calls in SetUp and in the tests come after it. The bool
// exists to carry that call.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerNM = 1852.0;

kh::Date gmt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  // The result is dereferenced unchecked, so callers must pass a date and time that exist in the
  // calendar.
  return *kh::dateFromCalendar(y, mo, d, h, mi, s, kh::TimeZone::gmt());
}

// The instant each test's virtual clock starts at. Positions made by place() carry it too, so a
// CPA's date minus kNow is the time still to go.
const kh::Date kNow = gmt(2024, 6, 1, 12);

// Degrees to seconds of arc.
double arc(double degrees) {
  // Positions are stored in seconds of arc while the tests think in degrees: 50.5 degrees becomes
  // 181800.
  return degrees * 3600.0;
}

// Puts the vessel at a position now, on a course at a speed: a track of one
// point and a current leg starting there (as the live layer leaves a vessel
// after each update). A ship's or aircraft's AIS target gets the same course
// and speed, which decide whether it counts as moving.
void place(ZQKHAISSender& vessel, double latDegrees, double lonDegrees, double course,
           double speed) {
  auto point = std::make_shared<ZQPosition>(103, -1, true);
  point->setLat(arc(latDegrees));
  point->setLon(arc(lonDegrees));
  point->setDateCreated(kNow);
  auto track = std::make_shared<ZQTrack>();
  track->addNewSegment()->appendPosition(point);
  // For an own boat this also fills lastSeen with kNow, the date of the one point; a target's
  // lastSeen stays empty, so tests that need it set it themselves.
  vessel.setTrack(track);
  auto leg = std::make_shared<ZQLeg>();
  // Start and end are separate copies. updateWithLat writes into the leg's end position, and a
  // position shared with the start or the track would move along with it.
  leg->setStartPosition(point->copyPosition());
  leg->setEndPosition(point->copyPosition());
  leg->setCourseOverGround(course);
  leg->setSpeedOverGround(speed);
  vessel.setCurrentLeg(leg);
  vessel.setPosition(point);
  // A vessel with no AIS target gives a null pointer here, and dynamic_cast of null is null, so
  // such a vessel gets its motion from the leg alone.
  if (auto* ship = dynamic_cast<ZQAISShip*>(vessel.aisSender().get())) {
    ship->setCourseOverGround(course);
    ship->setSpeedOverGround(speed);
  }
}

// Builds a fresh own boat instead of using the process-wide one, so tests don't share its state.
// They must therefore pass it on explicitly, as in calculateRangeAndCPAAtDate(kNow, *own).
std::shared_ptr<ZQKHAISSender> ownBoatAt(double lat, double lon, double course, double speed) {
  auto boat = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
  boat->setNavigationMethod(kZQNavigationGPS);
  place(*boat, lat, lon, course, speed);
  return boat;
}

// A ship whose size follows from the one length given. The default 0 leaves all four antenna
// distances at zero, which the texts show as "Unknown size".
std::shared_ptr<ZQAISShip> newShip(int lengthMetres = 0) {
  auto ship = std::make_shared<ZQAISShip>("235009802");
  ship->setAntennaDistFromBow(lengthMetres / 2);
  // The stern gets the remainder, not a second half, so bow and stern add up to the exact length
  // for odd values too: 25 is split into 12 and 13.
  ship->setAntennaDistFromStern(lengthMetres - lengthMetres / 2);
  // Each side gets a twelfth of the length, rounded down: 180 m gives 15 + 15 = 30 m of beam and
  // 24 m gives 2 + 2 = 4 m. Under 12 m the beam is 0.
  ship->setAntennaDistFromPort(lengthMetres / 12);
  ship->setAntennaDistFromStarboard(lengthMetres / 12);
  return ship;
}

// The target is placed but has neither range nor CPA yet; both texts read "unknown" until
// calculateRangeAndCPAAtDate is called.
std::shared_ptr<ZQKHAISSender> shipAt(double lat, double lon, double course, double speed,
                                      int lengthMetres = 0) {
  auto target = ZQKHAISSender::initWithAISSender(newShip(lengthMetres));
  place(*target, lat, lon, course, speed);
  return target;
}

// Each test on a virtual clock at kNow, with a 500 m close-shave threshold,
// in GMT (the machine's zone is put back afterwards).
class VesselTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Defaults and the artificial time flag outlive a test, and some tests change them, so both
    // are put back here before each one.
    kh::UserDefaults::standard().setDouble(500.0, kZQDAISCloseShaveThreshold);
    ZQKHAISSender::setArtificialTimeOn(false);
    // The value is copied into a string at once, because the pointer from getenv may no longer be
    // valid after the setenv below.
    if (const char* tz = std::getenv("TZ")) savedTZ_ = tz;
    ::setenv("TZ", "GMT", 1);
    ::tzset();
  }
  void TearDown() override {
    // A machine that had no TZ gets it removed again; setting it to an empty text would not
    // restore the same state.
    if (savedTZ_)
      ::setenv("TZ", savedTZ_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  // As a member, the clock is in place before SetUp and lasts beyond TearDown. Each test has its
  // own fixture object, so time advanced in one test doesn't reach the next.
  kh::VirtualClock clock_{kNow};
  std::optional<std::string> savedTZ_;
};

// --- Closest approach against a brute-force search ------------------------------------------

// A vessel stepped one second at a time over a flat patch of sphere around
// where it is: 1 NM north is a minute of latitude, 1 NM east a minute of
// longitude times the cosine of its latitude at that moment.
struct Stepped {
  double lat, lon;  // degrees
  double course, speed;
  void step(double seconds) {
    // Knots times seconds over 3600 gives nautical miles: 10 kn for 1 s is about 0.0028 NM.
    const double nm = speed * seconds / 3600.0;
    const double c = course * kPi / 180.0;
    // Latitude moves first, so the longitude step divides by the cosine of the new latitude. At 10
    // kn a 1 s step changes latitude by less than 0.00005 degrees, so the order hardly matters at
    // this step size but would with long steps.
    lat += nm * std::cos(c) / 60.0;
    lon += nm * std::sin(c) / 60.0 / std::cos(lat * kPi / 180.0);
    // Keeps longitude in (-180, 180]. The encounter across 180 degrees starts at 179.95 heading
    // east and passes through here.
    if (lon > 180.0) lon -= 360.0;
    if (lon <= -180.0) lon += 360.0;
  }
};

// Great-circle distance in NM on the sphere of 1 NM per minute of arc.
double greatCircleNM(const Stepped& a, const Stepped& b) {
  // The radius that makes one minute of arc equal to one nautical mile: 10800 / pi, about 3438 NM.
  const double r = 180.0 * 60.0 / kPi;
  const double p1 = a.lat * kPi / 180.0, p2 = b.lat * kPi / 180.0;
  const double dp = p2 - p1, dl = (b.lon - a.lon) * kPi / 180.0;
  // The haversine form stays accurate for the very short distances near a CPA. The longitude
  // difference needs no wrapping: the squared sine of its half repeats every 360 degrees, so 359.9
  // degrees apart counts as 0.1.
  const double h = std::sin(dp / 2) * std::sin(dp / 2) +
                   std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  // Rounding can push the root a hair above 1, where asin would return NaN.
  return 2.0 * r * std::asin(std::min(1.0, std::sqrt(h)));
}

struct Closest {
  double distanceNM;
  double seconds;
};

// The nearest the two come in the next three hours, second by second.
Closest bruteForce(Stepped own, Stepped target) {
  // The search starts from the distance at 0 s, so two vessels that draw apart yield 0 seconds.
  // Both vessels are taken by value, which leaves the caller's table entries at their starting
  // points for later use.
  Closest best{greatCircleNM(own, target), 0.0};
  // An approach later than 10800 s would not be found: the result would be the end of the window,
  // not the true CPA. New encounters have to meet within three hours.
  for (int t = 1; t <= 3 * 3600; ++t) {
    own.step(1.0);
    target.step(1.0);
    const double d = greatCircleNM(own, target);
    // The strict comparison keeps the earliest second when several share the least distance.
    if (d < best.distanceNM) best = {d, static_cast<double>(t)};
  }
  return best;
}

struct Encounter {
  const char* name;
  Stepped own;
  Stepped target;
  int convergence;
};

TEST_F(VesselTest, ClosestApproachMatchesABruteForceSearch) {
  // Each convergence status is covered, along with the places where flat geometry goes wrong. In
  // the overtaking case the target is 0.02 degrees = 1.2 NM astern and gains 10 kn, so it draws
  // level after about 432 s, some 0.19 NM to the side. Motion at exactly 90 degrees to the line of
  // sight is the borderline, and it counts as diverging because the range is least right now.
  const Encounter encounters[] = {
      {"the 720 s case: 2 NM north, heading south at 10 kn, own boat stopped",
       {50.0, -1.0, 0.0, 0.0},
       {50.0 + 2.0 / 60.0, -1.0, 180.0, 10.0},
       1},
      {"crossing", {50.0, -1.0, 90.0, 6.0}, {50.05, -0.95, 225.0, 12.0}, 1},
      {"overtaking from astern", {50.0, -1.0, 0.0, 5.0}, {49.98, -0.995, 0.0, 15.0}, 1},
      {"diverging: abeam, moving away", {50.0, -1.0, 0.0, 6.0}, {50.0, -0.95, 90.0, 8.0}, 3},
      {"range steady: same course and speed", {50.0, -1.0, 45.0, 7.0}, {50.02, -1.0, 45.0, 7.0}, 2},
      {"exactly 90 degrees to the line of sight",
       {50.0, -1.0, 0.0, 0.0},
       {50.0 + 2.0 / 60.0, -1.0, 90.0, 10.0},
       3},
      {"across 180 degrees", {-10.0, 179.95, 90.0, 8.0}, {-9.995, -179.95, 270.0, 8.0}, 1},
      {"at 75 N", {75.0, 10.0, 45.0, 6.0}, {75.0, 10.25, 300.0, 10.0}, 1},
  };
  for (const Encounter& e : encounters) {
    SCOPED_TRACE(e.name);
    const auto own = ownBoatAt(e.own.lat, e.own.lon, e.own.course, e.own.speed);
    const auto target = shipAt(e.target.lat, e.target.lon, e.target.course, e.target.speed);
    const std::shared_ptr<ZQDistNBear> cpa = own->closestApproachToObject(*target);
    // The pointer is dereferenced below, so a missing CPA ends the whole test here, including the
    // encounters still to come.
    ASSERT_NE(cpa, nullptr);
    EXPECT_EQ(cpa->convergenceStatus(), e.convergence);
    const Closest expected = bruteForce(e.own, e.target);
    // One percent alone would allow no error for the head-on case, whose CPA is 0, so at least 5 m
    // is accepted.
    const double toleranceNM = std::max(0.01 * expected.distanceNM, 5.0 / kMetresPerNM);
    EXPECT_NEAR(cpa->distance(), expected.distanceNM, toleranceNM);
    const double seconds = cpa->date().secondsSince(kNow);
    // The time is compared with the search for converging vessels alone. With a steady range the
    // distance is nearly flat, and the second at which the search finds its minimum says little.
    if (e.convergence == 1) {
      // Two percent of the time, but at least 5 s: for the 720 s case that allows 14.4 s.
      EXPECT_NEAR(seconds, expected.seconds, std::max(0.02 * expected.seconds, 5.0));
    } else {
      EXPECT_EQ(seconds, 0.0);  // the range now
    }
    // Checks the table entry itself: if the search found a nearer moment later on, status 3 would
    // be the wrong expectation.
    if (e.convergence == 3) {
      EXPECT_LT(expected.seconds, 5.0);  // nearest now
    }
  }
}

TEST_F(VesselTest, TheTargetDueNorthClosesInTwelveMinutes) {
  const auto own = ownBoatAt(50.0, -1.0, 0.0, 0.0);
  const auto target = shipAt(50.0 + 2.0 / 60.0, -1.0, 180.0, 10.0);
  double relativeCourse = 0.0;
  // With the own boat stopped, the relative motion is simply the target's own: 10 kn on 180
  // degrees. The relative course range includes +180 and excludes -180, so a result of -180 fails
  // the next check.
  EXPECT_NEAR(own->relativeSpeedOfObject(*target, &relativeCourse), 10.0, 1e-9);
  EXPECT_NEAR(relativeCourse, 180.0, 1e-9);
  target->calculateRangeAndCPAAtDate(kNow, *own);
  ASSERT_NE(target->cpaToOurBoat(), nullptr);
  // 2 NM at 10 kn takes 0.2 h, which is 720 s.
  EXPECT_NEAR(target->cpaToOurBoat()->date().secondsSince(kNow), 720.0, 0.5);
  // The bearing runs from the own boat to the target, so a ship to the north reads 000 although it
  // is heading south.
  EXPECT_EQ(target->rangeFromOurBoatString(), "Range 2.00M  000°T");
  EXPECT_EQ(target->cpaToOurBoatString(), "CPA 0.00M (0m) in 12m 0s");
  // Both conditions hold: 0 m is inside the 500 m threshold, and 720 s is under the 1800 s limit.
  EXPECT_TRUE(target->isCloseShave());
  EXPECT_EQ(target->aisTableTextColour(), kh::Color::rgb(1, 0, 0));
}

TEST_F(VesselTest, NoRangeOrCPAWithoutLegsPositionsOrWhileTimeIsArtificial) {
  const auto own = ownBoatAt(50.0, -1.0, 0.0, 5.0);
  const auto target = shipAt(50.1, -1.0, 180.0, 10.0);
  ZQKHAISSender::setArtificialTimeOn(true);
  target->calculateRangeAndCPAAtDate(kNow, *own);
  EXPECT_EQ(target->distNBearFromOurBoat(), nullptr);
  EXPECT_EQ(target->cpaToOurBoatString(), "CPA unknown");
  EXPECT_EQ(target->rangeFromOurBoatString(), "Range unknown");
  EXPECT_FALSE(target->isCloseShave());
  EXPECT_EQ(target->aisTableTextColour(), kh::Color::grey(0.5));
  // Time must be real again before the next checks; otherwise their null results would come from
  // the flag and prove nothing about missing tracks and legs.
  ZQKHAISSender::setArtificialTimeOn(false);

  // Has legs but no track, so there is no last recorded position to measure from.
  const auto noTrack = ZQKHAISSender::initWithAISSender(newShip());
  noTrack->createCurrentAndProjectedLegs();
  EXPECT_EQ(own->distanceAndBearingToObject(*noTrack, kNow), nullptr);
  // The reverse case: a recorded position is there, but no current leg.
  const auto noLeg = shipAt(50.1, -1.0, 180.0, 10.0);
  noLeg->setCurrentLeg(nullptr);
  EXPECT_EQ(own->closestApproachToObject(*noLeg), nullptr);
  // The control: the same own boat and an intact target do give a CPA, so the null above comes
  // from the missing leg.
  EXPECT_NE(own->closestApproachToObject(*target), nullptr);
}

// --- Not available -------------------------------------------------------------------------

TEST_F(VesselTest, NotAvailableNeverMovesATarget) {
  // The target lies 0.1 degrees = 6 NM due north, exactly the distance the own boat covers in one
  // hour at 6 kn.
  const auto own = ownBoatAt(50.0, -1.0, 0.0, 6.0);
  struct Case {
    const char* name;
    double course, speed;
    bool stationary, projected, cpa;
  };
  // A course of 360 is how these cases say "no course". It matters only while the ship moves: at
  // 0.1 kn, below the 0.25 kn limit, the ship is at rest and keeps its CPA, while at 12 kn the CPA
  // is lost. A missing speed removes the CPA but still counts as stationary.
  const Case cases[] = {
      {"no speed", 180.0, kh::kAisSpeedNotAvailableKnots, true, false, false},
      {"no speed and no course", 360.0, kh::kAisSpeedNotAvailableKnots, true, false, false},
      {"no course while moving", 360.0, 12.0, false, false, false},
      {"no course at rest", 360.0, 0.1, true, false, true},
      {"both known", 180.0, 12.0, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto target = shipAt(50.1, -1.0, c.course, c.speed);
    EXPECT_EQ(target->stationary(), c.stationary);
    EXPECT_EQ(target->isProjected(), c.projected);
    EXPECT_EQ(target->motionNotAvailable(), !c.cpa);
    target->calculateRangeAndCPAAtDate(kNow, *own);
    // The range needs a recorded position, not a motion, so it is there even in the cases without
    // a CPA.
    ASSERT_NE(target->distNBearFromOurBoat(), nullptr);
    EXPECT_EQ(target->cpaToOurBoat() != nullptr, c.cpa);
    if (!c.cpa) {
      EXPECT_EQ(target->cpaToOurBoatString(), "CPA unknown");
      EXPECT_FALSE(target->isCloseShave());
    }
    // An hour on, a target that isn't projected is where it was heard.
    const auto later = own->distanceAndBearingToObject(*target, kNow.addingSeconds(3600));
    ASSERT_NE(later, nullptr);
    const double ownMoved = 6.0;  // NM north in the hour
    if (!c.projected) {
      // After the hour the own boat has reached the spot where the target was heard, so the range
      // is 0. A target carried along its leg at its reported speed would be miles away.
      EXPECT_NEAR(later->distance(), 6.0 - ownMoved, 0.01);
    }
  }
  // An aircraft without a speed likewise.
  auto aircraft =
      ZQKHAISSender::initWithAISSender(std::make_shared<ZQAISSearchAndRescueAircraft>("111232511"));
  // The leg gets a plain speed of 0, whereas the AIS target below gets "not available". The
  // missing CPA therefore follows from what the AIS target reports, not from the leg.
  place(*aircraft, 50.1, -1.0, 180.0, 0.0);
  auto& plane = static_cast<ZQAISSearchAndRescueAircraft&>(*aircraft->aisSender());
  plane.setCourseOverGround(180.0);
  plane.setSpeedOverGround(kh::kAisSpeedNotAvailableKnots);
  EXPECT_EQ(own->closestApproachToObject(*aircraft), nullptr);
  // The part that isn't available becomes a question mark and the other part is still shown.
  EXPECT_EQ(aircraft->trueCogSogString(), "180°T  ?kn");
  const auto noCourse = shipAt(50.1, -1.0, 360.0, 12.0);
  EXPECT_EQ(noCourse->trueCogSogString(), "?  12.0kn");
}

// --- Close shaves --------------------------------------------------------------------------

TEST_F(VesselTest, CloseShaveThresholdAndTime) {
  // A CPA 550 m off: inside a 600 m moving ship's length, outside 500 m.
  const auto own = ownBoatAt(50.0, -1.0, 0.0, 0.0);
  // 550 m in degrees of longitude: 550 / 1852 / 60 is about 0.00495 degrees, divided by cos 50
  // about 0.0077. The cosine is taken at 50 N because that is where the two pass each other.
  const double offEast = 550.0 / kMetresPerNM / 60.0 / std::cos(50.0 * kPi / 180.0);
  // 3 NM off at 10 kn gives a CPA in 18 minutes, 1080 s, so the time limit is met and the distance
  // decides.
  const auto moving = shipAt(50.05, -1.0 + offEast, 180.0, 10.0, 600);
  moving->calculateRangeAndCPAAtDate(kNow, *own);
  ASSERT_NE(moving->cpaToOurBoat(), nullptr);
  EXPECT_NEAR(moving->cpaToOurBoat()->distance() * kMetresPerNM, 550.0, 5.0);
  EXPECT_TRUE(moving->isCloseShave());

  // The same encounter with the roles swapped: now the own boat moves north and the ship lies
  // still. The relative motion, and so the CPA, is the same, which leaves the ship's standstill as
  // the reason for the different answer.
  const auto ownMoving = ownBoatAt(50.0, -1.0, 0.0, 10.0);
  const auto anchored = shipAt(50.05, -1.0 + offEast, 0.0, 0.0, 600);
  anchored->calculateRangeAndCPAAtDate(kNow, *ownMoving);
  ASSERT_NE(anchored->cpaToOurBoat(), nullptr);
  EXPECT_EQ(anchored->cpaToOurBoat()->convergenceStatus(), 1);
  EXPECT_NEAR(anchored->cpaToOurBoat()->distance() * kMetresPerNM, 550.0, 5.0);
  EXPECT_FALSE(anchored->isCloseShave());  // stationary: 500 m stays
  // The threshold is read when isCloseShave is called: raising it to 560 m turns the answer round
  // without a new calculation.
  kh::UserDefaults::standard().setDouble(560.0, kZQDAISCloseShaveThreshold);
  EXPECT_TRUE(anchored->isCloseShave());

  // The time to the CPA.
  const struct {
    double seconds;
    bool closeShave;
  } times[] = {{1799.0, true}, {1800.0, false}, {-10.0, true}, {0.0, true}};
  // The time limit excludes its end, 1800 s, and a CPA 10 s in the past still counts.
  for (const auto& t : times) {
    SCOPED_TRACE(t.seconds);
    auto cpa = std::make_shared<ZQDistNBear>();
    // 0.1 NM is about 185 m, well inside both the threshold and the ship's length, so the outcome
    // depends on the time alone.
    cpa->setDistance(0.1);
    cpa->setDate(kNow.addingSeconds(t.seconds));
    cpa->setConvergenceStatus(1);
    moving->setCpaToOurBoat(cpa);
    EXPECT_EQ(moving->isCloseShave(), t.closeShave);
  }
  auto diverging = std::make_shared<ZQDistNBear>();
  diverging->setConvergenceStatus(3);
  moving->setCpaToOurBoat(diverging);
  // The ship that was a close shave a moment ago stops being one as soon as its CPA has status 3.
  EXPECT_FALSE(moving->isCloseShave());
}

// --- Updates, legs and tracks -----------------------------------------------------------

TEST_F(VesselTest, UpdatesWriteTheCurrentLegsEnd) {
  const auto own = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
  // A new own boat's legs start and end at the one shared null position. This copy of its
  // coordinates shows afterwards that the update did not write through to it, which would have
  // moved the legs of other vessels as well.
  const kh::Point nullBefore = ZQPosition::nullPosition()->lonLat();
  // A variation of 999 is above 180 and so asks for the magnetic model's value.
  own->updateWithLat(arc(50.5), arc(-1.5), kNow, 123.0, 4.5, 999.0, 1.2);
  EXPECT_EQ(ZQPosition::nullPosition()->lonLat(), nullBefore);  // the shared one never moves
  const ZQPosition& end = *own->currentLeg()->endPosition();
  EXPECT_DOUBLE_EQ(end.lat(), arc(50.5));
  EXPECT_DOUBLE_EQ(end.lon(), arc(-1.5));
  EXPECT_EQ(end.dateCreated(), kNow);
  EXPECT_DOUBLE_EQ(end.hdop(), 1.2);
  EXPECT_DOUBLE_EQ(own->currentLeg()->courseOverGround(), 123.0);
  EXPECT_DOUBLE_EQ(own->currentLeg()->speedOverGround(), 4.5);
  EXPECT_EQ(own->lastSeen(), kNow);
  // The expected value is computed at the new end position, so the update has to write the
  // position before it works out the variation.
  EXPECT_DOUBLE_EQ(own->currentLeg()->magVariation(), ZQLeg::computedMagVariationForPosition(&end));
  // -2.5 is within range and is stored as given; the sign is kept.
  own->updateWithLat(arc(50.5), arc(-1.5), kNow, 123.0, 4.5, -2.5, 0.9);
  EXPECT_DOUBLE_EQ(own->currentLeg()->magVariation(), -2.5);

  // Targets keep their variation, HDOP and lastSeen.
  const auto target = shipAt(50.0, -1.0, 10.0, 3.0);
  target->currentLeg()->setMagVariation(1.0);
  // The variation -7 and HDOP 3 passed here must be dropped for a target; the checks below find
  // 1.0 and 0.0 instead, while the position is still taken.
  target->updateWithLat(arc(50.2), arc(-1.2), kNow.addingSeconds(5), 20.0, 4.0, -7.0, 3.0);
  EXPECT_DOUBLE_EQ(target->currentLeg()->magVariation(), 1.0);
  EXPECT_DOUBLE_EQ(target->currentLeg()->endPosition()->hdop(), 0.0);
  EXPECT_EQ(target->lastSeen(), std::nullopt);
  EXPECT_DOUBLE_EQ(target->currentLeg()->endPosition()->lat(), arc(50.2));

  // Without a current leg nothing happens.
  const auto bare = ZQKHAISSender::initWithAISSender(newShip());
  bare->updateWithLat(1, 2, kNow, 3, 4, 5, 6);
  EXPECT_EQ(bare->currentLeg(), nullptr);
}

TEST_F(VesselTest, TheOwnBoatTakesLastSeenFromItsTrack) {
  ZQKHAISSender own{ZQKHAISSender::OwnBoat{}};
  EXPECT_EQ(own.senderType(), kZQSenderOurBoat);
  EXPECT_EQ(own.graphicType(), 106);
  // Compares pointers: the leg holds the shared null position itself, not a copy with the same
  // values.
  EXPECT_EQ(own.currentLeg()->startPosition(), ZQPosition::nullPosition());
  auto track = std::make_shared<ZQTrack>();
  auto point = std::make_shared<ZQPosition>(103, -1, true);
  point->setDateCreated(kNow.addingSeconds(-90));
  track->addNewSegment()->appendPosition(point);
  own.setTrack(track);
  EXPECT_EQ(own.lastSeen(), kNow.addingSeconds(-90));
  own.setLastSeen(kNow);
  // The track's latest point is 90 s older than lastSeen by now. Setting the track again must not
  // turn the time back.
  own.setTrack(track);
  EXPECT_EQ(own.lastSeen(), kNow);  // only when it had none
  EXPECT_EQ(ZQKHAISSender::ourBoat(), ZQKHAISSender::ourBoat());
  EXPECT_EQ(ZQKHAISSender::ourBoat()->senderType(), kZQSenderOurBoat);
}

TEST_F(VesselTest, PassagePlansFollowTheOwnBoat) {
  // The own boat is the plans' boat.
  EXPECT_EQ(ZQPassagePlanBoat::ourBoat().get(),
            static_cast<ZQPassagePlanBoat*>(ZQKHAISSender::ourBoat().get()));

  const auto own = ownBoatAt(50.0, -1.0, 90.0, 5.0);
  auto route = std::make_shared<ZQPath>();
  auto other = std::make_shared<ZQPath>();
  auto plan = std::make_shared<ZQPassagePlan>(own, route);
  // Ignored, hence the count of 2 below after three calls.
  own->addPassagePlan(nullptr);
  own->addPassagePlan(std::make_shared<ZQPassagePlan>(own, other));
  own->addPassagePlan(plan);
  EXPECT_EQ(own->passagePlans().size(), 2u);
  EXPECT_EQ(own->passagePlanForRoute(route.get()), plan);
  // Routes are matched by identity. All the paths here are equally empty, so a comparison by
  // content would wrongly find a plan.
  EXPECT_EQ(own->passagePlanForRoute(std::make_shared<ZQPath>().get()), nullptr);

  // A new position updates the active plan on the next turn of the run loop.
  plan->setPassageStatus(ZQPassagePlan::kStatusActive);
  own->setActivePassagePlan(plan);
  own->setLastSeen(kNow.addingSeconds(2));
  // setLastSeen merely schedules the update, so nothing has happened to the plan before the run
  // loop turns.
  EXPECT_EQ(plan->lastUpdated(), std::nullopt);
  clock_.advance(1.0);
  // The plan is stamped with the clock's time at the start of the advance: neither the kNow + 2 s
  // handed to setLastSeen nor the time after the advance.
  EXPECT_EQ(plan->lastUpdated(), kNow);
}

TEST_F(VesselTest, APositionIsTakenAtMostOnceASecondWhateverTheWallClockDoes) {
  const auto target = ZQKHAISSender::initWithAISSender(newShip());
  EXPECT_TRUE(target->positionNeedsUpdating());
  target->setPositionLastUpdated(kh::RunLoop::main().monotonicNow());
  EXPECT_FALSE(target->positionNeedsUpdating());
  clock_.advance(1.0);
  EXPECT_FALSE(target->positionNeedsUpdating());  // more than 1.0 s is needed
  clock_.advance(0.01);
  EXPECT_TRUE(target->positionNeedsUpdating());

  // The computer's clock set an hour on, then a day back: it is the time
  // that passed that counts.
  target->setPositionLastUpdated(kh::RunLoop::main().monotonicNow());
  // Moves the wall clock alone. The monotonic clock has not advanced, so the position is still
  // fresh.
  clock_.setWallClock(kNow.addingSeconds(3600));
  EXPECT_FALSE(target->positionNeedsUpdating());
  clock_.setWallClock(kNow.addingSeconds(-86400));
  clock_.advance(1.5);
  EXPECT_TRUE(target->positionNeedsUpdating());
}

TEST_F(VesselTest, TrimmingKeepsTheLatestPoint) {
  // The ages must be listed oldest first: points are appended in that order, and the last one
  // appended counts as the latest.
  auto makeTrack = [](std::initializer_list<double> secondsAgo) {
    auto track = std::make_shared<ZQTrack>();
    auto segment = track->addNewSegment();
    for (double ago : secondsAgo) {
      auto p = std::make_shared<ZQPosition>(103, -1, true);
      p->setDateCreated(kNow.addingSeconds(-ago));
      segment->appendPosition(p);
    }
    return track;
  };
  const auto target = ZQKHAISSender::initWithAISSender(newShip());
  target->setTrack(makeTrack({600, 300, 120, 60}));
  // The cutoff lies 200 s back, so the points 600 and 300 s old go and those 120 and 60 s old
  // stay.
  target->trimPointsOlderThanDate(kNow.addingSeconds(-200));
  EXPECT_EQ(target->track()->lastSegment()->countOfPositions(), 2u);
  // A cutoff after the latest point leaves only the latest.
  target->trimPointsOlderThanDate(kNow.addingSeconds(100));
  // The cutoff was 100 s in the future, so all points are older than it; the one 60 s old survives
  // because it is the latest.
  ASSERT_EQ(target->track()->lastSegment()->countOfPositions(), 1u);
  EXPECT_EQ(target->lastRecordedPosition()->dateCreated(), kNow.addingSeconds(-60));
  // Fewer than two points: nothing to trim.
  target->trimPointsOlderThanDate(kNow.addingSeconds(100));
  EXPECT_EQ(target->track()->lastSegment()->countOfPositions(), 1u);

  target->setTrack(makeTrack({500, 400, 30}));
  target->trimAllButTheLatestPoint();
  ASSERT_EQ(target->track()->countOfSegments(), 1u);
  EXPECT_EQ(target->track()->lastSegment()->countOfPositions(), 1u);
}

// --- Types, images, icon sizes ---------------------------------------------------------------

TEST_F(VesselTest, SenderTypesImagesAndIconTurns) {
  // Adds nothing to its base class, so its type differs and nothing else does. It must come out as
  // type 0 without an image, where a dynamic_cast test would have called it a ship.
  class MyShip : public ZQAISShip {
   public:
    using ZQAISShip::ZQAISShip;
  };
  struct Case {
    std::shared_ptr<ZQAISSender> target;
    int type;
    const char* image;
    const char* history;
  };
  const Case cases[] = {
      {std::make_shared<ZQAISShip>("235009802"), 1, "PurpleShip", "GreyShip"},
      {std::make_shared<ZQAISAidToNavigation>("992351000"), 2, "PurpleBuoy", "GreyBuoy"},
      {std::make_shared<ZQAISBaseStation>("002320001"), 3, "PurpleBase", "GreyBase"},
      {std::make_shared<ZQAISSearchAndRescueAircraft>("111232511"), 4, "PurpleAircraft",
       "GreyAircraft"},
      {std::make_shared<MyShip>("235009803"), 0, "", ""},  // the class must match exactly
      {std::make_shared<ZQAISSender>("235009804"), 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto wrapper = ZQKHAISSender::initWithAISSender(c.target);
    EXPECT_EQ(wrapper->senderType(), c.type);
    EXPECT_EQ(wrapper->graphicType(), 107);
    EXPECT_EQ(wrapper->navigationMethod(), kZQNavigationAIS);
    EXPECT_EQ(wrapper->image().name, c.image);
    EXPECT_EQ(wrapper->imageForHistory().name, c.history);
  }
  // A wrapper made without an AIS target still has to answer each of these with a fallback text
  // and not crash.
  EXPECT_EQ(ZQKHAISSender().senderType(), 0);
  EXPECT_EQ(ZQKHAISSender().localizedName(), "Unknown AIS sender");
  EXPECT_EQ(ZQKHAISSender().localizedDescription(), "Unknown AIS type");
  EXPECT_EQ(ZQKHAISSender().labelString(), "");

  // 360 gives no turn, the same as 0, and fractions of a degree are kept.
  const std::pair<double, double> turns[] = {{0.0, 0.0}, {360.0, 0.0}, {0.5, 0.5}, {270.0, 270.0}};
  for (const auto& [course, turn] : turns) {
    SCOPED_TRACE(course);
    EXPECT_EQ(shipAt(50, -1, course, 5)->image(), (ZQVesselImage{"PurpleShip", turn}));
    EXPECT_EQ(ownBoatAt(50, -1, course, 5)->image(), (ZQVesselImage{"MyBoat", turn}));
  }
  auto aircraft =
      ZQKHAISSender::initWithAISSender(std::make_shared<ZQAISSearchAndRescueAircraft>("111232511"));
  // A course of 90 is set on purpose: with 0 the check below would pass even if aircraft were
  // turned.
  static_cast<ZQAISSearchAndRescueAircraft&>(*aircraft->aisSender()).setCourseOverGround(90.0);
  EXPECT_EQ(aircraft->image().turnDegrees, 0.0);  // aircraft are not turned
}

TEST_F(VesselTest, IconSizeFactors) {
  kh::UserDefaults& d = kh::UserDefaults::standard();
  // The icon sizes below are divided by twice this radius: 20 / 10 gives the smallest factor 2, 60
  // / 10 the largest 6, and 30 / 10 the own boat's 3.
  d.setDouble(5.0, kZQDRadiusOfMarkers);
  d.setDouble(20.0, kZQDAISMinimumIconSize);  // min 2
  d.setDouble(60.0, kZQDAISMaximumIconSize);  // max 6
  d.setDouble(30.0, kZQDAISOurBoatIconSize);  // 3
  const struct {
    int length;
    float factor;
  } ships[] = {{50, 2.0f}, {0, 4.0f}, {100, 4.0f}, {120, 4.8f}, {300, 6.0f}, {10, 2.0f}};
  for (const auto& s : ships) {
    SCOPED_TRACE(s.length);
    EXPECT_FLOAT_EQ(ZQKHAISSender::initWithAISSender(newShip(s.length))->imageSizeMultiple(),
                    s.factor);
  }
  auto buoy = std::make_shared<ZQAISAidToNavigation>("992351000");
  // An aid to navigation without a size gets the same midway factor as such a ship; the base
  // station below gets the smallest.
  EXPECT_FLOAT_EQ(ZQKHAISSender::initWithAISSender(buoy)->imageSizeMultiple(), 4.0f);
  auto base = std::make_shared<ZQAISBaseStation>("002320001");
  EXPECT_FLOAT_EQ(ZQKHAISSender::initWithAISSender(base)->imageSizeMultiple(), 2.0f);
  EXPECT_FLOAT_EQ(ZQKHAISSender(ZQKHAISSender::OwnBoat{}).imageSizeMultiple(), 3.0f);
  // A radius of 0 would divide by zero and a negative one would turn the size negative; both fall
  // back to 1. With radius 5 the 80 m ship would have had 3.2.
  for (double radius : {0.0, -3.0}) {
    d.setDouble(radius, kZQDRadiusOfMarkers);
    EXPECT_FLOAT_EQ(ZQKHAISSender::initWithAISSender(newShip(80))->imageSizeMultiple(), 1.0f);
  }
}

// --- Texts ----------------------------------------------------------------------------------

TEST_F(VesselTest, LastSeenTexts) {
  const auto target = ZQKHAISSender::initWithAISSender(newShip());
  EXPECT_EQ(target->lastSeenAgoString(), "Never seen");
  const struct {
    double ago;
    const char* text;
  } cases[] = {
      {0, "Last seen 0s ago"},     {59, "Last seen 59s ago"},   {59.9, "Last seen 59s ago"},
      {60, "Last seen 1m 0s ago"}, {61, "Last seen 1m 1s ago"}, {3599, "Last seen 59m 59s ago"},
      {3600, "Last seen 1100"},    {7260, "Last seen 0959"},
  };
  // Seconds are cut off, not rounded, so 59.9 stays "59s". From 3600 s on, the text changes to the
  // local clock time: 7260 s before 12:00 is 09:59, which relies on the GMT zone from SetUp.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ago);
    target->setLastSeen(kNow.addingSeconds(-c.ago));
    EXPECT_EQ(target->lastSeenAgoString(), c.text);
  }
  // The historical text ignores the wrapper's lastSeen, set many times in the loop above, and
  // reads the AIS target's own one.
  EXPECT_EQ(target->lastSeenHistoricalString(), "Never seen");
  target->aisSender()->setLastSeen(gmt(2009, 3, 5, 13, 5));
  // The target's own offset is applied to the time and printed with it: 13:05 GMT plus 3600 s
  // reads 1405 (+0100).
  target->aisSender()->setTimeZoneOffsetSeconds(3600);
  EXPECT_EQ(target->lastSeenHistoricalString(), "As at 5 Mar 2009 1405 (+0100)");
}

TEST_F(VesselTest, RangeAndCPATexts) {
  const auto own = ownBoatAt(50.0, -1.0, 0.0, 0.0);
  const auto target = shipAt(50.0 + 2.0 / 60.0, -1.0, 0.0, 0.0);
  EXPECT_EQ(target->rangeFromOurBoatString(), "Range unknown");
  EXPECT_EQ(target->cpaToOurBoatString(), "CPA unknown");
  target->calculateRangeAndCPAAtDate(kNow, *own);
  EXPECT_EQ(target->rangeFromOurBoatString(), "Range 2.00M  000°T");
  // Neither vessel moves, so there is no approach to time and the range counts as steady.
  EXPECT_EQ(target->cpaToOurBoatString(), "Range steady");

  auto cpa = std::make_shared<ZQDistNBear>();
  cpa->setDistance(0.25);
  // 754 s is 12 x 60 + 34, and 0.25 NM times 1852 is 463 m, the numbers expected in the text for
  // status 1.
  cpa->setDate(kNow.addingSeconds(754));
  const std::pair<int, const char*> statuses[] = {{1, "CPA 0.25M (463m) in 12m 34s"},
                                                  {2, "Range steady"},
                                                  {3, "Diverging"},
                                                  {0, "CPA unknown"}};
  for (const auto& [status, text] : statuses) {
    cpa->setConvergenceStatus(status);
    target->setCpaToOurBoat(cpa);
    EXPECT_EQ(target->cpaToOurBoatString(), text);
  }
  cpa->setConvergenceStatus(1);
  EXPECT_EQ(target->closeShaveWarningString(),
            "Ship: " + target->aisSender()->localizedType() +
                " (Unknown size)\nClosest approach: 0.25M (463m) in 12m 34s");
  // Once the date of the CPA has gone by, the countdown gives way to "Past" while the distance
  // stays.
  cpa->setDate(kNow.addingSeconds(-5));
  EXPECT_EQ(target->cpaToOurBoatString(), "CPA 0.25M (463m) Past");
  cpa->setConvergenceStatus(3);
  // The warning is empty unless the vessels are converging, even though distance and date are
  // still filled in.
  EXPECT_EQ(target->closeShaveWarningString(), "");

  // The values already calculated stay. The range is still shown but marked old, whereas the CPA
  // text is replaced altogether, since a countdown from stale data would mislead.
  target->setNavigationMethod(kZQNavigationNone);  // the AIS link was switched off
  EXPECT_EQ(target->rangeFromOurBoatString(), "Range 2.00M  000°T Old!");
  EXPECT_EQ(target->cpaToOurBoatString(), "AIS switched off!");
  EXPECT_EQ(target->fromNowStringForDate(std::nullopt), "");
}

TEST_F(VesselTest, ChartLabels) {
  const auto own = ownBoatAt(50.0, -1.0, 0.0, 0.0);
  auto ship = newShip(180);
  ship->setColliderName("BALTIC TRADER");
  ship->setDestination("ROTTERDAM@@@@");
  ship->setNavigationStatus(0);
  auto shipWrapper = ZQKHAISSender::initWithAISSender(ship);
  // Also writes course and speed into the ship itself, which is where the label's course and speed
  // text gets them.
  place(*shipWrapper, 50.0 + 2.0 / 60.0, -1.0, 180.0, 10.0);
  shipWrapper->setLastSeen(kNow.addingSeconds(-75));
  shipWrapper->calculateRangeAndCPAAtDate(kNow, *own);
  // Country, type and status texts are taken from the object, so the test checks how the label is
  // put together and not the wording of the string tables.
  const std::string country = ship->localizedCountry();
  EXPECT_EQ(shipWrapper->labelString(),
            "BALTIC TRADER (" + country + ")\n" + ship->localizedType() +
                " (180m x 30m)\nDestination: ROTTERDAM\nMMSI 235009802\n180°T  10.0kn\n" +
                ship->localizedNavigationStatus() +
                "\nRange 2.00M  000°T\nCPA 0.00M (0m) in 12m 0s\nLast seen 1m 15s ago");

  // Different from the wrapper's 75 s on purpose: the historical label must show 1158, the AIS
  // target's time.
  ship->setLastSeen(gmt(2024, 6, 1, 11, 58));
  EXPECT_EQ(shipWrapper->labelStringHistorical(),
            "History: BALTIC TRADER\nAs at 1 Jun 2024 1158 (+0000)\nDestination: ROTTERDAM\n"
            "180°T  10.0kn\n" +
                ship->localizedNavigationStatus());

  // A stationary ship shows its navigation status alone.
  ship->setSpeedOverGround(0.0);
  EXPECT_EQ(shipWrapper->navigationStatusString(), ship->localizedNavigationStatus());
  // A status of -1 stands for one that has not been received, and gets a text of its own.
  ship->setNavigationStatus(-1);
  EXPECT_EQ(shipWrapper->navigationStatusString(), "Navigation status not yet known");

  auto buoy = std::make_shared<ZQAISAidToNavigation>("992351000");
  auto buoyWrapper = ZQKHAISSender::initWithAISSender(buoy);
  // An aid to navigation has no course, speed or status lines, but does keep its size and CPA.
  EXPECT_EQ(buoyWrapper->labelString(), buoy->localizedName() + " (" + buoy->localizedCountry() +
                                            ")\n" + buoy->localizedType() +
                                            " (Unknown size)\nMMSI 992351000\nRange unknown\n" +
                                            "CPA unknown\nNever seen");
  EXPECT_EQ(buoyWrapper->labelStringHistorical(),
            "History: " + buoy->localizedName() + "\nNever seen");

  auto base = std::make_shared<ZQAISBaseStation>("002320001");
  auto baseWrapper = ZQKHAISSender::initWithAISSender(base);
  // A base station has no name line of its own, so the type leads. Size and CPA are left out as
  // well.
  EXPECT_EQ(baseWrapper->labelString(), base->localizedType() + " (" + base->localizedCountry() +
                                            ")\nMMSI 002320001\nRange unknown\nNever seen");
  EXPECT_EQ(baseWrapper->labelStringHistorical(),
            "History: " + base->localizedType() + "\nNever seen");

  auto aircraft = std::make_shared<ZQAISSearchAndRescueAircraft>("111232511");
  // Set on the AIS target alone; the wrapper has no legs here. The course line still appears,
  // while range and CPA stay unknown.
  aircraft->setCourseOverGround(45.0);
  aircraft->setSpeedOverGround(120.0);
  auto aircraftWrapper = ZQKHAISSender::initWithAISSender(aircraft);
  EXPECT_EQ(aircraftWrapper->labelString(),
            aircraft->localizedType() + " (" + aircraft->localizedCountry() +
                ")\nMMSI 111232511\n045°T  120.0kn\nRange unknown\nCPA unknown\nNever seen");
  EXPECT_EQ(aircraftWrapper->labelStringHistorical(),
            "History: " + aircraft->localizedType() + "\nNever seen\n045°T  120.0kn");

  EXPECT_EQ(own->labelString(), "");
  EXPECT_EQ(own->labelStringHistorical(), "");
  EXPECT_EQ(own->localizedName(), "Our boat");
  EXPECT_EQ(own->localizedDescription(), "Our boat");
  // The own boat has no AIS target, so course and speed come from its current leg, and a course is
  // shown even at 0 kn.
  EXPECT_EQ(own->trueCogSogString(), "000°T  0.0kn");
}

TEST_F(VesselTest, DestinationsAndDimensions) {
  const std::pair<const char*, const char*> destinations[] = {
      {"", "Destination: Unknown"},
      {"@@@@@@@@@@@@@@@@@@@@", "Destination: Unknown"},
      // A text ends at its first "@" (the fill character): what follows is no text.
      {"@@COWES@@", "Destination: Unknown"},
      {"COWES@???", "Destination: COWES"},
      {"ST MALO", "Destination: ST MALO"},
  };
  for (const auto& [stored, shown] : destinations) {
    SCOPED_TRACE(stored);
    auto ship = newShip(20);
    ship->setDestination(stored);
    EXPECT_EQ(ZQKHAISSender::initWithAISSender(ship)->destinationString(), shown);
  }
  auto ship = newShip(24);
  EXPECT_EQ(ZQKHAISSender::initWithAISSender(ship)->dimensionsString(), "24m x 4m");
  auto base = std::make_shared<ZQAISBaseStation>("002320001");
  // A sender that can't have a destination gives an empty text, not "Unknown", so that labels can
  // leave the line out.
  EXPECT_EQ(ZQKHAISSender::initWithAISSender(base)->destinationString(), "");
  EXPECT_EQ(ZQKHAISSender::initWithAISSender(base)->dimensionsString(), "");
}

TEST_F(VesselTest, DependentKeysAreAnnounced) {
  const auto target = ZQKHAISSender::initWithAISSender(newShip());
  std::vector<std::string> told;
  std::vector<kh::ObservationToken> tokens;
  // Except for "navigating", these keys have no setter of their own: their values follow from
  // fields, and observers hear of them through the dependencies listed by
  // keyPathsForValuesAffectingValueForKey.
  for (const char* key : {"navigating", "lastSeenAgoString", "localizedName",
                          "rangeFromOurBoatString", "cpaToOurBoatString", "isCloseShave"})
    tokens.push_back(kh::addObserver(*target, key, nullptr,
                                     [&told, key](const kh::Change&) { told.push_back(key); }));
  target->setNavigationMethod(kZQNavigationNone);
  target->setLastSeen(kNow);
  target->setDistNBearFromOurBoat(std::make_shared<ZQDistNBear>());
  target->setCpaToOurBoat(std::make_shared<ZQDistNBear>());
  // The callbacks hold a reference to told, so they are removed before it goes out of scope.
  for (auto token : tokens) kh::removeObserver(token);
  // Order and number both count: a key announced twice, or by an earlier setter than expected,
  // fails the comparison.
  EXPECT_EQ(told, (std::vector<std::string>{"navigating", "lastSeenAgoString", "localizedName",
                                            "rangeFromOurBoatString", "cpaToOurBoatString",
                                            "isCloseShave"}));
  EXPECT_FALSE(target->navigating());
  target->setNavigationMethod(kZQNavigationAISDeclined);
  EXPECT_FALSE(target->navigating());
  // Dead reckoning counts as navigating although no receiver supplies the position; only none and
  // declined do not.
  target->setNavigationMethod(kZQNavigationDeadReckoning);
  EXPECT_TRUE(target->navigating());
}

}  // namespace
