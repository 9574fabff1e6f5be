// Tests of paths: the notified list operations, smoothing, filters and
// pruning, route-point names, dimensions and bounds, the stored form with its
// legacy keys, and copies that keep their own lists.
#include "navigation/ZQPath.hpp"

#include <gtest/gtest.h>

#include "navigation/ZQChart.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Observable.hpp"
#include "platform/UserDefaults.hpp"

namespace {

// A track point at whole minutes of latitude (one NM each) on the meridian.
std::shared_ptr<ZQPosition> point(double latMinutes, double seconds, double hdop = 0.0,
                                  double lonMinutes = 0.0) {
  auto p = std::make_shared<ZQPosition>(103, -1, true);
  // Latitude and longitude are held in seconds of arc, hence the factor 60, which latitudesMinutes
  // divides out again.
  p->setLat(latMinutes * 60.0);
  p->setLon(lonMinutes * 60.0);
  p->setDateCreated(kh::Date{seconds});
  p->setHdop(hdop);
  return p;
}

std::shared_ptr<ZQPath> pathOf(std::vector<std::shared_ptr<ZQPosition>> points, int type = 203) {
  auto path = std::make_shared<ZQPath>(type, -1, true);
  // Sets the list whole, so no insert notifications are posted, the path keeps datum -1 and no
  // dimensions are computed; tests that need a length call calculateDimensions themselves.
  path->setPositions(std::move(points));
  return path;
}

std::vector<double> latitudesMinutes(const ZQPath::PositionList& list) {
  std::vector<double> result;
  // The minutes used in these tests, 9.5 included, survive the factor 60 and back without
  // rounding, so the lists can be compared exactly.
  for (const auto& p : list) result.push_back(p->lat() / 60.0);
  return result;
}

// One recorded notification; the count at the time of posting is what proves that it came before
// the change.
struct Notice {
  std::string name;
  std::int64_t index;
  std::size_t countWhenPosted;
};

TEST(Path, ListOperationsNotifyWithTheIndexBeforeTheChange) {
  auto path = std::make_shared<ZQPath>();
  EXPECT_EQ(path->graphicType(), 201);
  EXPECT_TRUE(path->isWGS84());
  EXPECT_EQ(path->name()->size(), 19u);  // "%Y-%m-%d %H:%M:%S"
  // Ten characters of date, a space and two of hours put the first colon at index 13.
  EXPECT_EQ((*path->name())[13], ':');

  std::vector<Notice> notices;
  auto& center = kh::NotificationCenter::defaultCenter();
  // Captures by reference, so the count is read while the notification is being delivered.
  auto record = [&](const kh::Notification& n) {
    notices.push_back({n.name, n.userInfo["index"].integerValue(), path->countOfPositions()});
  };
  center.addObserver(&notices, "PathWillInsertPosition", path.get(), record);
  center.addObserver(&notices, "PathWillRemovePosition", path.get(), record);
  // Counts changes seen under the key "positions", a separate channel from the notification centre
  // that also reports replacements.
  int observed = 0;
  kh::addObserver(*path, "positions", &notices, [&](const kh::Change&) { ++observed; });

  auto a = point(1, 0), b = point(2, 0), c = point(3, 0), local = point(4, 0);
  local->setPanelForLocal(2);
  // The list grows from a to a, b, then a, b, c, then local, a, b, c. Removing index 2 takes b
  // out, and replacing index 0 puts a in place of local, which leaves a, a, c.
  path->insertPosition(a, -1);  // append
  path->insertPosition(b, 7);   // past the end: append
  path->appendPosition(c);
  path->insertPosition(local, 0);  // the first point brings its datum
  EXPECT_EQ(path->panelForLocal(), 2);
  path->removeObjectFromPositionsAtIndex(2);
  path->removeObjectFromPositionsAtIndex(9);    // nothing there
  path->replaceObjectInPositionsAtIndex(0, a);  // no notification, but observed

  // Each count is the one before the change: four inserts see 0 to 3 points, the removal sees 4.
  // The removal at index 9 and the replacement post nothing.
  const std::vector<Notice> expected = {{"PathWillInsertPosition", 0, 0},
                                        {"PathWillInsertPosition", 1, 1},
                                        {"PathWillInsertPosition", 2, 2},
                                        {"PathWillInsertPosition", 0, 3},
                                        {"PathWillRemovePosition", 2, 4}};
  // Stops the test on a wrong count, since the loop below indexes both lists.
  ASSERT_EQ(notices.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notices[i].name, expected[i].name);
    EXPECT_EQ(notices[i].index, expected[i].index);
    EXPECT_EQ(notices[i].countWhenPosted, expected[i].countWhenPosted);
  }
  // Four inserts, one removal and one replacement; the ignored removal does not count.
  EXPECT_EQ(observed, 6);
  EXPECT_EQ(path->positions(), (ZQPath::PositionList{a, a, c}));
  EXPECT_EQ(path->objectInPositionsAtIndex(3), nullptr);
  // The callbacks hold references to locals, so both registrations must end before the test
  // returns.
  center.removeObserver(&notices);
  kh::removeObserver(&notices);
}

TEST(Path, Smoothing) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> latLonMinutes;
    int index;
    double angle, distance;
    std::size_t countAfter;
  };
  // Two legs of 1 NM with no change of course.
  const std::vector<std::pair<double, double>> meridian = {{0, 0}, {1, 0}, {2, 0}};
  // North, then east: a turn of 90 degrees with both legs about 1 NM, as a minute of longitude
  // near the equator is about as long as one of latitude.
  const std::vector<std::pair<double, double>> rightAngle = {{0, 0}, {1, 0}, {1, 1}};
  // With three points only index 1 may go; 0 and 2 are refused before anything is measured.
  // Straight on, the course changes by 0, which 0.001 exceeds and 0 does not. At the right angle,
  // 10 degrees is too little, so distance decides: 1.5 exceeds both 1 NM legs, but 2 does not
  // exceed the 3 NM leg.
  const Case cases[] = {
      {"first point is never removed", meridian, 0, 10, 0, 3},
      {"last point is never removed", meridian, 2, 10, 0, 3},
      {"two-point path", {{0, 0}, {1, 0}}, 1, 10, 5, 2},
      {"straight on: removed at any angle above 0", meridian, 1, 0.001, 0, 2},
      {"straight on at angle 0 and no distance: kept", meridian, 1, 0, 0, 3},
      {"90 degree turn survives 10 degrees", rightAngle, 1, 10, 0, 3},
      {"90 degree turn, one leg shorter than the distance: kept",
       {{0, 0}, {1, 0}, {1, 3}},
       1,
       10,
       2,
       3},
      {"90 degree turn, both legs shorter than the distance: removed", rightAngle, 1, 10, 1.5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZQPath::PositionList points;
    for (auto [lat, lon] : c.latLonMinutes) points.push_back(point(lat, 0, 0, lon));
    auto path = pathOf(points);
    int notified = 0;
    kh::NotificationCenter::defaultCenter().addObserver(
        &notified, "PathWillRemovePosition", nullptr, [&](const kh::Notification&) { ++notified; });
    path->smoothPositionAtIndex(c.index, c.angle, c.distance);
    kh::NotificationCenter::defaultCenter().removeObserver(&notified);
    EXPECT_EQ(path->countOfPositions(), c.countAfter);
    // Smoothing drops points without posting a removal, so the counter stays at 0 even where the
    // list shrinks.
    EXPECT_EQ(notified, 0);
    // In the shrinking cases index 1 was removed, so the former last point must now be there; the
    // count alone would not show which point went.
    if (c.countAfter < points.size()) {
      EXPECT_EQ(path->positions()[1], points[2]);
    }
  }
}

TEST(Path, RenamesDefaultPointNamesOnly) {
  auto route = std::make_shared<ZQPath>();
  // One default name for the first point, one chosen name, one empty name and one numbering left
  // from a longer route.
  for (const char* name : {"Unnamed Point", "My buoy", "", "Point 7 of 9"}) {
    auto p = point(0, 0);
    p->setName(std::string(name));
    route->appendPosition(p);
  }
  route->renamePositionsAndLegs();
  std::vector<std::string> names;
  for (const auto& p : route->positions()) names.push_back(*p->name());
  // A kept name still uses up its number: the third point is "Point 2", not "Point 1". The total
  // is 3 because the origin is not counted.
  EXPECT_EQ(names, (std::vector<std::string>{"Origin", "My buoy", "Point 2 of 3", "Point 3 of 3"}));
  ZQPath().renamePositionsAndLegs();  // empty: nothing to do
}

// One fix a minute; the distances run 5, 4, 6, 3, 2, 8 and 1 NM, so the
// accelerations (in steps of 1 NM/min per minute) are 0, 0, -1, +2, -3, -1,
// +6, -7: the largest is at 28'. A repeated fix at 9.5' shares 9's time.
std::vector<std::shared_ptr<ZQPosition>> jerkyTrack(bool repeatAFix) {
  std::vector<std::shared_ptr<ZQPosition>> points = {
      point(0, 0, 0.8), point(5, 60, 1.5), point(9, 120, 1.0), point(15, 180),
      point(18, 240),   point(20, 300),    point(28, 360),     point(29, 420)};
  // Goes in after 9' and before 15', so the two fixes with the same time are neighbours.
  if (repeatAFix) points.insert(points.begin() + 3, point(9.5, 120));
  return points;
}

TEST(Path, FiltersAndPruning) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<ZQPosition>> points;
    std::optional<double> seconds, hdop, outliers;
    std::vector<double> kept;  // latitudes in minutes
  };
  auto twoStored = [] {
    // Two points are too few for an acceleration to be computed, so the largest stays 0 and so
    // does the limit. The stored 3e-5 exceeds it and b is dropped.
    auto a = point(0, 0), b = point(5, 1);
    b->setAcceleration(3e-5);  // left from an earlier run of the filter
    return std::vector<std::shared_ptr<ZQPosition>>{a, b};
  };
  const std::vector<double> all = {0, 5, 9, 15, 18, 20, 28, 29};
  // S = 10 puts the limit at time 10, which itself passes. H = 1 drops only 5', whose HDOP is 1.5.
  // F = 0.25 gives a limit of 4.5 steps, which only the +6 at 28' exceeds; F = 1 also drops the +2
  // at 15'. In "H then F" the first leg becomes 9 NM in two minutes, 4.5 a minute, so the 6 NM
  // minute to 15' still speeds up and is dropped.
  const Case cases[] = {
      {"no filter", jerkyTrack(false), {}, {}, {}, all},
      {"S = 0 keeps the last time only",
       {point(0, 0), point(1, 10), point(2, 20), point(3, 20)},
       0.0,
       {},
       {},
       {2, 3}},
      {"S = 10", {point(0, 0), point(1, 10), point(2, 20)}, 10.0, {}, {}, {1, 2}},
      {"S of an empty list", {}, 10.0, {}, {}, {}},
      {"H = 1 keeps 1.0 and no HDOP", jerkyTrack(false), {}, 1.0, {}, {0, 9, 15, 18, 20, 28, 29}},
      {"F = 0 keeps every point", jerkyTrack(false), {}, {}, 0.0, all},
      {"F = 0.25 drops the worst jump", jerkyTrack(false), {}, {}, 0.25, {0, 5, 9, 15, 18, 20, 29}},
      {"F = 1 keeps what does not speed up", jerkyTrack(false), {}, {}, 1.0, {0, 5, 9, 18, 20, 29}},
      {"under three points: stored values against 0", twoStored(), {}, {}, 0.5, {0}},
      {"repeated time does not defeat F",
       jerkyTrack(true),
       {},
       {},
       0.25,
       {0, 5, 9, 9.5, 15, 18, 20, 29}},
      {"repeated time with F = 1 keeps the segment",
       jerkyTrack(true),
       {},
       {},
       1.0,
       {0, 5, 9, 9.5, 18, 20, 29}},
      {"H then F", jerkyTrack(false), {}, 1.0, 1.0, {0, 9, 18, 20, 29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = pathOf(c.points);
    const ZQPath::PositionList filtered =
        path->positionsYoungerThanSeconds(c.seconds, c.hdop, c.outliers);
    EXPECT_EQ(latitudesMinutes(filtered), c.kept);
    EXPECT_EQ(path->countOfPositions(), c.points.size());  // the path itself is unchanged
    // Pruning has no age limit, so cases with one end here.
    if (c.seconds) continue;
    // Must keep the same points as the filter did. With neither filter given it returns at once
    // and the list stays whole.
    path->pruneWithHDOPFilter(c.hdop, c.outliers);
    EXPECT_EQ(latitudesMinutes(path->positions()), c.kept);
  }
}

TEST(Path, DimensionsBoundsAndSizeText) {
  // Three sides of a rectangle, 1.5 + 2 + 1.5 = 5 NM; the line is not closed, so the fourth side
  // does not count.
  auto path = pathOf({point(0, 0), point(1.5, 0), point(1.5, 0, 0, 2), point(0, 0, 0, 2)}, 201);
  path->calculateDimensions();
  EXPECT_NEAR(path->length(), 5.0, 1e-3);
  EXPECT_EQ(path->positionNorthernMost(), path->positions()[1]);  // the first of the two at 1.5'
  EXPECT_EQ(path->positionSouthernMost(), path->positions()[0]);
  // Points 2 and 3 share the eastern extreme, and the earlier one wins.
  EXPECT_EQ(path->positionEasternMost(), path->positions()[2]);
  EXPECT_EQ(path->positionWesternMost(), path->positions()[0]);
  // The box is 1.5 by 2 NM, so its diagonal is the root of 2.25 + 4, which is 2.5.
  EXPECT_NEAR(path->diagonalNM(), 2.5, 1e-3);

  EXPECT_EQ(path->boundsOnPanelIndex(0), kh::Rect{});  // no caches yet
  auto chart = std::make_shared<ZQChart>();
  chart->setChartNumber("2045");
  ZQChart::replaceSharedChartWithChart(chart);
  // Panel 0 has no line and panel 1 has one 500 by 250, so the size text can only be right if it
  // uses the active panel.
  path->setBezierLinesHR({nullptr, std::make_shared<kh::BezierPath>(
                                       kh::BezierPath::withRect({{10, 20}, {500, 250}}))});
  chart->setActivePanelIndex(1);
  EXPECT_EQ(path->dimensionsString(), "Size on chart: 100 x  50mm\nDiagonal size: 2.5M");
  // A null entry inside the list gives the zero rectangle; index 2 below lies just past the two
  // entries and is logged as well.
  EXPECT_EQ(path->boundsOnPanelIndex(0), kh::Rect{});
  kh::LogCapture capture;
  capture.setEcho(false);
  EXPECT_EQ(path->boundsOnPanelIndex(2), kh::Rect{});
  EXPECT_TRUE(capture.contains(
      "ZQPath: Attempted to get bounds on panel 2 in chart 2045 which has 2 panels"));
  // The shared chart outlives the test, so it is cleared for those that follow.
  ZQChart::replaceSharedChartWithChart(nullptr);

  // A single point returns before the chart is consulted, so this holds with no chart set.
  EXPECT_EQ(pathOf({point(0, 0)})->dimensionsString(), "");
  ZQPath empty;
  empty.calculateDimensions();
  EXPECT_EQ(empty.length(), 0.0);
  EXPECT_EQ(empty.positionNorthernMost(), nullptr);
}

TEST(Path, PlistFormRoundTripsWithSparseAndLegacyKeys) {
  auto region = pathOf({point(1, 10), point(2, 20)}, 202);
  region->setName("Anchorage");
  region->setRectangular(true);
  region->setColour(kh::Color::rgb(0, 0.5, 1));
  kh::Dictionary plist = *region->convertToPlist();
  // The order is part of the check: leading keys, positions, the flags, then the colour. "locked"
  // is missing because it is false, while the false "estimated" is present.
  EXPECT_EQ(plist.keys(), (std::vector<std::string>{
                              "graphicType", "dateCreated", "name", "comments", "panelForLocal",
                              "positions", "estimated", "visible", "rectangular", "colourAsData"}));
  // Reverses both sparse keys at once: one must appear, the other go.
  region->setLocked(true);
  region->setColour(std::nullopt);
  plist = *region->convertToPlist();
  EXPECT_TRUE(plist.contains("locked"));
  EXPECT_FALSE(plist.contains("colourAsData"));

  region->setColour(kh::Color::rgb(0, 0.5, 1));
  auto back = ZQPath::initWithPlist(kh::Value(*region->convertToPlist()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->graphicType(), 202);
  EXPECT_EQ(back->name(), "Anchorage");
  EXPECT_TRUE(back->rectangular());
  EXPECT_TRUE(back->locked());
  EXPECT_EQ(back->colour(), kh::Color::rgb(0, 0.5, 1));
  EXPECT_EQ(latitudesMinutes(back->positions()), (std::vector<double>{1, 2}));
  // The dictionary holds no length, so this can only come from the positions.
  EXPECT_NEAR(back->length(), 1.0, 1e-3);  // dimensions computed on reading
  // Writing the path again must give an equal dictionary, which catches a key that is lost or
  // altered on reading.
  EXPECT_EQ(*back->convertToPlist(), *region->convertToPlist());

  // Older files: pathName and pathLength; a position entry that is not one is skipped.
  kh::Dictionary legacy{{"graphicType", 201},
                        {"pathName", "Old route"},
                        {"pathLength", 12.5},
                        {"positions", kh::Array{*point(3, 0)->convertToPlist(), "junk",
                                                *point(4, 0)->convertToPlist()}}};
  kh::LogCapture capture;
  capture.setEcho(false);
  auto old = ZQPath::initWithPlist(kh::Value(legacy));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->name(), "Old route");
  EXPECT_EQ(old->countOfPositions(), 2u);
  // 3' to 4' is 1 NM: the junk between them is skipped and the stored 12.5 is not used.
  EXPECT_NEAR(old->length(), 1.0, 1e-3);
  EXPECT_TRUE(capture.contains("Skipping"));
  // The dropped legacy key must not be reported as unknown.
  EXPECT_FALSE(capture.contains("pathLength"));

  EXPECT_FALSE(ZQPath::initWithPlist(kh::Value()));
  EXPECT_FALSE(ZQPath::initWithPlist(kh::Value(kh::Array{})));
  // Positions of the wrong kind still give a path, only an empty one, whereas a value that is no
  // dictionary gives none.
  auto noList = ZQPath::initWithPlist(kh::Value(kh::Dictionary{{"positions", 3}}));
  ASSERT_TRUE(noList);
  EXPECT_TRUE(noList->isEmpty());

  // One position writes a dictionary; none writes nothing.
  EXPECT_TRUE(pathOf({point(0, 0)})->convertToPlist());
  EXPECT_FALSE(ZQPath().convertToPlist());
}

TEST(Path, CopyKeepsItsOwnListOfTheSamePositions) {
  auto original = pathOf({point(1, 0), point(2, 0)});
  original->setEstimated(true);
  auto copy = original->copyPath();
  EXPECT_TRUE(copy->estimated());
  // Compares pointers, so equal lists mean shared objects and not merely equal points.
  EXPECT_EQ(copy->positions(), original->positions());  // the same position objects
  // One addition and one removal on the copy; the original must still hold 1' and 2' afterwards.
  copy->appendPosition(point(3, 0));
  copy->removeObjectFromPositionsAtIndex(0);
  copy->convertToPlist();
  EXPECT_EQ(latitudesMinutes(original->positions()), (std::vector<double>{1, 2}));
}

TEST(Path, ColoursInsideOnlyRegionsWhileTheDefaultIsOn) {
  // A separate defaults object passed to the overload, so the standard defaults play no part in
  // the result.
  kh::UserDefaults defaults;
  defaults.setBool(true, "regionsColouredInside");
  EXPECT_TRUE(ZQPath(202, -1, true).shouldColourInside(defaults));
  // The setting alone is not enough: a route stays unfilled while it is on.
  EXPECT_FALSE(ZQPath(201, -1, true).shouldColourInside(defaults));
  defaults.setBool(false, "regionsColouredInside");
  EXPECT_FALSE(ZQPath(202, -1, true).shouldColourInside(defaults));
}

}  // namespace
