// The layer pass's shortcuts (marks and arrowheads blitted from pictures,
// wide solid lines filled from tiles of their outline, rectangular clips)
// against the same scene drawn plainly by Qt: a thousand waypoints, twenty
// routes and the own boat's track over a 1920 x 1080 viewport. The two may
// differ by rounding at the edges of shapes, never by a shape's place, size
// or colour. And the frame drawn in bands side by side against the frame
// drawn straight.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>

#include "display/ZQLayerCaches.hpp"
#include "platform/SideBySideCrew.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "testing/LayerViewScene.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

using kh::testing::LayerViewScene;

class LayerFastDrawingTest : public ::testing::Test {
 protected:
  // The rect painted plainly and with the shortcuts, each into a fresh frame.
  std::pair<QImage, QImage> bothWays(const QRect& rect) {
    scene.layer->setDrawsPlainly(true);
    scene.frame.fill(Qt::black);
    const QImage plain = scene.paint(rect).copy(rect);
    scene.layer->setDrawsPlainly(false);
    scene.frame.fill(Qt::black);
    const QImage fast = scene.paint(rect).copy(rect);
    return {plain, fast};
  }

  // Rounding leaves a few pixels a little off; a shape out of place, of
  // another size or colour, or missing shows as many pixels far off.
  static void expectAlike(const QImage& plain, const QImage& fast, const std::string& what) {
    const auto slightly = kh::testing::differingShare(plain, fast, 8);
    EXPECT_LT(slightly.share, 0.005) << what;
    EXPECT_LE(slightly.largest, 48) << what;
  }

  QApplication& app = kh::qtTestApplication();  // before the scene's widgets
  LayerViewScene scene;
};

TEST_F(LayerFastDrawingTest, WholeFramesMatchThePlainDrawingAtEachMagnification) {
  const QRect all(0, 0, LayerViewScene::kWidth, LayerViewScene::kHeight);
  for (double m : {1.0, 1.5, 2.0, 0.5}) {
    scene.zoom(m);
    const auto [plain, fast] = bothWays(all);
    expectAlike(plain, fast, "magnification " + std::to_string(m));
  }
}

TEST_F(LayerFastDrawingTest, KeptPicturesAndTilesStayInPlaceAfterScrollingAndInPartialPaints) {
  const QRect all(0, 0, LayerViewScene::kWidth, LayerViewScene::kHeight);
  bothWays(all);  // everything made at this scroll position
  const kh::Rect seen = scene.view->visibleRect();
  scene.view->scrollRectToVisible({{seen.origin.x + 37, seen.origin.y - 53}, seen.size});
  {
    const auto [plain, fast] = bothWays(all);
    expectAlike(plain, fast, "scrolled");
  }
  // Rects that cut through pictures and tiles: round the boat, and astride
  // the panels' meeting line.
  const QPointF boat =
      scene.view->convertToViewport(ZQLayerCaches::screenPoint(*scene.boat->position(), 0));
  for (const QRect& rect :
       {QRect(boat.toPoint() - QPoint(30, 30), QSize(60, 60)), QRect(900, 300, 190, 170)}) {
    const auto [plain, fast] = bothWays(rect);
    expectAlike(plain, fast, "a partial paint");
  }
}

// Painting into a picture of its own, the pass blends its blits straight into
// the pixels; into a pixmap every blit goes through the painter. Both give
// the same frame, over one another and cut at the panels' meeting line.
TEST_F(LayerFastDrawingTest, BlitsBlendedStraightInMatchThoseDrawnThroughThePainter) {
  const ZQMarkerSprites& sprites = scene.layer->markerSprites();
  for (double m : {1.0, 1.5}) {
    scene.zoom(m);
    for (const QRect& rect : {QRect(0, 0, LayerViewScene::kWidth, LayerViewScene::kHeight),
                              QRect(900, 300, 190, 170)}) {
      SCOPED_TRACE(testing::Message() << "magnification " << m << ", " << rect.width());
      scene.frame.fill(Qt::black);
      const QImage straight = scene.paint(rect).copy(rect);
      EXPECT_GT(sprites.blendedStraightIn(), 0u);
      QPixmap pixmap(scene.frame.size());
      pixmap.fill(Qt::black);
      {
        QPainter painter(&pixmap);
        scene.view->renderDocument(painter, rect);
      }
      EXPECT_EQ(sprites.blendedStraightIn(), 0u);
      const QImage painted = pixmap.toImage().copy(rect);
      EXPECT_LE(kh::testing::differingShare(straight, painted, 0).largest, 1);
    }
  }
}

// A large paint is drawn in bands side by side, a small one straight; the
// bands give the straight frame to the byte, whole and scrolled, and so does
// a paint event's.
TEST_F(LayerFastDrawingTest, FramesDrawnInBandsAreTheFramesDrawnStraight) {
  if (kh::SideBySideCrew::shared().threads() < 2) GTEST_SKIP() << "too few threads for bands";
  const QRect all(0, 0, LayerViewScene::kWidth, LayerViewScene::kHeight);
  const auto paintBothWays = [&](const QRect& rect) {
    scene.view->setDrawsInBands(false);
    scene.frame.fill(Qt::black);
    const QImage straight = scene.paint(rect).copy();
    EXPECT_EQ(scene.view->lastPassBandCount(), 1u);
    scene.view->setDrawsInBands(true);
    scene.frame.fill(Qt::black);
    const QImage banded = scene.paint(rect).copy();
    return std::make_pair(straight, banded);
  };
  for (double m : {1.0, 1.5, 2.0, 0.5}) {
    SCOPED_TRACE(m);
    scene.zoom(m);
    const auto [straight, banded] = paintBothWays(all);
    EXPECT_GT(scene.view->lastPassBandCount(), 1u);
    EXPECT_TRUE(banded == straight);
  }
  const kh::Rect seen = scene.view->visibleRect();
  scene.view->scrollRectToVisible({{seen.origin.x - 61, seen.origin.y + 29}, seen.size});
  const auto [straight, banded] = paintBothWays(all);
  EXPECT_TRUE(banded == straight);
  paintBothWays(QRect(900, 300, 60, 60));
  EXPECT_EQ(scene.view->lastPassBandCount(), 1u);
  // A paint event's road: the viewport painted into the window's picture,
  // here rendered into the frame.
  scene.frame.fill(Qt::black);
  scene.render();
  EXPECT_GT(scene.view->lastPassBandCount(), 1u);
  EXPECT_TRUE(scene.frame == straight);
}

}  // namespace
