// Tests of vessels: heading conversions through deviation tables, the
// validity check, the stored forms, and undoable, guarded table edits.
#include "navigation/ZQVessel.hpp"

#include <gtest/gtest.h>

#include "navigation/ZQPosition.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"

namespace {

// Answers every alert at once with the first button and keeps a copy of it, so a refused edit runs
// to its end within the test and the number and wording of its alerts can be checked afterwards.
class RecordingPresenter : public kh::AlertPresenter {
 public:
  int runModal(const kh::Alert& alert) override {
    alerts.push_back(alert);
    return kh::kAlertFirstButtonReturn;
  }
  void beep() override { ++beeps; }
  std::vector<kh::Alert> alerts;
  int beeps = 0;
};

// Each pair is (correct reading, compass reading). The given rows replace the four a new vessel
// starts with, and they are observed from then on, though no undo manager or alert presenter is
// set yet.
std::shared_ptr<ZQVessel> vesselWithRows(std::vector<std::pair<double, double>> rows) {
  auto vessel = std::make_shared<ZQVessel>();
  ZQVessel::DeviationTable table;
  for (auto [correct, compass] : rows)
    table.push_back(std::make_shared<ZQCompassDeviation>(correct, compass));
  vessel->setCompassDeviations(std::move(table));
  return vessel;
}

TEST(Vessel, NewVesselConvertsHeadingsToThemselves) {
  ZQVessel vessel;
  EXPECT_EQ(vessel.vesselName(), "Unnamed");
  EXPECT_EQ(vessel.callSign(), "");
  EXPECT_EQ(vessel.closeHauledAngle(), 45);
  // The four default rows all have a deviation of 0, so any heading maps to itself. 12.5 falls
  // between two rows, 90 lies on a row, and 359 falls in the gap from the last row (270) round to
  // the first (0).
  for (double h : {0.0, 12.5, 90.0, 359.0}) {
    EXPECT_NEAR(vessel.compassForMagnetic(h), h, 1e-9);
    EXPECT_NEAR(vessel.magneticForCompass(h), h, 1e-9);
  }
}

TEST(Vessel, ConversionExamples) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> rows;
    bool toCompass;
    double in, out;
  };
  // Deviations here are +2, +5, +1 and -2. Magnetic 45 is halfway between the first two, so 3.5 is
  // added, giving 48.5. Magnetic 315 is halfway from 270 to 0 across north, where -2 and +2
  // cancel. Going back, compass 48.5 is halfway between the readings 2 and 95, giving 45.
  const std::vector<std::pair<double, double>> four = {{0, 2}, {90, 95}, {180, 181}, {270, 268}};
  // A single row acts as a constant deviation, here +3 at every heading: 358.5 becomes 361.5 and
  // folds to 1.5. Without rows the heading is only folded, so 370 gives 10.
  const Case cases[] = {
      {"one row, magnetic 100", {{90, 93}}, true, 100, 103},
      {"one row, compass 10", {{90, 93}}, false, 10, 7},
      {"one row, magnetic 358.5 folds", {{90, 93}}, true, 358.5, 1.5},
      {"four rows, magnetic 45", four, true, 45, 48.5},
      {"four rows, magnetic 315 between last and first", four, true, 315, 315},
      {"four rows, compass 48.5", four, false, 48.5, 45},
      {"no rows", {}, true, 370, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto vessel = vesselWithRows(c.rows);
    EXPECT_NEAR(c.toCompass ? vessel->compassForMagnetic(c.in) : vessel->magneticForCompass(c.in),
                c.out, 1e-9);
  }
  // A row with a missing reading takes no part.
  auto vessel = vesselWithRows({{90, 93}});
  // Only (90, 93) is complete, so the constant +3 of a one-row table applies, as if the row of 180
  // were not there.
  vessel->setCompassDeviations({std::make_shared<ZQCompassDeviation>(90, 93),
                                std::make_shared<ZQCompassDeviation>(180, std::nullopt)});
  EXPECT_NEAR(vessel->compassForMagnetic(100), 103, 1e-9);
}

TEST(Vessel, ValidityOfTables) {
  // Going forward, 350 to 20 is 30 degrees and 20 to 10 is 350, together more than one turn. In
  // the valid table below, 350 to 10 to 20 is 30 degrees in all, so passing north once is no
  // fault.
  EXPECT_FALSE(vesselWithRows({{0, 350}, {90, 20}, {180, 10}})->validDeviationTable());
  EXPECT_TRUE(vesselWithRows({{0, 350}, {90, 10}, {180, 20}})->validDeviationTable());
  // Two rows may share a compass reading: a step of 0 still counts as being in order.
  EXPECT_TRUE(vesselWithRows({{0, 5}, {90, 5}, {180, 190}})->validDeviationTable());
  EXPECT_TRUE(vesselWithRows({{0, 5}})->validDeviationTable());
  // The table is put in order before it is judged, so rows given out of order are no reason for
  // refusal. The check changes the vessel: index 0 held the row of 180 before the call.
  auto unsorted = vesselWithRows({{180, 181}, {0, 2}, {90, 95}});
  EXPECT_TRUE(unsorted->validDeviationTable());
  EXPECT_EQ(unsorted->compassDeviations()[0]->correctReading(), 0);  // sorted by the check
}

TEST(Vessel, PlistAndArchiveForms) {
  auto vessel = vesselWithRows({{0, 2}, {90, 95}});
  vessel->setVesselName(std::string("Kestrel"));
  vessel->setCallSign(std::string("MABC1"));
  vessel->setDscNumber(std::string("235000000"));
  vessel->setCloseHauledAngle(40);
  // This copies the vector but not the rows, so the table set below holds the same two row objects
  // plus an incomplete third.
  auto rows = vessel->compassDeviations();
  rows.push_back(std::make_shared<ZQCompassDeviation>(180, std::nullopt));
  vessel->setCompassDeviations(rows);

  auto plist = vessel->asPlist();
  ASSERT_TRUE(plist);
  EXPECT_EQ((*plist)["compassDeviations"].count(), 2u);  // the incomplete row is left out
  auto back = ZQVessel::vesselFromPlist(kh::Value(*plist));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->vesselName(), "Kestrel");
  EXPECT_EQ(back->closeHauledAngle(), 40);
  EXPECT_EQ(back->compassDeviations().size(), 2u);
  // The incomplete row was already dropped from the first list, so a second pass through a vessel
  // must give an equal list.
  EXPECT_EQ(*back->asPlist(), *plist);

  auto bytes = kh::KeyedArchiver::archivedDataWithRootObject(vessel);
  ASSERT_TRUE(bytes);
  auto unarchived = std::dynamic_pointer_cast<ZQVessel>(
      kh::KeyedUnarchiver::unarchiveObjectWithData(*bytes, ZQVessel::archiveClasses_()));
  ASSERT_TRUE(unarchived);
  EXPECT_EQ(unarchived->dscNumber(), "235000000");
  // Unlike the property list, the archive keeps the row without a compass reading, and the reading
  // comes back as missing, not as 0.
  ASSERT_EQ(unarchived->compassDeviations().size(), 3u);
  EXPECT_EQ(unarchived->compassDeviations()[2]->compassReading(), std::nullopt);
  EXPECT_EQ(unarchived->compassDeviations()[1]->compassReading(), 95);

  kh::LogCapture capture;
  capture.setEcho(false);
  vessel->setCallSign(std::nullopt);
  EXPECT_FALSE(vessel->asPlist());
  EXPECT_TRUE(capture.contains("Vessel plist invalid. Possibly nil properties?"));
  EXPECT_FALSE(ZQVessel::vesselFromPlist(kh::Value(1)));
}

TEST(Vessel, CopiesShareTheTable) {
  auto vessel = vesselWithRows({{0, 2}});
  auto copy = vessel->copy();
  // The accessor returns a reference to the table itself, so equal addresses prove one shared
  // vector and not two equal ones. A row added through either vessel shows up in both.
  EXPECT_EQ(&copy->compassDeviations(), &vessel->compassDeviations());
}

TEST(Vessel, CurrentVesselAndCompassForTrue) {
  // The current vessel is shared by the whole process. It is forgotten here and again at the end,
  // so that the result doesn't depend on earlier tests and the vessel with the +3 row doesn't leak
  // into later ones.
  ZQVessel::forgetCurrentVessel_();
  kh::LogCapture capture;
  capture.setEcho(false);
  // Replacing needs a current vessel to replace, and none has been read since it was forgotten.
  // The same call succeeds further down, once currentVessel() has made one.
  EXPECT_FALSE(ZQVessel::resetCurrentVessel(std::make_shared<ZQVessel>()));
  EXPECT_TRUE(capture.contains("Existing currentVessel theoretically cannot be nil."));
  auto current = ZQVessel::currentVessel();
  ASSERT_TRUE(current);
  EXPECT_EQ(ZQVessel::currentVessel(), current);
  EXPECT_TRUE(ZQVessel::resetCurrentVessel(vesselWithRows({{90, 93}})));
  // The refused null leaves the vessel with row (90, 93) current, which the bearing check below
  // relies on.
  EXPECT_FALSE(ZQVessel::resetCurrentVessel(nullptr));
  ZQPosition here;
  // Latitude and longitude are in seconds of arc, north and east positive: this is 50 N, 1 W.
  here.setLat(50 * 3600.0);
  here.setLon(-3600.0);
  here.setDateCreated(kh::Date{788918400});  // 1 January 2026, about 0.9 degrees East
  const double compass = ZQCompassForTrue(100, &here);
  // With a variation of about 0.9 East, true 100 is about 99.1 magnetic, and the row adds 3 for
  // about 102.1 compass. The expected value takes the variation from the position, so it doesn't
  // hang on a rounded figure.
  EXPECT_NEAR(compass, 100 - here.computedMagVariation() + 3, 1e-9);
  ZQVessel::forgetCurrentVessel_();
}

TEST(Vessel, EditsUndoAndInvalidEditsAreRefused) {
  auto vessel = vesselWithRows({{0, 2}, {90, 95}, {180, 181}});
  kh::UndoManager undo;
  RecordingPresenter presenter;
  vessel->setUndoManager(&undo);
  vessel->setAlertPresenter(&presenter);
  // The rows have been observed since the table was set. Asking again must not double that: the
  // refused edit below is expected to beep and alert just once.
  vessel->startObservingExistingDeviations();

  // A valid edit undoes.
  auto row = vessel->compassDeviations()[1];
  row->setCompassReading(96);
  EXPECT_EQ(undo.undoActionName(), "Change in Reading");
  undo.undo();
  EXPECT_EQ(row->compassReading(), 95);

  // An invalid edit is put back at once, with the alert and a beep.
  row->setCompassReading(200);
  // Compass readings 2, 200, 181 would need 198 degrees forward and then 341, more than one turn,
  // so the table would be invalid.
  EXPECT_EQ(row->compassReading(), 95);
  EXPECT_EQ(presenter.beeps, 1);
  ASSERT_EQ(presenter.alerts.size(), 1u);
  EXPECT_EQ(presenter.alerts[0].messageText, "Invalid compass deviation");
  EXPECT_EQ(presenter.alerts[0].informativeText,
            "This change is not permitted because it would result in an invalid compass deviation "
            "table.");
  // The stack was emptied by the undo above, so this name shows that a refused edit leaves a step
  // behind too.
  EXPECT_EQ(undo.undoActionName(), "Change in Reading");
  undo.undo();  // would restore the refused value: refused again
  EXPECT_EQ(row->compassReading(), 95);
  EXPECT_EQ(presenter.alerts.size(), 2u);

  // Rows added and deleted undo.
  vessel->insertObject(std::make_shared<ZQCompassDeviation>(270, 268), 3);
  EXPECT_EQ(undo.undoActionName(), "Add Reading");
  undo.undo();
  EXPECT_EQ(vessel->compassDeviations().size(), 3u);
  vessel->removeObjectFromCompassDeviationsAtIndex(0);
  EXPECT_EQ(undo.undoActionName(), "Delete Reading");
  undo.undo();
  ASSERT_EQ(vessel->compassDeviations().size(), 3u);
  EXPECT_EQ(vessel->compassDeviations()[0]->correctReading(), 0);
  // The re-inserted row is observed again.
  vessel->compassDeviations()[0]->setCompassReading(3);
  EXPECT_EQ(undo.undoActionName(), "Change in Reading");

  // A vessel deleted with steps on the stack takes its steps with it.
  vessel.reset();
  // The test held the only pointer, so the reset ran the destructor. It also ends the vessel
  // before the undo manager, which the reverse destruction of locals would not do. A step left
  // behind would make the undo below call into a destroyed vessel.
  EXPECT_FALSE(undo.canUndo());
  undo.undo();
}

// Regression: every edit re-sorts the table, and the undo of an added row
// removed whatever row stood at its old index: "add a row, type 45, Undo
// twice" deleted the row of 270.
TEST(Vessel, UndoFindsTheRowWhereSortingPutIt) {
  kh::UndoManager undo;  // outlives the vessel
  RecordingPresenter presenter;
  auto vessel = std::make_shared<ZQVessel>();
  vessel->setUndoManager(&undo);
  vessel->setAlertPresenter(&presenter);
  auto readings = [&] {
    std::vector<std::optional<double>> out;
    for (const auto& row : vessel->compassDeviations()) out.push_back(row->correctReading());
    return out;
  };
  const auto before = readings();

  auto added = std::make_shared<ZQCompassDeviation>();
  // The new vessel has four rows, so index 4 appends. The row has no readings yet, and the two
  // edits below each add a step of their own.
  vessel->insertObject(added, 4);
  added->setCorrectReading(45);  // sorted to the second place
  added->setCompassReading(45);
  // The steps unwind in reverse: compass reading, correct reading, insertion. Before the last one
  // the order is empty, 0, 90, 180, 270, so removing by the old index 4 would take the row of 270
  // instead of the added one at index 0.
  undo.undo();
  undo.undo();  // the correct reading empty again: sorted to the first place
  undo.undo();
  EXPECT_EQ(readings(), before);
  EXPECT_TRUE(presenter.alerts.empty());

  // Deleted, its edit undone afterwards: the step holds the row.
  auto row = vessel->compassDeviations()[2];
  row->setCompassReading(181);
  vessel->removeObjectFromCompassDeviationsAtIndex(2);
  // Drops the test's own pointer, so the row lives on only through the undo steps that hold it.
  row.reset();
  undo.undo();  // the row comes back ...
  undo.undo();  // ... and its reading
  ASSERT_EQ(vessel->compassDeviations().size(), 4u);
  EXPECT_EQ(vessel->compassDeviations()[2]->compassReading(), 180);
}

// The rows a table is given are observed without being asked: an invalid
// edit is refused and a valid one undoes; the rows it replaced are not.
TEST(Vessel, GivenRowsAreObserved) {
  kh::UndoManager undo;
  RecordingPresenter presenter;
  auto vessel = vesselWithRows({{0, 2}, {90, 95}, {180, 181}});
  // The manager and presenter are set after the rows were given, so an edit must use those in
  // place when it happens, not those present when observing began.
  vessel->setUndoManager(&undo);
  vessel->setAlertPresenter(&presenter);
  const auto old = vessel->compassDeviations()[0];
  vessel->compassDeviations()[1]->setCompassReading(200);
  EXPECT_EQ(vessel->compassDeviations()[1]->compassReading(), 95);
  EXPECT_EQ(presenter.alerts.size(), 1u);
  vessel->compassDeviations()[1]->setCompassReading(96);
  EXPECT_EQ(undo.undoActionName(), "Change in Reading");

  vessel->setCompassDeviations({std::make_shared<ZQCompassDeviation>(10, 10)});
  // Clears the steps left by the edits above, so that canUndo() below tells only whether the
  // replaced row still reaches this vessel.
  undo.removeAllActionsWithTarget(vessel.get());
  old->setCompassReading(300);
  EXPECT_FALSE(undo.canUndo());
  EXPECT_EQ(presenter.alerts.size(), 1u);

  // A vessel read back from its property list guards its rows too.
  auto read = ZQVessel::vesselFromPlist(
      kh::Value(*vesselWithRows({{0, 2}, {90, 95}, {180, 181}})->asPlist()));
  ASSERT_TRUE(read);
  // No undo manager is set on this vessel: putting a refused reading back must work without one.
  read->setAlertPresenter(&presenter);
  read->compassDeviations()[1]->setCompassReading(200);
  EXPECT_EQ(read->compassDeviations()[1]->compassReading(), 95);
}

TEST(Vessel, FieldsSetByKeyTellTheirObservers) {
  ZQVessel vessel;
  std::vector<std::pair<kh::Value, kh::Value>> seen;
  for (const char* key : {"vesselName", "callSign", "dscNumber", "closeHauledAngle"})
    kh::addObserver(vessel, key, nullptr,
                    [&](const kh::Change& c) { seen.emplace_back(c.oldValue, c.newValue); });
  EXPECT_TRUE(vessel.setValueForKey("vesselName", kh::Value("Kestrel")));
  EXPECT_TRUE(vessel.setValueForKey("callSign", kh::Value("MABC1")));
  vessel.setDscNumber(std::string("235000001"));
  vessel.setCloseHauledAngle(40);
  int tableChanges = 0;
  kh::addObserver(vessel, "compassDeviations", nullptr, [&](const kh::Change&) { ++tableChanges; });
  // The default rows end at 270, so after sorting the new row stands at index 4, which is the one
  // removed below. Sorting counts as a change of its own, apart from the insertion.
  vessel.insertObject(std::make_shared<ZQCompassDeviation>(300, 301), 0);  // sorted to the end
  EXPECT_TRUE(vessel.validDeviationTable());
  vessel.removeObjectFromCompassDeviationsAtIndex(4);
  EXPECT_EQ(tableChanges, 3) << "inserted, sorted, removed";
  // One notification for each of the four fields, in the order they were set, whether by key or by
  // setter. The table's changes went to the other observer.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], std::make_pair(kh::Value("Unnamed"), kh::Value("Kestrel")));
  EXPECT_EQ(seen[1].second, kh::Value("MABC1"));
  EXPECT_EQ(seen[3], std::make_pair(kh::Value(45.0), kh::Value(40.0)));
}

}  // namespace
