// The log book: its name, the order of its entries, shared copies and its
// property-list form, older and damaged files included.
#include "live/ZQLog.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/Dates.hpp"
#include "platform/Log.hpp"
#include "platform/Observable.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// The comma expression runs the call while the file's globals are initialised, before main starts
// a test, so the tests work on temporary user defaults. The value itself only gives the call a
// place to stand.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

kh::Date gmt(int y, int mo, int d, int h = 12, int mi = 0) {
  return *kh::dateFromCalendar(y, mo, d, h, mi, 0, kh::TimeZone::gmt());
}

// An entry ending at the date, 50N 1W and a little east for each minute.
std::shared_ptr<ZQLeg> entryAt(kh::Date when, double speed = 5.0) {
  auto leg = std::make_shared<ZQLeg>();
  // The start lies ten minutes before the end, so the two positions of an entry have different
  // dates.
  leg->startPosition()->setDateCreated(when.addingSeconds(-600));
  leg->startPosition()->setLat(180000.0);
  leg->startPosition()->setLon(-3600.0);
  leg->endPosition()->setDateCreated(when);
  leg->endPosition()->setLat(180010.0);
  // Each minute adds 0.001 to the longitude, so entries with different times differ in position
  // too.
  leg->endPosition()->setLon(-3600.0 + when.secondsSinceReference / 60.0 * 1e-3);
  leg->endPosition()->setComments(std::string("Log entry by GPS"));
  leg->setMagHeading(95.0);
  leg->setSpeedThroughWater(speed);
  leg->setTideDirection(180.0);
  leg->setTideRate(1.5);
  leg->setLeeway(-3.0);
  leg->setMagVariation(-1.25);
  leg->setSpeedOverGround(5.5);
  leg->setCourseOverGround(97.0);
  return leg;
}

// The type is stored as given, so a test can write values such as 0 that reading is expected to
// change.
kh::Dictionary positionPlist(int graphicType, kh::Date when) {
  return {{"graphicType", graphicType}, {"dateCreated", when}, {"lat", 180000.0}, {"lon", -3600.0}};
}

TEST(ZQLog, ANewLogIsNamedAfterItsDayUnpadded) {
  // The day has no leading zero and the year has two digits; the second case shows a day of two
  // digits.
  EXPECT_EQ(ZQLog::defaultNameForDate(gmt(2009, 3, 5)), "Log beginning 5 Mar 09");
  EXPECT_EQ(ZQLog::defaultNameForDate(gmt(2010, 11, 25)), "Log beginning 25 Nov 10");
  // Creation happens between two readings of the clock, so the new log's date can be bounded
  // without knowing it exactly.
  const kh::Date before = kh::Date::now();
  ZQLog log;
  EXPECT_GE(log.dateCreated(), before);
  EXPECT_LE(log.dateCreated(), kh::Date::now());
  // The name is compared with one made from the log's own date, so the test also holds when
  // midnight passes while it runs.
  EXPECT_EQ(log.name(), ZQLog::defaultNameForDate(log.dateCreated()));
  EXPECT_TRUE(log.logEntries().empty());
}

TEST(ZQLog, EntriesGoInByTimeBeforeThoseOfTheSameTime) {
  ZQLog log;
  const kh::Date t = gmt(2009, 3, 5);
  auto first = entryAt(t);
  auto third = entryAt(t.addingSeconds(120));
  auto second = entryAt(t.addingSeconds(60));
  auto sameAsSecond = entryAt(t.addingSeconds(60));
  auto earliest = entryAt(t.addingSeconds(-60));
  // This order of insertion reaches each kind of place: the empty list, the end, the middle, a tie
  // and the front.
  for (const auto& e : {first, third, second, sameAsSecond, earliest})
    log.insertChronologicallyEntry(e);
  log.insertChronologicallyEntry(nullptr);
  // Of the two entries at 60 seconds the one inserted later comes first, which fixes how ties are
  // resolved.
  const ZQLog::EntryList expected{earliest, first, sameAsSecond, second, third};
  EXPECT_EQ(log.logEntries(), expected);

  // That very object is removed, not an equal one.
  auto twin = entryAt(t.addingSeconds(120));
  // The twin has the same values as the third entry but is another object, so the count must stay
  // at 5.
  log.removeEntry(twin.get());
  EXPECT_EQ(log.countOfLogEntries(), 5u);
  log.removeEntry(second.get());
  log.removeEntry(nullptr);
  EXPECT_EQ(log.logEntries(), (ZQLog::EntryList{earliest, first, sameAsSecond, third}));
}

TEST(ZQLog, ObserversOfTheListAreToldOfEachChange) {
  ZQLog log;
  // The change carries the number of entries as its new value, and each notification adds one
  // element here.
  std::vector<std::int64_t> counts;
  const kh::ObservationToken token =
      kh::addObserver(log, "logEntries", nullptr,
                      [&](const kh::Change& c) { counts.push_back(c.newValue.integerValue()); });
  auto entry = entryAt(gmt(2009, 3, 5));
  log.insertChronologicallyEntry(entry);
  log.insertObject(entryAt(gmt(2009, 3, 6)), 1);
  log.insertObject(entryAt(gmt(2009, 3, 7)), 5);  // past the end: ignored
  log.removeEntry(entry.get());
  // One entry is left at this point, so index 3 lies past the end.
  log.removeObjectFromLogEntriesAtIndex(3);  // ignored
  // The observer writes to the local vector by reference, so it is removed before the result is
  // checked and the vector goes away.
  kh::removeObserver(token);
  // Two inserts and one removal give 1, 2 and 1. The two calls with an index out of range must not
  // notify at all, or the list would be longer.
  EXPECT_EQ(counts, (std::vector<std::int64_t>{1, 2, 1}));
}

TEST(ZQLog, ACopySharesTheEntriesList) {
  auto log = std::make_shared<ZQLog>();
  log->setName("Round the Island");
  log->insertChronologicallyEntry(entryAt(gmt(2009, 3, 5)));
  const std::shared_ptr<ZQLog> copy = log->copy();
  EXPECT_EQ(copy->name(), "Round the Island");
  EXPECT_EQ(copy->dateCreated(), log->dateCreated());
  // Inserting into the original after copying is what shows the sharing: a copy with its own list
  // would still count 1.
  log->insertChronologicallyEntry(entryAt(gmt(2009, 3, 6)));
  EXPECT_EQ(copy->countOfLogEntries(), 2u);
  // Equal addresses prove that it is one list, not two lists with equal contents.
  EXPECT_EQ(&copy->logEntries(), &log->logEntries());
}

TEST(ZQLog, PropertyListRoundTrip) {
  ZQLog log;
  log.setName("Cowes to Cherbourg");
  log.setDateCreated(gmt(2009, 3, 5, 6));
  log.insertChronologicallyEntry(entryAt(gmt(2009, 3, 5, 7)));
  // A speed of 0 is a real value and must survive the round trip, unlike the heading, which is
  // made unknown next.
  auto unknownHeading = entryAt(gmt(2009, 3, 5, 8), 0.0);
  unknownHeading->setMagHeading(std::nullopt);
  log.insertChronologicallyEntry(unknownHeading);

  const kh::Dictionary stored = log.convertToPlist();
  // The keys are compared as a sequence, so their order counts as well as their names.
  EXPECT_EQ(stored.keys(), (std::vector<std::string>{"name", "dateCreated", "logEntries"}));
  const kh::Value& entries = stored["logEntries"];
  ASSERT_EQ(entries.count(), 2u);
  EXPECT_EQ(entries.at(0).dictionary()->keys(),
            (std::vector<std::string>{"startPosition", "endPosition", "magHeading",
                                      "speedThroughWater", "tideDirection", "tideRate", "leeway",
                                      "magVariation", "speedOverGround", "courseOverGround"}));
  EXPECT_EQ(entries.at(1)["magHeading"], kh::Value(999.0));   // unknown is stored as 999
  EXPECT_TRUE(unknownHeading->magHeading() == std::nullopt);  // the log is left as it was

  const std::shared_ptr<ZQLog> again = ZQLog::initWithPlist(kh::Value(stored));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->name(), "Cowes to Cherbourg");
  EXPECT_EQ(again->dateCreated(), gmt(2009, 3, 5, 6));
  ASSERT_EQ(again->countOfLogEntries(), 2u);
  // The reference stays valid because the log read back keeps holding the entry until the test
  // ends.
  const ZQLeg& first = *again->logEntries()[0];
  EXPECT_EQ(first.magHeading(), std::optional<double>(95.0));
  EXPECT_DOUBLE_EQ(first.leeway(), -3.0);
  EXPECT_DOUBLE_EQ(first.magVariation(), -1.25);
  EXPECT_EQ(first.endPosition()->comments(), std::optional<std::string>("Log entry by GPS"));
  EXPECT_EQ(first.endPosition()->dateCreated(), gmt(2009, 3, 5, 7));
  EXPECT_EQ(again->logEntries()[1]->magHeading(), std::nullopt);
  // Writing the log read back must give an equal dictionary, so this one check covers all stored
  // fields, including those not compared one by one above.
  EXPECT_EQ(again->convertToPlist(), stored);

  // Only a value that is no dictionary gives a null log; a dictionary with wrong members still
  // gives one, as the damaged file below shows.
  EXPECT_EQ(ZQLog::initWithPlist(kh::Value()), nullptr);
  EXPECT_EQ(ZQLog::initWithPlist(kh::Value("CurrentLog")), nullptr);
}

TEST(ZQLog, OlderFilesRead) {
  const kh::Date t = gmt(2008, 6, 1);
  // The older form differs in several ways: the name is under "logName", some numbers are
  // integers, positions may have type 0, and entries may lack a start position and most values.
  const kh::Dictionary old{
      {"logName", "Solent 2008"},
      {"dateCreated", t},
      {"logEntries",
       kh::Array{kh::Dictionary{{"startPosition", positionPlist(0, t.addingSeconds(-60))},
                                {"endPosition", positionPlist(0, t)},
                                {"magHeading", 999},
                                {"speedThroughWater", 4}},
                 kh::Dictionary{{"endPosition", positionPlist(103, t.addingSeconds(60))},
                                {"magHeading", 400.5}},
                 kh::Dictionary{{"endPosition", positionPlist(105, t.addingSeconds(120))},
                                {"magHeading", 360}}}}};
  const std::shared_ptr<ZQLog> log = ZQLog::initWithPlist(kh::Value(old));
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->name(), "Solent 2008");
  ASSERT_EQ(log->countOfLogEntries(), 3u);
  const ZQLeg& first = *log->logEntries()[0];
  // The stored 999 is an integer here and must be read as unknown just like the 999.0 written
  // today.
  EXPECT_EQ(first.magHeading(), std::nullopt);
  EXPECT_EQ(first.endPosition()->graphicType(), 103);  // type 0 reads as a track point
  EXPECT_EQ(first.startPosition()->graphicType(), 103);
  EXPECT_DOUBLE_EQ(first.speedThroughWater(), 4.0);
  EXPECT_EQ(log->logEntries()[1]->magHeading(), std::nullopt);  // any heading above 360
  // The limit itself counts as a heading: 360 is kept while 400.5 becomes unknown.
  EXPECT_EQ(log->logEntries()[2]->magHeading(), std::optional<double>(360.0));
  EXPECT_EQ(log->logEntries()[2]->endPosition()->graphicType(), 105);  // other types stay

  // Saving moves an old log to the current form: the name goes under "name" and the old key is not
  // written again.
  const kh::Dictionary written = log->convertToPlist();
  EXPECT_EQ(written["name"], kh::Value("Solent 2008"));
  EXPECT_FALSE(written.contains("logName"));
  // The unknown heading is turned back into the stored mark 999, so it reads as unknown the next
  // time too.
  EXPECT_EQ(written["logEntries"].at(0)["magHeading"], kh::Value(999.0));

  // Both names: "name" is the one.
  const kh::Dictionary both{{"logName", "old"}, {"name", "new"}};
  EXPECT_EQ(ZQLog::initWithPlist(kh::Value(both))->name(), "new");
}

TEST(ZQLog, EntriesThatDontReadAreSkippedAndTheRestKept) {
  const kh::Date t = gmt(2009, 3, 5);
  // An end position alone is enough for a valid entry; everything else may be missing.
  const kh::Value good = kh::Dictionary{{"endPosition", positionPlist(103, t)}};
  // Of the eight elements in the list the first and the last are good. The six between them each
  // have one defect: not a dictionary, no end position, or a member of the wrong kind.
  const kh::Dictionary damaged{
      {"name", 42},  // wrong kind: the new log's name stays
      {"colour", "red"},
      {"logEntries",
       kh::Array{good, kh::Value("entry"),
                 kh::Dictionary{{"speedOverGround", 5}},  // no end position
                 kh::Dictionary{{"endPosition", "here"}},
                 kh::Dictionary{{"endPosition", positionPlist(103, t)}, {"speedOverGround", "5"}},
                 kh::Dictionary{{"endPosition", positionPlist(103, t)}, {"magHeading", true}},
                 kh::Dictionary{{"endPosition", positionPlist(103, t)}, {"startPosition", 1}},
                 kh::Dictionary{{"endPosition", positionPlist(103, t.addingSeconds(9))},
                                {"courseOverGround", 181.5},
                                {"unknownKey", 1}}}}};
  // The capture starts before the log is read, because the messages counted below are written
  // during reading.
  kh::LogCapture capture;
  capture.setEcho(false);
  const std::shared_ptr<ZQLog> log = ZQLog::initWithPlist(kh::Value(damaged));
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(log->countOfLogEntries(), 2u);
  // The last element is now at index 1, and its unknown key did not cost it its place or its
  // course.
  EXPECT_DOUBLE_EQ(log->logEntries()[1]->courseOverGround(), 181.5);
  EXPECT_EQ(log->name(), ZQLog::defaultNameForDate(log->dateCreated()));
  int skipped = 0;
  int ignored = 0;
  for (const std::string& line : capture.lines()) {
    // A bool adds 0 or 1, so each line is counted by how it ends.
    skipped += line.ends_with("Skipping.");
    ignored += line.ends_with("Ignoring.");
  }
  EXPECT_EQ(skipped, 6);
  // The unknown key inside the last entry adds nothing to this count.
  EXPECT_EQ(ignored, 2);  // "name" of the wrong kind and "colour"
  // The number in the message is the zero-based index in the stored list, not in the list of
  // entries kept: the fifth element holds the speed as the text "5".
  EXPECT_TRUE(capture.contains("log entry 4: speedOverGround is not a number"));

  // Not a list at all.
  EXPECT_EQ(ZQLog::initWithPlist(kh::Value(kh::Dictionary{{"logEntries", 3}}))->countOfLogEntries(),
            0u);
}

TEST(ZQLog, AnEntryWithANumberThatIsNotFiniteIsLeftOutOfTheSave) {
  ZQLog log;
  log.insertChronologicallyEntry(entryAt(gmt(2009, 3, 5)));
  auto broken = entryAt(gmt(2009, 3, 6));
  // A single value that is not a number is enough to keep the whole entry out of the saved form.
  broken->setSpeedOverGround(std::numeric_limits<double>::quiet_NaN());
  log.insertChronologicallyEntry(broken);
  log.insertChronologicallyEntry(entryAt(gmt(2009, 3, 7)));
  kh::LogCapture capture;
  capture.setEcho(false);
  const kh::Dictionary stored = log.convertToPlist();
  // The entries on both sides of the broken one are saved, so one bad value does not stop the
  // rest.
  EXPECT_EQ(stored["logEntries"].count(), 2u);
  EXPECT_TRUE(capture.contains("log entry 1 holds a number that is not finite"));
  // Saving leaves the log in memory as it was, with the broken entry still in it.
  EXPECT_EQ(log.countOfLogEntries(), 3u);
}

}  // namespace
