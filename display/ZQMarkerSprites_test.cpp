// When a painter's picture and clip are known exactly enough to blend marks'
// pictures straight into (a picture's own painter, or a widget's in a paint
// event), and which pixels are surely inside a clip rect however its edges
// round.
#include "display/ZQMarkerSprites.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <functional>

#include "platform/qt/QtTestApplication.hpp"

namespace {

TEST(MarkerSpritesTest, OnlyAPlainPictureWithOneWholePixelClipRectIsBlendedInto) {
  kh::qtTestApplication();
  QImage image(64, 48, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    const ZQDirectFrame frame = ZQDirectFrameFor(painter);
    EXPECT_EQ(frame.image, &image);
    EXPECT_EQ(frame.clip.outer, image.rect());  // no clip: the whole picture
    EXPECT_EQ(frame.clip.inside, image.rect());
    painter.scale(2, 2);
    painter.setClipRect(QRect(-3, 4, 10, 40));  // under a transform, kept afterwards
    EXPECT_EQ(ZQDirectFrameFor(painter).clip.inside, QRect(0, 8, 14, 40));
    EXPECT_EQ(painter.transform(), QTransform::fromScale(2, 2));
  }
  const auto frameWithClip = [&](const auto& clip) {
    QPainter painter(&image);
    clip(painter);
    return ZQDirectFrameFor(painter);
  };
  EXPECT_FALSE(frameWithClip([](QPainter& p) {
                 p.setClipRegion(QRegion(0, 0, 10, 10) + QRegion(20, 0, 10, 10));
               }).image);
  EXPECT_FALSE(frameWithClip([](QPainter& p) { p.setClipRect(QRectF(0.5, 0, 10, 10)); }).image);
  QPainterPath oval;
  oval.addEllipse(0, 0, 20, 20);
  EXPECT_FALSE(frameWithClip([&](QPainter& p) { p.setClipPath(oval); }).image);
  QPixmap pixmap(16, 16);
  QPainter onPixmap(&pixmap);
  EXPECT_FALSE(ZQDirectFrameFor(onPixmap).image);
  QImage rgb888(16, 16, QImage::Format_RGB888);
  QPainter onOtherFormat(&rgb888);
  EXPECT_FALSE(ZQDirectFrameFor(onOtherFormat).image);
}

// A widget whose paint event hands its painter to a probe.
class ProbedWidget : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void(QPainter&)> probe;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    probe(painter);
  }
};

TEST(MarkerSpritesTest, AWidgetsPaintEventBlendsIntoItsPartOfTheWindowsPicture) {
  kh::qtTestApplication();
  QWidget window;
  window.resize(120, 90);
  auto* widget = new ProbedWidget(&window);
  widget->setGeometry(17, 11, 60, 40);
  ZQDirectFrame seen;
  widget->probe = [&](QPainter& painter) {
    painter.fillRect(widget->rect(), Qt::white);
    seen = ZQDirectFrameFor(painter);
    if (seen.image && seen.clip.inside.contains(7, 5))
      reinterpret_cast<QRgb*>(seen.image->scanLine(5))[7] = qRgb(255, 0, 0);
  };
  QImage shot(window.size(), QImage::Format_RGB32);
  shot.fill(Qt::black);
  window.render(&shot);
  ASSERT_TRUE(seen.image);
  EXPECT_EQ(seen.clip.inside, widget->rect());
  EXPECT_EQ(shot.pixel(17 + 7, 11 + 5), qRgb(255, 0, 0));  // at the widget's point
  EXPECT_EQ(shot.pixel(17 + 8, 11 + 5), qRgb(255, 255, 255));
  // A part painted: its rect, in the widget's coordinates.
  window.render(&shot, QPoint(20, 15), QRegion(20, 15, 30, 20));
  ASSERT_TRUE(seen.image);
  EXPECT_EQ(seen.clip.inside, QRect(3, 4, 30, 20));
  // Two parts, or a painter clip between pixels: the painter draws.
  window.render(&shot, QPoint(20, 15), QRegion(20, 15, 10, 10) + QRegion(50, 30, 10, 10));
  EXPECT_FALSE(seen.image);
  widget->probe = [&](QPainter& painter) {
    painter.setClipRect(QRectF(0.5, 0, 10, 10));
    seen = ZQDirectFrameFor(painter);
  };
  window.render(&shot);
  EXPECT_FALSE(seen.image);
}

TEST(MarkerSpritesTest, AClipRectSurelyShowsItsWholePixelsAndNoneBeyondThoseItTouches) {
  kh::qtTestApplication();
  QImage image(8, 8, QImage::Format_RGB32);
  QPainter painter(&image);
  // The layer's mapping: y up, scaled, scrolled.
  painter.setTransform(QTransform(1.5, 0, 0, -1.5, -10, 300));
  struct Case {
    QRectF rect;
    bool boundsOnly;
    QRect outer, inside;
  };
  for (const Case& c : {
           Case{{10, 20, 40, 60}, false, {5, 180, 60, 90}, {5, 180, 60, 90}},  // whole pixels
           Case{{10.1, 20.1, 40, 60}, false, {5, 179, 61, 91}, {6, 180, 59, 89}},
           Case{{10.1, 20.1, 40, 60}, true, {5, 179, 61, 91}, {}},  // a shape's bounds
           Case{{10, 20, 0.5, 60}, false, {5, 180, 1, 90}, {}},     // narrower than a pixel
           Case{{10, 20, 40, 0}, false, {}, {}},                    // empty
       }) {
    SCOPED_TRACE(testing::Message() << c.rect.x() << " " << c.rect.width() << " " << c.boundsOnly);
    const ZQClipPixels pixels = ZQClipPixelsOf(painter, c.rect, c.boundsOnly);
    EXPECT_EQ(pixels.outer, c.outer);
    EXPECT_EQ(pixels.inside, c.inside);
  }
}

}  // namespace
