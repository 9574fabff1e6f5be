// AIS targets: the update chain of each class from real and built messages,
// the "not available" values, dates, derived texts and their change
// announcements, sightings with undo, copies and the file form.
#include "ais/ZQAISSender.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ais/LookoutConstants.hpp"
#include "ais/ZQAISAidToNavigation.hpp"
#include "ais/ZQAISBaseStation.hpp"
#include "ais/ZQAISSearchAndRescueAircraft.hpp"
#include "ais/ZQAISShip.hpp"
#include "ais/ZQAISSignal.hpp"
#include "platform/Dates.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/UndoManager.hpp"
#include "platform/VirtualClock.hpp"
#include "testing/AisBitWriter.hpp"
#include "testing/AisFeeds.hpp"

namespace {

// 15 June 2026, 12:00 GMT: the tests' "now".
kh::Date june2026() {
  // The conversion gives an optional that is dereferenced unchecked, so the fields must form a
  // real calendar date.
  return *kh::dateFromCalendar(2026, 6, 15, 12, 0, 0, kh::TimeZone::gmt());
}

// Shorthand for expected dates. Pass valid fields only: the optional is dereferenced without a
// check, so something like 30 February would be undefined behaviour here and not a test failure.
kh::Date gmt(int y, int mo, int d, int h, int mi, int s = 0) {
  return *kh::dateFromCalendar(y, mo, d, h, mi, s, kh::TimeZone::gmt());
}

// Finds the nth recorded message, counted from 0, with this type and sender; nth = 1 gives the
// second. The result refers into the list itself, so nothing is copied.
const kh::AisFeedMessage& feed(int type, std::uint32_t mmsi, int nth = 0) {
  for (const kh::AisFeedMessage& m : kh::realAisTraffic()) {
    // The decrement comes last in the condition, so short-circuiting makes it count matching
    // messages only. Moved to the front, it would count every message passed.
    if (m.type == type && m.mmsi == mmsi && nth-- == 0) return m;
  }
  // A missing message marks the test as failed but does not stop it. The first feed message is
  // returned so that the reference is valid, which needs a feed that is not empty.
  ADD_FAILURE() << "no feed message " << type << " " << mmsi;
  return kh::realAisTraffic().front();
}

// Decodes a recorded message into the record type that belongs to the given parse function. The
// caller has to pass a matching pair, such as AisMessage5 with parse_ais_5. A failed decode is
// reported without ending the test, so the record is returned either way.
template <typename Record, typename Parse>
Record real(int type, std::uint32_t mmsi, Parse parse, int nth = 0) {
  bool ok = false;
  Record r = kh::decodedAisRecord<Record>(feed(type, mmsi, nth).sentences, parse, &ok);
  EXPECT_TRUE(ok);
  return r;
}

// A type 1 report with the given rate-of-turn byte, speed, course and heading.
AisMessage1 type1(int rateOfTurnByte, std::uint32_t speed, std::uint32_t course,
                  std::uint32_t heading) {
  // The order and widths of the calls are the message layout, 168 bits in all, so a changed width
  // shifts every later field. Position is in 1/10000 minute: -600000 is 60 minutes, or 1 degree
  // west, and 30000000 is 3000 minutes, or 50 degrees north. Speed and course are in tenths, so 55
  // means 5.5 knots.
  kh::AisBitWriter w;
  w.add(1, 6).add(0, 2).add(235009802, 30).add(8, 4).addSigned(rateOfTurnByte, 8);
  w.add(speed, 10).add(1, 1).addSigned(-600000, 28).addSigned(30000000, 27);
  w.add(course, 12).add(heading, 9).add(30, 6).add(0, 4).add(0, 1).add(0, 1).add(0, 2);
  w.add(0, 3).add(0, 14);
  bool ok = false;
  auto m = kh::decodedAisPayload<AisMessage1>(w.payload(), parse_ais_1, &ok);
  EXPECT_TRUE(ok);
  return m;
}

// A type 5 with the given name, call sign, destination and ETA fields.
AisMessage5 type5(std::string_view name, std::string_view callSign, std::string_view destination,
                  int month, int day, int hour, int minute) {
  // The widths add up to 424 bits, with six bits for a text character: 7 characters for the call
  // sign, 20 each for name and destination. The ETA has no year field, which is why the ship has
  // to work one out.
  kh::AisBitWriter w;
  w.add(5, 6).add(0, 2).add(235009802, 30).add(0, 2).add(9134270, 30).addText(callSign, 7);
  w.addText(name, 20).add(36, 8).add(10, 9).add(2, 9).add(3, 6).add(1, 6).add(1, 4);
  w.add(static_cast<std::uint32_t>(month), 4).add(static_cast<std::uint32_t>(day), 5);
  w.add(static_cast<std::uint32_t>(hour), 5).add(static_cast<std::uint32_t>(minute), 6);
  w.add(25, 8).addText(destination, 20).add(0, 1).add(0, 1);
  bool ok = false;
  auto m = kh::decodedAisPayload<AisMessage5>(w.payload(), parse_ais_5, &ok);
  EXPECT_TRUE(ok);
  return m;
}

// Builds a base station report of 168 bits with the given UTC date. The fields are wide enough for
// values outside the calendar, such as month 15 in 4 bits, hour 24 in 5 or second 60 in 6, so the
// tests can send them. The accuracy bit is set, which gives the date tests something to check when
// the date itself is refused.
AisMessage4 type4(int year, int month, int day, int hour, int minute, int second) {
  kh::AisBitWriter w;
  w.add(4, 6).add(0, 2).add(2320001, 30).add(static_cast<std::uint32_t>(year), 14);
  w.add(static_cast<std::uint32_t>(month), 4).add(static_cast<std::uint32_t>(day), 5);
  w.add(static_cast<std::uint32_t>(hour), 5).add(static_cast<std::uint32_t>(minute), 6);
  w.add(static_cast<std::uint32_t>(second), 6).add(1, 1).addSigned(-600000, 28);
  w.addSigned(30000000, 27).add(7, 4).add(0, 10).add(0, 1).add(0, 19);
  bool ok = false;
  auto m = kh::decodedAisPayload<AisMessage4>(w.payload(), parse_ais_4, &ok);
  EXPECT_TRUE(ok);
  return m;
}

// Builds an aid to navigation report with the off-position and virtual flags set. The fixed part
// is 272 bits; the name extension follows with six bits a character, so "7A" adds 12 bits and an
// empty extension adds none.
AisMessage21 type21(std::string_view name, std::string_view extension) {
  kh::AisBitWriter w;
  w.add(21, 6).add(0, 2).add(992351000, 30).add(13, 5).addText(name, 20).add(1, 1);
  w.addSigned(-600000, 28).addSigned(30000000, 27).add(0, 9).add(0, 9).add(0, 6).add(0, 6);
  w.add(7, 4).add(20, 6).add(1, 1).add(0, 8).add(0, 1).add(1, 1).add(0, 1).add(0, 1);
  w.addText(extension, static_cast<int>(extension.size()));
  bool ok = false;
  auto m = kh::decodedAisPayload<AisMessage21>(w.payload(), parse_ais_21, &ok);
  EXPECT_TRUE(ok);
  return m;
}

// Googletest builds a new fixture for each test, so the clock starts again at 12:00 and the
// captured log is empty. Time moves only when a test moves it, which makes the exact comparisons
// of lastSeen and of ETA years possible.
class Targets : public ::testing::Test {
 protected:
  kh::VirtualClock clock_{june2026()};
  kh::LogCapture log_;
  void SetUp() override { log_.setEcho(false); }
};

// Pins the values that stand for "nothing received" before any update. They differ by field: -1
// for accuracy and status, 360.0 for course, constants for position, heading and rate of turn, and
// "?" for texts. Callers must test for these markers before they calculate with a value.
TEST_F(Targets, NewTargetsHaveNothingHeard) {
  ZQAISShip ship("235009802");
  EXPECT_EQ(ship.mmsiSender(), "235009802");
  EXPECT_EQ(ship.lat(), kh::kAisLatitudeNotAvailableSeconds);
  EXPECT_EQ(ship.lon(), kh::kAisLongitudeNotAvailableSeconds);
  EXPECT_FALSE(ship.hasValidPosition());
  EXPECT_EQ(ship.positionAccuracy(), -1);
  EXPECT_FALSE(ship.lastSeen());
  EXPECT_EQ(ship.callSign(), "?");
  EXPECT_EQ(ship.destination(), "?");
  EXPECT_EQ(ship.courseOverGround(), 360.0);
  EXPECT_EQ(ship.trueHeading(), kh::kAisTrueHeadingNotAvailable);
  EXPECT_EQ(ship.rateOfTurn(), kh::kAisRateOfTurnNotAvailableDegrees);
  EXPECT_EQ(ship.navigationStatus(), -1);
  EXPECT_EQ(ship.localizedName(), "Ship");
  EXPECT_EQ(ship.localizedLastSeen(), "Not seen this session");
  EXPECT_EQ(ship.localizedETA(), "?");
  EXPECT_EQ(ship.localizedNavigationStatus(), "?");
  EXPECT_EQ(ship.localizedRateOfTurn(), "?");
  EXPECT_EQ(ship.localizedPositionAccuracy(), "?");

  ZQAISSearchAndRescueAircraft aircraft("111265591");
  EXPECT_EQ(aircraft.courseOverGround(), 360.0);
  EXPECT_EQ(aircraft.altitude(), kh::kAisAltitudeNotAvailableMetres);
  EXPECT_EQ(aircraft.localizedName(), "Search & rescue aircraft");
  EXPECT_EQ(aircraft.localizedType(), "Search and rescue aircraft");
  ZQAISAidToNavigation aid("992351000");
  EXPECT_FALSE(aid.offPosition());
  EXPECT_FALSE(aid.isVirtual());
  EXPECT_EQ(aid.localizedName(), "Aid to navigation");
  ZQAISBaseStation base("003669702");
  EXPECT_EQ(base.localizedName(), "Base station");
  EXPECT_EQ(base.localizedType(), "Base station");
  EXPECT_FALSE(base.transmissionDate());
  // The base class can be used by itself, for a sender whose kind is not known.
  ZQAISSender plain("001234567");
  EXPECT_EQ(plain.localizedName(), "Unknown AIS sender");
  EXPECT_EQ(plain.localizedType(), "Unknown AIS type");
}

// Follows a real report from decoding to the ship's getters, with the notification it sends and
// the texts derived from it.
TEST_F(Targets, ShipTakesPositionReportsInDisplayUnits) {
  auto ship = std::make_shared<ZQAISShip>("371798000");
  int updates = 0;
  auto& center = kh::NotificationCenter::defaultCenter();
  // Passing the ship as the object limits the count to its own notifications. The block holds a
  // reference to a local variable, so the observer has to be removed before the test ends.
  auto token = center.addObserver(this, ZQNAISSenderUpdated, ship.get(),
                                  [&](const kh::Notification&) { ++updates; });
  const AisMessage1 m = real<AisMessage1>(1, 371798000u, parse_ais_1);
  ship->updateWithAISMessage(&m, 1);
  center.removeObserver(token);

  EXPECT_EQ(updates, 1);
  // Raw units of 1/10000 minute become seconds of arc: 29028980 * 60 / 10000 = 174173.88, and
  // divided by 3600 that is 48.3816 degrees.
  EXPECT_DOUBLE_EQ(ship->lat(), 29028980 * 60.0 / 10000.0);   // 48.3816 N
  EXPECT_DOUBLE_EQ(ship->lon(), -74037230 * 60.0 / 10000.0);  // 123.3954 W
  EXPECT_TRUE(ship->hasValidPosition());
  EXPECT_EQ(ship->positionAccuracy(), 1);
  EXPECT_DOUBLE_EQ(ship->courseOverGround(), 224.0);
  EXPECT_DOUBLE_EQ(ship->speedOverGround(), 12.3);
  EXPECT_EQ(ship->trueHeading(), 215);
  EXPECT_EQ(ship->rateOfTurn(), -720);
  // -720 is a marker for a turn faster than the sender can measure, not a rate, so the text gives
  // just the limit and the side. The two escapes are the UTF-8 degree sign; the slash after them
  // ends the hex escape, which a hex digit would not.
  EXPECT_EQ(ship->localizedRateOfTurn(), "> 10\xC2\xB0/min port");
  EXPECT_EQ(ship->navigationStatus(), 0);
  EXPECT_EQ(ship->localizedNavigationStatus(), "Under way using engine");
  EXPECT_EQ(ship->utcSeconds(), 33);
  EXPECT_EQ(ship->lastSeen(), june2026());
  EXPECT_EQ(ship->localizedPositionAccuracy(), "High (<10m)");
  EXPECT_EQ(ship->localizedCountry(), "Panama");

  // Type 3 goes the same way.
  const AisMessage3 m3 = real<AisMessage3>(3, 563808000u, parse_ais_3);
  // This report comes from another sender number than the ship's, and its values are still taken.
  // Matching a message to its target is therefore up to the caller.
  ship->updateWithAISMessage(&m3, 3);
  EXPECT_EQ(ship->navigationStatus(), 5);
  EXPECT_EQ(ship->trueHeading(), 352);
  EXPECT_EQ(ship->rateOfTurn(), 0);
  EXPECT_EQ(ship->localizedRateOfTurn(), "Zero");
}

// Type 5 carries no position, so a ship first heard this way has a name and type but must not
// count as having a place on the chart.
TEST_F(Targets, StaticDataFirstLeavesThePositionUnknown) {
  ZQAISShip ship("351759000");
  const AisMessage5 m = real<AisMessage5>(5, 351759000u, parse_ais_5);
  ship.updateWithAISMessage(&m, 5);
  EXPECT_FALSE(ship.hasValidPosition());
  EXPECT_EQ(ship.colliderName(), "EVER DIADEM");
  EXPECT_EQ(ship.localizedName(), "EVER DIADEM");
  EXPECT_EQ(ship.callSign(), "3FOF8");
  EXPECT_EQ(ship.destination(), "NEW YORK");
  EXPECT_EQ(ship.imoNumber(), 9134270);
  EXPECT_DOUBLE_EQ(ship.draught(), 12.2);
  EXPECT_EQ(ship.senderType(), 70);
  EXPECT_EQ(ship.localizedType(), "Cargo vessel");
  EXPECT_EQ(ship.length(), 295);
  EXPECT_EQ(ship.beam(), 32);
  EXPECT_EQ(ship.positionFixingDeviceType(), 1);
  EXPECT_EQ(ship.localizedPositionFixingDeviceType(), "GPS");
  // 15 May has passed on 15 June 2026: the ETA is next year's.
  EXPECT_EQ(ship.estimatedTimeOfArrival(), gmt(2027, 5, 15, 14, 0));
  EXPECT_EQ(ship.localizedETA(), "15 May 2027 14:00");
}

// Class B ships spread their data differently: type 18 has movement, type 19 has movement and
// static data together, and type 24 sends static data in two separate parts.
TEST_F(Targets, ClassBReportsAndStaticDataParts) {
  ZQAISShip b("368161000");
  const AisMessage18 m18 = real<AisMessage18>(18, 368161000u, parse_ais_18);
  b.updateWithAISMessage(&m18, 18);
  EXPECT_DOUBLE_EQ(b.speedOverGround(), 5.1);
  EXPECT_DOUBLE_EQ(b.courseOverGround(), 34.9);
  // 511 is the "not available" heading and is kept as it came, not turned into a direction.
  EXPECT_EQ(b.trueHeading(), 511);
  EXPECT_EQ(b.utcSeconds(), 17);
  EXPECT_EQ(b.rateOfTurn(), -900);  // class B sends none

  ZQAISShip e("367059850");
  const AisMessage19 m19 = real<AisMessage19>(19, 367059850u, parse_ais_19);
  e.updateWithAISMessage(&m19, 19);
  EXPECT_EQ(e.colliderName(), "CAPT.J.RIMES");
  EXPECT_EQ(e.senderType(), 70);
  EXPECT_EQ(e.length(), 26);
  EXPECT_DOUBLE_EQ(e.speedOverGround(), 8.7);
  EXPECT_EQ(e.positionFixingDeviceType(), 1);

  ZQAISShip s("271041815");
  const AisMessage24 a = real<AisMessage24>(24, 271041815u, parse_ais_24, 0);
  const AisMessage24 partB = real<AisMessage24>(24, 271041815u, parse_ais_24, 1);
  // Part B goes in first on purpose. It brings call sign, vendor, type and size but no name, so
  // the ship has to keep its general name and not become an unnamed vessel.
  s.updateWithAISMessage(&partB, 24);
  EXPECT_EQ(s.localizedName(), "Ship");  // part B names nobody
  EXPECT_EQ(s.callSign(), "TC6163");
  EXPECT_EQ(s.vendor(), "1D00014");
  EXPECT_EQ(s.senderType(), 60);
  EXPECT_EQ(s.beam(), 5);
  s.updateWithAISMessage(&a, 24);
  EXPECT_EQ(s.colliderName(), "PROGUY");
  // Part A must leave alone what part B has set, since the two can arrive in either order.
  EXPECT_EQ(s.callSign(), "TC6163");
  EXPECT_FALSE(s.hasValidPosition());  // type 24 has no position
}

TEST_F(Targets, AidsAircraftAndBaseStations) {
  ZQAISAidToNavigation aid("123456789");
  const AisMessage21 m21 = real<AisMessage21>(21, 123456789u, parse_ais_21);
  aid.updateWithAISMessage(&m21, 21);
  // The name field holds 20 characters and ends here after "CHINA ROSE MURPHY EX"; "PRESS ALERT"
  // comes from the extension. The two are joined without a space.
  EXPECT_EQ(aid.colliderName(), "CHINA ROSE MURPHY EXPRESS ALERT");
  EXPECT_EQ(aid.senderType(), 20);
  EXPECT_EQ(aid.localizedType(), "Cardinal mark N");
  EXPECT_EQ(aid.length(), 10);
  EXPECT_EQ(aid.utcSeconds(), 50);
  EXPECT_TRUE(aid.hasValidPosition());

  // A word padded with "@" and two more characters in the extension.
  const AisMessage21 padded = type21("BUOY", "7A");
  // The same aid is updated again, so the new name has to replace the long one completely.
  aid.updateWithAISMessage(&padded, 21);
  EXPECT_EQ(aid.colliderName(), "BUOY7A");
  EXPECT_TRUE(aid.offPosition());
  EXPECT_TRUE(aid.isVirtual());
  const AisMessage21 unnamed = type21("", "");
  // A report with an empty name also replaces the earlier one, and the fallback text takes its
  // place.
  aid.updateWithAISMessage(&unnamed, 21);
  EXPECT_EQ(aid.colliderName(), "Unnamed Aid to Navigation");

  ZQAISSearchAndRescueAircraft aircraft("111265591");
  const AisMessage9 m9 = real<AisMessage9>(9, 111265591u, parse_ais_9);
  aircraft.updateWithAISMessage(&m9, 9);
  EXPECT_EQ(aircraft.altitude(), 15);
  EXPECT_EQ(aircraft.speedOverGround(), 0.0);
  EXPECT_EQ(aircraft.courseOverGround(), 0.0);
  EXPECT_EQ(aircraft.utcSeconds(), 28);
  EXPECT_DOUBLE_EQ(aircraft.lat(), 34667073 * 60.0 / 10000.0);

  ZQAISBaseStation base("003669702");
  // The feed holds the sender as a number, so the leading zeros are missing there. The target's
  // nine-digit text keeps them, and they are what marks a coast station.
  const AisMessage4 m4 = real<AisMessage4>(4, 3669702u, parse_ais_4);
  base.updateWithAISMessage(&m4, 4);
  EXPECT_EQ(base.transmissionDate(), gmt(2007, 5, 14, 19, 57, 39));
  EXPECT_EQ(base.positionFixingDeviceType(), 7);
  EXPECT_EQ(base.localizedPositionFixingDeviceType(), "Surveyed");
  EXPECT_EQ(base.localizedCountry(), "USA coast station");
}

// Checks the scaling of each movement value together with its marker. The rate-of-turn byte is
// 4.733 times the square root of the rate, so the way back is to divide, square and put the sign
// back: 126 / 4.733 = 26.62, squared 708.7, rounded 709. For -20 it is 17.9, so -18.
TEST_F(Targets, NotAvailableValuesStayNotAvailable) {
  struct Case {
    const char* name;
    int rateOfTurnByte;
    std::uint32_t speed, course, heading;
    int rateOfTurn;
    double speedKnots, courseDegrees;
  };
  const Case cases[] = {
      {"all not available", -128, 1023, 3600, 511, -900, kh::kAisSpeedNotAvailableKnots, 360.0},
      {"fast turn to port", -127, 0, 0, 0, -720, 0.0, 0.0},
      {"fast turn to starboard", 127, 1022, 3599, 359, 720, 102.2, 359.9},
      {"no turn", 0, 1, 1, 1, 0, 0.1, 0.1},
      {"126 is 709 a minute", 126, 100, 900, 90, 709, 10.0, 90.0},
      {"-1 is -0 a minute", -1, 100, 900, 90, 0, 10.0, 90.0},
      {"-20 is -18 a minute", -20, 100, 900, 90, -18, 10.0, 90.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new ship for each row, so a value left over from the row before cannot make a check pass.
    ZQAISShip ship("235009802");
    const AisMessage1 m = type1(c.rateOfTurnByte, c.speed, c.course, c.heading);
    ship.updateWithAISMessage(&m, 1);
    EXPECT_EQ(ship.rateOfTurn(), c.rateOfTurn);
    EXPECT_DOUBLE_EQ(ship.speedOverGround(), c.speedKnots);
    EXPECT_DOUBLE_EQ(ship.courseOverGround(), c.courseDegrees);
    // The heading is in whole degrees and goes through unscaled, 511 included.
    EXPECT_EQ(ship.trueHeading(), static_cast<int>(c.heading));
  }
}

// The message gives month, day, hour and minute, and the year comes from the clock, here June
// 2026. Months before the current one belong to next year, so 2 January becomes 2027. Within the
// current month the day is not compared: 1 June stays in 2026 although it is two weeks past.
TEST_F(Targets, EstimatedTimesOfArrival) {
  struct Case {
    const char* name;
    int month, day, hour, minute;
    // Empty when the fields give no date, whether through a "not available" value, one out of
    // range or a day the month does not have.
    std::optional<kh::Date> eta;
  };
  const Case cases[] = {
      {"all zero is not available (no made-up 'today')", 0, 0, 0, 0, std::nullopt},
      {"month 0", 0, 20, 10, 30, std::nullopt},
      {"day 0", 7, 0, 10, 30, std::nullopt},
      {"hour 24", 7, 20, 24, 0, std::nullopt},
      {"minute 60", 7, 20, 10, 60, std::nullopt},
      {"month 13 is out of range", 13, 1, 0, 0, std::nullopt},
      {"30 February is no day", 2, 30, 0, 0, std::nullopt},
      {"later this month", 6, 20, 8, 15, gmt(2026, 6, 20, 8, 15)},
      {"earlier this month stays this year", 6, 1, 0, 0, gmt(2026, 6, 1, 0, 0)},
      {"a later month", 12, 31, 23, 59, gmt(2026, 12, 31, 23, 59)},
      {"a past month is next year's", 1, 2, 3, 4, gmt(2027, 1, 2, 3, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZQAISShip ship("235009802");
    const AisMessage5 m = type5("ARGO", "MABC1", "COWES", c.month, c.day, c.hour, c.minute);
    ship.updateWithAISMessage(&m, 5);
    EXPECT_EQ(ship.estimatedTimeOfArrival(), c.eta);
    if (!c.eta) {
      EXPECT_EQ(ship.localizedETA(), "?");
    }
  }
}

// One unusable field is enough to drop the whole date. A partly filled date would look like a real
// transmission time.
TEST_F(Targets, BaseStationDatesNotAvailable) {
  struct Case {
    const char* name;
    int year, month, day, hour, minute, second;
    bool hasDate;
  };
  const Case cases[] = {
      {"reported", 2026, 6, 15, 11, 59, 58, true},   {"year 0", 0, 6, 15, 11, 59, 58, false},
      {"month 0", 2026, 0, 15, 11, 59, 58, false},   {"day 0", 2026, 6, 0, 11, 59, 58, false},
      {"hour 24", 2026, 6, 15, 24, 59, 58, false},   {"minute 60", 2026, 6, 15, 11, 60, 58, false},
      {"second 60", 2026, 6, 15, 11, 59, 60, false}, {"month 15", 2026, 15, 15, 11, 59, 58, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZQAISBaseStation base("002320001");
    const AisMessage4 m = type4(c.year, c.month, c.day, c.hour, c.minute, c.second);
    base.updateWithAISMessage(&m, 4);
    EXPECT_EQ(base.transmissionDate().has_value(), c.hasDate);
    EXPECT_EQ(base.positionAccuracy(), 1);  // the rest of the report still applies
  }
}

// Name, call sign and destination each consist of nothing but spaces and fill characters. The name
// then gets a fallback text, while the other two go back to "?".
TEST_F(Targets, NamesFallBackWhenOnlyPaddingWasSent) {
  ZQAISShip ship("235009802");
  const AisMessage5 m = type5("  @@  @", "", "@@@", 7, 1, 12, 0);
  ship.updateWithAISMessage(&m, 5);
  EXPECT_EQ(ship.colliderName(), "Unnamed Vessel");
  EXPECT_EQ(ship.callSign(), "?");
  EXPECT_EQ(ship.destination(), "?");
}

// Regression: texts were trimmed of "@" only at the ends, so what followed a
// fill character ("NORTH PIER@???????") was shown as part of the name.
TEST_F(Targets, TextsEndAtTheirFirstFillCharacter) {
  ZQAISShip ship("235009802");
  const AisMessage5 m = type5("NORTH PIER@???????", "G@XY", " COWES @??", 7, 1, 12, 0);
  // The decoded record still has the characters after the "@", so the cutting checked below is
  // done by the target classes and not by the parser.
  EXPECT_EQ(std::string_view(m.name).substr(0, 18), "NORTH PIER@???????") << "the record is raw";
  ship.updateWithAISMessage(&m, 5);
  EXPECT_EQ(ship.colliderName(), "NORTH PIER");
  EXPECT_EQ(ship.callSign(), "G");
  // The text is cut at the "@" first, which leaves " COWES ", and then loses the spaces at both
  // ends.
  EXPECT_EQ(ship.destination(), "COWES");

  ZQAISAidToNavigation aid("992351000");
  // The name has to be cut before the extension is added. Joined first, the cut at "@" would take
  // the "7A" away as well.
  const AisMessage21 m21 = type21("BUOY@?", "7A");
  aid.updateWithAISMessage(&m21, 21);
  EXPECT_EQ(aid.colliderName(), "BUOY7A");

  kh::AisBitWriter w;
  w.add(14, 6).add(0, 2).add(235009802, 30).add(0, 2).addText("SECURITE@???", 12);
  bool ok = false;
  const auto m14 = kh::decodedAisPayload<AisMessage14>(w.payload(), parse_ais_14, &ok);
  // Ends the test if decoding failed, since the next line uses the record.
  ASSERT_TRUE(ok);
  EXPECT_EQ(ZQAISSignal::signalWithAISMessage(&m14, 14)->signal(), "SECURITE");
}

// The country digits stand at different places: "002320001" has 232 after two zeros for a coast
// station, "023200001" after one zero for a group, and "232004567" at the start for a ship. A code
// without a name in the table, such as 201, is shown as its number, and a text too short to hold a
// code is shown as it is.
TEST_F(Targets, CountryFromTheMMSI) {
  struct Case {
    const char* mmsi;
    const char* country;
  };
  const Case cases[] = {
      {"002320001", "UK coast station"}, {"023200001", "UK group"}, {"000123456", "Local"},
      {"970123456", "National"},         {"812345678", "Regional"}, {"232004567", "UK"},
      {"201123456", "Country 201"},      {"23", "Country 23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mmsi);
    EXPECT_EQ(ZQAISSender(c.mmsi).localizedCountry(), c.country);
  }
}

// Observers of a derived text must hear of a change to the value it is made from, although nobody
// sets the text itself. A new derived key needs its source declared, and a row here.
TEST_F(Targets, DerivedTextsAnnounceTheirSourceChanges) {
  auto ship = std::make_shared<ZQAISShip>("235009802");
  struct Case {
    const char* derived;
    // These blocks all change the same ship, one source value per row. Length 7 and beam 2 come
    // out because the distances to bow and starboard are still 0.
    std::function<void()> change;
    kh::Value after;
  };
  const Case cases[] = {
      {"localizedName", [&] { ship->setColliderName("ARGO"); }, kh::Value("ARGO")},
      {"localizedType", [&] { ship->setSenderType(36); }, kh::Value("Sailing")},
      {"length", [&] { ship->setAntennaDistFromStern(7); }, kh::Value(7)},
      {"beam", [&] { ship->setAntennaDistFromPort(2); }, kh::Value(2)},
      {"localizedNavigationStatus", [&] { ship->setNavigationStatus(8); },
       kh::Value("Under way sailing")},
      {"localizedRateOfTurn", [&] { ship->setRateOfTurn(709); },
       kh::Value("709\xC2\xB0/min starboard")},
      {"localizedPositionAccuracy", [&] { ship->setPositionAccuracy(0); }, kh::Value("Low (>10m)")},
      {"localizedPositionFixingDeviceType", [&] { ship->setPositionFixingDeviceType(8); },
       kh::Value("Galileo")},
      {"localizedETA", [&] { ship->setEstimatedTimeOfArrival(gmt(2026, 7, 14, 9, 30)); },
       kh::Value("14 Jul 2026 09:30")},
      {"localizedCountry", [&] { ship->setMmsiSender("244123456"); }, kh::Value("Netherlands")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.derived);
    std::vector<kh::Value> seen;
    auto token = kh::addObserver(
        *ship, c.derived, this, [&](const kh::Change& change) { seen.push_back(change.newValue); });
    c.change();
    // The observer writes to a list that lives for one pass of the loop, so it has to go before
    // the pass ends.
    kh::removeObserver(token);
    // Exactly one announcement is expected: none leaves a view out of date, and two would make it
    // redraw twice. The test stops here on a wrong count, since the next line reads the first
    // entry.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.after);
    EXPECT_EQ(ship->valueForKey(c.derived), c.after);
  }
}

// A sighting is a dictionary of the live values at the moment of recording. Values not known yet
// are left out, so readers must expect missing keys.
TEST_F(Targets, SightingsRecordTheLiveValuesWithoutEmptyOnes) {
  auto aid = std::make_shared<ZQAISAidToNavigation>("992351000");
  int rebuilds = 0;
  auto& center = kh::NotificationCenter::defaultCenter();
  auto token = center.addObserver(this, ZQNAISSightingsNeedRebuilding, aid.get(),
                                  [&](const kh::Notification&) { ++rebuilds; });
  aid->recordSighting();  // nothing heard: no lastSeen in the sighting
  const AisMessage21 m = type21("BUOY", "");
  aid->updateWithAISMessage(&m, 21);
  clock_.advance(0.75);
  aid->recordSighting();
  center.removeObserver(token);

  EXPECT_EQ(rebuilds, 2);
  ASSERT_EQ(aid->sightings().size(), 2u);
  const kh::Value& first = aid->sightings()[0];
  EXPECT_FALSE(first.dictionary()->contains("lastSeen"));
  const kh::Value& second = aid->sightings()[1];
  // The comparison covers the order of the keys as well as the set. The name is not among them
  // although the report set one: a sighting holds what changes from report to report.
  const std::vector<std::string> expectedKeys{"mmsiSender", "lastSeen",   "timeZoneOffsetSeconds",
                                              "lat",        "lon",        "positionAccuracy",
                                              "utcSeconds", "offPosition"};
  EXPECT_EQ(second.dictionary()->keys(), expectedKeys);
  // The time is that of the report, although the clock had moved on before the sighting was
  // recorded.
  EXPECT_EQ(second["lastSeen"].dateValue(), june2026());
  EXPECT_EQ(second["offPosition"], kh::Value(true));
  EXPECT_EQ(second["lat"], kh::Value(aid->lat()));
}

// Inserting accepts an index from 0 up to the count, removing one from 0 to the count less one.
// Anything else changes nothing and leaves no undo step.
TEST_F(Targets, SightingEditsAreUndoable) {
  kh::UndoManager undo;
  // The source is static and shared by all targets, and the block refers to a local undo manager.
  // It must be cleared at the end, so use EXPECT and not ASSERT in this test: an early return
  // would leave a dangling reference for later tests.
  ZQAISSender::setUndoManagerSource([&undo] { return &undo; });
  auto ship = std::make_shared<ZQAISShip>("235009802");
  const kh::Value a(kh::Dictionary{{"mmsiSender", "235009802"}, {"lat", 1.0}});
  const kh::Value b(kh::Dictionary{{"mmsiSender", "235009802"}, {"lat", 2.0}});

  ship->insertObject(a, 1);   // above the count: ignored
  ship->insertObject(a, -1);  // ignored
  EXPECT_TRUE(ship->sightings().empty());
  EXPECT_FALSE(undo.canUndo());
  ship->insertObject(a, 0);
  clock_.runPending();       // one event each
  ship->insertObject(b, 1);  // at the count: appends
  clock_.runPending();
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(ship->sightings(), (kh::Array{a, b}));
  EXPECT_EQ(undo.undoActionName(), "Add Sighting");
  ship->removeObjectFromSightingsAtIndex(2);  // at the count: ignored
  ship->removeObjectFromSightingsAtIndex(0);
  clock_.runPending();
  EXPECT_EQ(ship->sightings(), (kh::Array{b}));
  EXPECT_EQ(undo.undoActionName(), "Delete Sighting");

  // The steps so far are add a, add b, delete a. Undoing the last one has to put a back at index
  // 0, not at the end.
  undo.undo();
  EXPECT_EQ(ship->sightings(), (kh::Array{a, b}));
  EXPECT_EQ(undo.undoActionName(), "Add Sighting");
  EXPECT_EQ(undo.redoActionName(), "Delete Sighting");
  undo.redo();
  EXPECT_EQ(ship->sightings(), (kh::Array{b}));
  // The first undo takes back the deletion and the second the adding of b, which leaves a and one
  // step, the adding of a.
  undo.undo();
  undo.undo();
  EXPECT_EQ(ship->sightings(), (kh::Array{a}));
  ship.reset();  // an undo of a target that is gone does nothing
  undo.undo();
  ZQAISSender::setUndoManagerSource(nullptr);
}

// The copy combines two sources: name and comments from the target as it is now, movement and time
// from the sighting. It keeps the target's class but gets no sightings of its own.
TEST_F(Targets, HistoricalCopiesTakeTheSightingsValues) {
  auto ship = std::make_shared<ZQAISShip>("235009802");
  ship->setColliderName("ARGO");
  ship->setUserComments("Our neighbour");
  const AisMessage1 m = type1(0, 55, 1800, 180);
  ship->updateWithAISMessage(&m, 1);
  ship->recordSighting();
  const kh::Value sighting = ship->sightings()[0];
  // Moves the live speed away from the recorded 5.5, so the check below can tell which of the two
  // the copy took.
  ship->setSpeedOverGround(9.0);

  std::shared_ptr<ZQAISSender> copy = ship->copyWithHistoricalValuesFromSighting(sighting);
  auto* shipCopy = dynamic_cast<ZQAISShip*>(copy.get());
  ASSERT_NE(shipCopy, nullptr);
  EXPECT_EQ(shipCopy->colliderName(), "ARGO");
  EXPECT_EQ(shipCopy->userComments(), "Our neighbour");
  EXPECT_TRUE(shipCopy->sightings().empty());
  EXPECT_DOUBLE_EQ(shipCopy->speedOverGround(), 5.5);
  EXPECT_DOUBLE_EQ(shipCopy->courseOverGround(), 180.0);
  EXPECT_EQ(shipCopy->lastSeen(), june2026());
  EXPECT_DOUBLE_EQ(shipCopy->lat(), ship->lat());
}

// The sender number is the one value a file entry cannot do without: if it is missing or not a
// text, no target is made. Other wrong values cost just their own key, which keeps its default and
// is named in the log.
TEST_F(Targets, FileFormIsTypeChecked) {
  EXPECT_EQ(ZQAISShip::initWithPlist(kh::Value(kh::Dictionary{{"colliderName", "ARGO"}})), nullptr);
  EXPECT_TRUE(log_.contains("Failed to init ZQAISSender. Returning nil."));
  EXPECT_EQ(ZQAISShip::initWithPlist(kh::Value(kh::Dictionary{{"mmsiSender", 235009802}})),
            nullptr);
  EXPECT_EQ(ZQAISShip::initWithPlist(kh::Value("235009802")), nullptr);

  // Drops the messages of the failed attempts, so the log checks at the end see those of this
  // entry alone.
  log_.clear();
  const kh::Value plist(kh::Dictionary{
      {"mmsiSender", "235009802"},
      {"colliderName", 12},  // wrong type: skipped
      {"callSign", "MABC1"},
      {"draught", 1.8},
      {"imoNumber", "9134270"},  // wrong type
      {"senderType", 1e30},      // out of range
      {"imageURL", "https://example.org/argo.jpg"},
      {"sightings", kh::Array{kh::Value(kh::Dictionary{{"lat", 1.0}}), kh::Value("x")}},
      {"lat", 1.0},  // not a file key: ignored
  });
  auto ship = ZQAISShip::initWithPlist(plist);
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->mmsiSender(), "235009802");
  EXPECT_EQ(ship->localizedName(), "Ship");
  EXPECT_EQ(ship->callSign(), "MABC1");
  EXPECT_DOUBLE_EQ(ship->draught(), 1.8);
  // A number written as text is not converted; the field stays at its default.
  EXPECT_EQ(ship->imoNumber(), 0);
  EXPECT_EQ(ship->senderType(), 0);
  EXPECT_EQ(ship->imageURL(), "https://example.org/argo.jpg");
  // The entry that is a text is dropped and logged, and the dictionary beside it is kept.
  EXPECT_EQ(ship->sightings().size(), 1u);
  EXPECT_EQ(ship->lat(), kh::kAisLatitudeNotAvailableSeconds);
  EXPECT_TRUE(log_.contains("colliderName"));
  EXPECT_TRUE(log_.contains("imoNumber"));
  EXPECT_TRUE(log_.contains("senderType"));
  EXPECT_TRUE(log_.contains("is not a dictionary"));
}

// The radius is speed divided by rate of turn, positive to starboard and negative to port.
// Positions are in seconds of arc, with longitude as x and latitude as y.
TEST_F(Targets, TurnRadiusAndCentre) {
  ZQAISShip ship("235009802");
  ship.setLat(180000.0);  // 50 N
  ship.setLon(0.0);
  ship.setCourseOverGround(0.0);
  ship.setSpeedOverGround(12.0);
  ship.setRateOfTurn(0);
  EXPECT_EQ(ship.radiusOfTurnNM(), 0.0);
  EXPECT_EQ(ship.lonLatOfCentreOfTurn(), kh::Point{});
  ship.setRateOfTurn(-900);
  // -900 marks an unknown rate. Used as a number, it would give a believable but false radius.
  EXPECT_EQ(ship.radiusOfTurnNM(), 0.0);
  ship.setRateOfTurn(6);  // 6 degrees a minute: 6.28 rad/h, taken as 6
  EXPECT_DOUBLE_EQ(ship.radiusOfTurnNM(), 2.0);
  const kh::Point centre = ship.lonLatOfCentreOfTurn();  // 2 NM east of the ship
  EXPECT_NEAR(centre.y, 180000.0, 1e-2);
  // 2 NM is 120 seconds of arc along a meridian. At 50 degrees north a second of longitude is
  // shorter by cos 50 = 0.643, so the centre lies about 186.7 seconds to the east.
  EXPECT_NEAR(centre.x, 120.0 / std::cos(50.0 * M_PI / 180.0), 1e-2);
  ship.setRateOfTurn(-6);
  EXPECT_DOUBLE_EQ(ship.radiusOfTurnNM(), -2.0);
  EXPECT_LT(ship.lonLatOfCentreOfTurn().x, 0.0f);
  ship.setSpeedOverGround(0.0);
  // Turning without speed gives a radius of 0, and the centre is the ship's own position, unlike
  // the empty point for a ship that does not turn.
  EXPECT_EQ(ship.lonLatOfCentreOfTurn(), (kh::Point{0.0f, 180000.0f}));
}

}  // namespace
