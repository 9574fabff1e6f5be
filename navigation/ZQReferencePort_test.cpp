// Tests of reference ports and tide tables: moments from typed times, the
// checks and their questions, edits with undo, notifications and archives.
#include "navigation/ZQReferencePort.hpp"

#include <gtest/gtest.h>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQTidalStream.hpp"
#include "platform/Codable.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/NotificationCenter.hpp"
#include "testing/ScriptedAlertPresenter.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// The comma expression makes the call for its side effect while the file's globals are
// initialised, so the tests run on temporary user defaults; the true only gives the variable a
// value.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

// Seconds, because when() hands it to TimeZone::fixedOffset.
constexpr int kGMTPlusOne = 3600;

// The time is hours times 100 plus minutes, so 412 is 04:12 and 0 is midnight; it is written
// without a leading zero, which would make the literal octal. The field order is the reverse of
// ZQTide's constructor, which takes the height first.
struct TypedTide {
  int time;
  float height;
};

// Does not generate the table: a test that needs moments calls generateTideTable, or
// validateTideTable, which regenerates first.
std::shared_ptr<ZQReferencePort> portWith(const std::vector<TypedTide>& typed, int year = 2008,
                                          int month = 3, int day = 10, const char* zone = "GMT") {
  auto port = std::make_shared<ZQReferencePort>();
  port->setStartDate(year, month, day);
  port->setTimeZoneAbbreviation(zone);
  ZQReferencePort::TideTable tides;
  for (const TypedTide& t : typed) tides.push_back(std::make_shared<ZQTide>(t.height, t.time));
  port->setTides(std::move(tides));
  return port;
}

// The tide must already have its moment, since the optional is dereferenced unchecked. The offset
// has to match the port's zone: 04:12 typed in GMT+1 reads as 03:12 with offset 0.
kh::CalendarDate when(const ZQTide& tide, int offsetSeconds) {
  return kh::calendarDate(*tide.dateAndTime(), kh::TimeZone::fixedOffset(offsetSeconds));
}

// Counts the notifications of one name while it lives.
struct NotificationCount {
  explicit NotificationCount(std::string_view name) {
    // The callback captures this, so the counter must stay where it was built until the destructor
    // gives the token back.
    token = kh::NotificationCenter::defaultCenter().addObserver(this, name, nullptr,
                                                                [this](const kh::Notification& n) {
                                                                  ++count;
                                                                  objects.push_back(n.object);
                                                                });
  }
  ~NotificationCount() { kh::NotificationCenter::defaultCenter().removeObserver(token); }
  int count = 0;
  // Bare pointers, kept only to compare identity; a notification posted without an object adds a
  // nullptr.
  std::vector<const kh::Object*> objects;
  kh::NotificationCenter::Token token;
};

TEST(ReferencePort, NewPort) {
  ZQReferencePort port;
  EXPECT_EQ(port.name(), "Unnamed");
  EXPECT_EQ(port.timeZoneAbbreviation(), "GMT");
  EXPECT_EQ(port.heightUnits(), "Metres");
  EXPECT_EQ(port.springsRange(), 0.0f);
  EXPECT_FALSE(port.locked());
  EXPECT_TRUE(port.tides().empty());
  // The local zone, although the port's own zone is GMT: the blank table starts on the user's
  // calendar day, which near midnight can differ from the day in GMT.
  const kh::CalendarDate today = kh::calendarDate(kh::Date::now(), kh::TimeZone::local());
  EXPECT_EQ(port.startYear(), today.year);
  EXPECT_EQ(port.startMonth(), today.month);
  EXPECT_EQ(port.startDay(), today.day);
  EXPECT_EQ(port.graphicType(), kZQGraphicReferencePort);
  EXPECT_FALSE(port.onChart());
  EXPECT_TRUE(port.lonLatValues().empty());
}

TEST(ReferencePort, GeneratesTheTableInItsZone) {
  auto port = portWith({{412, 4.1f}, {1030, 1.2f}, {1645, 4.3f}, {2259, 1.1f}, {511, 4.2f}}, 2008,
                       3, 10, "GMT+1");
  port->generateTideTable();
  // Day, hour and minute of each tide. Only 511 is smaller than the time before it (2259), so only
  // the fifth tide moves on to the 11th.
  const int expected[][3] = {{10, 4, 12}, {10, 10, 30}, {10, 16, 45}, {10, 22, 59}, {11, 5, 11}};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const kh::CalendarDate d = when(*port->tides()[i], kGMTPlusOne);
    EXPECT_EQ(d.year, 2008);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, expected[i][0]);
    EXPECT_EQ(d.hour, expected[i][1]);
    EXPECT_EQ(d.minute, expected[i][2]);
  }
  EXPECT_EQ(port->timeZoneOffsetHours(), 1);
}

TEST(ReferencePort, MinutesOfSixtyOrMoreAreCorrected) {
  // The corrected times are checked as well as the moments, because generateTideTable writes the
  // correction back into the tide's typed time.
  struct Case {
    const char* name;
    std::vector<TypedTide> typed;
    std::vector<int> corrected;
    std::vector<std::array<int, 3>> dayHourMinute;
  };
  // 1275 is 12 h plus 75 min, so 13:15 on the same day; 2370 is 23 h plus 70 min, so 24:10,
  // written back as 10 and dated the 11th. In the third case the day may move only once: counting
  // both the carry of 2370 and 600 being smaller than 2370 would put the last tide on the 12th.
  const Case cases[] = {
      {"1275 is 13:15", {{1275, 1.0f}}, {1315}, {{10, 13, 15}}},
      {"2370 is 00:10 of the next day", {{2370, 1.0f}}, {10}, {{11, 0, 10}}},
      {"a 0600 after 2370 lands on that next day too",
       {{1700, 1.0f}, {2370, 4.0f}, {600, 1.0f}},
       {1700, 10, 600},
       {{10, 17, 0}, {11, 0, 10}, {11, 6, 0}}},
      {"a smaller time moves the day on",
       {{2200, 1.0f}, {415, 4.0f}},
       {2200, 415},
       {{10, 22, 0}, {11, 4, 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto port = portWith(c.typed);
    port->generateTideTable();
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
      EXPECT_EQ(port->tides()[i]->inputTime(), c.corrected[i]);
      const kh::CalendarDate d = when(*port->tides()[i], 0);
      EXPECT_EQ(d.day, c.dayHourMinute[i][0]);
      EXPECT_EQ(d.hour, c.dayHourMinute[i][1]);
      EXPECT_EQ(d.minute, c.dayHourMinute[i][2]);
    }
  }
}

TEST(ReferencePort, AStartDateThatIsNoDateLeavesTheTideWithoutTimes) {
  // February 2008 has 29 days, so the 30th gives no start moment to count from.
  auto port = portWith({{1200, 4.0f}, {1800, 1.0f}}, 2008, 2, 30);
  port->generateTideTable();
  EXPECT_FALSE(port->tides()[0]->dateAndTime());
  // The moment asked for does not matter: without tide moments no pair can enclose it.
  EXPECT_FALSE(port->tidePairIndexForDate(kh::Date{0}));
}

// --- Validation -------------------------------------------------------------------------

class ValidationTest : public ::testing::Test {
 protected:
  // Locked because validateTideTable checks nothing on an unlocked port. The default ranges put
  // the limits at 1.25 x 4.0 = 5.0 and 0.8 x 2.0 = 1.6. A test that passes 0 for neaps brings the
  // lower limit to 0, so small ranges raise no question there.
  std::shared_ptr<ZQReferencePort> locked(const std::vector<TypedTide>& typed, float springs = 4.0f,
                                          float neaps = 2.0f) {
    auto port = portWith(typed);
    port->setName("Dover");
    port->setSpringsRange(springs);
    port->setNeapsRange(neaps);
    port->setLocked(true);
    port->setAlertPresenter(&alerts);
    return port;
  }
  // The ports hold a bare pointer to it, so it must outlive them; it does, being a fixture member
  // while the ports are locals of the tests.
  kh::ScriptedAlertPresenter alerts;
};

TEST_F(ValidationTest, IntervalsOutsideFourToSevenWholeHoursAreQuestioned) {
  struct Case {
    const char* name;
    // The second tide's typed time. The first tide is at midnight, so this is also the interval
    // between them.
    int second;
    bool asked;
  };
  // Hours are cut, not rounded: 7 h 59 min counts as 7 and passes, 3 h 59 min counts as 3 and is
  // questioned.
  const Case cases[] = {{"3 h 59 min", 359, true},
                        {"4 h 00 min", 400, false},
                        {"7 h 59 min", 759, false},
                        {"exactly 8 h", 800, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alerts.clear();
    // The range of 3.0 lies between the limits 0 and 5.0, so only the interval can raise a
    // question.
    auto port = locked({{0, 4.0f}, {c.second, 1.0f}}, 4.0f, 0.0f);
    EXPECT_EQ(port->validateTideTable(), !c.asked);  // "Amend" answers by default
    // An ASSERT, because the next lines index the first alert and must not run without one.
    ASSERT_EQ(alerts.shown().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(alerts.shown()[0].alert.messageText, "Odd-looking tide intervals");
      EXPECT_EQ(alerts.shown()[0].alert.buttons,
                (std::vector<std::string>{"Amend", "Times are correct"}));
      EXPECT_FALSE(port->locked());
    }
  }
}

TEST_F(ValidationTest, TimesAcceptedSkipTheNextInterval) {
  // Three odd intervals: the first accepted, the second therefore skipped,
  // the third asked again and amended.
  auto port = locked({{0, 4.0f}, {100, 1.0f}, {200, 4.0f}, {300, 1.0f}}, 4.0f, 0.0f);
  // Only one answer is scripted; the second question falls back to the first button, "Amend".
  alerts.answer(kh::kAlertSecondButtonReturn);
  NotificationCount unlocked(kZQNRefPortUnlocked);
  EXPECT_FALSE(port->validateTideTable());
  EXPECT_EQ(alerts.shown().size(), 2u);
  // An acceptance that unlocked and relocked the port, as accepted heights do, would make this 2.
  EXPECT_EQ(unlocked.count, 1);
  EXPECT_EQ(unlocked.objects[0], nullptr);
}

TEST_F(ValidationTest, HeightsMustAlternateBetweenTheFirstAndTheLast) {
  // 1.2 lies between its neighbours 4.1 and 0.9, so it is neither a high nor a low water. The
  // tides are six hours apart, which keeps the interval check quiet.
  auto fails = locked({{0, 4.1f}, {600, 1.2f}, {1200, 0.9f}, {1800, 4.0f}}, 4.0f, 0.0f);
  EXPECT_FALSE(fails->validateTideTable());
  ASSERT_EQ(alerts.shown().size(), 1u);
  EXPECT_EQ(alerts.shown()[0].alert.messageText, "Inconsistent tide heights");
  EXPECT_EQ(alerts.shown()[0].alert.informativeText,
            "Tide heights must alternate high and low. Please check and amend.");

  alerts.clear();
  // 1.2 is below both neighbours and 4.3 above both, which is enough. The last range is only 0.3
  // and would be questioned as low with the default neaps range; 0 prevents that.
  auto passes = locked({{0, 4.1f}, {600, 1.2f}, {1200, 4.3f}, {1800, 4.0f}}, 4.0f, 0.0f);
  EXPECT_TRUE(passes->validateTideTable());
  EXPECT_TRUE(alerts.shown().empty());

  // Equal heights do not alternate: the middle 1.0 is below the first tide but not below the last.
  auto equalNeighbours = locked({{0, 4.0f}, {600, 1.0f}, {1200, 1.0f}}, 4.0f, 0.0f);
  EXPECT_FALSE(equalNeighbours->validateTideTable());
}

TEST_F(ValidationTest, RangesAgainstSpringsAndNeaps) {
  struct Case {
    const char* name;
    float low, high;
    const char* word;  // nullptr: accepted
  };
  // The limits themselves are accepted. In single precision 2.0 - 0.4 rounds to the same value as
  // 0.8 x 2.0; in double precision the difference of the same floats is about 1.599999994, below
  // 1.6, and would be questioned. The last case has a range of 1.55.
  const Case cases[] = {{"exactly 1.25 x springs", 0.0f, 5.0f, nullptr},
                        {"above it", 0.0f, 5.1f, "high"},
                        {"exactly 0.8 x neaps, in single precision", 0.4f, 2.0f, nullptr},
                        {"below it", 0.45f, 2.0f, "low"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alerts.clear();
    auto port = locked({{0, c.high}, {600, c.low}});
    EXPECT_EQ(port->validateTideTable(), c.word == nullptr);
    ASSERT_EQ(alerts.shown().size(), c.word == nullptr ? 0u : 1u);
    if (c.word != nullptr) {
      const kh::Alert& alert = alerts.shown()[0].alert;
      EXPECT_EQ(alert.messageText, "Exceptional tidal range");
      // The text numbers the tides from 1, so the pair at indexes 0 and 1 is "1 and 2".
      EXPECT_EQ(alert.informativeText,
                std::string("The tidal range between tides 1 and 2 looks ") + c.word +
                    " compared to the normal tidal ranges at Dover. Make sure the heights are "
                    "right. If you are sure they are, click 'Heights are correct'");
      EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Amend", "Heights are correct"}));
    }
  }
}

TEST_F(ValidationTest, HeightsAcceptedRelockAndSkipTheNextPair) {
  // Pairs 1-2 and 2-3 are both high; accepting the first skips the second,
  // and pair 3-4 is fine.
  auto port = locked({{0, 6.0f}, {600, 0.0f}, {1200, 6.0f}, {1800, 3.0f}});
  alerts.answer(kh::kAlertSecondButtonReturn);
  NotificationCount willLock(kZQNObjectWillLock);
  NotificationCount unlocked(kZQNRefPortUnlocked);
  EXPECT_TRUE(port->validateTideTable());
  EXPECT_EQ(alerts.shown().size(), 1u);
  // Accepting heights takes the port through unlocked and back to locked, so both notifications
  // arrive once although it ends as it began.
  EXPECT_EQ(unlocked.count, 1);
  EXPECT_EQ(willLock.count, 1);
  EXPECT_EQ(willLock.objects[0], port.get());
}

TEST_F(ValidationTest, AnUnlockedPortIsNotChecked) {
  // One hour between the tides would be questioned on a locked port, so the absence of alerts
  // shows that the checks were skipped.
  auto port = portWith({{0, 4.0f}, {100, 4.0f}});
  port->setAlertPresenter(&alerts);
  EXPECT_FALSE(port->validateTideTable());
  EXPECT_TRUE(alerts.shown().empty());
  EXPECT_TRUE(port->tides()[0]->dateAndTime());  // generated all the same
}

// --- Notifications, edits ---------------------------------------------------------------

TEST(ReferencePort, SettersPostTheirNotifications) {
  ZQReferencePort port;
  NotificationCount named(kZQNObjectNameChanged);
  NotificationCount zone(kZQNRefPortTimeZoneChanged);
  NotificationCount willLock(kZQNObjectWillLock);
  NotificationCount unlocked(kZQNRefPortUnlocked);
  port.setName("Dover");
  port.setTimeZoneAbbreviation("GMT-5");
  port.setLocked(false);  // no change: nothing
  port.setLocked(true);
  port.setLocked(true);
  port.setLocked(false);
  EXPECT_EQ(named.count, 1);
  EXPECT_EQ(named.objects[0], &port);
  EXPECT_EQ(zone.count, 1);
  EXPECT_EQ(zone.objects[0], &port);
  EXPECT_EQ(port.timeZoneOffsetHours(), -5);
  EXPECT_EQ(willLock.count, 1);
  EXPECT_EQ(unlocked.count, 1);
}

TEST(ReferencePort, TableEditsUndo) {
  kh::UndoManager undo;
  // The test opens and closes the groups itself, so each edit is one undo step and each undo()
  // takes back exactly one.
  undo.setGroupsByEvent(false);
  auto port = std::make_shared<ZQReferencePort>();
  port->setUndoManager(&undo);
  NotificationCount added(kZQNItemAddedToTable);
  auto high = std::make_shared<ZQTide>(4.0f, 1200);
  auto low = std::make_shared<ZQTide>(1.0f, 1815);

  undo.beginUndoGrouping();
  port->insertObjectInTidesAtIndex(high, 0);
  undo.endUndoGrouping();
  undo.beginUndoGrouping();
  port->insertObjectInTidesAtIndex(low, 1);
  undo.endUndoGrouping();
  EXPECT_EQ(added.count, 2);
  EXPECT_EQ(added.objects[1], low.get());
  EXPECT_EQ(undo.undoActionName(), "Add Tide");

  undo.beginUndoGrouping();
  port->removeObjectFromTidesAtIndex(0);
  undo.endUndoGrouping();
  EXPECT_EQ(undo.undoActionName(), "Delete Tide");
  ASSERT_EQ(port->tides().size(), 1u);
  undo.undo();
  ASSERT_EQ(port->tides().size(), 2u);
  // Compares pointers: undoing the deletion puts back the same tide object, not a copy.
  EXPECT_EQ(port->tides()[0], high);
  // The undo works by inserting, yet the step must keep the deletion's name and not become "Add
  // Tide".
  EXPECT_EQ(undo.redoActionName(), "Delete Tide");
  // Takes back the insertion of the low water, which leaves the high water's "Add Tide" step on
  // the stack for the last check.
  undo.undo();
  ASSERT_EQ(port->tides().size(), 1u);
  EXPECT_EQ(port->tides()[0], high);

  port->insertObjectInTidesAtIndex(low, 5);  // past the end: ignored
  EXPECT_EQ(port->tides().size(), 1u);
  // The manager outlives the port here, and one step is still registered; the port's destructor
  // must remove it, or a later undo would reach a destroyed object.
  port.reset();  // its undo steps go with it
  EXPECT_FALSE(undo.canUndo());
}

TEST(TidalStream, TimeRelativeToHighWater) {
  struct Case {
    double hours;
    int h, m;
    bool after;
  };
  // The sign is given by the return value, and h and m are magnitudes. High water itself counts as
  // after. Seconds are dropped, so 6:59:59 before stays 6 h 59 min and does not round up to 7 h.
  const Case cases[] = {{-2.5, 2, 30, false},
                        {0.0, 0, 0, true},
                        {600.0 / 3600.0, 0, 10, true},
                        {-(6 * 3600.0 + 59 * 60.0 + 59.0) / 3600.0, 6, 59, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours);
    // Values no result can have, so an output left unwritten shows up.
    int h = -1, m = -1;
    EXPECT_EQ(ZQTidalStream(0, 0, c.hours).timeRelativeToHWHours(h, m), c.after);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(m, c.m);
  }
}

// --- Archives --------------------------------------------------------------------------

TEST(ReferencePort, ArchiveRoundTrip) {
  auto port = portWith({{412, 4.1f}, {1030, 1.2f}}, 2008, 3, 10, "GMT+1");
  port->setName("Dover");
  port->setSpringsRange(5.5f);
  port->setNeapsRange(2.25f);
  port->setHeightUnits("Feet");
  port->setLocked(true);
  // Gives the tides moments to store, so the last comparison is not between two empty optionals.
  port->generateTideTable();
  auto bytes = kh::KeyedArchiver::archivedDataWithRootObjects({port});
  ASSERT_TRUE(bytes);
  auto back = kh::KeyedUnarchiver::unarchiveArrayOfObjectsWithData(
      *bytes, ZQReferencePort::archiveClasses_());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1u);
  auto read = std::dynamic_pointer_cast<ZQReferencePort>((*back)[0]);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name(), "Dover");
  EXPECT_EQ(read->springsRange(), 5.5f);
  EXPECT_EQ(read->neapsRange(), 2.25f);
  EXPECT_EQ(read->heightUnits(), "Feet");
  EXPECT_EQ(read->timeZoneAbbreviation(), "GMT+1");
  EXPECT_EQ(read->startYear(), 2008);
  EXPECT_EQ(read->startMonth(), 3);
  EXPECT_EQ(read->startDay(), 10);
  EXPECT_TRUE(read->locked());
  ASSERT_EQ(read->tides().size(), 2u);
  EXPECT_EQ(read->tides()[1]->height(), 1.2f);
  EXPECT_EQ(read->tides()[1]->inputTime(), 1030);
  EXPECT_EQ(read->tides()[1]->dateAndTime(), port->tides()[1]->dateAndTime());
}

// A port as an older version stored it: "portName", no zone, the tide's
// moment as a calendar date (the original platform's NSCalendarDate).
class LegacyCalendarDate : public kh::Object, public kh::Codable {
 public:
  std::string archiveClassName() const override { return "NSCalendarDate"; }
  std::vector<std::string> archiveClassHierarchy() const override {
    return {"NSCalendarDate", "NSDate", "NSObject"};
  }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override {
    // Seconds from the start of 2001 in GMT: 226800000 / 86400 is exactly 2625 days, which is
    // midnight on 10 March 2008.
    coder.encodeDouble(226800000.0, "NS.time");
    coder.encodeString("%Y-%m-%d %H:%M:%S %z", "NS.format");
  }
};
class LegacyTide : public kh::Object, public kh::Codable {
 public:
  // Takes the real class's archive name, so that the reader builds a ZQTide from these keys;
  // LegacyPort does the same for ZQReferencePort.
  std::string archiveClassName() const override { return "ZQTide"; }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override {
    coder.encodeFloat(3.5f, "height");
    coder.encodeInt32(1215, "inputTime");
    coder.encodeObject(std::make_shared<LegacyCalendarDate>(), "dateAndTime");
  }
};
class LegacyPort : public kh::Object, public kh::Codable {
 public:
  std::string archiveClassName() const override { return "ZQReferencePort"; }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override {
    coder.encodeString("Old Harbour", "portName");
    coder.encodeFloat(4.0f, "springsRange");
    coder.encodeArrayOfObjects({std::make_shared<LegacyTide>()}, "tides");
  }
};

TEST(ReferencePort, LegacyKeysRead) {
  auto bytes = kh::KeyedArchiver::archivedDataWithRootObject(std::make_shared<LegacyPort>());
  ASSERT_TRUE(bytes);
  auto read = std::dynamic_pointer_cast<ZQReferencePort>(
      kh::KeyedUnarchiver::unarchiveObjectWithData(*bytes, ZQReferencePort::archiveClasses_()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name(), "Old Harbour");
  EXPECT_EQ(read->timeZoneAbbreviation(), "GMT");
  EXPECT_EQ(read->springsRange(), 4.0f);
  ASSERT_EQ(read->tides().size(), 1u);
  EXPECT_EQ(read->tides()[0]->inputTime(), 1215);
  // The stored moment is midnight although the typed time is 12:15, so this also shows that
  // reading keeps the archived moment and does not regenerate the table.
  EXPECT_EQ(read->tides()[0]->dateAndTime(), kh::Date{226800000.0});
}

}  // namespace
