// Tests of the layer view's redraws with a recording sink: each redraw marks
// exactly the padded bounds of the old and the new caches, sizes follow the
// magnification without marking, a live track's redraw rebuilds only its
// last segment, caches of another chart mark nothing, and the labels are
// refreshed where they belong.
#include "display/ZQLayerRedraw.hpp"

#include <gtest/gtest.h>

#include "ais/ZQAISShip.hpp"
#include "display/ZQLayerLabels.hpp"
#include "display/ZQRedrawSink.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/ZQBearing.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Log.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/LayerChartFixtures.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// Runs ZQLayerRedraw against a two-panel chart, with a sink and labels that record the calls they
// get. A typical test builds an object's caches, notes their padded bounds, changes the object,
// redraws it and compares the recorded rectangles with the old bounds followed by the new. Cache
// entries are shared pointers, so comparing them tells a rebuilt shape from one left alone. The
// constant's initializer switches to temporary user defaults before a test can run; the comma
// operator merely gives it a value.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

using kh::testing::placedPath;
using kh::testing::placedPosition;
using Rects = std::vector<kh::Rect>;

// Keeps the rectangles in call order with duplicates, so comparing the list checks the order of
// marking as well as the areas.
struct RecordingSink : ZQRedrawSink {
  void setNeedsDisplayInRect(kh::Rect rect) override { rects.push_back(rect); }
  Rects rects;
};

// rollover and rolloverParent are inputs a test sets to play the object under the pointer; the
// other fields record calls. Calls not overridden here keep the base class's empty bodies.
struct RecordingLabels : ZQLayerLabels {
  void displayLabelForFoundPosition(const std::shared_ptr<ZQPosition>& position,
                                    const std::shared_ptr<kh::Object>& parent) override {
    foundLabels.push_back({position, parent});
  }
  void displayRolloverLabel() override { ++rolloverLabels; }
  const ZQPosition* rolloverPosition() const override { return rollover.get(); }
  const kh::Object* rolloverUltimateParentGraphic() const override { return rolloverParent.get(); }
  void purgePermaLabels() override { ++purges; }
  void dismissPermaLabelsForGraphic(const kh::Object* graphic) override {
    dismissed.push_back(graphic);
  }
  void invalidateCursorRects() override { ++cursorRects; }

  std::vector<std::pair<std::shared_ptr<ZQPosition>, std::shared_ptr<kh::Object>>> foundLabels;
  int rolloverLabels = 0, purges = 0, cursorRects = 0;
  std::vector<const kh::Object*> dismissed;
  std::shared_ptr<ZQPosition> rollover;
  std::shared_ptr<kh::Object> rolloverParent;
};

// The padded bounds of every entry with elements, in order.
Rects padded(const ZQLayerCaches::Cache& cache) {
  Rects out;
  // Skips null and empty entries just as markRectsToDrawForBeziers does, but has no chart check,
  // so it predicts the marking only for caches that fit the open chart.
  for (const auto& path : cache)
    if (path && !path->isEmpty()) out.push_back(path->paddedBounds());
  return out;
}
// Appends b to a copy of a, so old + new reads in the order the areas are marked.
Rects operator+(Rects a, const Rects& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class LayerRedrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defaults_.registerDefaults({{"sizeOfTrackingRects", 6.0},
                                {"widthOfPanelBorders", 2.0},
                                {"widthOfMarkers", 1.0},
                                {"radiusOfMarkers", 4.0},
                                {"radiusOfMidpointMarkers", 6.0},
                                {"sizeOfTrackCrosshair", 8.0},
                                {"widthOfThickLines", 3.0},
                                {"widthOfNarrowLines", 1.5},
                                {"dashLength", 6.0},
                                {"dashGap", 3.0}});
    chart_ = kh::testing::twoPanelChart();
    // The shared chart is global state, so TearDown clears it again to keep it out of the next
    // test.
    ZQChart::replaceSharedChartWithChart(chart_);
    caches_.setChart(chart_);
    caches_.setOurBoat(boat_);
    redraw_.setLabels(&labels_);
    // Comes after setLabels, so the recorder already counts one purge when a test body starts.
    redraw_.setGraphicSizes(1.0f, {});
    redraw_.setOurBoatCentring([this](ZQKHAISSender& v) { centred_.push_back(&v); });
  }
  void TearDown() override { ZQChart::replaceSharedChartWithChart(nullptr); }

  // Builds the caches straight away, so that a later redraw has an old area to mark.
  std::shared_ptr<ZQPath> route(const std::vector<kh::Point>& points) {
    auto r = placedPath(*chart_, kZQGraphicRoute, points);
    caches_.createBeziersForPath(r.get(), false);
    return r;
  }
  // Each inner list becomes one segment; inserting at countOfSegments() appends, which keeps them
  // in the order given.
  std::shared_ptr<ZQTrack> track(const std::vector<std::vector<kh::Point>>& segments) {
    auto t = std::make_shared<ZQTrack>();
    for (const auto& points : segments)
      t->insertObject(placedPath(*chart_, kZQGraphicTrackSegment, points), t->countOfSegments());
    t->setOnChart(true);
    caches_.createBeziersForTrack(t.get(), false);
    return t;
  }
  // Mirrors markRectsToDrawForPath, marker chains before range circles; a change to what that
  // marks, or to its order, has to be made here too.
  static Rects pathArea(const ZQPath& p) {
    return padded(p.bezierMarkerChainsHR()) + padded(p.rangeCircleBeziersHR());
  }
  // Mirrors the whole-track marking without the end ring: the lines of the segments in order, then
  // the gaps.
  static Rects trackLines(const ZQTrack& t) {
    Rects out;
    for (const auto& s : t.segments()) out = out + padded(s->bezierLinesHR());
    return out + padded(t.bezierGapsHR());
  }

  // The order of these members matters: caches_ is built from defaults_, and redraw_ from caches_,
  // defaults_ and sink_, so those must be declared first.
  kh::UserDefaults defaults_;
  std::shared_ptr<ZQChart> chart_;
  std::shared_ptr<ZQKHAISSender> boat_ = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
  ZQLayerCaches caches_{defaults_};
  RecordingSink sink_;
  RecordingLabels labels_;
  ZQLayerRedraw redraw_{caches_, defaults_, sink_};
  std::vector<ZQKHAISSender*> centred_;
};

TEST_F(LayerRedrawTest, EachRedrawMarksTheOldAndTheNewArea) {
  // A waypoint moved along the boundary of panels 0 and 1, with a range circle.
  auto waypoint = placedPosition(*chart_, 0, 51);
  waypoint->attachRangeCircle()->setRadius(0.5);
  caches_.createBeziersForPosition(waypoint.get());
  // The bounds are copied out before the redraw, because afterwards the waypoint holds the new
  // shapes.
  const Rects before = padded(waypoint->beziersHR()) + padded(waypoint->rangeCircleBeziersHR());
  waypoint->setLon(0.1 * 3600);
  // redrawGraphic rebuilds beziers but doesn't itself recompute screen points, so the move has to
  // be carried over to them first.
  chart_->createScreenPointsForPosition(waypoint.get());
  redraw_.redrawGraphic(waypoint);
  const Rects after = padded(waypoint->beziersHR()) + padded(waypoint->rangeCircleBeziersHR());
  // Without a real difference between the two areas, the next check couldn't tell old from new.
  EXPECT_NE(before, after);
  EXPECT_EQ(sink_.rects, before + after);

  // A route whose second point moves across to panel 1: marker chains and circles.
  auto r = route({{0, 51}, {0.5f, 51}});
  const Rects oldRoute = pathArea(*r);
  r->positions()[1]->setLon(2.5 * 3600);
  chart_->createScreenPointsForPosition(r->positions()[1].get());
  // The sink keeps collecting through the whole test, so it is emptied before the next object's
  // redraw.
  sink_.rects.clear();
  redraw_.redrawGraphic(r);
  EXPECT_EQ(sink_.rects, oldRoute + pathArea(*r));

  // A bearing: its old line's area and its new one's.
  auto bearing = std::make_shared<ZQBearing>();
  bearing->setDrawn(true);
  bearing->setFeaturePoint({100, 100});
  caches_.createBezierForBearing(bearing.get());
  const kh::Rect oldLine = bearing->bezier()->paddedBounds();
  bearing->setMagBearing(90);
  sink_.rects.clear();
  redraw_.redrawGraphic(bearing);
  EXPECT_EQ(sink_.rects, (Rects{oldLine, bearing->bezier()->paddedBounds()}));
}

TEST_F(LayerRedrawTest, OtherClassesAreLoggedAndLeftAlone) {
  auto t = track({{{0, 51}, {0.2f, 51}}});
  // A copy of the cache's pointers; finding them equal at the end shows that nothing was rebuilt.
  const auto lines = t->segments()[0]->bezierLinesHR();
  kh::LogCapture capture;
  capture.setEcho(false);
  redraw_.redrawGraphic(t);
  redraw_.redrawGraphic(boat_);
  EXPECT_TRUE(capture.contains("Attempting to redraw graphic of unexpected class (ZQTrack)"));
  EXPECT_TRUE(capture.contains("Attempting to redraw graphic of unexpected class (ZQKHAISSender)"));
  EXPECT_EQ(t->segments()[0]->bezierLinesHR(), lines);
  EXPECT_TRUE(sink_.rects.empty());
}

TEST_F(LayerRedrawTest, GraphicSizesFollowTheMagnificationAndMarkNothing) {
  // Placed without building caches, unlike route(), so the non-empty line checked at the end must
  // come from setGraphicSizes.
  auto r = placedPath(*chart_, kZQGraphicRoute, {{0, 51}, {0.5f, 51}});
  auto waypoint = placedPosition(*chart_, 0.2, 51);
  auto archived = track({{{0, 51}, {0.2f, 51}}, {{0.3f, 51}, {0.4f, 51}}});
  const auto archivedLines = archived->segments()[0]->bezierLinesHR()[0];
  ZQLayerContents contents;
  contents.routes = {r};
  contents.waypoints = {waypoint};
  contents.archivedTracks = {archived};

  // Held by value, since the next call replaces the sizes inside the caches.
  const ZQGraphicSizes one = caches_.sizes();
  redraw_.setGraphicSizes(2.0f, contents);
  const ZQGraphicSizes two = caches_.sizes();
  const std::pair<float, float> pairs[] = {
      {one.sizeOfTrackingRects, two.sizeOfTrackingRects},
      {one.widthOfPanelBorders, two.widthOfPanelBorders},
      {one.widthOfMarkers, two.widthOfMarkers},
      {one.radiusOfMarkers, two.radiusOfMarkers},
      {one.radiusOfMidpointMarkers, two.radiusOfMidpointMarkers},
      {one.sizeOfTrackCrosshair, two.sizeOfTrackCrosshair},
      {one.widthOfThickLines, two.widthOfThickLines},
      {one.widthOfNarrowLines, two.widthOfNarrowLines},
      {one.dashLength, two.dashLength},
      {one.dashGap, two.dashGap},
  };
  for (const auto& [at1, at2] : pairs) {
    // A size of 0 would pass the halving check at any magnification, so it is ruled out first.
    EXPECT_GT(at1, 0);
    EXPECT_FLOAT_EQ(at2, at1 / 2);
  }
  // SetUp registers no default for this size, so its values are checked outright: 80 at
  // magnification 1, 80 / 2 = 40 at 2.
  EXPECT_FLOAT_EQ(one.enoughRoomForProjectionLabelToFit, 80);
  EXPECT_FLOAT_EQ(two.enoughRoomForProjectionLabelToFit, 40);
  EXPECT_TRUE(sink_.rects.empty());
  // One purge from SetUp and one from this test's own call.
  EXPECT_EQ(labels_.purges, 2);
  // Rebuilt with the new sizes: a waypoint's square is 2 x 2 wide now.
  EXPECT_FLOAT_EQ(waypoint->beziersHR()[0]->bounds().size.width, 4);
  EXPECT_FALSE(r->bezierLinesHR()[0]->isEmpty());
  // Archived tracks keep their shapes and take the new widths.
  EXPECT_EQ(archived->segments()[0]->bezierLinesHR()[0], archivedLines);
  // Read through the pointer taken before the resize, so the width was changed on the existing
  // line: 1.5 / 2 = 0.75.
  EXPECT_FLOAT_EQ(archivedLines->lineWidth, two.widthOfNarrowLines);
}

TEST_F(LayerRedrawTest, ALastSegmentRedrawRebuildsOnlyThatSegment) {
  auto t = track({{{0, 51}, {0.2f, 51}}, {{0.3f, 51}, {0.4f, 51}}});
  const auto firstLines = t->segments()[0]->bezierLinesHR();
  const auto gaps = t->bezierGapsHR();
  const auto lastLines = t->segments()[1]->bezierLinesHR();
  const Rects wholeTrack = trackLines(*t);
  // The new point is not in any cache yet, so the redraw's first marking still covers the old
  // shapes.
  t->segments()[1]->appendPosition(placedPosition(*chart_, 0.5, 51, kZQGraphicTrackPoint));
  redraw_.redrawTrack(t.get(), true, false);
  EXPECT_EQ(t->segments()[0]->bezierLinesHR(), firstLines);
  EXPECT_EQ(t->bezierGapsHR(), gaps);
  EXPECT_TRUE(t->bezierCachesBuilt());
  EXPECT_NE(t->segments()[1]->bezierLinesHR(), lastLines);
  // The old area is the whole track, both segments and the gaps; the new area is the last segment
  // alone.
  EXPECT_EQ(sink_.rects, wholeTrack + padded(t->segments()[1]->bezierLinesHR()));

  // Archived: the ring at its end is marked too, a square of the crosshair
  // size plus the marker width round each screen point.
  sink_.rects.clear();
  redraw_.markRectsToDrawForTrack(t.get(), true, true);
  const kh::Point end = t->lastPosition()->screenPoints()[0].xyPointHR();
  // The 2 extra rectangles are the end ring, one for each of the end position's screen points on
  // the two-panel chart.
  ASSERT_EQ(sink_.rects.size(), padded(t->segments()[1]->bezierLinesHR()).size() + 2);
  // Second from the end is the ring at screenPoints()[0]: 8 + 1 = 9 on either side of it, 18
  // across.
  EXPECT_EQ(sink_.rects[sink_.rects.size() - 2], (kh::Rect{{end.x - 9, end.y - 9}, {18, 18}}));
}

TEST_F(LayerRedrawTest, CachesOfAnotherChartMarkNothing) {
  auto r = route({{0, 51}, {2.5f, 51}});
  // Proves the route has something to mark, so the empty result below comes from the chart check.
  ASSERT_FALSE(pathArea(*r).empty());
  // The route's caches were built for two panels; with one panel open they no longer fit.
  auto onePanel = kh::testing::chartWithPanels({chart_->panels()[0]});
  caches_.setChart(onePanel);
  redraw_.markRectsToDrawForPath(r.get());
  // A track without segments has no lines to mark, and archived is false, so no ring is added
  // either.
  redraw_.markRectsToDrawForTrack(track({}).get(), false, false);
  EXPECT_TRUE(sink_.rects.empty());
}

TEST_F(LayerRedrawTest, VisibilityChangesMarkAndDismissFlags) {
  auto r = route({{0, 51}, {0.5f, 51}});
  // Hidden before the call, because visibilityChanged reads the object's present state.
  r->setVisible(false);
  redraw_.visibilityChanged(r.get());
  EXPECT_EQ(sink_.rects, pathArea(*r));
  EXPECT_EQ(labels_.dismissed, (std::vector<const kh::Object*>{r.get()}));
  EXPECT_EQ(labels_.cursorRects, 1);
  EXPECT_FALSE(r->bezierLinesHR().empty());  // the caches stay for when it is shown again

  auto t = track({{{0, 51}, {0.2f, 51}}});
  sink_.rects.clear();
  redraw_.visibilityChanged(t.get());  // visible: marked as archived, no flags dismissed
  // The extra rectangles are the end ring, one for each panel, as a visibility change marks a
  // track as archived.
  EXPECT_EQ(sink_.rects.size(), trackLines(*t).size() + chart_->panels().size());
  // Still 1, from the hidden route.
  EXPECT_EQ(labels_.dismissed.size(), 1u);
}

TEST_F(LayerRedrawTest, TheFoundPointKeepsItsLabelWhileItIsInThePath) {
  auto r = route({{0, 51}, {0.2f, 51}, {0.4f, 51}});
  const auto found = r->positions()[2];
  redraw_.setFoundPosition(found);
  redraw_.setFoundParentGraphic(r);
  // The found point moves from index 2 to index 1, which is why the next removal uses 1.
  r->removeObjectFromPositionsAtIndex(0);  // an edit elsewhere in the route
  redraw_.redrawGraphic(r);
  ASSERT_EQ(labels_.foundLabels.size(), 1u);
  EXPECT_EQ(labels_.foundLabels[0].first, found);
  r->removeObjectFromPositionsAtIndex(1);  // the found point itself goes
  redraw_.redrawGraphic(r);
  EXPECT_EQ(labels_.foundLabels[1].first, r->firstPosition());

  // The rollover's label follows a redraw of its route or its waypoint.
  redraw_.setFoundParentGraphic(nullptr);
  labels_.rolloverParent = r;
  redraw_.redrawGraphic(r);
  auto waypoint = placedPosition(*chart_, 0.3, 51);
  labels_.rollover = waypoint;
  redraw_.redrawGraphic(waypoint);
  // One refresh through the route as rollover parent, one through the waypoint as rollover
  // position.
  EXPECT_EQ(labels_.rolloverLabels, 2);
  redraw_.setFoundPosition(waypoint);
  redraw_.redrawGraphic(waypoint);
  EXPECT_EQ(labels_.foundLabels.back().first, waypoint);
  // The waypoint is now both found and under the pointer; the found-position label takes the
  // redraw and the rollover count stays at 2.
  EXPECT_EQ(labels_.rolloverLabels, 2);
}

TEST_F(LayerRedrawTest, OnlyTheOwnBoatsRedrawFollowsIt) {
  boat_->setPosition(placedPosition(*chart_, 0.3, 51, kZQGraphicOwnVessel));
  boat_->setTrack(track({{{0, 51}, {0.3f, 51}}}));
  auto target = ZQKHAISSender::initWithAISSender(std::make_shared<ZQAISShip>("235000001"));
  target->setPosition(placedPosition(*chart_, 0.5, 51, kZQGraphicAISTarget));
  redraw_.redrawAISSender(target, false);
  // The target is neither the found parent nor the caches' own boat, so the centring callback
  // isn't reached.
  EXPECT_TRUE(centred_.empty());
  redraw_.redrawAISSender(boat_, true);
  EXPECT_EQ(centred_, (std::vector<ZQKHAISSender*>{boat_.get()}));
  // While the found-position label shows the boat, it is refreshed instead.
  redraw_.setFoundParentGraphic(boat_);
  redraw_.redrawAISSender(boat_, true);
  // Still 1 from the earlier redraw: the found-position branch was taken in place of the centring.
  EXPECT_EQ(centred_.size(), 1u);
  EXPECT_EQ(labels_.foundLabels.back().first, boat_->position());
}

}  // namespace
