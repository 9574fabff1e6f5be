// Tests of the path's shapes the layer view's caches are made of: ovals
// (bounds, containment, moving), relative lines, appended paths, and the
// rendering a drawing layer keeps, which any change of geometry drops; the
// padded bounds that redraws are marked with, and non-zero winding
// containment.
#include "charts/model/BezierPath.hpp"

#include <gtest/gtest.h>

namespace kh {
namespace {

TEST(BezierPath, OvalsHaveTheirRectAsBoundsAndFillTheEllipse) {
  BezierPath ring;
  ring.appendOvalInRect({{10, 20}, {40, 20}});
  EXPECT_FALSE(ring.isEmpty());
  EXPECT_EQ(ring.bounds(), (Rect{{10, 20}, {40, 20}}));
  EXPECT_TRUE(ring.containsPoint({30, 30}));
  EXPECT_TRUE(ring.containsPoint({49, 30}));
  EXPECT_FALSE(ring.containsPoint({12, 21}));  // inside the rect, outside the ellipse
  // A line after an oval starts afresh; the bounds take both.
  ring.lineTo({100, 100});
  ring.lineTo({110, 100});
  EXPECT_EQ(ring.bounds(), (Rect{{10, 20}, {100, 80}}));
  // Moved and turned, an oval keeps its size about its centre's new place.
  BezierPath circle;
  circle.appendOvalInRect({{90, -10}, {20, 20}});
  circle.translateBy(0, 10);
  circle.rotateByDegrees(90);
  const Rect r = circle.bounds();
  EXPECT_NEAR(r.origin.x, -20, 1e-4);  // centre (100, 10) turned to (-10, 100)
  EXPECT_NEAR(r.origin.y, 90, 1e-4);
  EXPECT_EQ(r.size, (Size{20, 20}));
}

TEST(BezierPath, RelativeLinesAndAppendedPaths) {
  BezierPath bearing;
  bearing.moveTo({100, 100});
  bearing.relativeLineTo({-50, 25});
  ASSERT_EQ(bearing.subpaths().size(), 1u);
  EXPECT_EQ(bearing.subpaths()[0].points.back(), (Point{50, 125}));

  BezierPath chain;
  chain.appendRect({{0, 0}, {10, 10}});
  chain.appendPath(bearing);
  EXPECT_EQ(chain.bounds(), (Rect{{0, 0}, {100, 125}}));
  EXPECT_TRUE(chain.containsPoint({5, 5}));
}

TEST(BezierPath, RenderingIsDroppedByGeometryAndKeptByTheStroke) {
  BezierPath path;
  path.moveTo({0, 0});
  path.lineTo({10, 0});
  const auto rendering = std::make_shared<int>(1);
  path.setRendering(rendering);
  path.lineWidth = 3;
  path.setLineDash({6, 3}, 3);
  EXPECT_EQ(path.rendering(), rendering);
  EXPECT_EQ(path.dashPattern(), (std::vector<double>{6, 3}));
  EXPECT_EQ(path.dashPhase(), 3);
  path.lineTo({10, 10});
  EXPECT_EQ(path.rendering(), nullptr);
  path.setRendering(rendering);
  path.appendOvalInRect({{0, 0}, {1, 1}});
  EXPECT_EQ(path.rendering(), nullptr);
}

TEST(BezierPath, PaddedBoundsGrowTheBoundsByFiveOnEachSide) {
  BezierPath path;
  path.moveTo({10, 20});
  path.lineTo({40, 25});
  path.lineTo({30, 60});
  EXPECT_EQ(path.bounds(), (Rect{{10, 20}, {30, 40}}));
  EXPECT_EQ(path.paddedBounds(), (Rect{{5, 15}, {40, 50}}));
  // A single point (a waypoint's marker centre) still marks a 10 x 10 square.
  BezierPath point;
  point.moveTo({7, 8});
  EXPECT_EQ(point.paddedBounds(), (Rect{{2, 3}, {10, 10}}));
  // No points: the zero rectangle, padded.
  EXPECT_EQ(BezierPath().paddedBounds(), (Rect{{-5, -5}, {10, 10}}));
}

TEST(BezierPath, ContainmentFollowsTheNonZeroWindingRule) {
  // Two squares, the inner one wound the same way: its inside stays inside
  // (an even-odd rule would make it a hole).
  BezierPath same;
  same.appendRect({{0, 0}, {100, 100}});
  same.appendRect({{25, 25}, {50, 50}});
  EXPECT_TRUE(same.containsPoint({50, 50}));
  EXPECT_TRUE(same.containsPoint({10, 10}));
  EXPECT_FALSE(same.containsPoint({150, 50}));
  // Wound the other way, the inner square is a hole.
  BezierPath hole;
  hole.appendRect({{0, 0}, {100, 100}});
  hole.moveTo({25, 25});
  hole.lineTo({25, 75});
  hole.lineTo({75, 75});
  hole.lineTo({75, 25});
  hole.closePath();
  EXPECT_FALSE(hole.containsPoint({50, 50}));
  EXPECT_TRUE(hole.containsPoint({10, 10}));
}

}  // namespace
}  // namespace kh
