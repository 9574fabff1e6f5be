// Tests of the label texts, in a fixed zone one hour east of GMT and again
// under a German locale: each owner's title and lines, the bearing line from
// the own boat with the tacking time (the worked 2459 s example, the limits
// of speed, heading, method and angle), the date line, range circles, name
// flags, midpoints, the read-out and the dragged bearing.
#include "display/ZQLabelTexts.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "ais/ZQAISShip.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQBlackBox.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Dates.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"
#include "testing/LayerChartFixtures.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// The comma expression runs the call while the constant is initialised, before any fixture below
// builds its UserDefaults.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

constexpr double kMinute = 60;  // seconds of arc; a minute of latitude is 1 NM

// 9 March 2009 14:05 GMT: "9 Mar 2009 15:05 (+0100)" in the test's zone.
const kh::Date kWhen = *kh::dateFromCalendar(2009, 3, 9, 14, 5, 0, kh::TimeZone::gmt());
// Starts with the line break that dateLine itself supplies, so expected texts append it without a
// separator.
const char* const kWhenLine = "\n9 Mar 2009 15:05 (+0100)";

// Builds a position from seconds of arc, dated kWhen so that date lines are predictable. Without a
// name the position keeps whatever name it starts with.
std::shared_ptr<ZQPosition> at(double latSeconds, double lonSeconds, const char* name = nullptr,
                               int type = kZQGraphicWaypoint) {
  auto p = std::make_shared<ZQPosition>(type, kZQPanelForLocalWGS84, true);
  p->setLat(latSeconds);
  p->setLon(lonSeconds);
  p->setDateCreated(kWhen);
  if (name) p->setName(std::string(name));
  return p;
}

// Gives the texts their own formatter, boat and close-hauled angle through the seams, and fixes
// the time zone. The boat starts with a position but no track, so bearing lines are empty until a
// test calls underWay.
class LabelTextsTest : public ::testing::Test {
 protected:
  LabelTextsTest() {
    // The value is copied because setenv below may invalidate the pointer that getenv returned.
    // hadZone_ tells an unset variable from an empty one, so the destructor can restore either
    // state.
    savedZone_ = std::getenv("TZ") ? std::getenv("TZ") : "";
    hadZone_ = std::getenv("TZ") != nullptr;
    // POSIX zone strings count westward as positive, so -1 means one hour ahead of GMT.
    setenv("TZ", "CET-1", 1);  // one hour east of GMT, no summer time
    tzset();
    texts.setOurBoat(boat);
    // The lambda reads the member at each text, so a test can change closeHauled after the fixture
    // is built.
    texts.setCloseHauledAngleSource([this] { return closeHauled; });
    boat->setPosition(b);
  }
  // The environment belongs to the whole process, so the old zone is put back for tests that run
  // afterwards, and tzset makes the C library read it again.
  ~LabelTextsTest() override {
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  /// The own boat gets a track with one segment, and a current leg.
  std::shared_ptr<ZQLeg> underWay(int method, double sog, double cog, bool heading = true) {
    auto track = std::make_shared<ZQTrack>(kZQGraphicTrack, kZQPanelForLocalWGS84, true);
    track->setName(std::string("Track of 9 Mar 2009"));
    // One segment is what bearingLine asks for before it measures anything. The point sits at the
    // boat's own place.
    track->addNewSegment()->appendPosition(at(b->lat(), b->lon(), nullptr, kZQGraphicTrackPoint));
    boat->setTrack(track);
    boat->setNavigationMethod(method);
    auto leg = std::make_shared<ZQLeg>();
    leg->setSpeedOverGround(sog);
    leg->setCourseOverGround(cog);
    // Leaving the heading unset is how a test asks for a leg that yields no sailing time.
    if (heading) leg->setMagHeading(cog);
    boat->setCurrentLeg(leg);
    return leg;
  }
  // Expected coordinates and bearings come from the same formatter as the texts, so these tests
  // check how lines are put together and not how the numbers are formatted.
  std::string pos(const ZQPosition* p) const { return box.positionAsString(p); }
  std::string bearingFrom(const ZQPosition* from, const ZQPosition* to) const {
    return box.magTrueStringForTrueBearing(ZQBearingBetweenPositions(from, to), from);
  }

  // The order of these members matters: they are initialised from top to bottom, and the clock,
  // the formatter and the texts take references or pointers to members above them.
  kh::UserDefaults defaults;
  kh::NotificationCenter center;
  kh::RunLoop loop;
  kh::VirtualClock clock{kWhen, loop};
  ZQBlackBox box{defaults, center, loop};
  ZQLabelTexts texts{&box};
  double closeHauled = 45;
  std::shared_ptr<ZQKHAISSender> boat = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
  // 50 degrees north and 1 degree west, in seconds of arc.
  std::shared_ptr<ZQPosition> b = at(50 * 3600, -3600, nullptr, kZQGraphicOwnVessel);

 private:
  std::string savedZone_;
  bool hadZone_ = false;
};

TEST_F(LabelTextsTest, DescriptionsByOwner) {
  // The boat has no track yet, so the text ends after the coordinates.
  auto waypoint = at(b->lat() + 3 * kMinute, b->lon(), "Keel Point");
  EXPECT_EQ(texts.stringForPosition(waypoint.get(), waypoint.get()),
            "Keel Point\n" + pos(waypoint.get()));
  EXPECT_EQ(texts.stringForPosition(nullptr, waypoint.get()), " ");

  // With a track, the bearing and distance from the boat; then a range circle.
  underWay(0, 6, 0);
  // Navigation method 0 still gives bearing and distance, but no time. Three minutes of latitude
  // make the 3.00M.
  const std::string bearingLine = "\n" + bearingFrom(b.get(), waypoint.get()) + "   3.00M";
  EXPECT_EQ(texts.stringForPosition(waypoint.get(), waypoint.get()),
            "Keel Point\n" + pos(waypoint.get()) + bearingLine);
  waypoint->attachRangeCircle()->setRadius(0.5);
  EXPECT_EQ(texts.stringForPosition(waypoint.get(), waypoint.get()),
            "Keel Point\n" + pos(waypoint.get()) + bearingLine + "\nRange circle: 0.50M");

  // A route point: route, point and position, then the bearing line.
  auto route = std::make_shared<ZQPath>(kZQGraphicRoute, kZQPanelForLocalWGS84, true);
  route->setName(std::string("Passage"));
  auto point = at(b->lat() + 3 * kMinute, b->lon(), "Harbour Mouth", kZQGraphicRoutePoint);
  route->setPositions({point});
  EXPECT_EQ(texts.stringForPosition(point.get(), route.get()),
            "Passage\nHarbour Mouth\n" + pos(point.get()) + bearingLine);
  // Regions by the region's name, go-to routes by the point's, fixes by the fix's.
  auto region = std::make_shared<ZQPath>(kZQGraphicRegion, kZQPanelForLocalWGS84, true);
  region->setName(std::string("Anchorage"));
  // The same route point is passed with a region as owner, so only the title can differ from the
  // text above.
  EXPECT_EQ(texts.stringForPosition(point.get(), region.get()),
            "Anchorage\n" + pos(point.get()) + bearingLine);
  auto goTo = std::make_shared<ZQPath>(kZQGraphicGotoLine, kZQPanelForLocalWGS84, true);
  // The go-to route is given no name: its title has to come from the point.
  EXPECT_EQ(texts.stringForPosition(point.get(), goTo.get()),
            "Harbour Mouth\n" + pos(point.get()) + bearingLine);
  auto fix = at(b->lat() + 3 * kMinute, b->lon(), "Fix", kZQGraphicFix);
  EXPECT_EQ(texts.stringForPosition(fix.get(), fix.get()), "Fix\n" + pos(fix.get()) + bearingLine);

  // The own boat: its latest position, dated once it has a track.
  EXPECT_EQ(texts.stringForPosition(b.get(), boat.get()),
            "Latest Recorded Position\n" + pos(b.get()) + kWhenLine);
  // An AIS target: its own label text alone.
  auto target = ZQKHAISSender::initWithAISSender(std::make_shared<ZQAISShip>("235000001"));
  target->setPosition(at(b->lat(), b->lon() + kMinute, nullptr, kZQGraphicAISTarget));
  EXPECT_EQ(texts.stringForPosition(target->position().get(), target.get()), target->labelString());
  // A kind with no description.
  auto diamond = at(0, 0, "Diamond A", kZQGraphicDiamondPosition);
  EXPECT_EQ(texts.stringForPosition(diamond.get(), diamond.get()), std::nullopt);
}

TEST_F(LabelTextsTest, TrackPointsAreTitledByTheirTrackAndDatedWithoutBearings) {
  // With method 1 and a heading, another kind of owner would get a bearing line with a time here,
  // which shows that track points skip it.
  underWay(1, 6, 0);
  auto p = at(b->lat() + kMinute, b->lon(), nullptr, kZQGraphicTrackPoint);
  p->attachRangeCircle()->setRadius(1);  // never shown on a track point
  const std::string rest = "\n" + pos(p.get()) + kWhenLine;
  // underWay names the track "Track of 9 Mar 2009", which starts with the default prefix, so the
  // name is left out of the title.
  EXPECT_EQ(texts.stringForPosition(p.get(), boat->track().get()), "Current Track" + rest);
  boat->track()->setName(std::string("Evening sail"));
  EXPECT_EQ(texts.stringForPosition(p.get(), boat->track().get()),
            "Current Track (Evening sail)" + rest);
  auto archived = std::make_shared<ZQTrack>(kZQGraphicTrack, kZQPanelForLocalWGS84, false);
  archived->setName(std::string("Track of 2 Mar 2009"));
  // This track is not the boat's, so its name stays as it is although it has the default prefix.
  EXPECT_EQ(texts.stringForPosition(p.get(), archived.get()), "Track of 2 Mar 2009" + rest);
}

TEST_F(LabelTextsTest, TheTimeToSailThereOnThePresentTack) {
  // 6 kn on 300, close-hauled 45 (tacking through 90), a mark 3 NM away at
  // 000: 60 off the course. t = (sin 60 / sin 90 + cos 60) x 3 x 3600 / 6 =
  // 2458.8 s, about 2459 s, shown as whole seconds: 40m 58s.
  auto mark = at(b->lat() + 3 * kMinute, b->lon(), "Mark");
  const std::string head =
      "Mark\n" + pos(mark.get()) + "\n" + bearingFrom(b.get(), mark.get()) + "   3.00M";
  // Dead ahead and at the tacking angle it is the straight-line time.
  const double d = ZQDistanceBetweenPositions(b.get(), mark.get());
  // On a straight line the factor before d is 1: at a = 0 the sine term vanishes, and at a = c =
  // 90 it is 1 while the cosine is 0.
  const std::string straight = box.durationAsString(d * 3600 / 6);
  struct Case {
    const char* name;
    int method;
    double sog, cog;
    bool heading;
    double closeHauled;
    const char* time;  // null: no time shown; "": the straight-line time
  };
  // The mark bears 000, so a course of 300 gives a difference of 300, folded to 60, the same as a
  // course of 60. A course of 260 folds to 100, beyond the 90 tacked through. At 0.11 kn the time
  // is 3 x 3600 / 0.11 = 98182 s, or 1d 3h 16m.
  const Case cases[] = {
      {"the worked example", 1, 6, 300, true, 45, "40m 58s"},
      {"the mark 60 off the other way", 1, 6, 60, true, 45, "40m 58s"},
      {"dead ahead: the straight-line time", 1, 6, 0, true, 45, ""},
      {"at the tacking angle: the straight-line time again", 1, 6, 270, true, 45, ""},
      {"100 off the course: outside the tacking angle", 1, 6, 260, true, 45, nullptr},
      {"SOG 0.1 exactly", 1, 0.1, 300, true, 45, nullptr},
      {"just above 0.1", 1, 0.11, 0, true, 45, "1d 3h 16m"},
      {"no compass heading on the leg", 1, 6, 300, false, 45, nullptr},
      {"navigation method 0", 0, 6, 300, true, 45, nullptr},
      {"dead reckoning counts", 2, 6, 300, true, 45, "40m 58s"},
      {"close-hauled 90: sin c is 0", 1, 6, 300, true, 90, nullptr},
      {"close-hauled 90 dead ahead", 1, 6, 0, true, 90, nullptr},
      {"close-hauled 0 dead ahead: 0 / 0", 1, 6, 0, true, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new track and leg, so no speed, course or heading carries over from the
    // case before.
    underWay(c.method, c.sog, c.cog, c.heading);
    closeHauled = c.closeHauled;
    // An empty string in the table selects the straight-line time. A null leaves the expected text
    // at the head alone.
    const std::string time = c.time && !*c.time ? straight : c.time ? c.time : "";
    EXPECT_EQ(texts.stringForPosition(mark.get(), mark.get()), c.time ? head + "   " + time : head);
  }
}

TEST_F(LabelTextsTest, SailingSecondsIsFiniteOrNone) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_NEAR(*ZQLabelTexts::sailingSeconds(60, 90, 3, 6), 2458.85, 0.01);
  // Only the final finiteness check can stop this one, since the angles and the speed are in
  // range.
  EXPECT_EQ(ZQLabelTexts::sailingSeconds(60, 90, inf, 6), std::nullopt);
  // NaN fails the comparison a <= c, so no time results.
  EXPECT_EQ(ZQLabelTexts::sailingSeconds(std::nan(""), 90, 3, 6), std::nullopt);
  // The sine of 180 degrees comes out as a tiny number, not exactly 0, which is why the code
  // compares it with an epsilon.
  EXPECT_EQ(ZQLabelTexts::sailingSeconds(10, 180, 3, 6), std::nullopt);
  EXPECT_EQ(ZQLabelTexts::sailingSeconds(10, 90, 3, std::nan("")), std::nullopt);
}

TEST_F(LabelTextsTest, NameFlagsMidpointsReadOutBearingsAndRangeCircles) {
  auto waypoint = at(0, 0, "Keel Point");
  auto route = std::make_shared<ZQPath>(kZQGraphicRoute, kZQPanelForLocalWGS84, true);
  route->setName(std::string("Passage"));
  auto a = at(b->lat(), b->lon(), "Start", kZQGraphicRoutePoint);
  auto c = at(b->lat() + 12 * kMinute, b->lon(), "Finish", kZQGraphicRoutePoint);
  route->setPositions({a, c});
  auto region = std::make_shared<ZQPath>(kZQGraphicRegion, kZQPanelForLocalWGS84, true);
  region->setName(std::string("Anchorage"));
  auto goTo = std::make_shared<ZQPath>(kZQGraphicGotoLine, kZQPanelForLocalWGS84, true);
  auto track = std::make_shared<ZQTrack>(kZQGraphicTrack, kZQPanelForLocalWGS84, true);
  auto target = ZQKHAISSender::initWithAISSender(std::make_shared<ZQAISShip>("235000001"));
  EXPECT_EQ(texts.shortStringForPosition(waypoint.get(), waypoint.get()), "Keel Point");
  EXPECT_EQ(texts.shortStringForPosition(c.get(), route.get()), "Passage\nFinish");
  EXPECT_EQ(texts.shortStringForPosition(c.get(), region.get()), "Anchorage");
  EXPECT_EQ(texts.shortStringForPosition(c.get(), goTo.get()), "Finish");
  EXPECT_EQ(texts.shortStringForPosition(b.get(), target.get()), target->labelString());
  // Tracks have a full description but no name flag.
  EXPECT_EQ(texts.shortStringForPosition(c.get(), track.get()), std::nullopt);
  EXPECT_EQ(texts.shortStringForPosition(nullptr, route.get()), " ");

  // Twelve minutes of latitude give 12.0M. Midpoint texts put two spaces before the distance,
  // bearing lines three.
  EXPECT_EQ(texts.stringForMidpointIndex(1, route.get()),
            bearingFrom(a.get(), c.get()) + "  12.0M");
  // The route has points 0 and 1, so index 1 is the only one that ends a leg. Index 0 has no point
  // before it and index 2 lies past the end.
  EXPECT_EQ(texts.stringForMidpointIndex(0, route.get()), "");
  EXPECT_EQ(texts.stringForMidpointIndex(2, route.get()), "");

  EXPECT_EQ(texts.stringForCursorLabel({-3600, 180000}), box.lonLatAsString({-3600, 180000}));

  ZQLeg leg;
  leg.setStartPosition(a);
  leg.setEndPosition(c);
  const std::string line = pos(c.get()) + "\n" + bearingFrom(a.get(), c.get()) + "   12.0M";
  // Without a heading the leg gives no steering line, although it has both ends.
  EXPECT_EQ(texts.stringForDraggedBearing(&leg), line);
  leg.setMagHeading(123);
  leg.setSpeedOverGround(5.26);
  // 3725 s is 1 h 2 min 5 s, and the expected text leaves the seconds out. The speed of 5.26 is
  // shown with one decimal as 5.3.
  leg.setDuration(3725);
  EXPECT_EQ(texts.stringForDraggedBearing(&leg), line + "\nSteer 123\u00B0M  (SOG: 5.3kn  1h 2m)");
  EXPECT_EQ(texts.stringForDraggedBearing(nullptr), "");

  EXPECT_EQ(texts.stringForRangeCircleLabel(c.get()), std::nullopt);
  auto circle = c->attachRangeCircle();
  // A circle that exists but has radius 0 gives no text, just like a missing one.
  circle->setRadius(0);
  EXPECT_EQ(texts.stringForRangeCircleLabel(c.get()), std::nullopt);
  circle->setRadius(2.5);
  EXPECT_EQ(texts.stringForRangeCircleLabel(c.get()), "2.50M");
}

TEST(LabelTextsReadOut, ThePanelUnderThePointBecomesActiveAndAKnownShiftIsTakenOff) {
  // Panels 0 and 1 side by side, 10" a pixel from 1 W, 50 N; panel 1 has a
  // shift of 0.1' N and 0.2' E to its local datum, panel 0 none known.
  auto chart = kh::testing::twoPanelChart();
  chart->panels()[0]->setShiftToLocalMinsN("9999999");
  chart->panels()[1]->setShiftToLocalMinsN("0.1");
  chart->panels()[1]->setShiftToLocalMinsE("0.2");
  // Starting on panel 0 makes the switch to panel 1 below observable.
  chart->switchToPanelIndex(0);
  // 1500 pixels at 10" are 15000" and 300 pixels are 3000". The shifts of 0.2' and 0.1' take off
  // 12" and 6", leaving 11388 and 182994.
  const kh::Point onPanel1 = ZQLabelTexts::readOutLonLatAtPoint(*chart, {1500, 300});
  EXPECT_EQ(chart->activePanelIndex(), 1);
  EXPECT_NEAR(onPanel1.x, -3600 + 15000 - 12, 0.01);
  EXPECT_NEAR(onPanel1.y, 180000 + 3000 - 6, 0.01);
  // Going back to panel 0 also checks that the shift of panel 1 is not carried over.
  const kh::Point onPanel0 = ZQLabelTexts::readOutLonLatAtPoint(*chart, {500, 300});
  EXPECT_EQ(chart->activePanelIndex(), 0);
  EXPECT_NEAR(onPanel0.x, -3600 + 5000, 0.01);  // local: no shift known
  EXPECT_NEAR(onPanel0.y, 180000 + 3000, 0.01);
}

TEST_F(LabelTextsTest, TheSameTextsUnderAGermanLocale) {
  // Copied at once, because a later setlocale call may overwrite the string that this pointer
  // refers to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  underWay(1, 6, 300);
  auto mark = at(b->lat() + 3 * kMinute, b->lon(), "Mark");
  const auto text = texts.stringForPosition(mark.get(), mark.get());
  ZQLeg leg;
  leg.setStartPosition(b);
  leg.setEndPosition(mark);
  leg.setMagHeading(10);
  leg.setSpeedOverGround(5.26);
  const std::string bearing = texts.stringForDraggedBearing(&leg);
  const std::string date = ZQLabelTexts::dateLine(kWhen);
  // The texts are made under the German locale, but the old one is restored before the first
  // assertion, so an ASSERT that returns early cannot leave it set for other tests.
  std::setlocale(LC_ALL, saved.c_str());
  ASSERT_TRUE(text);
  // Looks for a decimal point, where the German locale would put a comma.
  EXPECT_NE(text->find("   3.00M   40m 58s"), std::string::npos) << *text;
  EXPECT_NE(bearing.find("(SOG: 5.3kn"), std::string::npos) << bearing;
  EXPECT_EQ(date, kWhenLine);  // "Mar", not "Mär"
}

}  // namespace
