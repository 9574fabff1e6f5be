// Tests of range-circle triggers, from the table of trigger bits.
#include "navigation/ZQRangeCircle.hpp"

#include <gtest/gtest.h>

#include "navigation/ZQPosition.hpp"

namespace {

// Checks the trigger bits, the containment rule, alarm removal and the plist form of range
// circles. The positions differ only in the latitude set here, in seconds, so distances can be
// read off directly: 60 seconds make 1 NM.
std::shared_ptr<ZQPosition> at(double latSeconds) {
  auto p = std::make_shared<ZQPosition>(103, -1, true);
  p->setLat(latSeconds);
  return p;
}

TEST(RangeCircle, TriggerTable) {
  // The circle keeps a plain pointer to its centre, so centre must stay alive as long as the
  // circle is asked about positions.
  auto centre = at(0);
  auto circle = centre->attachRangeCircle();
  circle->setRadius(1.0);  // 60 seconds of latitude
  // With the centre at 0 these lie 0.5, 1, 2 and about 3.3 NM away.
  auto inside = at(30), edge = at(60), outside = at(120), farther = at(200);
  struct Case {
    const char* name;
    int entry, exit;
    // Borrowed from the shared pointers above, which outlive the table; a null before stands for a
    // first fix.
    const ZQPosition *now, *before;
    int bits;
  };
  const Case cases[] = {
      {"first fix inside", 0, 0, inside.get(), nullptr, 1},
      {"first fix inside, entry armed", 1, 0, inside.get(), nullptr, 5},
      {"on the circle counts as inside", 0, 0, edge.get(), outside.get(), 1},
      {"inside to inside, entry armed", 1, 0, inside.get(), edge.get(), 4},
      {"outside to outside, nothing armed", 0, 0, farther.get(), outside.get(), 0},
      {"outside to outside, exit armed", 0, 1, farther.get(), outside.get(), 8},
      {"leaving, exit armed", 0, 1, outside.get(), inside.get(), 10},
      {"leaving, only entry armed", 1, 0, outside.get(), inside.get(), 2},
      {"no new position", 1, 1, nullptr, inside.get(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both states are set for each row, so no alarm stays armed from the row before.
    circle->setEntryAlarmState(c.entry);
    circle->setExitAlarmState(c.exit);
    EXPECT_EQ(circle->triggersForPosition(c.now, c.before), c.bits);
  }
}

TEST(RangeCircle, ZeroRadiusAndAlarmRemoval) {
  auto centre = at(0);
  auto circle = centre->attachRangeCircle();
  // The radius is still 0 here, and a distance of 0 is within it; half a second of latitude is
  // already outside.
  EXPECT_TRUE(circle->containsPosition(at(0).get()));
  EXPECT_FALSE(circle->containsPosition(at(0.5).get()));
  EXPECT_FALSE(circle->containsPosition(nullptr));
  circle->setEntryAlarmState(1);
  circle->setExitAlarmState(1);
  // 1 and 2 are the entered and left bits, not alarms, so both alarms must stay armed.
  circle->removeAlarmOfType(1);
  circle->removeAlarmOfType(2);
  EXPECT_EQ(circle->entryAlarmState(), 1);
  EXPECT_EQ(circle->exitAlarmState(), 1);
  circle->removeAlarmOfType(4);
  EXPECT_EQ(circle->entryAlarmState(), 0);
  circle->removeAlarmOfType(8);
  EXPECT_EQ(circle->exitAlarmState(), 0);
}

TEST(RangeCircle, PlistForm) {
  ZQRangeCircle circle;
  EXPECT_EQ(circle.convertToPlist(),
            (kh::Dictionary{{"radius", 0.0}, {"entryAlarmState", 0}, {"exitAlarmState", 0}}));
  // entryAlarmState is left out on purpose of the dictionary: a partial one must still give a
  // circle.
  auto back = ZQRangeCircle::initWithPlist(
      kh::Value(kh::Dictionary{{"radius", 1.5}, {"exitAlarmState", 1}}));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->radius(), 1.5);
  EXPECT_EQ(back->exitAlarmState(), 1);
  EXPECT_EQ(back->position(), nullptr);
  EXPECT_FALSE(ZQRangeCircle::initWithPlist(kh::Value(3)));
  auto copy = back->copy();
  EXPECT_EQ(copy->convertToPlist(), back->convertToPlist());
}

}  // namespace
