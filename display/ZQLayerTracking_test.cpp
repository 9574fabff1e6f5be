// Tests of the layer's tracking rects on a generated chart of two
// overlapping panels: which record each probe point finds (every kind of
// plotted object, the overlap, track points with and without Shift, open
// water; artificial time and Option too), entering and leaving with the drags
// that keep the rollover, the found object's owner, a newly added point, the
// scroll settle on the virtual clock, and a rollover dropped when a rebuild or
// scroll leaves the pointer outside its rect.
#include "display/ZQLayerTracking.hpp"

#include <gtest/gtest.h>

#include "display/ZQChartView.hpp"
#include "testing/LayerInteractionScene.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

using kh::testing::LayerInteractionScene;

constexpr kh::Point kFar{20, 370};  // open water on panel 0, nothing near

std::string describe(const std::shared_ptr<ZQTrackingRect>& r) {
  if (!r) return "none";
  return std::to_string(r->ultimateParentGraphicType()) + " #" +
         std::to_string(r->positionIndex()) + " panel " + std::to_string(r->panelIndex()) +
         (r->isMidpoint() ? " midpoint" : "");
}

// The record the pointer finds at p after a rebuild with the pointer away.
std::string probe(LayerInteractionScene& s, kh::Point p) {
  s.moveTo(kFar);
  s.interaction->dismissTransientLabel();
  s.rebuild();
  s.moveTo(p);
  return describe(s.rollover());
}

// The scene's objects and a waypoint where the panels overlap.
struct Objects : kh::testing::SceneObjects {
  explicit Objects(LayerInteractionScene& s)
      : SceneObjects(s), overlap(s.addWaypoint({256, 300}, "Both Panels")) {}
  std::shared_ptr<ZQPosition> overlap;
};

TEST(LayerTracking, ProbePointsFindTheirRecordsOnTheTwoPanelChart) {
  LayerInteractionScene s;
  Objects o(s);
  struct Case {
    const char* name;
    kh::Point p;
    const char* found;
  };
  const Case cases[] = {
      {"waypoint", {120, 200}, "101 #0 panel 0"},
      {"route vertex", {140, 100}, "201 #1 panel 0"},
      {"route midpoint of the leg ending at point 1", {100, 100}, "201 #1 panel 0 midpoint"},
      {"last route point", {140, 160}, "201 #2 panel 0"},
      {"first route point: no midpoint before it", {60, 100}, "201 #0 panel 0"},
      {"region corner 0", {300, 60}, "202 #0 panel 1"},
      {"region corner 1: not draggable", {380, 60}, "none"},
      {"region corner 2", {380, 140}, "202 #2 panel 1"},
      {"region corner 3: not draggable", {300, 140}, "none"},
      {"region side midpoint: none on a rectangle", {340, 60}, "none"},
      {"the overlap: the first panel's rect", {256, 300}, "101 #1 panel 0"},
      {"AIS target", {200, 50}, "107 #0 panel 0"},
      {"own boat", {400, 250}, "106 #0 panel 1"},
      {"track point without Shift", {60, 300}, "none"},
      {"open water", {180, 330}, "none"},
      {"a point's rect reaches 5 units round it", {124.9f, 204.9f}, "101 #0 panel 0"},
      {"and no further", {125.1f, 200}, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(probe(s, c.p), c.found);
  }
  // The overlap's waypoint has one rect on each panel.
  int overlapRects = 0;
  for (const auto& r : s.interaction->tracking().trackingRects())
    if (r->position() == o.overlap) ++overlapRects;
  EXPECT_EQ(overlapRects, 2);

  // Shift held alone: track points too, by their index in the segment.
  s.view->setChartMouseAction(kZQMouseActionReadOut);
  EXPECT_EQ(probe(s, {60, 300}), "301 #1 panel 0");
  s.view->setChartMouseAction(kZQMouseActionNone);

  // Artificial time: no AIS target; Option held: no own boat.
  ZQKHAISSender::setArtificialTimeOn(true);
  EXPECT_EQ(probe(s, {200, 50}), "none");
  EXPECT_EQ(probe(s, {120, 200}), "101 #0 panel 0");
  ZQKHAISSender::setArtificialTimeOn(false);
  s.layer->setTemporarilyHideOurBoat(true);
  EXPECT_EQ(probe(s, {400, 250}), "none");
  EXPECT_EQ(probe(s, {200, 50}), "107 #0 panel 0");
  s.layer->setTemporarilyHideOurBoat(false);

  // Layers switched off take their objects' rects with them.
  s.defaults.setBool(false, "planningLayerVisible");
  EXPECT_EQ(probe(s, {120, 200}), "none");
  EXPECT_EQ(probe(s, {140, 100}), "none");
  s.defaults.setBool(false, "AISLayerVisible");
  EXPECT_EQ(probe(s, {200, 50}), "none");
}

TEST(LayerTracking, OnlyPointsOnTheVisiblePartOfTheChartGetRects) {
  std::vector<std::string> all;
  {
    LayerInteractionScene s;
    Objects o(s);
    // A leg with both ends off the chart gives nothing; the next leg gives
    // its on-chart end and its midpoint.
    o.route->positions()[0]->setOnChart(false);
    o.route->positions()[1]->setOnChart(false);
    s.rebuild();
    for (const auto& r : s.interaction->tracking().trackingRects())
      if (r->ultimateParentGraphic() == o.route) all.push_back(describe(r));
    EXPECT_EQ(all, (std::vector<std::string>{"201 #2 panel 0", "201 #2 panel 0 midpoint"}));
  }
  LayerInteractionScene s(QSize(200, 200));
  Objects o(s);
  s.rebuild();
  const kh::Rect visible = s.view->visibleRect();
  ASSERT_FALSE(visible.contains({400, 250}));
  std::size_t shown = 0;
  for (const auto& r : s.interaction->tracking().trackingRects()) {
    EXPECT_TRUE(visible.contains(r->trackingPoint())) << describe(r);
    ++shown;
  }
  EXPECT_GT(shown, 0u);
  EXPECT_LT(shown, 14u);  // of the 14 rects the whole chart gives
}

TEST(LayerTracking, EnteringAndLeavingWithTheDragsThatKeepTheRollover) {
  LayerInteractionScene s;
  Objects o(s);
  s.rebuild();
  s.moveTo({120, 200});
  ASSERT_EQ(describe(s.rollover()), "101 #0 panel 0");
  ASSERT_TRUE(s.interaction->labels().hasTransientLabel());
  // The pointer moves on within the overlap's two rects: the first stays.
  s.moveTo({256, 300});
  ASSERT_EQ(describe(s.rollover()), "101 #1 panel 0");
  s.moveTo({257, 300});
  EXPECT_EQ(describe(s.rollover()), "101 #1 panel 0");
  s.moveTo(kFar);
  EXPECT_EQ(s.rollover(), nullptr);
  EXPECT_FALSE(s.interaction->labels().hasTransientLabel());

  struct Case {
    int action;
    bool keeps;
  };
  const Case cases[] = {{kZQMouseActionNone, false},
                        {kZQMouseActionReadOut, false},
                        {kZQMouseActionHandScroll, false},
                        {kZQMouseActionPointDrag, true},
                        {kZQMouseActionBearingFromPoint, false},
                        {kZQMouseActionBearingFromPosition, true},
                        {kZQMouseActionBearingAddingPoint, true},
                        {kZQMouseActionRangeCircle, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    s.view->setChartMouseAction(kZQMouseActionNone);
    s.moveTo(kFar);
    s.interaction->dismissTransientLabel();
    s.moveTo({120, 200});
    s.view->setChartMouseAction(c.action);
    s.moveTo({160, 240});
    EXPECT_EQ(s.rollover() != nullptr, c.keeps);
  }
  s.view->setChartMouseAction(kZQMouseActionNone);

  // The found object's own rect: a rollover, no label over the found label.
  s.interaction->dismissTransientLabel();
  s.moveTo(kFar);
  s.interaction->labels().setFoundParentGraphic(o.waypoint);
  s.moveTo({120, 200});
  EXPECT_EQ(describe(s.rollover()), "101 #0 panel 0");
  EXPECT_FALSE(s.interaction->labels().hasTransientLabel());
  s.moveTo(kFar);

  // An inactive application ignores entries and exits.
  bool active = false;
  s.interaction->context().setApplicationActiveSource([&] { return active; });
  s.moveTo({140, 100});
  EXPECT_EQ(s.rollover(), nullptr);
}

TEST(LayerTracking, ANewlyAddedPointIsTheRolloverAtTheNextRebuild) {
  LayerInteractionScene s;
  Objects o(s);
  s.moveTo({140, 160});
  const auto added = o.route->positions()[2];
  s.interaction->setNewlyAddedPosition(added);
  s.rebuild();
  EXPECT_EQ(describe(s.rollover()), "201 #2 panel 0");
  EXPECT_EQ(s.rollover()->position(), added);
  EXPECT_EQ(s.interaction->tracking().newlyAddedPosition(), nullptr);
  // Assumed inside: its first event is the exit, which ends the rollover.
  s.moveTo({141, 161});
  EXPECT_NE(s.rollover(), nullptr);
  s.moveTo(kFar);
  EXPECT_EQ(s.rollover(), nullptr);
}

TEST(LayerTracking, AScrollWithholdsTheRectsUntilItHasSettledFor0Point2Seconds) {
  LayerInteractionScene s(QSize(300, 300));
  Objects o(s);
  auto& rects = s.view->trackingRects();
  s.rebuild();
  ASSERT_GT(rects.trackingRectCount(), 0u);
  for (int step = 0; step < 5; ++step) {
    s.view->scrollPoint({float(10 + 5 * step), 84});  // the visible rect changes: didScroll
    rects.flush();
    EXPECT_EQ(rects.trackingRectCount(), 0u);
    EXPECT_TRUE(s.interaction->tracking().eschewTrackingRects());
    s.clock.advance(0.15);  // each step pushes the settle back
    rects.flush();
    EXPECT_EQ(rects.trackingRectCount(), 0u);
  }
  s.clock.advance(0.04);  // 0.19 s after the last step
  rects.flush();
  EXPECT_EQ(rects.trackingRectCount(), 0u);
  s.clock.advance(0.02);
  rects.flush();
  EXPECT_GT(rects.trackingRectCount(), 0u);
  EXPECT_FALSE(s.interaction->tracking().scrollSettling());
}

TEST(LayerTracking, OutsideADragARebuildOrScrollKeepsTheRolloverOnlyUnderThePointer) {
  // Regression: a wheel scroll kept the rollover without its rect, and the
  // next press dragged a waypoint that was no longer under the pointer.
  LayerInteractionScene s(QSize(300, 300));
  Objects o(s);
  s.rebuild();
  s.moveTo({120, 200});
  ASSERT_NE(s.rollover(), nullptr);
  s.rebuild();  // the pointer still in the rect: kept
  EXPECT_NE(s.rollover(), nullptr);
  s.pointer = kh::Point{40, 200};  // the chart moved under a still pointer
  s.view->scrollPoint({5, 84});
  EXPECT_EQ(s.rollover(), nullptr);
  EXPECT_FALSE(s.interaction->labels().hasTransientLabel());

  // Dragging the point: the rollover stays whatever the rebuilds.
  s.view->scrollPoint({0, 84});
  s.clock.advance(0.3);
  s.view->trackingRects().flush();
  s.moveTo(kFar);
  s.moveTo({120, 200});
  ASSERT_NE(s.rollover(), nullptr);
  s.view->setChartMouseAction(kZQMouseActionPointDrag);
  s.pointer = kh::Point{200, 200};
  s.rebuild();
  EXPECT_NE(s.rollover(), nullptr);
  s.view->setChartMouseAction(kZQMouseActionNone);
}

TEST(LayerTracking, CentringAVesselScrollsOnlyWhenFollowingAndNoMouseActionRuns) {
  LayerInteractionScene s(QSize(200, 200));
  Objects o(s);
  s.defaults.setBool(true, "scrollChartWithPosition");
  s.view->setChartMouseAction(kZQMouseActionPointDrag);
  const kh::Rect before = s.view->visibleRect();
  EXPECT_EQ(s.interaction->scrollToCentreAISSender(*s.boat), (kh::Point{400, 250}));
  EXPECT_EQ(s.view->visibleRect(), before);
  EXPECT_EQ(s.chart->activePanelIndex(), 0);
  s.view->setChartMouseAction(kZQMouseActionNone);
  s.interaction->scrollToCentreAISSender(*s.boat);
  EXPECT_TRUE(s.view->visibleRect().contains({400, 250}));
  EXPECT_EQ(s.chart->activePanelIndex(), 1);
}

}  // namespace
