// Vessel pictures turned to their course, probed pixel by pixel.
#include "live/qt/ZQVesselIcon.hpp"

#include <gtest/gtest.h>

#include <QColor>

#include "platform/qt/QtTestApplication.hpp"

namespace {

// A 24 x 24 picture, transparent but for a red bow mark at the top centre
// and a half-transparent blue stern mark at the bottom centre.
QImage bowUp() {
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 1; y <= 6; ++y)
    for (int x = 10; x <= 13; ++x) image.setPixelColor(x, y, QColor(255, 0, 0));
  for (int y = 20; y <= 22; ++y)
    for (int x = 11; x <= 12; ++x) image.setPixelColor(x, y, QColor(0, 0, 255, 128));
  return image;
}

// Smooth turning may leave a pixel a shade off its colour.
bool isRed(const QColor& c) {
  return c.red() > 240 && c.green() < 15 && c.blue() < 15 && c.alpha() > 240;
}

TEST(ZQVesselIcon, TurnedNinetyDegreesTheBowPointsEast) {
  kh::qtTestApplication();
  const QImage turned = ZQTurnedImage(bowUp(), 90.0);
  ASSERT_EQ(turned.size(), QSize(24, 24));
  EXPECT_TRUE(isRed(turned.pixelColor(19, 11)));  // the bow, now on the right
  EXPECT_TRUE(isRed(turned.pixelColor(22, 12)));
  EXPECT_EQ(turned.pixelColor(11, 3).alpha(), 0);   // where the bow was
  EXPECT_GT(turned.pixelColor(2, 11).blue(), 240);  // the stern, now on the left, still half clear
  EXPECT_NEAR(turned.pixelColor(2, 11).alpha(), 128, 2);
  for (const QPoint corner : {QPoint(0, 0), QPoint(23, 0), QPoint(0, 23), QPoint(23, 23)})
    EXPECT_EQ(turned.pixelColor(corner).alpha(), 0);

  const QImage west = ZQTurnedImage(bowUp(), 270.0);
  EXPECT_TRUE(isRed(west.pixelColor(2, 12)));
  const QImage south = ZQTurnedImage(bowUp(), 180.0);
  EXPECT_TRUE(isRed(south.pixelColor(11, 20)));
}

TEST(ZQVesselIcon, ResourcesLoadByNameAndTurn) {
  kh::qtTestApplication();
  const QImage plain = ZQVesselIcon(ZQVesselImage{"PurpleShip", 0.0});
  ASSERT_FALSE(plain.isNull());
  const int w = plain.width();
  EXPECT_GT(plain.pixelColor(w / 2, 2).alpha(), 128);  // the bow at the top
  EXPECT_EQ(plain.pixelColor(w - 2, w / 2).alpha(), 0);
  const QImage east = ZQVesselIcon(ZQVesselImage{"PurpleShip", 90.0});
  ASSERT_EQ(east.size(), plain.size());
  EXPECT_GT(east.pixelColor(w - 3, w / 2).alpha(), 128);
  EXPECT_EQ(east.pixelColor(w / 2, 1).alpha(), 0);

  for (const char* name :
       {"MyBoat", "PurpleBuoy", "PurpleBase", "PurpleAircraft", "GreyShip", "GreyBuoy", "GreyBase",
        "GreyAircraft", "MedRedExclamation", "MedYellowTriangle", "MedGreenTick",
        "SmallYellowTriangle", "SmallGreenTick"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ZQVesselIcon(ZQVesselImage{name, 0.0}).isNull());
  }
  EXPECT_TRUE(ZQVesselIcon(ZQVesselImage{}).isNull());
  EXPECT_TRUE(ZQVesselIcon(ZQVesselImage{"NoSuchImage", 45.0}).isNull());
}

}  // namespace
