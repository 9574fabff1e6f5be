// Tests of the layer view's cache builders on small linear charts
// (testing/LayerChartFixtures.hpp): what is joined and where lines break,
// rings, arrowheads, corner squares, gaps, the own boat's hidden points, the
// carry across 180 degrees, bearings, legs, widths and dashes. Geometry is
// checked through points, bounds and containment, never element counts.
#include "display/ZQLayerCaches.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ais/ZQAISBaseStation.hpp"
#include "ais/ZQAISShip.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/ZQBearing.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/LayerChartFixtures.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// Checks the cache builder by placing positions, paths, tracks, legs and bearings on a small
// chart, running one build, and reading the geometry, widths and dashes back from the model
// objects. The fixture registers known sizes, then installs a chart as the shared chart and in the
// builder; tests place their points on that same chart, so expected pixels and built ones share
// one projection. Settings, the shared chart and the notification center outlive a single call,
// which is why tests set them before a build and undo what would leak. This initializer runs
// before main, so the temporary settings store is in place before a fixture creates its defaults.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

using kh::testing::placedPath;
using kh::testing::placedPosition;
using kh::testing::twoPanelPixel;
using Cache = ZQLayerCaches::Cache;

// The three radii (4, 6, 8) differ from one another, as do the three widths (3, 1.5, 1), so an
// expected value shows which size a builder took. Lengths that coincide across kinds, such as the
// dash 6 and the midpoint size 6, are not told apart by value.
constexpr float kRadius = 4, kMidpoint = 6, kCrosshair = 8, kThick = 3, kNarrow = 1.5f;
constexpr float kMarkerWidth = 1, kDash = 6, kGap = 3;

// Must run before ZQGraphicSizes::forMagnification reads the defaults, because the sizes are
// copied into the builder from there and not looked up again by the tests.
void registerSizes(kh::UserDefaults& defaults) {
  defaults.registerDefaults({{"radiusOfMarkers", kRadius},
                             {"radiusOfMidpointMarkers", kMidpoint},
                             {"sizeOfTrackCrosshair", kCrosshair},
                             {"widthOfThickLines", kThick},
                             {"widthOfNarrowLines", kNarrow},
                             {"widthOfMarkers", kMarkerWidth},
                             {"dashLength", kDash},
                             {"dashGap", kGap}});
}

// The points of a path's open or closed polylines, one list per subpath.
std::vector<std::vector<kh::Point>> polylines(const kh::BezierPath& path) {
  // Ovals are dropped, so rings and end circles that share a path with a line do not disturb a
  // comparison of the line's points. A leg with an end circle therefore still yields just its
  // line.
  std::vector<std::vector<kh::Point>> out;
  for (const auto& sub : path.subpaths())
    if (!sub.oval) out.push_back(sub.points);
  return out;
}

// The tolerance applies to x and y separately, not to the distance. It absorbs rounding where
// points come from sines and cosines; directly copied screen points are compared exactly instead.
bool near(kh::Point a, kh::Point b, float tolerance = 0.01f) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

class LayerCachesTest : public ::testing::Test {
 protected:
  // Sizes are registered first because useChart reads them when it fills the builder.
  void SetUp() override {
    registerSizes(defaults_);
    useChart(kh::testing::twoPanelChart());
  }
  // The shared chart is global state, so it is dropped here to keep one test's chart from reaching
  // the next.
  void TearDown() override { ZQChart::replaceSharedChartWithChart(nullptr); }

  // Keeps the fixture's chart, the shared chart and the builder's chart the same object. A test
  // that wants another chart must call this before placing points, since a position's screen
  // points belong to the chart it was placed on.
  void useChart(std::shared_ptr<ZQChart> chart) {
    chart_ = std::move(chart);
    ZQChart::replaceSharedChartWithChart(chart_);
    caches_.setChart(chart_);
    caches_.setSizes(ZQGraphicSizes::forMagnification(defaults_, 1.0f));
  }
  // Points are given as {longitude, latitude} in degrees, x first, and are placed on whichever
  // chart is current at the time of the call.
  std::shared_ptr<ZQPath> path(int type, const std::vector<kh::Point>& lonLats) {
    return placedPath(*chart_, type, lonLats);
  }

  // Declared before caches_ on purpose: the builder keeps a reference to these defaults, so they
  // must be constructed earlier and destroyed later. The reference also lets a test change a
  // setting and see it in the next build.
  kh::UserDefaults defaults_;
  ZQLayerCaches caches_{defaults_};
  std::shared_ptr<ZQChart> chart_;
};

TEST_F(LayerCachesTest, PositionMarkersAndRangeCircles) {
  auto p = placedPosition(*chart_, 0, 51);  // panel 0 only
  p->setLargeness(1.5f);
  p->attachRangeCircle()->setRadius(1.0);
  caches_.createBeziersForPosition(p.get());
  ASSERT_EQ(p->beziersHR().size(), 2u);
  const kh::Point q = twoPanelPixel(0, 51);
  // 2 x 4 x 1.5 = 12 pixels, so the square begins 6 pixels left of and below the point.
  const float side = 2 * kRadius * 1.5f;
  EXPECT_EQ(p->beziersHR()[0]->bounds(),
            (kh::Rect{{q.x - side / 2, q.y - side / 2}, {side, side}}));
  EXPECT_EQ(p->beziersHR()[0]->lineWidth, kMarkerWidth);
  EXPECT_TRUE(p->rangeCircleBeziersHR()[0]->containsPoint(q));
  // Outside panel 1's border: nothing there, the arrays stay parallel.
  EXPECT_TRUE(p->beziersHR()[1]->isEmpty());
  EXPECT_TRUE(p->rangeCircleBeziersHR()[1]->isEmpty());

  // Without a circle the range-circle entry is empty; off the chart both caches go.
  auto plain = placedPosition(*chart_, 0, 51);
  // A missing circle gives an empty path rather than a missing entry, so index i still means panel
  // i in both caches.
  caches_.createBeziersForPosition(plain.get());
  EXPECT_FALSE(plain->beziersHR()[0]->isEmpty());
  EXPECT_TRUE(plain->rangeCircleBeziersHR()[0]->isEmpty());
  plain->setOnChart(false);
  caches_.createBeziersForPosition(plain.get());
  EXPECT_TRUE(plain->beziersHR().empty());
  EXPECT_TRUE(plain->rangeCircleBeziersHR().empty());
}

TEST_F(LayerCachesTest, RoutesBreakWhereBothEndsAreOutsideRegionsJoinEverything) {
  // On panel 0: A and D inside, B and C beyond its east edge (on panel 1).
  const std::vector<kh::Point> points{{-0.5f, 51}, {3, 51}, {4, 51}, {0, 51}};
  const kh::Point a = twoPanelPixel(-0.5, 51), b = twoPanelPixel(3, 51), c = twoPanelPixel(4, 51),
                  d = twoPanelPixel(0, 51);
  auto route = path(kZQGraphicRoute, points);
  caches_.createBeziersForPath(route.get(), false);
  using Lines = std::vector<std::vector<kh::Point>>;
  // A-B is kept because A is inside and C-D because D is inside; B-C has neither end inside, so
  // the line breaks there. The second polyline starts at C although C is outside, otherwise the
  // part of C-D that enters the panel would be lost.
  EXPECT_EQ(polylines(*route->bezierLinesHR()[0]), (Lines{{a, b}, {c, d}}));
  // Panel 1: B and C inside; the legs entering it start at their outside ends.
  EXPECT_EQ(polylines(*route->bezierLinesHR()[1]), (Lines{{a, b, c, d}}));

  auto region = path(kZQGraphicRegion, points);
  caches_.createBeziersForPath(region.get(), false);
  EXPECT_EQ(polylines(*region->bezierLinesHR()[0]), (Lines{{a, b, c, d}}));

  // A leg with both ends outside a panel gives that panel nothing at all.
  auto east = path(kZQGraphicRoute, {{3, 51}, {4, 51}});
  // The same leg is checked on both panels: it is skipped on panel 0, rings included, yet drawn on
  // panel 1, so the decision is taken per panel and not once for the path.
  caches_.createBeziersForPath(east.get(), false);
  EXPECT_TRUE(east->bezierLinesHR()[0]->isEmpty());
  EXPECT_TRUE(east->bezierMarkerChainsHR()[0]->isEmpty());
  EXPECT_FALSE(east->bezierLinesHR()[1]->isEmpty());
}

TEST_F(LayerCachesTest, RingsShowTheOutsideNeighbourOfALegEnteringThePanel) {
  // Panel 0: A inside; B and C outside, B next to A, C next only to B.
  auto route = path(kZQGraphicRoute, {{0, 51}, {3, 51}, {4, 51}});
  caches_.createBeziersForPath(route.get(), false);
  const kh::BezierPath& rings = *route->bezierMarkerChainsHR()[0];
  EXPECT_TRUE(rings.containsPoint(twoPanelPixel(0, 51)));
  EXPECT_TRUE(rings.containsPoint(twoPanelPixel(3, 51)));
  EXPECT_FALSE(rings.containsPoint(twoPanelPixel(4, 51)));
  // Entering the panel: the outside start gets its ring too.
  auto entering = path(kZQGraphicRoute, {{4, 51}, {3, 51}, {0, 51}});
  // The reversed order covers the other branch: here the outside point comes before the inside
  // one, so its ring can only be decided once the next point is known.
  caches_.createBeziersForPath(entering.get(), false);
  EXPECT_TRUE(entering->bezierMarkerChainsHR()[0]->containsPoint(twoPanelPixel(3, 51)));
  EXPECT_FALSE(entering->bezierMarkerChainsHR()[0]->containsPoint(twoPanelPixel(4, 51)));
  // Rings have the marker radius.
  const kh::Point a = twoPanelPixel(0, 51);
  // With radius 4 the probes lie 3.6 and 4.4 pixels from the centre, one just within the ring and
  // one just beyond it.
  EXPECT_TRUE(rings.containsPoint({a.x + kRadius * 0.9f, a.y}));
  EXPECT_FALSE(rings.containsPoint({a.x + kRadius * 1.1f, a.y}));
}

TEST_F(LayerCachesTest, ArrowheadsPointFromEachPointToTheNext) {
  struct Case {
    const char* name;
    kh::Point from, to;  // degrees
  };
  const Case cases[] = {{"eastward", {0, 51}, {0.5f, 51}}, {"north-west", {0.5f, 51}, {0, 51.5f}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto route = path(kZQGraphicRoute, {k.from, k.to});
    caches_.createBeziersForPath(route.get(), false);
    const kh::Point p = twoPanelPixel(k.from.x, k.from.y), c = twoPanelPixel(k.to.x, k.to.y);
    // The direction is taken between screen points, not from longitudes and latitudes, because the
    // two axes need not have the same scale. The north-west case has a negative x step, which
    // atan2 resolves to the right quadrant where a plain quotient would not.
    const double theta = std::atan2(c.y - p.y, c.x - p.x);
    const double a = kMidpoint, hx = (p.x + c.x) / 2.0, hy = (p.y + c.y) / 2.0;
    const double ux = std::cos(theta), uy = std::sin(theta);
    const auto pt = [](double x, double y) { return kh::Point{float(x), float(y)}; };
    // The tip lies a ahead of the leg's midpoint and the two base corners a behind it, a/2 to
    // either side. Eastward, with a = 6 and the unit vector (1, 0), that gives (hx + 6, hy), (hx -
    // 6, hy + 3) and (hx - 6, hy - 3). The order matters, as corners are compared index by index.
    const std::vector<kh::Point> corners{pt(hx + a * ux, hy + a * uy),
                                         pt(hx - a * ux - a / 2 * uy, hy - a * uy + a / 2 * ux),
                                         pt(hx - a * ux + a / 2 * uy, hy - a * uy - a / 2 * ux)};
    const auto& subs = route->bezierMidpointChainsHR()[0]->subpaths();
    ASSERT_EQ(subs.size(), 1u);  // one leg, one arrowhead, at its middle
    ASSERT_EQ(subs[0].points.size(), 3u);
    EXPECT_TRUE(subs[0].closed);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(near(subs[0].points[i], corners[i])) << i;
  }
  // A single point: a ring, no arrowhead and no line drawn.
  auto single = path(kZQGraphicRoute, {{0, 51}});
  caches_.createBeziersForPath(single.get(), false);
  EXPECT_TRUE(single->bezierMidpointChainsHR()[0]->isEmpty());
  // The size of the bounds is tested instead of isEmpty, so a path holding just a starting point
  // also passes: it has a position but no extent.
  EXPECT_EQ(single->bezierLinesHR()[0]->bounds().size, (kh::Size{0, 0}));
  EXPECT_TRUE(single->bezierMarkerChainsHR()[0]->containsPoint(twoPanelPixel(0, 51)));
}

TEST_F(LayerCachesTest, RectangularRegionsHaveCornerSquaresAndAClosedLine) {
  const std::vector<kh::Point> corners{{0, 51}, {0.5f, 51}, {0.5f, 51.5f}, {0, 51.5f}};
  auto region = path(kZQGraphicRegion, corners);
  region->setRectangular(true);
  caches_.createBeziersForPath(region.get(), false);
  const auto& line = region->bezierLinesHR()[0]->subpaths();
  ASSERT_EQ(line.size(), 1u);
  EXPECT_TRUE(line[0].closed);
  // For a rectangular region the marker and midpoint caches hold corner squares in place of rings
  // and arrowheads. The marker cache covers the first and third corners, which are diagonally
  // opposite.
  const kh::BezierPath& red = *region->bezierMarkerChainsHR()[0];
  const kh::BezierPath& blue = *region->bezierMidpointChainsHR()[0];
  const kh::Point first = twoPanelPixel(0, 51), third = twoPanelPixel(0.5, 51.5);
  EXPECT_TRUE(red.containsPoint(first));
  EXPECT_TRUE(red.containsPoint(third));
  EXPECT_FALSE(red.containsPoint(twoPanelPixel(0.5, 51)));
  EXPECT_FALSE(red.containsPoint(twoPanelPixel(0, 51.5)));
  // The midpoint cache holds one square of side 4 centred on the third corner, so its bounds start
  // 2 pixels left of and below it. Exact bounds also rule out arrowheads elsewhere in this cache.
  EXPECT_EQ(blue.bounds(),
            (kh::Rect{{third.x - kRadius / 2, third.y - kRadius / 2}, {kRadius, kRadius}}));
}

TEST_F(LayerCachesTest, GapsJoinSegmentsButNeverBesideAnEmptyOne) {
  auto track = std::make_shared<ZQTrack>();
  // Inserting at the current count appends, so segments keep the order in which the test creates
  // them.
  const auto segmentWith = [&](std::vector<kh::Point> points) {
    auto s = path(kZQGraphicTrackSegment, points);
    track->insertObject(s, track->countOfSegments());
    return s;
  };
  segmentWith({{0, 51}, {0.2f, 51}});
  track->setOnChart(true);
  caches_.createBeziersForTrack(track.get(), false);
  EXPECT_TRUE(track->bezierGapsHR().empty());  // one segment: no gap cache
  EXPECT_TRUE(track->bezierCachesBuilt());

  segmentWith({{0.4f, 51}, {0.6f, 51}});
  caches_.createBeziersForTrack(track.get(), false);
  ASSERT_EQ(track->bezierGapsHR().size(), 2u);
  const kh::BezierPath& gap = *track->bezierGapsHR()[0];
  // The gap runs from the last point of one segment, 0.2, to the first point of the next, 0.4.
  EXPECT_EQ(
      polylines(gap),
      (std::vector<std::vector<kh::Point>>{{twoPanelPixel(0.2, 51), twoPanelPixel(0.4, 51)}}));
  EXPECT_EQ(gap.dashPattern(), (std::vector<double>{kDash, kGap}));
  EXPECT_EQ(gap.lineWidth, kNarrow);

  // An empty segment between the two: no gap before it or after it.
  auto empty = std::make_shared<ZQPath>(kZQGraphicTrackSegment, kZQPanelForLocalWGS84, true);
  // Index 1 puts the empty segment between the two others. The cache keeps its two panel entries,
  // but the earlier 0.2 to 0.4 gap must vanish: gaps join neighbouring segments and do not reach
  // over an empty one.
  track->insertObject(empty, 1);
  caches_.createBeziersForTrack(track.get(), false);
  ASSERT_EQ(track->bezierGapsHR().size(), 2u);
  EXPECT_TRUE(track->bezierGapsHR()[0]->isEmpty());
  // Setting the gap cache again (dropping the caches) drops the built mark.
  track->setBezierGapsHR({});
  EXPECT_FALSE(track->bezierCachesBuilt());
}

TEST_F(LayerCachesTest, TheOwnBoatsTrackHidesOldAndFilteredPoints) {
  auto boat = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
  auto track = std::make_shared<ZQTrack>();
  const kh::Date start = kh::Date::fromUnixSeconds(1.7e9);
  // Segment 0 old; segment 1: points a minute apart, the third with a poor HDOP.
  auto old = path(kZQGraphicTrackSegment, {{0, 51}, {0.1f, 51}});
  auto recent = path(kZQGraphicTrackSegment, {{0.2f, 51}, {0.3f, 51}, {0.4f, 51}, {0.5f, 51}});
  for (std::size_t i = 0; i < 2; ++i)
    old->positions()[i]->setDateCreated(start.addingSeconds(double(i)));
  // The recent points lie 0, 60, 120 and 180 seconds after the segment's start, itself two hours
  // after the old one.
  for (std::size_t i = 0; i < 4; ++i)
    recent->positions()[i]->setDateCreated(start.addingSeconds(7200 + 60.0 * double(i)));
  recent->positions()[2]->setHdop(5.0);
  track->setSegments({old, recent});
  track->setOnChart(true);
  boat->setTrack(track);
  // The builder recognises the own track through this boat; without it the track would be drawn
  // like another vessel's, unfiltered and narrow.
  caches_.setOurBoat(boat);

  defaults_.setBool(true, "trackpointHiding");
  // The cut-off falls at 180 - 100 = 80 seconds, leaving the points at 120 and 180. These dates
  // are fixed in the past, so the interval has to count back from the track's newest point;
  // counted from the present time it would hide everything.
  defaults_.setDouble(100.0 / 3600, "trackpointHidingIntervalHours");  // 100 s: the last two points
  caches_.createBeziersForTrack(track.get(), false);
  EXPECT_FALSE(old->visible());
  EXPECT_TRUE(recent->visible());
  EXPECT_TRUE(track->bezierGapsHR().empty());
  using Lines = std::vector<std::vector<kh::Point>>;
  // The point at 0.4 has the poor HDOP of 5.0 and is still drawn, as the HDOP filter is not yet
  // switched on: the two filters work independently.
  EXPECT_EQ(polylines(*recent->bezierLinesHR()[0]),
            (Lines{{twoPanelPixel(0.4, 51), twoPanelPixel(0.5, 51)}}));
  EXPECT_EQ(recent->bezierLinesHR()[0]->lineWidth, kThick);  // the own boat's track width

  // The HDOP filter alone: every segment visible again, the poor point left out.
  defaults_.setBool(false, "trackpointHiding");
  defaults_.setBool(true, "trackpointHDOPFiltering");
  defaults_.setDouble(2.0, "trackpointHDOPFilterThreshold");
  // A build must also undo hiding: the old segment was made invisible by the previous one and has
  // to come back. The point with HDOP 5.0 exceeds 2.0 and is dropped, and its neighbours 0.3 and
  // 0.5 are joined directly instead of breaking the line.
  caches_.createBeziersForTrack(track.get(), false);
  EXPECT_TRUE(old->visible());
  EXPECT_EQ(polylines(*recent->bezierLinesHR()[0]),
            (Lines{{twoPanelPixel(0.2, 51), twoPanelPixel(0.3, 51), twoPanelPixel(0.5, 51)}}));

  // Another vessel's track shows every point, in the narrow width.
  auto other = std::make_shared<ZQTrack>();
  auto all = path(kZQGraphicTrackSegment, {{0.2f, 51}, {0.3f, 51}, {0.4f, 51}});
  // The HDOP filter is still on with threshold 2.0, so keeping this point shows that the filter is
  // confined to the own boat's track.
  all->positions()[1]->setHdop(5.0);
  other->setSegments({all});
  other->setOnChart(true);
  caches_.createBeziersForTrack(other.get(), false);
  EXPECT_EQ(polylines(*all->bezierLinesHR()[0]).front().size(), 3u);
  EXPECT_EQ(all->bezierLinesHR()[0]->lineWidth, kNarrow);
}

TEST_F(LayerCachesTest, SegmentVisibilityIsSetOnlyWhenItChanges) {
  int posted = 0;
  const auto token = kh::NotificationCenter::defaultCenter().addObserver(
      this, kZQNVisibilityChanged, nullptr, [&](const kh::Notification&) { ++posted; });
  auto track = std::make_shared<ZQTrack>();
  auto hidden = path(kZQGraphicTrackSegment, {{0, 51}, {0.1f, 51}});
  auto shown = path(kZQGraphicTrackSegment, {{0.2f, 51}, {0.3f, 51}});
  hidden->setVisible(false);
  track->setSegments({hidden, shown});
  track->setOnChart(true);
  // Reset after the setup, because hiding a segment by hand may itself post; the count then covers
  // the builds alone.
  posted = 0;
  caches_.createBeziersForTrack(track.get(), false);
  EXPECT_EQ(posted, 1);  // only the hidden segment changed
  // The second build finds both segments visible already, so it must post nothing and the count
  // stays at 1.
  caches_.createBeziersForTrack(track.get(), false);
  EXPECT_EQ(posted, 1);
  // The callback refers to the local counter, while the default center lives on, so the observer
  // must be removed before the test returns.
  kh::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(LayerCachesTest, LegsAcross180AreCarriedRoundAndWrittenBack) {
  useChart(kh::testing::antimeridianChart());
  // The chart's scale here is 0.01 pixel per second of arc, or 36 pixels per degree, counted from
  // 170 E. So 179 E is at 324 and 181, which is 179 W carried round, at 396.
  const auto pixelX = [](double lonEast) { return float(0.01 * (lonEast - 170) * 3600); };
  struct Case {
    const char* name;
    kh::Point from, to;   // degrees
    // In both cases 179 W is the carried end, whether it is the leg's second point or its first,
    // so the rule must work in either direction of travel.
    std::size_t carried;  // which point's screen point is carried round
    float carriedX;
  };
  const Case cases[] = {
      {"eastward, from inside to outside", {179, 0}, {-179, 0}, 1, pixelX(181)},
      {"westward, from outside to inside", {-179, 0}, {179, 0}, 0, pixelX(181)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto route = path(kZQGraphicRoute, {k.from, k.to});
    caches_.createBeziersForPath(route.get(), false);
    // Read from the position after the build, since the carried point replaces the stored one and
    // later users of the screen point see it too. Uncarried, 179 W would lie at (-179 - 170) x 36
    // = -12564, far left of the panel.
    const kh::Point carried = route->positions()[k.carried]->screenPoints()[0].xyPointHR();
    EXPECT_NEAR(carried.x, k.carriedX, 0.01);
    // The leg runs 2 degrees (72 pixels) across the meridian, not 358 the other way.
    EXPECT_NEAR(route->bezierLinesHR()[0]->bounds().size.width, 72, 0.01);
  }
  // Both ends inside: nothing is carried.
  auto inside = path(kZQGraphicRoute, {{175, 0}, {178, 0}});
  caches_.createBeziersForPath(inside.get(), false);
  EXPECT_NEAR(inside->positions()[1]->screenPoints()[0].xyPointHR().x, pixelX(178), 0.01);
}

TEST_F(LayerCachesTest, ARegionAround180IsJoinedOnThePanelsSide) {
  useChart(kh::testing::antimeridianChart());
  // Two edges across 180 with both ends outside the panel (beyond 10 S and
  // 10 N); one vertex inside keeps the region on the chart.
  auto region = path(kZQGraphicRegion, {{175, -12}, {-175, -12}, {-175, 12}, {175, 12}, {172, 0}});
  caches_.createBeziersForPath(region.get(), false);
  const kh::BezierPath& line = *region->bezierLinesHR()[0];
  EXPECT_TRUE(line.containsPoint({360, 360}));  // its fill covers the panel's middle
  // From 172 E to 185 is 13 degrees, or 468 pixels. A vertex left at -175 would stretch the bounds
  // by a full turn.
  EXPECT_NEAR(line.bounds().size.width, 0.01 * 13 * 3600, 0.01);  // 172 E to 175 W, no chord
  // 175 W taken as 185 is 15 degrees from the panel's west edge, so x is 540, and it is written
  // back into the position as for legs.
  EXPECT_NEAR(region->positions()[1]->screenPoints()[0].xyPointHR().x, 0.01 * 15 * 3600, 0.01);
}

TEST_F(LayerCachesTest, BearingsRunAlongTheReciprocalFromTheirFeature) {
  ZQBearing bearing;
  bearing.setFeaturePoint({100, 100});
  bearing.setMagBearing(80);
  bearing.setMagVariation(10);  // 090 true: the line runs west of the feature
  caches_.createBezierForBearing(&bearing);
  // An undrawn bearing gets an empty path, not a null one, so the pointer can be followed without
  // a check after a build.
  EXPECT_TRUE(bearing.bezier()->isEmpty());  // not drawn
  bearing.setDrawn(true);
  caches_.createBezierForBearing(&bearing);
  const kh::BezierPath& b = *bearing.bezier();
  EXPECT_TRUE(b.containsPoint({100 + kRadius * 0.9f, 100}));  // the feature's circle
  const auto lines = polylines(b);
  ASSERT_EQ(lines.size(), 1u);
  // Magnetic 80 plus variation 10 is 90 true, and the reciprocal is 270, due west: x = 100 - 5000
  // = -4900 with y unchanged. The wider tolerance allows for rounding over a length of 5000.
  EXPECT_TRUE(near(lines[0].back(), {-4900, 100}, 0.05f));
  EXPECT_EQ(b.lineWidth, kNarrow);
}

TEST_F(LayerCachesTest, LegEndsCirclesAndTheirPanels) {
  ZQLeg leg;
  leg.setStartPosition(placedPosition(*chart_, 0, 51));
  leg.setEndPosition(placedPosition(*chart_, 0.5, 51));
  caches_.createBeziersForLeg(&leg, true);
  ASSERT_EQ(leg.beziersHR().size(), 2u);
  const kh::BezierPath& line = *leg.beziersHR()[0];
  const kh::Point s = twoPanelPixel(0, 51), d = twoPanelPixel(0.5, 51);
  EXPECT_EQ(polylines(line).front(), (std::vector<kh::Point>{s, d}));
  // The end circle has the crosshair size 8 as its radius, so the probes at 7.2 and 8.8 pixels
  // fall on either side of it.
  EXPECT_TRUE(line.containsPoint({d.x + kCrosshair * 0.9f, d.y}));  // the end circle
  EXPECT_FALSE(line.containsPoint({d.x + kCrosshair * 1.1f, d.y}));
  EXPECT_EQ(line.dashPattern(), (std::vector<double>{kDash, kGap}));
  // With a pattern of 6 on and 3 off, a phase of 3 starts the line halfway through a dash, so the
  // first dash is 3 long.
  EXPECT_EQ(line.dashPhase(), kGap);
  EXPECT_TRUE(leg.beziersHR()[1]->isEmpty());  // both ends outside panel 1

  // Building again replaces the cache rather than adding to it; otherwise the circle from the
  // previous build would still be found.
  caches_.createBeziersForLeg(&leg, false);
  EXPECT_FALSE(leg.beziersHR()[0]->containsPoint({d.x + kCrosshair * 0.9f, d.y}));
  leg.startPosition()->setOnChart(false);
  leg.endPosition()->setOnChart(false);
  caches_.createBeziersForLeg(&leg, true);
  EXPECT_TRUE(leg.beziersHR().empty());
}

TEST_F(LayerCachesTest, WidthsAndDashesByTypeAndFocus) {
  struct Case {
    const char* name;
    int type;
    bool focused;
    float lineWidth, markerWidth;
    bool dashed;
  };
  const Case cases[] = {
      {"route", kZQGraphicRoute, false, kNarrow, kNarrow, true},
      {"focused route", kZQGraphicRoute, true, kThick, kMarkerWidth, true},
      {"region", kZQGraphicRegion, false, kNarrow, kNarrow, false},
      {"focused region", kZQGraphicRegion, true, kThick, kMarkerWidth, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto p = path(k.type, {{0, 51}, {0.5f, 51}});
    p->setIsFocused(k.focused);
    caches_.createBeziersForPath(p.get(), false);
    EXPECT_EQ(p->bezierLinesHR()[0]->lineWidth, k.lineWidth);
    EXPECT_EQ(p->bezierMarkerChainsHR()[0]->lineWidth, k.markerWidth);
    EXPECT_EQ(p->bezierLinesHR()[0]->dashPattern().empty(), !k.dashed);
    if (k.dashed) {
      EXPECT_EQ(p->bezierLinesHR()[0]->dashPhase(), kGap);
    }
  }
}

TEST_F(LayerCachesTest, VesselsByType) {
  // A base station: its marker only.
  auto station = ZQKHAISSender::initWithAISSender(std::make_shared<ZQAISBaseStation>("002320001"));
  station->setPosition(placedPosition(*chart_, 0, 51, kZQGraphicAISTarget));
  caches_.createBeziersForAISSender(station.get(), false);
  EXPECT_FALSE(station->position()->beziersHR()[0]->isEmpty());

  // A ship: track, current and projected legs (the projected one ends in a circle).
  auto ship = ZQKHAISSender::initWithAISSender(std::make_shared<ZQAISShip>("235000001"));
  // Creates the legs that the lines below dereference, so it has to come before currentLeg and
  // projectedLeg are used.
  ship->createCurrentAndProjectedLegs();
  ship->setPosition(placedPosition(*chart_, 0.5, 51, kZQGraphicAISTarget));
  auto track = std::make_shared<ZQTrack>();
  track->setSegments({path(kZQGraphicTrackSegment, {{0, 51}, {0.5f, 51}})});
  track->setOnChart(true);
  ship->setTrack(track);
  ship->currentLeg()->setStartPosition(placedPosition(*chart_, 0, 51));
  // The ship's own position object ends the current leg and starts the projected one, so the two
  // legs meet at the marker.
  ship->currentLeg()->setEndPosition(ship->position());
  ship->projectedLeg()->setStartPosition(ship->position());
  ship->projectedLeg()->setEndPosition(placedPosition(*chart_, 1, 51));
  caches_.createBeziersForAISSender(ship.get(), false);
  EXPECT_FALSE(track->segments()[0]->bezierLinesHR()[0]->isEmpty());
  const kh::Point end = twoPanelPixel(1, 51);
  // The probe lies 4 pixels past the end, well within a circle of radius 8. The same probe past
  // the current leg's end must miss, which shows that the circle is requested for the projected
  // leg alone.
  EXPECT_TRUE(ship->projectedLeg()->beziersHR()[0]->containsPoint({end.x + kCrosshair / 2, end.y}));
  EXPECT_FALSE(ship->currentLeg()->beziersHR()[0]->containsPoint(
      {twoPanelPixel(0.5, 51).x + kCrosshair / 2, end.y}));
  EXPECT_FALSE(ship->position()->beziersHR()[0]->isEmpty());
}

TEST_F(LayerCachesTest, NoChartBuildsNothing) {
  auto route = path(kZQGraphicRoute, {{0, 51}, {0.5f, 51}});
  // Cleared after the route is placed, since placing needs the fixture's chart; just the builder
  // loses it.
  caches_.setChart(nullptr);
  caches_.createBeziersForPath(route.get(), false);
  EXPECT_TRUE(route->bezierLinesHR().empty());
  // An empty cache does not fit even here, where the panel count is 0 and the sizes would agree,
  // so fitsChart cannot rest on comparing the two counts alone.
  EXPECT_FALSE(caches_.fitsChart(route->bezierLinesHR()));
}

}  // namespace
