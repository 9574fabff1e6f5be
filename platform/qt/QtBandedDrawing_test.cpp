// Drawing written down and drawn in bands side by side against the same
// drawing done straight: every kind of step, under clips, saves and
// restores, opacity and the copy composite, with text drawn straight in
// between, gives the same bytes in any number of bands. And the straight
// blend against Qt's own.
#include "platform/qt/QtBandedDrawing.hpp"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <optional>

#include <random>

#include "platform/SideBySideCrew.hpp"
#include "platform/qt/QtPainter.hpp"
#include "platform/qt/QtTestApplication.hpp"

namespace kh {
namespace {

// A premultiplied picture holding every alpha, each with a colour of its own.
QImage everyAlpha(int width) {
  QImage image(width, (256 + width - 1) / width, QImage::Format_ARGB32_Premultiplied);
  std::mt19937 rng(5);
  for (int k = 0; k < image.width() * image.height(); ++k) {
    const int a = k % 256;
    const QColor c(int(rng() % 256), int(rng() % 256), int(rng() % 256), a);
    image.setPixel(k % width, k / width, qPremultiply(c.rgba()));
  }
  return image;
}

TEST(QtBandedDrawing, TheStraightBlendGivesQtsBytesForEveryAlphaAndRowWidth) {
  qtTestApplication();
  std::mt19937 rng(9);
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
    for (int width : {1, 3, 4, 7, 13, 16}) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", width " << width);
      const QImage source = everyAlpha(width);
      QImage under(width + 5, source.height() + 3, QImage::Format_ARGB32_Premultiplied);
      for (int y = 0; y < under.height(); ++y)
        for (int x = 0; x < under.width(); ++x)
          under.setPixel(x, y,
                         qPremultiply(QColor(int(rng() % 256), int(rng() % 256), int(rng() % 256),
                                             int(rng() % 256))
                                          .rgba()));
      QImage byQt = under.convertToFormat(format);
      QImage straight = byQt.copy();
      {
        QPainter painter(&byQt);
        painter.drawImage(QPoint(2, 1), source);
      }
      blendSourceOver(reinterpret_cast<QRgb*>(straight.scanLine(1)) + 2,
                      straight.bytesPerLine() / 4,
                      reinterpret_cast<const QRgb*>(source.constBits()), width, source.height());
      EXPECT_TRUE(straight == byQt);
    }
}

// A busy drawing of every kind of step through the y-up painter, at the
// magnification, into the picture; the painter draws in `bands` bands
// (0: straight).
void drawBusily(QImage& picture, double m, std::size_t bands, SideBySideCrew& crew,
                unsigned seed, bool thinLines) {
  ScrollGeometry g;
  g.setDocumentSize({400, 300});
  g.setViewportSize(picture.width(), picture.height());
  g.zoomAbout({200, 150}, m);
  g.setScrollOffset(7, 5);
  QPainter qp(&picture);
  qp.setClipRect(QRect(3, 2, picture.width() - 9, picture.height() - 5));
  QtPainter painter(qp, g);
  std::optional<QtBandedDrawing> banded;
  if (bands > 0) {
    banded.emplace(picture, QRect(3, 2, picture.width() - 9, picture.height() - 5), bands,
                   painter.statePainter(), &crew);
    painter.setBanded(&*banded);
  }
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> x(-20, 420), y(-20, 320), size(1, 90);
  QImage icon(9, 7, QImage::Format_ARGB32_Premultiplied);
  for (int k = 0; k < 63; ++k) icon.setPixel(k % 9, k / 9, qPremultiply(qRgba(200, k * 4, 30, k * 4)));
  const QImage opaque = icon.convertToFormat(QImage::Format_RGB32);
  for (int round = 0; round < 3; ++round) {
    painter.fillRect({{float(x(rng)), float(y(rng))}, {float(size(rng)), float(size(rng))}},
                     Color::rgb(0.2, 0.5, 0.8, 0.6));
    painter.save();
    if (round == 0) painter.clipToRect({{40, 30}, {250, 200}});
    if (round == 1) {
      QPainterPath border;
      border.addEllipse(QRectF(60, 40, 280, 210));
      painter.clipToPath(border);
    }
    if (round == 2) painter.clipToDeviceRect(QRect(50, 20, 300, 260));
    for (int k = 0; k < 16; ++k) {
      QPainterPath path;
      path.moveTo(x(rng), y(rng));
      for (int j = 0; j < 5; ++j) path.lineTo(x(rng), y(rng));
      if (k % 3 == 0) path.addEllipse(QRectF(x(rng), y(rng), size(rng), size(rng)));
      const Color c = Color::rgb(k % 2, 0.3, 1 - (k % 5) / 5.0, 0.5 + (k % 2) / 2.0);
      if (k % 4 == 0) {
        painter.fillPath(path, c);
      } else {
        // Width 0: the thinnest line; at magnification 1 the widths up to
        // 1.4 are drawn by Qt's one-pixel stroker too.
        StrokeStyle style{c, thinLines ? (k % 5) * 0.7 : 1.5 + (k % 5) * 0.7};
        if (k % 3 == 1) style.dash = {6, 3, 2, 3};
        style.phase = k;
        painter.strokePath(path, style);
      }
      if (k % 7 == 0) painter.setOpacity(k % 2 ? 0.5 : 1.0);
      if (k % 9 == 0) painter.drawImage({{float(x(rng)), float(y(rng))}, {30, 20}}, opaque);
      if (k % 10 == 3) painter.drawImageCentredAt({float(x(rng)), float(y(rng))}, icon, 1.5);
      if (k % 6 == 5) painter.drawImageAtDevicePoint(QPoint(int(x(rng)), int(y(rng))), icon);
      if (k == 9) painter.setAntialiasing(false);
      if (k == 13) painter.setAntialiasing(true);
      if (k == 11 && round == 1) {
        QFont font;
        font.setPixelSize(14);
        painter.drawText({150, 150}, "Landfall", font, Color::rgb(0, 0, 0));
      }
    }
    painter.restore();
    painter.setCompositing(Compositing::copy);
    painter.fillRect({{float(x(rng)), float(y(rng))}, {30, 30}}, Color::rgb(1, 0, 0, 0.5));
    painter.setCompositing(Compositing::sourceOver);
    // Level lines every few rows, so that some lie a pixel or two beside a
    // band's edge, over which their width reaches.
    for (double level = 0; level < 300; level += 4.3) {
      QPainterPath line;
      line.moveTo(30 + round * 50, level);
      line.lineTo(120 + round * 50, level);
      painter.strokePath(line, {Color::rgb(0.1, 0.6, 0.2), 2.5});
    }
    // Straight blends of premultiplied pixels, inside the clip.
    const QPoint at(20 + round * 60, 30 + round * 41);
    if (banded)
      banded->blend(at, reinterpret_cast<const QRgb*>(icon.constBits()), 9, 7);
    else
      blendSourceOver(reinterpret_cast<QRgb*>(picture.bits()) + at.y() * picture.width() + at.x(),
                      picture.width(), reinterpret_cast<const QRgb*>(icon.constBits()), 9, 7);
  }
  painter.setBanded(nullptr);  // all drawn, before the banded drawing goes
}

// How many pixels of the two pictures differ.
int differingPixels(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int row = 0; row < a.height(); ++row)
    for (int column = 0; column < a.width(); ++column)
      differing += a.pixel(column, row) != b.pixel(column, row);
  return differing;
}

TEST(QtBandedDrawing, BandsGiveTheBytesOfTheStraightDrawing) {
  qtTestApplication();
  SideBySideCrew crew(3);
  for (double m : {1.0, 2.5})
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
      for (bool thinLines : {false, true}) {
        QImage straight(420, 333, format);
        straight.fill(qRgb(250, 240, 220));
        const QImage blank = straight.copy();
        drawBusily(straight, m, 0, crew, 11, thinLines);
        for (std::size_t bands : {1u, 2u, 5u}) {  // the last of 66 rows
          SCOPED_TRACE(testing::Message() << "magnification " << m << ", format " << format
                                          << ", thin lines " << thinLines << ", " << bands
                                          << " bands");
          QImage picture = blank.copy();
          drawBusily(picture, m, bands, crew, 11, thinLines);
          EXPECT_EQ(differingPixels(picture, straight), 0);
        }
      }
}

TEST(QtBandedDrawing, BandsAreNeverLowerThanTheLeast) {
  const int least = QtBandedDrawing::kLeastBandRows;
  struct Case {
    QRect clip;
    std::size_t most, bands;
  } cases[] = {
      {QRect(0, 0, 1920, 1080), 8, 8},     {QRect(0, 0, 1920, 1080), 32, 1080 / least},
      {QRect(5, 7, 300, 3 * least), 8, 3}, {QRect(0, 0, 1920, least - 1), 8, 1},
      {QRect(), 8, 1},                     {QRect(0, 0, 1920, 1080), 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(QtBandedDrawing::bandsFor(c.clip, c.most), c.bands);
}

}  // namespace
}  // namespace kh
