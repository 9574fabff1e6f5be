// Pixel probes of the y-up painter: the flip, upright images and text,
// winding fill, flat caps, dashes in view units at two magnifications, the
// copy composite and plus-darker.
#include "platform/qt/QtPainter.hpp"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>

#include "platform/qt/QtTestApplication.hpp"

namespace kh {
namespace {

// A 100 x 80 view at the magnification, painted into an image of its size.
struct Canvas {
  explicit Canvas(double m, Size size = {100, 80}) {
    geometry.setDocumentSize(size);
    geometry.setViewportSize(int(size.width * m), int(size.height * m));
    geometry.zoomAbout({0, size.height}, m);
    image = QImage(int(size.width * m), int(size.height * m), QImage::Format_RGB32);
    image.fill(Qt::white);
  }
  ScrollGeometry geometry;
  QImage image;
};

const Color kBlack = Color::rgb(0, 0, 0);
bool isBlack(QRgb p) {
  return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60;
}
bool isWhite(QRgb p) {
  return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
}

TEST(QtPainter, YRunsUpwards) {
  kh::qtTestApplication();
  for (double m : {1.0, 2.0}) {
    SCOPED_TRACE(m);
    Canvas c(m);
    {
      QPainter qp(&c.image);
      QtPainter painter(qp, c.geometry);
      painter.fillRect({{0, 0}, {10, 10}}, kBlack);  // the view's bottom-left corner
    }
    EXPECT_TRUE(isBlack(c.image.pixel(int(2 * m), c.image.height() - 1 - int(2 * m))));
    EXPECT_TRUE(isWhite(c.image.pixel(int(2 * m), int(2 * m))));
    EXPECT_TRUE(isWhite(c.image.pixel(int(12 * m), c.image.height() - 1)));
  }
}

TEST(QtPainter, ImagesAndTextStayUpright) {
  kh::qtTestApplication();
  Canvas c(2.0);
  QImage icon(4, 4, QImage::Format_RGB32);
  icon.fill(Qt::blue);
  for (int x = 0; x < 4; ++x) icon.setPixel(x, 0, qRgb(255, 0, 0));  // its top row red
  {
    QPainter qp(&c.image);
    QtPainter painter(qp, c.geometry);
    painter.drawImage({{10, 10}, {4, 4}}, icon);  // 8 x 8 device pixels
    QFont font;
    font.setPixelSize(20);
    painter.drawText({40, 20}, "T", font, kBlack);
  }
  // The view rect (10, 10)-(14, 14) is device (20, 132)-(28, 140).
  EXPECT_EQ(c.image.pixel(24, 133), qRgb(255, 0, 0));
  EXPECT_EQ(c.image.pixel(24, 138), qRgb(0, 0, 255));
  // "T": its bar is above its stem, i.e. ink at the top of the glyph's box.
  int firstInkRow = -1, lastInkRow = -1;
  for (int y = 0; y < c.image.height(); ++y)
    for (int x = 80; x < 100; ++x)
      if (isBlack(c.image.pixel(x, y))) {
        if (firstInkRow < 0) firstInkRow = y;
        lastInkRow = y;
      }
  ASSERT_GE(firstInkRow, 0);
  EXPECT_LE(lastInkRow, 120);  // above the baseline at device y 120
  // The widest row of ink is the bar, near the glyph's top.
  int widestRow = -1, widest = 0;
  for (int y = firstInkRow; y <= lastInkRow; ++y) {
    int ink = 0;
    for (int x = 80; x < 100; ++x) ink += qGray(c.image.pixel(x, y)) < 128;
    if (ink > widest) widest = ink, widestRow = y;
  }
  EXPECT_LT(widestRow - firstInkRow, lastInkRow - widestRow);
}

TEST(QtPainter, PathsFillByWindingAndStrokeWithFlatCaps) {
  kh::qtTestApplication();
  Canvas c(1.0);
  QPainterPath path;  // two squares wound the same way: no hole
  path.addRect(QRectF(10, 10, 40, 40));
  path.addRect(QRectF(20, 20, 20, 20));
  path.setFillRule(Qt::OddEvenFill);  // the painter uses winding whatever it is given
  QPainterPath line;
  line.moveTo(60, 40);
  line.lineTo(90, 40);
  {
    QPainter qp(&c.image);
    QtPainter painter(qp, c.geometry);
    painter.setAntialiasing(false);
    painter.fillPath(path, kBlack);
    painter.strokePath(line, {.colour = kBlack, .width = 6});
  }
  EXPECT_TRUE(isBlack(c.image.pixel(30, 80 - 30)));  // the inner square is filled
  EXPECT_TRUE(isBlack(c.image.pixel(75, 80 - 40)));
  EXPECT_TRUE(isWhite(c.image.pixel(58, 80 - 40)));  // flat: nothing past the ends
  EXPECT_TRUE(isWhite(c.image.pixel(92, 80 - 40)));
}

TEST(QtPainter, DashesAndPhaseAreInViewUnits) {
  kh::qtTestApplication();
  // A 10-on 10-off dash along y = 40 from x = 0, starting 5 into the pattern:
  // ink on 0..5, 15..25, ...; the same view points at both magnifications.
  for (double m : {1.0, 2.0}) {
    SCOPED_TRACE(m);
    Canvas c(m);
    QPainterPath line;
    line.moveTo(0, 40);
    line.lineTo(100, 40);
    {
      QPainter qp(&c.image);
      QtPainter painter(qp, c.geometry);
      painter.setAntialiasing(false);
      painter.strokePath(line, {.colour = kBlack, .width = 2, .dash = {10, 10}, .phase = 5});
    }
    const int y = int(40 * m);
    for (double x : {2.0, 17.0, 22.0, 37.0})
      EXPECT_TRUE(isBlack(c.image.pixel(int(x * m), y))) << x;
    for (double x : {8.0, 12.0, 28.0}) EXPECT_TRUE(isWhite(c.image.pixel(int(x * m), y))) << x;
  }
}

TEST(QtPainter, PlusDarkerSubtractsWhatTheColourLacks) {
  kh::qtTestApplication();
  QImage image(2, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(200, 100, 50));
  image.setPixel(1, 0, qRgb(255, 255, 255));
  const QImage dark = QtPainter::plusDarker(image, Color::grey(2.0 / 3.0));
  EXPECT_EQ(dark.pixel(0, 0), qRgb(115, 15, 0));  // each channel less 85, never below 0
  EXPECT_EQ(dark.pixel(1, 0), qRgb(170, 170, 170));
  EXPECT_EQ(QtPainter::plusDarker(image, Color::grey(1.0)).pixel(0, 0), image.pixel(0, 0));
}

}  // namespace
}  // namespace kh
