// The colour cell's square and its pixels.
#include "shell/ZQColourCell.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>

#include "platform/qt/QtTestApplication.hpp"

namespace {

TEST(ZQColourCell, TheSquareSitsInTheMiddleOfTheLongerSide) {
  struct Case {
    QRectF frame;
    QRectF square;
  };
  const Case cases[] = {
      {{0, 0, 40, 20}, {11, 0.5, 19, 19}},   // wide: moved along x
      {{0, 0, 20, 40}, {0.5, 11, 19, 19}},   // tall: moved along y
      {{10, 5, 16, 16}, {10.5, 6, 15, 15}},  // square: the half point down too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame.width());
    EXPECT_EQ(ZQColourCell::swatchSquare(c.frame), c.square);
  }
}

TEST(ZQColourCell, PaintsAStrokedSquareFilledWithTheColour) {
  kh::qtTestApplication();
  QStandardItemModel model(1, 1);
  model.setData(model.index(0, 0), QColor(0, 0, 255, 128));
  QImage image(40, 20, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 40, 20);
    ZQColourCell().paint(&painter, option, model.index(0, 0));
  }
  const auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
  // Inside: the translucent blue over white.
  EXPECT_NEAR(at(20, 10).red(), 127, 2);
  EXPECT_EQ(at(20, 10).blue(), 255);
  // The black stroke along the top and at the left and right edges of the square.
  EXPECT_EQ(at(20, 0), QColor(Qt::black));
  EXPECT_TRUE(at(10, 10) == QColor(Qt::black) || at(11, 10) == QColor(Qt::black));
  EXPECT_TRUE(at(29, 10) == QColor(Qt::black) || at(30, 10) == QColor(Qt::black));
  // Between the stroke and the colour, and outside the square: the ground.
  EXPECT_EQ(at(20, 1), QColor(Qt::white)) << "the colour is inset by 2";
  EXPECT_EQ(at(5, 10), QColor(Qt::white));
  EXPECT_EQ(at(35, 10), QColor(Qt::white));
}

}  // namespace
