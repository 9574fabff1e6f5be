// Tests of the rectangle arithmetic: meeting, intersection, union and inset,
// with the empty-rectangle rules the redraw marking relies on.
#include "platform/Geometry.hpp"

#include <gtest/gtest.h>

namespace kh {
namespace {

// Shorthand that keeps the tables below in x, y, width, height order.
Rect r(float x, float y, float w, float h) {
  return Rect{{x, y}, {w, h}};
}

// Meeting and union are checked with a and b swapped too, so neither may depend on the order.
// Rectangles that only touch don't meet, and their intersection equals the default Rect.
TEST(Rect, IntersectionAndUnion) {
  struct Case {
    const char* name;
    Rect a, b;
    bool meet;
    Rect intersection, unionRect;
  };
  // In the first case x runs 0 to 10 and 5 to 15, y 0 to 10 and -5 to 5, so the shared part is 5
  // to 10 by 0 to 5. In the last one a negative width counts as empty.
  const Case cases[] = {
      {"overlapping", r(0, 0, 10, 10), r(5, -5, 10, 10), true, r(5, 0, 5, 5), r(0, -5, 15, 15)},
      {"one inside the other", r(0, 0, 10, 10), r(2, 3, 4, 5), true, r(2, 3, 4, 5),
       r(0, 0, 10, 10)},
      {"touching along an edge", r(0, 0, 128, 128), r(128, 0, 128, 128), false, Rect{},
       r(0, 0, 256, 128)},
      {"apart", r(0, 0, 1, 1), r(5, 5, 1, 1), false, Rect{}, r(0, 0, 6, 6)},
      {"an empty one is ignored by the union", r(50, 50, 0, 10), r(1, 2, 3, 4), false, Rect{},
       r(1, 2, 3, 4)},
      {"both empty", r(50, 50, 0, 10), r(1, 2, -3, 4), false, Rect{}, Rect{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.intersects(c.b), c.meet);
    EXPECT_EQ(c.b.intersects(c.a), c.meet);
    EXPECT_EQ(c.a.intersection(c.b), c.intersection);
    EXPECT_EQ(c.a.unionWith(c.b), c.unionRect);
    EXPECT_EQ(c.b.unionWith(c.a), c.unionRect);
  }
}

TEST(Rect, InsetOffsetAndContainment) {
  // Both sides move, so the size shrinks by twice the inset: 30 - 2 * 2 = 26 and 40 - 2 * 5 = 30.
  EXPECT_EQ(r(10, 20, 30, 40).insetBy(2, 5), r(12, 25, 26, 30));
  EXPECT_EQ(r(10, 20, 30, 40).insetBy(-5, -5), r(5, 15, 40, 50));
  // The width comes to 4 - 2 * 2 = 0, which is enough to be empty although a height of 2 is left.
  EXPECT_TRUE(r(0, 0, 4, 4).insetBy(2, 1).isEmpty());
  EXPECT_EQ(r(1, 2, 3, 4).offsetBy(-1, 10), r(0, 12, 3, 4));
  EXPECT_TRUE(r(0, 0, 10, 10).containsRect(r(0, 0, 10, 10)));
  EXPECT_FALSE(r(0, 0, 10, 10).containsRect(r(5, 5, 6, 1)));
  // An empty rectangle is not contained, even with its origin inside.
  EXPECT_FALSE(r(0, 0, 10, 10).containsRect(r(5, 5, 0, 1)));
  EXPECT_EQ(r(0, 0, 10, 20).midX(), 5.0f);
  EXPECT_EQ(r(0, 0, 10, 20).midY(), 10.0f);
}

}  // namespace
}  // namespace kh
