// Tests of the scrolled document's geometry without a window: the y flip,
// zooming about a point, scroll clamping, the visible rect, scrolling to a
// point or a rect, the cells of a dirty rect and the rounded edges that leave
// no seam between tiles.
#include "platform/ScrollGeometry.hpp"

#include <gtest/gtest.h>

namespace kh {
namespace {

// A chart of 80 x 60 tiles of 128 pixels in a 1920 x 1080 viewport.
ScrollGeometry chartGeometry(double magnification = 1.0) {
  ScrollGeometry g;
  g.setDocumentSize({80 * 128, 60 * 128});
  g.setViewportSize(1920, 1080);
  g.setMagnification(magnification);
  return g;
}

void expectPointNear(Point actual, Point expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(ScrollGeometry, YUpDocumentMapsToYDownDevicePixels) {
  ScrollGeometry g = chartGeometry();
  // Unscrolled, the document's top-left corner is the viewport's.
  expectPointNear(g.documentToDevice({0, 7680}), {0, 0});
  expectPointNear(g.documentToDevice({100, 7680 - 50}), {100, 50});
  g.setScrollOffset(300, 200);
  g.setMagnification(2.0);
  const Point p{1234.5f, 4321.25f};
  expectPointNear(g.deviceToDocument(g.documentToDevice(p)), p);
  // Higher in the document is higher on the screen (smaller device y).
  EXPECT_LT(g.documentToDevice({p.x, p.y + 10}).y, g.documentToDevice(p).y);
}

TEST(ScrollGeometry, ZoomKeepsThePointInPlaceAndTheScrollInRange) {
  ScrollGeometry g = chartGeometry();
  g.setScrollOffset(2000, 3000);
  const Point p{3000, 4000};
  const Point before = g.documentToDevice(p);
  ASSERT_TRUE(g.zoomAbout(p, 1.5));
  EXPECT_DOUBLE_EQ(g.magnification(), 1.5);
  expectPointNear(g.documentToDevice(p), before, 0.5f);  // whole-pixel scroll offsets
  // The visible centre stays put when zooming without a point.
  const Rect visible = g.visibleRect();
  g.setMagnification(0.5);
  EXPECT_NEAR(g.visibleRect().midX(), visible.midX(), 2.0f);
  EXPECT_NEAR(g.visibleRect().midY(), visible.midY(), 2.0f);
  // Zooming out near the document's corner cannot scroll past it.
  g.setScrollOffset(0, 0);
  g.zoomAbout({0, 7680}, 0.25);
  EXPECT_EQ(g.scrollX(), 0);
  EXPECT_EQ(g.scrollY(), 0);
  // Refused magnifications change nothing.
  for (double bad : {0.0, -1.0, 1.0 / 0.0}) EXPECT_FALSE(g.setMagnification(bad));
  EXPECT_DOUBLE_EQ(g.magnification(), 0.25);
}

TEST(ScrollGeometry, ScrollOffsetsAreClampedToTheDocument) {
  struct Case {
    const char* name;
    double magnification;
    double x, y;
    int expectedX, expectedY;
  };
  const Case cases[] = {
      {"inside", 1.0, 100.4, 200.6, 100, 201},
      {"past the right and bottom edges", 1.0, 1e6, 1e6, 10240 - 1920, 7680 - 1080},
      {"before the top-left corner", 1.0, -50, -1, 0, 0},
      {"at 2 the range doubles", 2.0, 1e6, 1e6, 20480 - 1920, 15360 - 1080},
      // 10240 x 7680 at 0.1 is 1024 x 768: smaller than the viewport.
      {"a small document does not scroll", 0.1, 500, 500, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollGeometry g = chartGeometry(c.magnification);
    g.setScrollOffset(c.x, c.y);
    EXPECT_EQ(g.scrollX(), c.expectedX);
    EXPECT_EQ(g.scrollY(), c.expectedY);
  }
  // A viewport that grows past the document pulls the offset back.
  ScrollGeometry g = chartGeometry();
  g.setScrollOffset(1e6, 1e6);
  g.setViewportSize(10000, 7000);
  EXPECT_EQ(g.scrollX(), 240);
  EXPECT_EQ(g.scrollY(), 680);
}

TEST(ScrollGeometry, VisibleRectIsTheViewportInDocumentUnits) {
  ScrollGeometry g = chartGeometry(2.0);
  g.setScrollOffset(400, 600);
  // x from 400 / 2 for 1920 / 2; the top edge 600 / 2 below the document's top.
  EXPECT_EQ(g.visibleRect(), (Rect{{200, 7680 - 300 - 540}, {960, 540}}));
  EXPECT_EQ(g.clipBounds(), g.visibleRect());
  // A document smaller than the viewport is visible whole; the clip bounds
  // reach below and right of it.
  ScrollGeometry small = chartGeometry(0.1);
  EXPECT_EQ(small.visibleRect(), (Rect{{0, 0}, {10240, 7680}}));
  EXPECT_EQ(small.clipBounds(), (Rect{{0, 7680 - 10800}, {19200, 10800}}));
}

TEST(ScrollGeometry, ScrollPointAndScrollRectToVisible) {
  ScrollGeometry g = chartGeometry();
  // scrollPoint puts the point at the lower-left corner of the visible rect.
  EXPECT_TRUE(g.scrollPoint({1000, 2000}));
  EXPECT_EQ(g.visibleRect().origin, (Point{1000, 2000}));
  EXPECT_FALSE(g.scrollPoint({1000, 2000}));
  // A rect already in view does not scroll; one partly out scrolls the least.
  EXPECT_FALSE(g.scrollRectToVisible({{1100, 2100}, {50, 50}}));
  EXPECT_TRUE(g.scrollRectToVisible({{3000, 2500}, {100, 100}}));
  EXPECT_EQ(g.visibleRect().maxX(), 3100);
  EXPECT_EQ(g.visibleRect().minY(), 2000);
  EXPECT_TRUE(g.scrollRectToVisible({{1500, 1000}, {100, 100}}));
  EXPECT_EQ(g.visibleRect().minY(), 1000);
  // A rect of the visible rect's size centred on a point is shown exactly.
  const Rect target{{4000 - 960, 3000 - 540}, {1920, 1080}};
  g.scrollRectToVisible(target);
  EXPECT_EQ(g.visibleRect(), target);
  // A rect taller and wider than the viewport shows its top-left corner.
  g.scrollRectToVisible({{500, 500}, {3000, 3000}});
  EXPECT_EQ(g.visibleRect().minX(), 500);
  EXPECT_EQ(g.visibleRect().maxY(), 3500);
}

TEST(ScrollGeometry, CellsMeetingADirtyRect) {
  struct Case {
    const char* name;
    Rect rect;
    ScrollGeometry::CellRange expected;
  };
  const Case cases[] = {
      {"inside one tile", {{10, 10}, {20, 20}}, {0, 1, 0, 1}},
      {"across four tiles", {{100, 200}, {100, 100}}, {0, 2, 1, 3}},
      {"edges on tile boundaries reach no further", {{128, 256}, {128, 128}}, {1, 2, 2, 3}},
      {"clipped to the grid", {{-500, -500}, {1e6, 1e6}}, {0, 80, 0, 60}},
      {"outside the grid", {{20000, 0}, {100, 100}}, {80, 80, 0, 1}},
      {"empty", {{100, 100}, {0, 50}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto range = ScrollGeometry::cellsMeetingRect(c.rect, 128, 80, 60);
    if (c.expected.isEmpty())
      EXPECT_TRUE(range.isEmpty());
    else
      EXPECT_EQ(range, c.expected);
  }
}

TEST(ScrollGeometry, NeighbouringTilesShareTheirEdgesOnTheScreen) {
  for (double m : {1.0, 1.5, 2.0, 0.5, 1.3, 0.7, 1.17}) {
    SCOPED_TRACE(m);
    ScrollGeometry g = chartGeometry(m);
    g.setScrollOffset(77, 33);
    for (int x = 0; x < 12; ++x) {
      for (int y = 0; y < 12; ++y) {
        const auto tile = g.deviceRectForDocumentRect({{x * 128.0f, y * 128.0f}, {128, 128}});
        const auto right =
            g.deviceRectForDocumentRect({{(x + 1) * 128.0f, y * 128.0f}, {128, 128}});
        const auto above =
            g.deviceRectForDocumentRect({{x * 128.0f, (y + 1) * 128.0f}, {128, 128}});
        ASSERT_EQ(tile.maxX(), right.minX());
        ASSERT_EQ(above.maxY(), tile.minY());
        ASSERT_EQ(tile.minY(), float(int(tile.minY())));  // whole pixels
        ASSERT_NEAR(tile.size.width, 128 * m, 1.0);
      }
    }
  }
  // At 1.5 every tile is exactly 192 pixels square.
  ScrollGeometry g = chartGeometry(1.5);
  g.setScrollOffset(0, 0);
  EXPECT_EQ(g.deviceRectForDocumentRect({{128, 7680 - 256}, {128, 128}}),
            (Rect{{192, 192}, {192, 192}}));
}

TEST(ScrollGeometry, DeviceRectsBackToDocumentAndMarking) {
  ScrollGeometry g = chartGeometry(1.3);
  g.setScrollOffset(101, 57);
  // A tile whose rounded device rect meets a whole-pixel device rect meets its
  // document rect too, so the paint pass never leaves such a tile out.
  for (int px = 0; px < 400; ++px) {
    const ScrollGeometry::DeviceRect strip{{float(px), 0}, {1, 1080}};
    const Rect document = g.documentRectForDeviceRect(strip);
    for (int x = 0; x < 6; ++x) {
      const Rect tile{{x * 128.0f, 0}, {128, 7680}};
      if (g.deviceRectForDocumentRect(tile).intersects(strip)) {
        ASSERT_TRUE(tile.intersects(document)) << "column " << x << " at pixel " << px;
      }
    }
  }
  // Marking rounds outwards and adds a pixel.
  ScrollGeometry unscaled = chartGeometry();
  EXPECT_EQ(unscaled.deviceRectToMarkForDocumentRect({{10.5f, 7680 - 20.5f}, {5, 5}}),
            (Rect{{9, 14}, {8, 8}}));
}

}  // namespace
}  // namespace kh
