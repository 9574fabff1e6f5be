// Tests of the y-up scroll view: scroll bars and the visible rect move
// together and announce it, zooming keeps a point in place, paint passes
// report their rects in document units, and the cursor follows state.
#include "platform/qt/QtScrollView.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>

#include "platform/qt/QtPainter.hpp"
#include "platform/qt/QtTestApplication.hpp"

namespace kh {
namespace {

class RecordingView : public QtScrollView {
 public:
  std::vector<Rect> drawn;
  bool sawTheCornerTile = false;

 protected:
  void drawDocument(QtPainter&, Rect) override {
    drawn = rectsBeingDrawn();
    sawTheCornerTile = needsToDrawRect({{0, 0}, {128, 128}});
  }
};

struct ScrollViewTest : ::testing::Test {
  ScrollViewTest() {
    view.resize(420, 320);
    view.show();
    view.setDocumentSize({1000, 800});
  }
  struct Application {
    Application() { kh::qtTestApplication(); }
  } application;  // before any widget
  RecordingView view;
};

TEST_F(ScrollViewTest, ScrollBarsAndTheVisibleRectMoveTogether) {
  QSignalSpy changed(&view, &QtScrollView::visibleRectChanged);
  const int vw = view.viewport()->width();
  const int vh = view.viewport()->height();
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 1000 - vw);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 800 - vh);
  // Unscrolled, the document's top-left corner shows: y runs up to 800.
  EXPECT_EQ(view.visibleRect(), (Rect{{0, float(800 - vh)}, {float(vw), float(vh)}}));
  view.horizontalScrollBar()->setValue(100);  // the user drags the scroll bar
  EXPECT_EQ(view.visibleRect().minX(), 100);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(view.scrollPoint({50, 0}));  // the bottom-left corner at y 0
  EXPECT_EQ(view.verticalScrollBar()->value(), 800 - vh);
  EXPECT_EQ(view.horizontalScrollBar()->value(), 50);
  EXPECT_EQ(changed.count(), 2);
  // Zooming about a point keeps it where it is on the screen.
  const Point p{300, 200};
  const QPointF before = view.convertToViewport(p);
  view.setMagnification(2.0, p);
  const QPointF after = view.convertToViewport(p);
  EXPECT_NEAR(after.x(), before.x(), 0.5);
  EXPECT_NEAR(after.y(), before.y(), 0.5);
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 2000 - vw);
  EXPECT_EQ(changed.count(), 3);
}

TEST_F(ScrollViewTest, PaintPassesGiveTheirRectsInDocumentUnits) {
  view.setMagnification(2.0, {0, 800});
  view.scrollPoint({0, 0});  // the bottom-left corner: the tile at (0, 0) shows
  const int vh = view.viewport()->height();
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  // The viewport's bottom-left 20 x 20 pixels: document (0, 0)-(10, 10).
  view.viewport()->render(&image, QPoint(), QRegion(0, vh - 20, 20, 20));
  ASSERT_EQ(view.drawn.size(), 1u);
  EXPECT_EQ(view.drawn[0], (Rect{{0, 0}, {10, 10}}));
  EXPECT_TRUE(view.sawTheCornerTile);
  view.viewport()->render(&image, QPoint(), QRegion(200, 0, 20, 20));
  EXPECT_FALSE(view.sawTheCornerTile);
  EXPECT_TRUE(view.rectsBeingDrawn().empty());  // only while drawing
}

TEST_F(ScrollViewTest, TheCursorComesFromTheRectsElseTheDocumentCursor) {
  struct Client : QtTrackingRects::CursorClient {
    void resetCursorRects(QtTrackingRects& rects) override {
      rects.addCursorRect(this, {{0, 700}, {50, 100}}, QCursor(Qt::CrossCursor));
    }
  } client;
  view.setDocumentCursor(QCursor(Qt::OpenHandCursor));
  view.trackingRects().addCursorClient(&client);
  const auto moveTo = [&](Point p) {
    const QPointF local = view.convertToViewport(p);
    QMouseEvent move(QEvent::MouseMove, local, view.viewport()->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
  };
  moveTo({10, 790});  // flushes the pending rects first
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::CrossCursor);
  moveTo({300, 790});
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::OpenHandCursor);
  view.trackingRects().removeCursorClient(&client);
}

}  // namespace
}  // namespace kh
