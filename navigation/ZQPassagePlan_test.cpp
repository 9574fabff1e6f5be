/*
 * Drives a passage plan through whole passages under a virtual clock and checks its measures,
 * texts, leg changes and NMEA output. The fixture holds a scripted boat, an alert recorder and a
 * list of posted sentences; start() builds a running plan joined from the boat's position, and
 * updateAt() moves time, then the boat, then runs one cycle. Places are in seconds of arc near the
 * equator, where a mile of longitude is as good as a mile of latitude, so expected distances can
 * be worked out by hand.
 */
#include "navigation/ZQPassagePlan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQBlackBox.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQVessel.hpp"
#include "platform/Dates.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"
#include "testing/ScriptedAlertPresenter.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// The comma expression makes the call during static initialisation, before a test body runs, so
// the defaults that SetUp registers go to the temporary store. The constant exists only to carry
// that call.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

// Registered in SetUp as the approach threshold. At the usual 6 kn a minute is 0.1 NM, which is
// why 0.05 NM short of a point counts as near and 10 NM doesn't.
constexpr double kApproachSeconds = 60.0;
constexpr double kMile = 60.0;  // seconds of arc of latitude in one NM

// The own boat as a test scripts it: a position and a current leg.
class ScriptedBoat : public ZQPassagePlanBoat {
 public:
  std::shared_ptr<ZQPosition> position() const override { return position_; }
  std::shared_ptr<ZQLeg> currentLeg() const override { return leg_; }

  // Builds new objects rather than changing the old ones, so a plan that still holds an earlier
  // position or leg keeps its old values. The position is stamped with the run loop's present
  // time, so advance the clock before calling this.
  void at(double latSeconds, double lonSeconds, double course, double speed) {
    position_ = std::make_shared<ZQPosition>(kZQGraphicTrackPoint, kZQPanelForLocalWGS84, true);
    position_->setLat(latSeconds);
    position_->setLon(lonSeconds);
    position_->setName("Boat");
    position_->setDateCreated(kh::RunLoop::main().now());
    leg_ = std::make_shared<ZQLeg>();
    leg_->setCourseOverGround(course);
    leg_->setSpeedOverGround(speed);
  }
  // Both accessors return null from here on, until at() is called again.
  void lost() {
    position_.reset();
    leg_.reset();
  }

 private:
  std::shared_ptr<ZQPosition> position_;
  std::shared_ptr<ZQLeg> leg_;
};

std::shared_ptr<ZQPosition> point(std::string name, double latSeconds, double lonSeconds) {
  auto p = std::make_shared<ZQPosition>(kZQGraphicRoutePoint, kZQPanelForLocalWGS84, true);
  p->setName(std::move(name));
  p->setLat(latSeconds);
  p->setLon(lonSeconds);
  return p;
}

// Points P0, P1, ... along the equator, eastwards, `spacing` NM apart.
std::shared_ptr<ZQPath> equatorRoute(int points, double spacingNM, std::string name = "Coast") {
  auto route = std::make_shared<ZQPath>();
  route->setName(std::move(name));
  for (int i = 0; i < points; ++i) {
    // Sixty seconds of longitude make a mile only on the equator, so this spacing holds because
    // the latitude stays 0. With a spacing of 10, P2 lies at 1200 seconds east.
    route->appendPosition(point("P" + std::to_string(i), 0.0, i * spacingNM * kMile));
  }
  return route;
}

std::shared_ptr<ZQPath> twoPointRoute(std::shared_ptr<ZQPosition> a,
                                      std::shared_ptr<ZQPosition> b) {
  auto route = std::make_shared<ZQPath>(kZQGraphicGotoLine, kZQPanelForLocalWGS84, true);
  // Order matters: the first position is the leg's start and the second the go-to position, which
  // sets the leg's direction and so the sign of the cross-track error.
  route->appendPosition(std::move(a));
  route->appendPosition(std::move(b));
  return route;
}

class PassagePlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kh::UserDefaults::standard().registerDefaults(
        {{std::string(kZQDMarkApproachSecondsThreshold), kh::Value(kApproachSeconds)}});
    // The current vessel is shared beyond this fixture, so its angle is saved here and put back in
    // TearDown.
    vesselAngle_ = ZQVessel::currentVessel()->closeHauledAngle();
    ZQVessel::currentVessel()->setCloseHauledAngle(0.0);  // no tacking unless a test says so
    token_ = kh::NotificationCenter::defaultCenter().addObserver(
        this, kZQNSendNMEA, nullptr, [this](const kh::Notification& n) {
          const kh::Dictionary* info = n.userInfo.dictionary();
          const kh::Value* text = info != nullptr ? info->find(kZQKNMEAText) : nullptr;
          // A post without text is recorded as an empty string, so the size of the list counts
          // posts, not just those with sentences.
          sent_.push_back(text ? text->stringValue() : "");
        });
    log_.setEcho(false);
  }
  void TearDown() override {
    // The observer captures this fixture, while the default centre lives on; left registered, it
    // would be called on a destroyed object by a later test's post.
    kh::NotificationCenter::defaultCenter().removeObserver(token_);
    ZQVessel::currentVessel()->setCloseHauledAngle(vesselAngle_);
  }

  // A started plan on the route (none: a go-to to `target`), joined from the
  // boat's position at route point `first`.
  std::shared_ptr<ZQPassagePlan> start(std::shared_ptr<ZQPath> route, int first,
                                       std::shared_ptr<ZQPosition> target = nullptr) {
    auto plan = std::make_shared<ZQPassagePlan>(boat_, route);
    plan->setAlertPresenter(&alerts_);
    // Needs a boat with a position, so call at() before start(). The copy lets the leg's start be
    // renamed without renaming the boat's own position, and keeps it apart from the boat.
    auto from = boat_->position()->copyPosition();
    from->setName("StartGoTo");
    plan->setRollingSingleLegRoute(
        twoPointRoute(from, route ? route->objectInPositionsAtIndex(first) : target));
    plan->setFirstPlannedLegIndex(first);
    // Set after the rolling route, because it also drops any cached active leg, which is then
    // rebuilt from the new route.
    plan->setActiveLegIndex(ZQPassagePlan::kAdHocLeg);
    plan->setPassageStatus(ZQPassagePlan::kStatusActive);
    return plan;
  }

  // The boat at a place, then one update cycle `seconds` later.
  void updateAt(ZQPassagePlan& plan, double seconds, double latSeconds, double lonSeconds,
                double course = 90.0, double speed = 6.0) {
    // The clock moves first so that the new position and the cycle share one time.
    clock_.advance(seconds);
    boat_->at(latSeconds, lonSeconds, course, speed);
    plan.update();
    // update() only schedules the cycle; without this turn of the loop the plan would still show
    // its state from before the move.
    clock_.runPending();
  }

  // Starts at 14:00:00 GMT, which is where 140001.00 in the expected BWC sentence comes from, one
  // second on.
  kh::VirtualClock clock_{*kh::dateFromCalendar(2026, 3, 5, 14, 0, 0, kh::TimeZone::gmt())};
  std::shared_ptr<ScriptedBoat> boat_ = std::make_shared<ScriptedBoat>();
  kh::ScriptedAlertPresenter alerts_;
  std::vector<std::string> sent_;
  kh::LogCapture log_;
  kh::NotificationCenter::Token token_ = 0;
  double vesselAngle_ = 0.0;
};

TEST_F(PassagePlanTest, ANewPlan) {
  boat_->at(0, 0, 90, 6);
  ZQPassagePlan plan(boat_, nullptr);
  EXPECT_EQ(plan.activeLegIndex(), -2);
  EXPECT_EQ(plan.passageStatus(), 0);
  EXPECT_TRUE(plan.postsNMEA());
  EXPECT_FALSE(plan.followingPlannedRoute());
  EXPECT_EQ(plan.numberOfPlannedLegs(), -1);
  EXPECT_EQ(plan.startDate(), std::nullopt);  // only a plan along a route takes "now"
  // The own boat before the live layer installs one: no position, no values.
  ZQPassagePlan own;
  // No test here installs an own boat, so the plan made without arguments sees the one with no
  // position or leg.
  EXPECT_EQ(own.currentPosition(), nullptr);
  EXPECT_EQ(own.crossTrackError(), std::nullopt);
  EXPECT_EQ(ZQPlannedLeg::init(), nullptr);
  EXPECT_TRUE(log_.contains("Cannot initialise with -init."));
}

TEST_F(PassagePlanTest, FirstUpdateHasNoSpeedHistory) {
  boat_->at(0, 0, 90, 6);
  auto plan = start(equatorRoute(3, 10), 1);
  // Time to go rests on the recent speeds, which only an update cycle records; the boat's present
  // 6 kn isn't enough.
  EXPECT_EQ(plan->secondsToGo(), std::nullopt);
  EXPECT_EQ(plan->etaAtGotoPosition(), std::nullopt);
  EXPECT_EQ(plan->gotoETAString(), "");
  EXPECT_EQ(plan->endOfRouteString(), "");
  updateAt(*plan, 1, 0, 0);
  EXPECT_EQ(plan->comment(), std::nullopt);  // not near
  ASSERT_EQ(plan->recentSpeeds().size(), 1u);
  EXPECT_EQ(plan->recentSpeeds().begin()->second, 6.0);
  ASSERT_TRUE(plan->secondsToGo());
  EXPECT_NEAR(*plan->secondsToGo(), 10.0 * 3600 / 6, 1e-6);  // 10 NM at 6 kn
  EXPECT_NE(plan->gotoETAString(), "");
  EXPECT_NE(plan->endOfRouteString(), "");
}

TEST_F(PassagePlanTest, SpeedHistoryKeepsTenSeconds) {
  boat_->at(0, 0, 90, 6);
  auto plan = start(equatorRoute(3, 10), 1);
  updateAt(*plan, 0, 0, 0, 90, 4);
  updateAt(*plan, 5, 0, 0, 90, 6);
  updateAt(*plan, 5, 0, 0, 90, 8);  // the first entry is exactly 10 s old: kept
  EXPECT_EQ(plan->recentSpeeds().size(), 3u);
  // Updates at 0, 5 and 10 seconds recorded 4, 6 and 8 kn, which average 6.
  EXPECT_EQ(plan->recentAverageSpeedOverGround(), 6.0);
  updateAt(*plan, 0.01, 0, 0, 90, 8);  // now 10.01 s old: gone
  // Still three: the 4 kn entry went and a second one of 8 kn came in.
  EXPECT_EQ(plan->recentSpeeds().size(), 3u);
  EXPECT_EQ(plan->recentSpeeds().begin()->second, 6.0);
}

TEST_F(PassagePlanTest, NearAndReachedInOneUpdateArrivesThenFlips) {
  boat_->at(0, 0, 90, 6);
  auto route = equatorRoute(3, 1);
  auto plan = start(route, 1);
  updateAt(*plan, 1, 0, 0);
  // Just past P1 (1 NM east): within a minute of it and beyond its perpendicular.
  updateAt(*plan, 590, 0, 1.01 * kMile);
  EXPECT_EQ(plan->comment(), "Arrived at 'P1'");
  EXPECT_EQ(plan->activeLegIndex(), 1);
  // Leaving the ad hoc leg leads to the first planned leg, index 1, which runs from P1 to P2.
  EXPECT_EQ(plan->gotoPosition(), route->objectInPositionsAtIndex(2));
  EXPECT_EQ(plan->rollingSingleLegRoute()->objectInPositionsAtIndex(0),
            route->objectInPositionsAtIndex(1));
  // Changing the leg index clears the flag; if it stayed set, the new leg could be given up before
  // the boat had come near its end.
  EXPECT_FALSE(plan->didGetClose());
}

TEST_F(PassagePlanTest, NearThenDrawingAwayFlipsAtTheSecondUpdate) {
  boat_->at(0, 0, 90, 6);
  auto plan = start(equatorRoute(3, 1), 1);
  updateAt(*plan, 1, 0, 0);
  // At 6 kn 0.05 NM takes 30 seconds, inside the 60-second threshold.
  updateAt(*plan, 570, 0, 0.95 * kMile);  // 0.05 NM short: near, not reached
  ASSERT_TRUE(plan->comment());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the turn's figures open.
  EXPECT_EQ(plan->comment()->rfind("Approaching 'P1'. Turn ", 0), 0u) << *plan->comment();
  EXPECT_TRUE(plan->didGetClose());
  EXPECT_EQ(plan->activeLegIndex(), -1);
  // Now about 0.5 NM from P1, or 300 seconds, the boat is no longer near and hasn't passed the
  // point. Having been close before is what moves the plan on, and no arrival is announced.
  updateAt(*plan, 60, 0.5 * kMile, 0.95 * kMile, 0, 6);  // off to the north, short of P1
  EXPECT_EQ(plan->comment(), std::nullopt);
  EXPECT_EQ(plan->activeLegIndex(), 1);
}

TEST_F(PassagePlanTest, JoiningARouteAtPointThreeFollowsItToTheEnd) {
  auto route = equatorRoute(6, 1);
  boat_->at(0, 3 * kMile - 600, 90, 6);  // 10 NM short of P3
  auto plan = start(route, 3);
  EXPECT_EQ(plan->nextLegIndex(), 3);
  EXPECT_EQ(plan->nextLeg(), nullptr);  // no dates to sequence from yet
  updateAt(*plan, 1, 0, 3 * kMile - 600);
  ASSERT_TRUE(plan->nextLeg());
  EXPECT_EQ(plan->nextLeg()->startPosition(), route->objectInPositionsAtIndex(3));
  EXPECT_EQ(plan->nextLeg()->endPosition(), route->objectInPositionsAtIndex(4));
  for (int reached = 3; reached <= 5; ++reached) {
    SCOPED_TRACE(reached);
    // The boat leaps a mile in 10 seconds, but the plan takes its speed from the scripted leg, so
    // it stays 6 kn. Each stop is 0.001 NM past the point: near and reached in the same cycle.
    updateAt(*plan, 10, 0, (reached + 0.001) * kMile);
    EXPECT_EQ(plan->comment(), "Arrived at 'P" + std::to_string(reached) + "'");
  }
  // The six points make legs 0 to 4. The boat arrives at P3 from the ad hoc leg, then at P4 and P5
  // from legs 3 and 4; with no leg 5 the passage ends.
  EXPECT_EQ(plan->passageStatus(), ZQPassagePlan::kStatusFinished);
  EXPECT_EQ(plan->activeLegIndex(), ZQPassagePlan::kNoActiveLeg);
  EXPECT_EQ(plan->rollingSingleLegRoute(), nullptr);
}

TEST_F(PassagePlanTest, PlainGoToFinishesOnArrivalWithoutSending) {
  boat_->at(0, 0, 90, 6);
  auto plan = start(nullptr, 0, point("EndGoTo", 0, kMile));
  updateAt(*plan, 1, 0, 0);
  EXPECT_EQ(sent_.size(), 1u);
  updateAt(*plan, 600, 0, 1.001 * kMile);
  EXPECT_EQ(plan->comment(), "Arrived at 'EndGoTo'");
  EXPECT_EQ(plan->passageStatus(), ZQPassagePlan::kStatusFinished);
  EXPECT_EQ(plan->rollingSingleLegRoute(), nullptr);
  EXPECT_EQ(sent_.size(), 1u);  // nothing sent in the cycle that finished
  const auto finishedAt = plan->lastUpdated();
  updateAt(*plan, 1, 0, 2 * kMile);  // a finished plan ignores updates
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_EQ(plan->lastUpdated(), finishedAt);
  EXPECT_EQ(plan->comment(), "Arrived at 'EndGoTo'");
  // Finishing dropped the rolling route, and with it the go-to position this text describes.
  EXPECT_EQ(plan->gotoPositionString(), "");
}

TEST_F(PassagePlanTest, UpcomingTurn) {
  struct Case {
    double course;
    double nextLegCourse;
    double turn;
  };
  // The turn is the next leg's course less the boat's, brought into range: 10 - 350 = -340 becomes
  // 20, and 350 - 10 = 340 becomes -20. A dead reversal from 180 to 0 stays at -180.
  constexpr Case kCases[] = {{350, 10, 20}, {10, 350, -20}, {90, 90, 0}, {180, 0, -180}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.course);
    auto route = std::make_shared<ZQPath>();
    route->appendPosition(point("A", 0, 0));
    const double rad = c.nextLegCourse * std::numbers::pi / 180.0;
    // B lies a mile from A on the wanted course: the cosine gives the northward part and the sine
    // the eastward part.
    route->appendPosition(point("B", std::cos(rad) * kMile, std::sin(rad) * kMile));
    // From here A bears due north whatever the case, so the results show that the turn is taken
    // from the boat's course over ground, not from the ad hoc leg. No cycle runs, so it needs no
    // speed history either.
    boat_->at(-kMile, 0, c.course, 6);
    auto plan = start(route, 0);
    ASSERT_TRUE(plan->upcomingTurn());
    EXPECT_NEAR(*plan->upcomingTurn(), c.turn, 0.01);
  }
}

TEST_F(PassagePlanTest, CrossTrackErrorTexts) {
  // A leg eastwards along the equator; the boat a mile along it, north or on it.
  auto plan = std::make_shared<ZQPassagePlan>(boat_, nullptr);
  // Built by hand because start() would begin the leg at the boat, leaving no offset to measure.
  plan->setRollingSingleLegRoute(twoPointRoute(point("S", 0, 0), point("E", 0, 10 * kMile)));
  plan->setActiveLegIndex(ZQPassagePlan::kAdHocLeg);
  plan->setPassageStatus(ZQPassagePlan::kStatusActive);
  boat_->at(0.0135 * kMile, kMile, 90, 6);  // north of an eastward leg: to port
  ASSERT_TRUE(plan->crossTrackError());
  EXPECT_NEAR(*plan->crossTrackError(), -0.0135, 1e-5);
  // 0.0135 NM times 1852 is 25.002 m.
  EXPECT_EQ(plan->crossTrackErrorString(), "25m to port");
  boat_->at(0, kMile, 90, 6);
  // Exactly on the line counts as starboard, the side of the positive sign.
  EXPECT_EQ(plan->crossTrackErrorString(), "0m to starboard");
  boat_->lost();
  EXPECT_EQ(plan->crossTrackErrorString(), "");
}

TEST_F(PassagePlanTest, TimeToGoAllowsForTacking) {
  const double d = 10.0;
  const double v = 5.0;
  boat_->at(0, 0, 60, v);  // 30 degrees off the direct course of 090
  auto plan = start(nullptr, 0, point("E", 0, d * kMile));
  updateAt(*plan, 1, 0, 0, 60, v);
  ASSERT_TRUE(plan->secondsToGo());
  EXPECT_NEAR(*plan->secondsToGo(), d * 3600 / v, 1e-6);  // close-hauled angle 0: no tacking
  ZQVessel::currentVessel()->setCloseHauledAngle(45.0);   // tacking through 90
  const double sin30 = 0.5;
  const double sin60 = std::sqrt(3.0) / 2;
  // On 060 the boat is 30 degrees off the direct course; the other tack, 90 degrees away on 150,
  // is 60 off. The two boards are the short sides of a right triangle with a 10 NM hypotenuse,
  // 8.66 and 5 NM, so 13.66 NM at 5 kn takes about 9835 seconds instead of 7200.
  EXPECT_NEAR(*plan->secondsToGo(), (sin30 + sin60) * d * 3600 / v, 1e-6);
  // Twenty seconds is long enough to drop the 5 kn entry, so the recent average is 0 and not a
  // mean of both.
  updateAt(*plan, 20, 0, 0, 60, 0.0);  // stopped: no time to go, no ETA texts
  EXPECT_EQ(plan->secondsToGo(), std::nullopt);
  EXPECT_EQ(plan->gotoETAString(), "");
}

TEST_F(PassagePlanTest, LegSpeedAlertComesOncePerRouteLength) {
  boat_->at(0, 0, 90, 6);
  auto route = equatorRoute(3, 10);
  auto plan = start(route, 0);
  plan->setLegSpeeds({5.0});  // two legs, one speed
  // The instruments window reads the route's end after every update.
  for (int i = 0; i < 3; ++i) {
    updateAt(*plan, 1, 0, 0);
    EXPECT_NE(plan->endOfRouteString(), "");  // from the recent speed instead
  }
  EXPECT_TRUE(plan->legSpeeds().empty());
  ASSERT_EQ(alerts_.alerts().size(), 1u);
  EXPECT_EQ(alerts_.alerts()[0].messageText, "Passage plan needs updating");
  // A fourth point changes the route length, so the single speed is reported once more, again only
  // once over three updates.
  route->appendPosition(point("P3", 0, 30 * kMile));
  for (int i = 0; i < 3; ++i) {
    updateAt(*plan, 1, 0, 0);
    plan->endOfRouteString();
  }
  EXPECT_EQ(alerts_.alerts().size(), 2u);
  plan->setLegSpeeds({5.0, 5.0, 6.0});
  ASSERT_TRUE(plan->plannedEndDateOfRoute());
  // Two legs of 10 NM at 5 kn take 7200 seconds each and the third at 6 kn takes 6000. The start
  // date was fixed when first read, so both sides use the same one.
  EXPECT_EQ(*plan->plannedEndDateOfRoute(), plan->startDate()->addingSeconds(2 * 7200.0 + 6000.0));
  EXPECT_EQ(alerts_.alerts().size(), 2u);
}

TEST_F(PassagePlanTest, InstrumentTexts) {
  boat_->at(0, 0, 80, 6);
  auto route = equatorRoute(3, 1);
  auto plan = start(route, 1);
  EXPECT_EQ(plan->gotoPositionString(), "'P1' on route 'Coast'");
  route->setName("");
  EXPECT_EQ(plan->gotoPositionString(), "'P1'");
  const ZQBlackBox& box = ZQBlackBox::sharedBlackBox();
  EXPECT_EQ(plan->gotoBearingString(),
            box.magTrueStringForTrueBearing(90.0, boat_->position().get()) + "  1.00M");
  EXPECT_EQ(plan->arrivedString(), "Arrived at 'P1'");
  EXPECT_EQ(plan->approachingString(),
            "Approaching 'P1'. Turn starboard 10\u00B0 towards 'P2' bearing " +
                box.magTrueStringForTrueBearing(90.0, boat_->position().get()) + "  1.00M.");
  updateAt(*plan, 1, 0, 0, 80, 6);
  const kh::Date eta = *plan->etaAtGotoPosition();
  // One mile at 6 kn is 600 seconds.
  EXPECT_EQ(plan->gotoETAString(), box.upcomingDateAsString(eta) + " (10m 0s)");
  // A plain go-to has no next leg to describe.
  auto goTo = start(nullptr, 0, point("EndGoTo", 0, kMile));
  EXPECT_EQ(goTo->approachingString(), "Approaching 'EndGoTo'");
  EXPECT_EQ(goTo->endOfRouteString(), "");
}

TEST_F(PassagePlanTest, SendsTheFourSentences) {
  // An eastward leg along the equator; the boat 4 NM along it and 0.25 NM
  // south of it (to starboard), making 6 kn.
  auto plan = std::make_shared<ZQPassagePlan>(boat_, nullptr);
  plan->setRollingSingleLegRoute(
      twoPointRoute(point("Origin", 0, 0), point("Nab Tower", 0, 10 * kMile)));
  plan->setActiveLegIndex(ZQPassagePlan::kAdHocLeg);
  plan->setPassageStatus(ZQPassagePlan::kStatusActive);
  updateAt(*plan, 1, -0.25 * kMile, 4 * kMile);
  ASSERT_EQ(sent_.size(), 1u);
  // Variation there and then: 3.9 W. Checksums computed apart from this code.
  EXPECT_EQ(sent_[0],
            "$GPAPB,A,A,0.25,L,N,V,V,093.9,M,NABTOW,091.5,M,091.5,M*3E\r\n"
            "$GPRMB,A,0.25,L,ORIGIN,NABTOW,0000.000,N,00010.000,E,6.01,087.6,6.0,V*1D\r\n"
            "$GPBWC,140001.00,0000.000,N,00010.000,E,087.6,T,091.5,M,6.01,N,NABTOW*1A\r\n"
            "$GPXTE,A,A,0.25,L,N*69\r\n");
  // Asking for a sentence directly returns the same text and posts nothing.
  EXPECT_EQ(plan->sentenceGPXTE(), "$GPXTE,A,A,0.25,L,N*69\r\n");

  boat_->lost();  // no position: void, and no values
  // The steps are spelled out because updateAt() would give the boat a position again.
  clock_.advance(1);
  plan->update();
  clock_.runPending();
  ASSERT_EQ(sent_.size(), 2u);
  // The names and the destination come from the rolling route, so they remain when the measured
  // values go blank.
  EXPECT_EQ(sent_[1],
            "$GPAPB,V,V,,,N,V,V,,M,NABTOW,,M,,M*46\r\n"
            "$GPRMB,V,,,ORIGIN,NABTOW,0000.000,N,00010.000,E,,,,V*49\r\n"
            "$GPBWC,140002.00,0000.000,N,00010.000,E,,T,,M,,N,NABTOW*04\r\n"
            "$GPXTE,V,V,,,N*3C\r\n");

  plan->setPostsNMEA(false);
  updateAt(*plan, 1, -0.25 * kMile, 4 * kMile);
  // The cycle still runs, but with posting off the count stays at two.
  EXPECT_EQ(sent_.size(), 2u);
}

}  // namespace
