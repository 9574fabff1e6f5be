// Tests of positions: names, the sparse property-list form and its legacy
// key, the keyed archive, datum shifts, NMEA texts, notifications and copies.
#include "navigation/ZQPosition.hpp"

#include <gtest/gtest.h>

#include "navigation/ZQChart.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "platform/Codable.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/NotificationCenter.hpp"

namespace {

TEST(Position, NewObjectsAreNamedByType) {
  EXPECT_EQ(ZQPosition().name(), "Unnamed Waypoint");
  // Type 105 contributes no word of its own, so the name ends in the bare space.
  EXPECT_EQ(ZQPosition(105, -1, true).name(), "Unnamed ");
  ZQPosition p;
  EXPECT_EQ(p.comments(), "");
  EXPECT_TRUE(p.onChart());
  EXPECT_FLOAT_EQ(p.largeness(), 1.0f);
  EXPECT_TRUE(p.isWGS84());
  EXPECT_EQ(ZQKHFinder::fileNameForType(201), "Routes");
  EXPECT_EQ(ZQKHFinder::backupFileNameForType(101), "WaypointsBackup");
  EXPECT_EQ(ZQKHFinder::backupFileNameForType(103), "");
  EXPECT_EQ(ZQKHFinder::descriptionForType(999), "");
  const auto& null = ZQPosition::nullPosition();
  EXPECT_EQ(null->name(), "Null Position");
  EXPECT_FALSE(null->onChart());
  // The null position's date is about -6.3e10 s, so the bound tells it from any ordinary date
  // without fixing the exact value.
  EXPECT_LT(null->dateCreated().secondsSinceReference, -6e10);
}

TEST(Position, SparsePlistForm) {
  ZQPosition p;
  p.setLat(180000.5);
  p.setLon(-3600.25);
  // An hdop of exactly 0.1 is still left out; 0.11 further down is the first value here to be
  // written.
  p.setHdop(0.1);
  p.setDateCreated(kh::Date{1000});
  kh::Dictionary plist = *p.convertToPlist();
  // The whole key list is compared, so this pins the order as well as the absence of locked,
  // rangeCircle and hdop.
  EXPECT_EQ(plist.keys(), (std::vector<std::string>{"graphicType", "dateCreated", "name",
                                                    "comments", "panelForLocal", "lat", "lon"}));
  p.setHdop(0.11);
  p.setLocked(true);
  p.attachRangeCircle();  // radius 0: not written
  plist = *p.convertToPlist();
  EXPECT_TRUE(plist.contains("hdop"));
  EXPECT_TRUE(plist.contains("locked"));
  EXPECT_FALSE(plist.contains("rangeCircle"));
  p.rangeCircle()->setRadius(2.5);
  p.rangeCircle()->setExitAlarmState(1);
  plist = *p.convertToPlist();
  // With both present, the circle must stand between lon and hdop, which exercises the reordering
  // in convertToPlist.
  EXPECT_EQ(plist.keys(), (std::vector<std::string>{"graphicType", "dateCreated", "name",
                                                    "comments", "panelForLocal", "locked", "lat",
                                                    "lon", "rangeCircle", "hdop"}));

  auto back = ZQPosition::initWithPlist(kh::Value(plist));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->lat(), 180000.5);
  EXPECT_EQ(back->lon(), -3600.25);
  EXPECT_EQ(back->hdop(), 0.11);
  EXPECT_TRUE(back->locked());
  EXPECT_EQ(back->dateCreated().secondsSinceReference, 1000);
  // The source was visible, but visibility is not among the stored keys, so a position read back
  // starts hidden.
  EXPECT_FALSE(back->visible());
  ASSERT_TRUE(back->rangeCircle());
  EXPECT_EQ(back->rangeCircle()->radius(), 2.5);
  EXPECT_EQ(back->rangeCircle()->exitAlarmState(), 1);
  // Reading must bind the circle to the new position, not merely store it.
  EXPECT_EQ(back->rangeCircle()->position(), back.get());
  // Writing the result again must give an equal dictionary, which also covers fields not checked
  // one by one above.
  EXPECT_EQ(*back->convertToPlist(), plist);
}

TEST(Position, ReadsLegacyKeysAndRefusesNonDictionaries) {
  // The dictionary mixes the old name key with two unknown keys, one of them close to a real one.
  // Neither may stop the load or disturb lat.
  kh::Dictionary legacy{{"positionName", "Needles"}, {"lat", 182000.0}, {"lon", -5400.0},
                        {"graphicType", 101},        {"noSuchKey", 1},  {"lat2", "x"}};
  auto p = ZQPosition::initWithPlist(kh::Value(legacy));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name(), "Needles");
  EXPECT_EQ(p->lat(), 182000.0);
  EXPECT_FALSE(ZQPosition::initWithPlist(kh::Value()));
  EXPECT_FALSE(ZQPosition::initWithPlist(kh::Value("text")));
  // A value of the wrong kind is not taken.
  auto q = ZQPosition::initWithPlist(kh::Value(kh::Dictionary{{"lat", "north"}}));
  // A bad value costs only its own field: the position is still made and lat keeps its default of
  // 0.
  ASSERT_TRUE(q);
  EXPECT_EQ(q->lat(), 0.0);
}

// Type, panel and lock differ from a default waypoint's, so a field lost on the way would show.
// Unlike the property list, the archive does carry visibility.
TEST(Position, KeyedArchiveRoundTripAndLegacyKeys) {
  auto p = std::make_shared<ZQPosition>(104, -2, true);
  p->setName(std::string("Diamond A"));
  p->setLat(1.5);
  p->setLon(-2.5);
  p->setLocked(true);
  auto bytes = kh::KeyedArchiver::archivedDataWithRootObject(p);
  ASSERT_TRUE(bytes);
  auto back = std::dynamic_pointer_cast<ZQPosition>(
      kh::KeyedUnarchiver::unarchiveObjectWithData(*bytes, {"ZQPosition"}));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->graphicType(), 104);
  EXPECT_EQ(back->name(), "Diamond A");
  EXPECT_EQ(back->panelForLocal(), -2);
  EXPECT_TRUE(back->visible());
  EXPECT_TRUE(back->locked());
  EXPECT_EQ(back->lat(), 1.5);
  EXPECT_EQ(back->lon(), -2.5);

  // An older file: the type under "type", the name under "positionName".
  class Legacy : public kh::Object, public kh::Codable {
   public:
    // Borrowing the class name sends these hand-written keys to ZQPosition::initWithCoder when the
    // data is read.
    std::string archiveClassName() const override { return "ZQPosition"; }
    void encodeWithCoder(kh::KeyedArchiver& coder) const override {
      // Only old-style keys and a latitude are written, so the type and the name can come back
      // only through the fallbacks for older files.
      coder.encodeInt32(103, "type");
      coder.encodeString("Old fix", "positionName");
      coder.encodeDouble(7, "lat");
    }
  };
  auto legacyBytes = kh::KeyedArchiver::archivedDataWithRootObject(std::make_shared<Legacy>());
  ASSERT_TRUE(legacyBytes);
  auto old = std::dynamic_pointer_cast<ZQPosition>(
      kh::KeyedUnarchiver::unarchiveObjectWithData(*legacyBytes, {"ZQPosition"}));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->graphicType(), 103);
  EXPECT_EQ(old->name(), "Old fix");
  EXPECT_EQ(old->lat(), 7);
}

// Each case starts 10 s short of a limit and moves 20 s past it. Longitude comes out on the other
// side, as 648010 - 1296000 = -647990, while latitude stays at 324000 or its negative.
TEST(Position, DatumShiftsFoldAndClamp) {
  struct Case {
    const char* name;
    double lat, lon, north, east, wantLat, wantLon;
  };
  const Case cases[] = {
      {"east across 180", 0, 647990, 0, 20, 0, -647990},
      {"west across 180", 0, -647990, 0, -20, 0, 647990},
      {"north past the pole", 323990, 0, 20, 0, 324000, 0},
      {"south past the pole", -323990, 0, -20, 0, -324000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZQPosition p;
    p.setLat(c.lat);
    p.setLon(c.lon);
    p.shiftBySecondsNorth(c.north, c.east, 3);
    EXPECT_DOUBLE_EQ(p.lat(), c.wantLat);
    EXPECT_DOUBLE_EQ(p.lon(), c.wantLon);
    // The new panel is taken over in each case, also when the latitude was clamped.
    EXPECT_EQ(p.panelForLocal(), 3);
  }
}

// -183600.5 s is 3060008.33 thousandths of a minute, which rounds to 51 degrees and 0.008 minutes.
// -7199.99999 s rounds up to a full 2 degrees, so the carry is checked for longitude too. The zero
// cases fix the letters N and E.
TEST(Position, NMEATexts) {
  struct Case {
    double value;
    bool latitude;
    const char* text;
  };
  const Case cases[] = {
      {-183600.5, true, "5100.008,S"},
      {3600, false, "00100.000,E"},
      {0, false, "00000.000,E"},
      {0, true, "0000.000,N"},
      {-648000, false, "18000.000,W"},
      // regression: 50 degrees 59.9999' was written 5059.1000... or 5060.000
      {183599.9999, true, "5100.000,N"},
      {-7199.99999, false, "00200.000,W"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZQPosition p;
    if (c.latitude) {
      p.setLat(c.value);
      EXPECT_EQ(p.latNMEAString(), c.text);
    } else {
      p.setLon(c.value);
      EXPECT_EQ(p.lonNMEAString(), c.text);
    }
  }
}

// Six calls are expected to leave three notifications. The two setName calls give one between
// them, and the three setLocked calls give one, since neither locking again nor unlocking posts.
// Setting visibility posts even though the position is already visible.
TEST(Position, NotificationsOfNameVisibilityAndLock) {
  ZQPosition p;
  std::vector<std::string> posted;
  // The callback holds a reference to the local list, so the observer is removed before the test
  // ends.
  auto token = kh::NotificationCenter::defaultCenter().addObserver(
      nullptr, "", &p, [&](const kh::Notification& n) { posted.push_back(n.name); });
  p.setName(std::nullopt);
  p.setName(std::string("Buoy"));
  p.setVisible(true);
  p.setLocked(true);
  p.setLocked(true);
  p.setLocked(false);
  kh::NotificationCenter::defaultCenter().removeObserver(token);
  EXPECT_EQ(posted,
            (std::vector<std::string>{"ObjectNameChanged", "VisibilityChanged", "ObjectWillLock"}));
}

TEST(Position, RangeCirclesAndCopies) {
  ZQPosition p;
  auto circle = p.attachRangeCircle();
  circle->setRadius(2);
  // A second attach must return the same object with its radius back at 0, not a fresh circle.
  EXPECT_EQ(p.attachRangeCircle(), circle);
  EXPECT_EQ(circle->radius(), 0);
  // The radius is set again because the attach above cleared it, and the copy is to show a
  // non-zero one.
  circle->setRadius(3);
  p.setHdop(1.2);
  p.setAcceleration(5);
  p.setScreenPoints({ZQScreenPoint()});
  auto copy = p.copyPosition();
  EXPECT_EQ(copy->name(), p.name());
  EXPECT_EQ(copy->hdop(), 1.2);
  // Acceleration was 5 on the source; a copy deliberately starts at 0, whereas hdop and the screen
  // points carry over.
  EXPECT_EQ(copy->acceleration(), 0);
  EXPECT_EQ(copy->screenPoints().size(), 1u);
  ASSERT_TRUE(copy->rangeCircle());
  // The copy needs a circle of its own, since one circle can link back to only one position.
  EXPECT_NE(copy->rangeCircle(), circle);
  EXPECT_EQ(copy->rangeCircle()->position(), copy.get());
  EXPECT_EQ(copy->rangeCircle()->radius(), 3);
  // A circle outliving its position loses the back reference.
  std::shared_ptr<ZQRangeCircle> kept = copy->rangeCircle();
  // This drops the only owner of the copy, so its destructor runs while the circle lives on and
  // must clear the link.
  copy.reset();
  EXPECT_EQ(kept->position(), nullptr);
}

// Place stays fixed and only the date changes, so the two results differ through the model set and
// the day alone.
TEST(Position, MagneticVariationFollowsTheDate) {
  ZQPosition p;
  p.setLat(50 * 3600.0);
  p.setLon(-1 * 3600.0);
  // Dates count seconds from the start of 2001: 9131 days of 86400 s. West of Greenwich the local
  // day is still 31 December 2025, too small a difference to matter within the tolerance.
  p.setDateCreated(kh::Date{788918400});  // 1 January 2026
  EXPECT_NEAR(p.computedMagVariation(), 0.90, 0.05);
  p.setDateCreated(kh::Date{0});  // 2001: IGRF 2005 extrapolated back, about 3 degrees West
  // East is positive, so a westerly variation is negative. The bound is loose because the model is
  // used well before its own epoch.
  EXPECT_LT(p.computedMagVariation(), -2.0);
}

}  // namespace
