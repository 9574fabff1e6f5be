// Tests of tracks: names, chart binding, the stored form with its legacy
// forms, insertion by time, removals, trimming, length with gaps, the points
// either side of a time, and copies that keep their own lists.
#include "navigation/ZQTrack.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "charts/model/ZQARCSTile.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/Dates.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"

namespace {

// A track point at whole minutes of latitude (one NM each), timed in seconds.
std::shared_ptr<ZQPosition> point(double latMinutes, double seconds) {
  auto p = std::make_shared<ZQPosition>(103, -1, true);
  // Latitude is held in seconds of arc, so 1.5 minutes is stored as 90; shape() divides by 60 to
  // get the minutes back.
  p->setLat(latMinutes * 60.0);
  p->setDateCreated(kh::Date{seconds});
  return p;
}

// Builds a segment that belongs to no track yet, for tests that insert one whole, store it as a
// plist or hand removeSegment() a segment the track doesn't hold.
std::shared_ptr<ZQPath> segmentOf(std::vector<std::shared_ptr<ZQPosition>> points) {
  auto segment = std::make_shared<ZQPath>(203, -1, true);
  segment->setPositions(std::move(points));
  return segment;
}

// Segments given as lists of (latitude minutes, seconds).
std::shared_ptr<ZQTrack> trackOf(std::vector<std::vector<std::pair<double, double>>> segments) {
  auto track = std::make_shared<ZQTrack>();
  for (const auto& points : segments) {
    // An empty inner list still adds a segment, which is how the tests get tracks with empty
    // segments. Points are appended in the order given, with no sorting by time here.
    auto segment = track->addNewSegment();
    for (auto [lat, t] : points) segment->appendPosition(point(lat, t));
  }
  return track;
}

// Each segment's points as latitudes in minutes.
std::vector<std::vector<double>> shape(const ZQTrack& track) {
  // Whole and half minutes survive the multiplication and division by 60 exactly, so the tests can
  // compare these lists with plain equality. An empty segment shows up as an empty list.
  std::vector<std::vector<double>> result;
  for (const auto& segment : track.segments()) {
    std::vector<double> lats;
    for (const auto& p : segment->positions()) lats.push_back(p->lat() / 60.0);
    result.push_back(lats);
  }
  return result;
}

// This builds the chart without opening it; a test makes it the open one by passing it to
// replaceSharedChartWithChart().
std::shared_ptr<ZQChart> openChart(const char* number) {
  auto chart = std::make_shared<ZQChart>();
  chart->setChartNumber(number);
  chart->setTilesHR({std::make_shared<ZQARCSTile>()});
  return chart;
}

class TrackTest : public ::testing::Test {
 protected:
  // The shared chart outlives a single test, and initWithPlist() judges a track's binding by it.
  // Without this reset, the chart left by one test could change the result of a later one in the
  // same process.
  void TearDown() override { ZQChart::replaceSharedChartWithChart(nullptr); }
};

TEST_F(TrackTest, Names) {
  // The default name shows local time, so the date is built in the local zone too; the expected
  // 14-05-09 then doesn't depend on where the tests run.
  auto fivePastTwo = kh::dateFromCalendar(2008, 3, 3, 14, 5, 9, kh::TimeZone::local());
  ASSERT_TRUE(fivePastTwo);
  EXPECT_EQ(ZQTrack::defaultNameForDate(*fivePastTwo), "Track of 2008-03-03 14-05-09");
  ZQTrack track;
  EXPECT_EQ(track.name(), ZQTrack::defaultNameForDate(track.dateCreated()));
  EXPECT_EQ(track.graphicType(), 301);
  EXPECT_EQ(track.chartNumberForLocal(), "AllCharts");
  EXPECT_EQ(track.countOfSegments(), 0u);

  // A bare date in the hyphenated form gains the "Track of " prefix on reading. A name that has it
  // already isn't prefixed twice, and a date written with colons doesn't count as that form and
  // stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"2008-03-03 14-05-09", "Track of 2008-03-03 14-05-09"},
      {"Trip", "Trip"},
      {"Track of 2008-03-03 14-05-09", "Track of 2008-03-03 14-05-09"},
      {"2008-03-03 14:05:09", "2008-03-03 14:05:09"},
  };
  for (auto [stored, read] : cases) {
    SCOPED_TRACE(stored);
    auto stored_track = trackOf({{{0, 0}}});
    stored_track->setName(std::string(stored));
    auto back = ZQTrack::initWithPlist(kh::Value(*stored_track->convertToPlist()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), read);
  }
}

TEST_F(TrackTest, ChartBinding) {
  auto bound = trackOf({{{0, 0}, {1, 60}}});
  bound->setChartNumberForLocal("2154");
  const kh::Value plist(*bound->convertToPlist());
  // Starting from the value for success shows that the first refusal really writes its reason.
  ZQTrackReading why = ZQTrackReading::read;

  EXPECT_FALSE(ZQTrack::initWithPlist(plist, &why));  // no chart open
  EXPECT_EQ(why, ZQTrackReading::boundToAnotherChart);
  ZQChart::replaceSharedChartWithChart(openChart("1121"));
  EXPECT_FALSE(ZQTrack::initWithPlist(plist, &why));
  EXPECT_EQ(why, ZQTrackReading::boundToAnotherChart);
  // The plist refused twice above is accepted once the open chart's number equals the stored 2154.
  ZQChart::replaceSharedChartWithChart(openChart("2154"));
  auto read = ZQTrack::initWithPlist(plist, &why);
  ASSERT_TRUE(read);
  EXPECT_EQ(why, ZQTrackReading::read);
  EXPECT_EQ(read->chartNumberForLocal(), "2154");

  // Older files have no chartNumberForLocal: valid on every chart.
  kh::Dictionary unbound = *plist.dictionary();
  unbound.remove("chartNumberForLocal");
  // This chart refused the bound form above, so the acceptance below comes from the missing key
  // and not from the chart.
  ZQChart::replaceSharedChartWithChart(openChart("1121"));
  auto older = ZQTrack::initWithPlist(kh::Value(unbound), &why);
  ASSERT_TRUE(older);
  EXPECT_EQ(older->chartNumberForLocal(), "AllCharts");

  EXPECT_FALSE(ZQTrack::initWithPlist(kh::Value(), &why));
  EXPECT_EQ(why, ZQTrackReading::unreadable);
  kh::LogCapture quiet;
  quiet.setEcho(false);
  // Here the binding is a number instead of a string. That counts as unreadable, not as bound to
  // another chart, even though chart 1121 is open.
  EXPECT_FALSE(
      ZQTrack::initWithPlist(kh::Value(kh::Dictionary{{"chartNumberForLocal", 2154}}), &why));
  EXPECT_EQ(why, ZQTrackReading::unreadable);
}

TEST_F(TrackTest, PlistFormWithLegacyKeysAndEmptySegments) {
  // The middle segment has no points. Writing logs it and leaves it out, so two of the three
  // segments are stored.
  auto track = trackOf({{{0, 0}, {1, 60}}, {}, {{3, 120}}});
  track->setColour(kh::Color::rgb(1, 0, 0));
  kh::LogCapture capture;
  capture.setEcho(false);
  kh::Dictionary plist = *track->convertToPlist();
  EXPECT_TRUE(capture.contains("convertToPlist: Unexpectedly found Segment"));
  EXPECT_TRUE(capture.contains("Excluding this segment from the plist."));
  // The keys are compared as a list, so their order is checked along with their presence.
  EXPECT_EQ(plist.keys(), (std::vector<std::string>{"graphicType", "dateCreated", "name",
                                                    "comments", "segments", "chartNumberForLocal",
                                                    "panelForLocal", "visible", "colourAsData"}));
  EXPECT_EQ(plist["segments"].array()->size(), 2u);
  auto back = ZQTrack::initWithPlist(kh::Value(plist));
  ASSERT_TRUE(back);
  EXPECT_EQ(shape(*back), (std::vector<std::vector<double>>{{0, 1}, {3}}));
  EXPECT_EQ(back->colour(), kh::Color::rgb(1, 0, 0));
  EXPECT_EQ(*back->convertToPlist(), plist);

  // An older file: type 0 throughout, legacy keys, an empty segment, a stray
  // entry, a locked point in another datum than its segment.
  kh::Dictionary oldPoint = *point(5, 0)->convertToPlist();
  oldPoint.set("graphicType", 0);
  // This point ends up second in the old segment. The checks after reading expect it to be
  // unlocked and back on panel -1, like the first point.
  oldPoint.set("locked", true);
  oldPoint.set("panelForLocal", 3);
  kh::Dictionary oldSegment = *segmentOf({point(4, 0)})->convertToPlist();
  oldSegment.set("graphicType", 0);
  kh::Array points = *oldSegment["positions"].array();
  points.push_back(oldPoint);
  oldSegment.set("positions", points);
  kh::Dictionary emptySegment{{"name", "Nothing"}, {"positions", kh::Array{}}};
  kh::Dictionary legacy{
      {"graphicType", 0},    {"trackName", "2008-03-03 14-05-09"},
      {"trackLength", 99.0}, {"magneticVariation", -3.0},
      {"panelForLocal", -1}, {"segments", kh::Array{oldSegment, emptySegment, "junk"}}};
  // Drops the messages from writing, so that the checks below see what reading logged.
  capture.clear();
  auto old = ZQTrack::initWithPlist(kh::Value(legacy));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->name(), "Track of 2008-03-03 14-05-09");
  // Type 0 is replaced at each level on reading: 301 for the track, 203 for the segment and 103
  // for its points.
  EXPECT_EQ(old->graphicType(), 301);
  ASSERT_EQ(old->countOfSegments(), 1u);
  EXPECT_EQ(old->firstSegment()->graphicType(), 203);
  for (const auto& p : old->firstSegment()->positions()) {
    EXPECT_EQ(p->graphicType(), 103);
    EXPECT_FALSE(p->locked());
    EXPECT_EQ(p->panelForLocal(), -1);
  }
  // The length comes from the points at 4' and 5', which are one NM apart, and not from the stored
  // 99.
  EXPECT_NEAR(old->length(), 1.0, 1e-3);
  EXPECT_TRUE(capture.contains(
      "initWithPlist: Unexpectedly found Segment Nothing of Track Track of 2008-03-03 "
      "14-05-09 has zero Positions. Excluding this segment from the ZQTrack."));
  // The number is the place in the stored array: the stray entry is number 2 there, although the
  // empty segment before it was dropped.
  EXPECT_TRUE(capture.contains("Track segment 2 is not a segment dictionary. Skipping."));
  EXPECT_FALSE(capture.contains("trackLength"));
  EXPECT_FALSE(capture.contains("magneticVariation"));
}

TEST_F(TrackTest, CopiesKeepTheirOwnLists) {
  auto original = trackOf({{{0, 0}, {1, 60}}, {{2, 120}}});
  original->setChartNumberForLocal("2154");
  auto copy = original->copyTrack();
  EXPECT_EQ(copy->chartNumberForLocal(), "2154");
  // The copy has segment objects of its own, but these list the same points. Changing a list
  // leaves the other track alone, while changing a point would show in both.
  EXPECT_NE(copy->firstSegment(), original->firstSegment());
  EXPECT_EQ(copy->firstPosition(), original->firstPosition());  // the same points
  copy->firstSegment()->appendPosition(point(1.5, 90));
  // The point at 2' is alone in the copy's second segment, so that segment leaves the copy with
  // it, and the original has to keep both.
  copy->removePosition(copy->lastPosition().get());
  copy->insertChronologicallyPosition(point(0.5, 30));
  copy->convertToPlist();
  EXPECT_EQ(shape(*original), (std::vector<std::vector<double>>{{0, 1}, {2}}));
}

TEST_F(TrackTest, InsertingPositionsByTime) {
  struct Case {
    const char* name;
    double lat, seconds;
    std::vector<std::vector<double>> after;
    std::size_t segmentUsed;  // index in the track afterwards
    bool newEstimated;
  };
  // The track covers 0 to 120 and 300 to 360 seconds. A time inside either segment goes into its
  // list; a time outside both, such as 150 in the gap, gets a segment of its own.
  const Case cases[] = {
      {"later than every point: new segment last", 9, 500, {{0, 1, 2}, {5, 6}, {9}}, 2, true},
      {"between two points of a segment", 1.5, 90, {{0, 1, 1.5, 2}, {5, 6}}, 0, false},
      {"after a segment's last point: new segment after it",
       3,
       150,
       {{0, 1, 2}, {3}, {5, 6}},
       1,
       true},
      {"earlier than every point: new first segment", -1, -10, {{-1}, {0, 1, 2}, {5, 6}}, 0, true},
      {"at an equal time: before the point of that time",
       0.5,
       60,
       {{0, 0.5, 1, 2}, {5, 6}},
       0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto track = trackOf({{{0, 0}, {1, 60}, {2, 120}}, {{5, 300}, {6, 360}}});
    int inserted = 0;
    // An existing segment that takes the point posts this once, while a new segment made for the
    // point posts nothing. The count therefore tells the two ways of inserting apart.
    kh::NotificationCenter::defaultCenter().addObserver(
        &inserted, "PathWillInsertPosition", nullptr, [&](const kh::Notification&) { ++inserted; });
    std::shared_ptr<ZQPath> used;
    track->insertChronologicallyPosition(point(c.lat, c.seconds), &used);
    // The observer writes to a counter local to this pass of the loop, so it has to go before the
    // pass ends.
    kh::NotificationCenter::defaultCenter().removeObserver(&inserted);
    EXPECT_EQ(shape(*track), c.after);
    ASSERT_LT(c.segmentUsed, track->countOfSegments());
    EXPECT_EQ(used, track->segments()[c.segmentUsed]);
    EXPECT_EQ(used->estimated(), c.newEstimated);
    EXPECT_EQ(inserted, c.newEstimated ? 0 : 1);
  }
  auto track = trackOf({});
  // The out argument starts non-null, so the null found below shows that it is cleared when there
  // is no point to insert.
  std::shared_ptr<ZQPath> used = track->addNewSegment();
  track->insertChronologicallyPosition(nullptr, &used);
  EXPECT_EQ(used, nullptr);
  track->insertChronologicallyPosition(point(1, 0));  // no out segment asked for
  // The point doesn't fill the empty segment added above but gets a new one, which makes two.
  EXPECT_EQ(track->countOfSegments(), 2u);
}

TEST_F(TrackTest, InsertingAndRemovingSegmentsAndPositions) {
  auto track = trackOf({{{0, 0}}, {{5, 300}}});
  // The segments in the track start at 0 and 300, so one starting at 200 lands between them and
  // one at -5 goes in front.
  track->insertChronologicallySegment(segmentOf({point(3, 200)}));
  track->insertChronologicallySegment(segmentOf({point(-1, -5)}));
  // A segment starting at the same time as another goes before it: after the
  // last one that starts strictly earlier.
  track->insertChronologicallySegment(segmentOf({point(5.5, 300)}));
  track->insertChronologicallySegment(nullptr);
  EXPECT_EQ(shape(*track), (std::vector<std::vector<double>>{{-1}, {0}, {3}, {5.5}, {5}}));

  auto only = track->segments()[2];
  // Set beforehand to the segment about to lose its sole point, so that the null below can't be
  // left over from the start.
  std::shared_ptr<ZQPath> from = only;
  int removed = 0;
  kh::NotificationCenter::defaultCenter().addObserver(&removed, "PathWillRemovePosition", nullptr,
                                                      [&](const kh::Notification&) { ++removed; });
  track->removePosition(only->firstPosition().get(), &from);
  kh::NotificationCenter::defaultCenter().removeObserver(&removed);
  EXPECT_EQ(from, nullptr);  // its segment went with it
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(shape(*track), (std::vector<std::vector<double>>{{-1}, {0}, {5.5}, {5}}));

  auto two = trackOf({{{0, 0}, {1, 60}}});
  // One of two points goes, so the segment stays and is handed back as the one the point came
  // from.
  two->removePosition(two->lastPosition().get(), &from);
  EXPECT_EQ(from, two->firstSegment());
  auto stranger = point(0, 0);
  // The stranger has the same latitude and time as the point still in the track. That point stays,
  // so points are matched by identity and not by value.
  two->removePosition(stranger.get(), &from);
  EXPECT_EQ(from, nullptr);
  EXPECT_EQ(shape(*two), (std::vector<std::vector<double>>{{0}}));

  const auto foreign = segmentOf({point(0, 0)});
  track->removeSegment(foreign.get());  // not in the track: nothing
  // Index 1 is the segment with the point at 0'. The empty segment added next is there for
  // removeEmptySegments() to take out.
  track->removeSegment(track->segments()[1].get());
  track->addNewSegment();
  track->removeEmptySegments();
  EXPECT_EQ(shape(*track), (std::vector<std::vector<double>>{{-1}, {5.5}, {5}}));
}

TEST_F(TrackTest, TimesCoveredAndThePointsEitherSide) {
  auto track = trackOf({{{0, 0}, {1, 60}}, {{2, 120}, {3, 180}}});
  // Both ends of the covered time belong to it; half a second beyond either end doesn't.
  EXPECT_TRUE(track->coversDate(kh::Date{0}));
  EXPECT_TRUE(track->coversDate(kh::Date{180}));
  EXPECT_FALSE(track->coversDate(kh::Date{-0.5}));
  EXPECT_FALSE(track->coversDate(kh::Date{180.5}));

  struct Case {
    double at;
    double preceding, succeeding;  // latitudes; NaN for none
  };
  const double none = std::nan("");
  // The preceding point may lie exactly at the time asked, but the succeeding one must be later:
  // 60 gives 1' and 2'. From the last point's time on nothing later exists, and then both are
  // null.
  const Case cases[] = {
      {0, 0, 1},   {30, 0, 1},        {60, 1, 2},       {90, 1, 2} /* across the gap */,
      {179, 2, 3}, {180, none, none}, {500, none, none}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    // A point that isn't in the track, so a null result shows that the out argument was cleared.
    std::shared_ptr<ZQPosition> after = point(99, 0);
    std::shared_ptr<ZQPosition> before = track->precedingPositionAtTime(kh::Date{c.at}, &after);
    if (std::isnan(c.preceding)) {
      EXPECT_EQ(before, nullptr);
      EXPECT_EQ(after, nullptr);
    } else {
      ASSERT_TRUE(before && after);
      EXPECT_EQ(before->lat(), c.preceding * 60);
      EXPECT_EQ(after->lat(), c.succeeding * 60);
    }
  }

  // The track ends at 180, and a point has to be strictly later to extend it.
  EXPECT_TRUE(track->wouldBeExtendedByAddingPosition(point(0, 181).get()));
  EXPECT_FALSE(track->wouldBeExtendedByAddingPosition(point(0, 180).get()));
  track->addNewSegment();  // an empty last segment: no last point
  EXPECT_TRUE(track->wouldBeExtendedByAddingPosition(point(0, 0).get()));
  EXPECT_FALSE(ZQTrack().coversDate(kh::Date{0}));
  EXPECT_TRUE(ZQTrack().wouldBeExtendedByAddingPosition(point(0, 0).get()));
}

TEST_F(TrackTest, InterpolatedLegs) {
  // One NM a minute northwards within segments, and across the gap.
  auto track = trackOf({{{0, 0}, {1, 60}}, {{3, 180}, {4, 240}}});
  struct Case {
    const char* name;
    double at;
    double startLat, endLat;  // minutes
  };
  // Between the segments the track goes from 1' at 60 to 3' at 180, so 120 gives 2'. At 180 the
  // leg starts and ends at 3', yet its speed is still expected to be 60 knots.
  const Case cases[] = {{"inside a segment", 30, 0, 0.5},
                        {"at a point: the leg from it", 180, 3, 3},
                        {"across the gap", 120, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto leg = track->interpolatedLegAtTime(kh::Date{c.at});
    ASSERT_TRUE(leg);
    EXPECT_NEAR(leg->startPosition()->lat(), c.startLat * 60, 1e-3);
    EXPECT_NEAR(leg->endPosition()->lat(), c.endLat * 60, 1e-3);
    EXPECT_EQ(leg->endPosition()->dateCreated(), kh::Date{c.at});
    EXPECT_EQ(leg->endPosition()->comments(),
              "Log entry by interpolating/extrapolating track data");
    EXPECT_NEAR(leg->speedOverGround(), 60.0, 1e-3);
    EXPECT_NE(leg->startPosition().get(), track->firstPosition().get());  // copies
  }
  // A leg needs a later point to head for, so the time of the last point gives none.
  EXPECT_FALSE(track->interpolatedLegAtTime(kh::Date{240}));  // the last point's time
  EXPECT_FALSE(track->interpolatedLegAtTime(kh::Date{-1}));
  EXPECT_FALSE(ZQTrack().interpolatedLegAtTime(kh::Date{0}));
}

TEST_F(TrackTest, TrimmingAndPruning) {
  auto track = trackOf({{{0, 0}, {1, 60}}, {{2, 120}, {3, 180}}, {{4, 240}, {5, 300}}});
  // The points at 0, 60 and 120 are older than 150. The first segment is emptied and disappears,
  // while the second keeps its point at 3'.
  track->trimPointsOlderThanDate(kh::Date{150});
  EXPECT_EQ(shape(*track), (std::vector<std::vector<double>>{{3}, {4, 5}}));
  track->trimPointsOlderThanDate(kh::Date{301});  // the last segment empties: all go
  EXPECT_EQ(track->countOfSegments(), 0u);

  auto noisy = trackOf({{{0, 0}, {1, 60}}, {{2, 120}}});
  noisy->firstSegment()->positions()[1]->setHdop(4);
  // With neither limit given even the point with an HDOP of 4 stays; the limit of 2 below then
  // removes it and leaves its segment with one point.
  noisy->pruneWithHDOPFilter(std::nullopt, std::nullopt);
  EXPECT_EQ(shape(*noisy), (std::vector<std::vector<double>>{{0, 1}, {2}}));
  noisy->pruneWithHDOPFilter(2.0, std::nullopt);
  EXPECT_EQ(shape(*noisy), (std::vector<std::vector<double>>{{0}, {2}}));
}

TEST_F(TrackTest, DatumShiftsReachEveryPoint) {
  auto track = trackOf({{{0, 0}, {1, 60}}, {{2, 120}}});
  track->shiftBySecondsNorth(30, -648000 + 10, 2);  // east across the antimeridian
  EXPECT_EQ(track->panelForLocal(), 2);
  for (const auto& segment : track->segments()) {
    EXPECT_EQ(segment->panelForLocal(), 2);
    for (const auto& p : segment->positions()) {
      EXPECT_EQ(p->panelForLocal(), 2);
      // The points began on whole minutes, so a remainder of 30 shows that each was shifted once;
      // a second shift would bring it back to 0.
      EXPECT_EQ(std::fmod(p->lat(), 60.0), 30.0);
      EXPECT_EQ(p->lon(), -648000 + 10);
    }
  }
  EXPECT_EQ(track->lonLatValues().size(), 3u);
  // The third point was at 2', which is 120 seconds, and the shift adds 30.
  EXPECT_EQ(track->lonLatValues()[2].y, 150.0f);
  track->resetScreenPointsAndOnChartStatusAfterShift();  // no chart open: nothing to do
}

TEST_F(TrackTest, LengthCountsTheGapsBetweenSegmentsWithPoints) {
  auto track = trackOf({{}, {{0, 0}, {1, 60}}, {}, {{4, 120}, {6, 180}}});
  kh::LogCapture capture;
  capture.setEcho(false);
  track->calculateDimensions();
  EXPECT_NEAR(track->segments()[1]->length(), 1.0, 1e-3);
  EXPECT_NEAR(track->segments()[3]->length(), 2.0, 1e-3);
  // The empty segment in between doesn't break the chain: the gap is measured from the last point
  // before it to the first point after it.
  EXPECT_NEAR(track->length(), 1.0 + 3.0 + 2.0, 1e-3);  // the gap from 1' to 4'
  EXPECT_EQ(capture.lines().size(), 1u);                // the empty third segment, not the first
  EXPECT_TRUE(
      capture.contains("calculateDimensions: Unexpectedly found Segment 2 of Archived Track"));
  ZQTrack empty;
  empty.calculateDimensions();
  EXPECT_EQ(empty.length(), 0.0);
}

}  // namespace
