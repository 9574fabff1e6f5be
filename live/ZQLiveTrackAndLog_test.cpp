// The own boat's recording through the live layer controller, on the
// virtual clock: fixes through the GPS path into the track and log with
// their saves, redraws and related charts; the files, archives and their
// roads; the segment road; the undoable edits and the logs' time line; dead
// reckoning and the end of navigation.
#include "live/ZQLiveTrackAndLog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "live/LiveConstants.hpp"
#include "live/ZQKHAISSender.hpp"
#include "live/ZQLiveLayerController.hpp"
#include "live/ZQLog.hpp"
#include "live/ZQSegmentWC.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Dates.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/PropertyList.hpp"
#include "platform/RunLoop.hpp"
#include "platform/RunLoopModes.hpp"
#include "platform/UndoManager.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/KeelhavenNotifications.hpp"
#include "testing/ChartTextFixtures.hpp"
#include "testing/LayerChartFixtures.hpp"
#include "testing/NmeaFeeds.hpp"
#include "testing/ScriptedAlertPresenter.hpp"
#include "testing/TidalFixtures.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// Runs during static initialisation, before main and so before a fixture or test exists. The comma
// expression throws away the call's result and leaves true; the constant is there for the side
// effect of its initialiser.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

// These four intervals are registered as defaults in SetUp, and the counts the tests expect follow
// from them. Changing one means working out the expected saves, entries, rearrangements and points
// again.
constexpr double kTrackSaving = 300.0;   // s
constexpr double kLogEntries = 600.0;    // s
constexpr double kRelatedCharts = 60.0;  // s
constexpr double kDRInterval = 10.0;     // s

// Dereferences the optional without a check, so pass a date that exists in the calendar.
kh::Date gmt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *kh::dateFromCalendar(y, mo, d, h, mi, s, kh::TimeZone::gmt());
}

// Stands in for the main window. The passage data folder it hands out is the fixture's temporary
// one, which is why the recording's files turn up where file() and stored() look for them.
class MainWindow final : public ZQLiveMainWindow {
 public:
  // True when at least one of the asked bits is set, not when all of them are.
  bool isInMode(int bits) const override { return (mode & bits) != 0; }
  void showWarning(const std::string&, const std::string&, bool, bool,
                   std::shared_ptr<ZQAlarmTriggering>, int) override {}
  void showPrefs() override {}
  std::string passageDataFolder() override { return folder; }
  int mode = 0;
  std::string folder;
};

// Keeps the lastSegmentOnly flag of each boat redraw in order, so a test can check both how many
// redraws came and which kind each one was.
class Display final : public ZQLiveLayerDisplay {
 public:
  void redrawGraphic(const std::shared_ptr<kh::Object>&) override {}
  void redrawAISSender(const std::shared_ptr<kh::Object>&, bool lastSegmentOnly) override {
    redraws.push_back(lastSegmentOnly);
  }
  void findBoatAt(const std::shared_ptr<ZQPosition>&) override {}
  std::vector<bool> redraws;
};

// Replaces the tolerances that would come from the user defaults with fields a test can set, and
// supplies a real undo manager, without which edits would not be undoable. Tab -1 means that no
// panel is shown, as in the defaults.
class Surroundings final : public ZQTrackAndLogSurroundings {
 public:
  double trackSmoothingAngleTolerance() const override { return angle; }
  double trackSmoothingDistanceTolerance() const override { return distance; }
  void redrawTrack(const std::shared_ptr<ZQTrack>&, bool, bool archived) override {
    if (archived) ++archivedRedraws;
  }
  void arrangeRelatedChartsForPosition(const std::shared_ptr<ZQPosition>&) override {
    // Taken from the monotonic clock, the one the related charts run on, so a jump of the wall
    // clock does not show up here.
    arranged.push_back(kh::RunLoop::main().monotonicNow().seconds);
  }
  void invalidateCursorRects() override { ++cursorRects; }
  int navigationPanelTab() const override { return tab; }
  void showNavigationPanelTab(int t) override { tab = t; }
  void hideNavigationPanel() override { tab = -1; }
  kh::UndoManager* undoManager() override { return &undo; }

  kh::UndoManager undo;
  double angle = 5.0;       // degrees
  double distance = 0.001;  // NM
  std::vector<double> arranged;
  int archivedRedraws = 0;
  int cursorRects = 0;
  int tab = -1;
};

// Calls back before beginSheet returns, so a test can look at the exported file straight after
// exportLogs. An empty answer plays the user's cancel.
class Sheet final : public ZQLogExportSheet {
 public:
  void beginSheet(const std::string& m, const std::string& type,
                  std::function<void(std::optional<std::filesystem::path>)> done) override {
    message = m;
    fileType = type;
    done(answer);
  }
  std::optional<std::filesystem::path> answer;
  std::string message, fileType;
};

class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    log_.setEcho(false);
    // Must come before the controller is made and awakened, since the window's folder is where the
    // recording reads and writes.
    window_.folder = folder_.path().string();
    defaults_.registerDefaults(
        {{std::string(kh::keys::trackSavingInterval), kTrackSaving},
         {std::string(kh::keys::logEntryCreationInterval), kLogEntries},
         {std::string(kh::keys::relatedChartsUpdateInterval), kRelatedCharts},
         {std::string(kh::keys::projectedPositionIntervalMins), 10},
         {std::string(kh::keys::deadReckoningInterval), kDRInterval}});
    ZQLiveLayerController::Neighbours n;
    // The neighbours are handed over as plain pointers to members of this fixture, so the
    // controller must be gone before they are.
    n.defaults = &defaults_;
    n.alerts = alerts_.get();
    n.ourBoat = boat_;
    n.mainWindow = &window_;
    n.display = &display_;
    n.trackSurroundings = &surroundings_;
    n.logExportSheet = &sheet_;
    // Lies well before the dates the fixes carry, all on 1 June 2026, so that this limit turns
    // none of them away.
    n.gpsNotBefore = gmt(2020, 1, 1);
    live_ = std::make_shared<ZQLiveLayerController>(std::move(n));
    live_->awakeFromNib();
  }
  void TearDown() override {
    live_.reset();
    // The shared chart is global to the process. A chart left open by one test would change the
    // next, for example how often related charts are rearranged.
    ZQChart::replaceSharedChartWithChart(nullptr);
  }

  ZQLiveTrackAndLog& rec() { return live_->recording(); }
  std::filesystem::path file(const char* name) const { return folder_.path() / name; }
  std::optional<kh::Value> stored(const char* name) const {
    return kh::readPropertyListFile(file(name));
  }

  // A fix of the GPS path at the clock's present time.
  void fixAt(double latDegrees, double lonDegrees, double sog = 6.0, double cog = 45.0) {
    // The fix carries the virtual clock's time, so two calls without an advance between them have
    // the same date.
    kh::NmeaFix fix{kh::RunLoop::main().now(), latDegrees, lonDegrees, sog, cog};
    // A failed ASSERT leaves just this helper; the test that called it goes on. The sentence must
    // decode as a fix, or the counts that follow mean nothing.
    ASSERT_EQ(live_->decodeRMCinNMEAString(kh::nmeaRMC(fix)), kZQGPSStatusFix);
  }
  void openChart() {
    chart_ = kh::testing::twoPanelChart();
    // Tests that skip openChart run with no chart open at all, which the recording treats as the
    // boat being off the chart.
    ZQChart::replaceSharedChartWithChart(chart_);
  }
  // The boat starts navigating with a fresh track (no dialog: it has none).
  void startRecording() { rec().createNewSegmentOnPanel(kZQPanelForLocalWGS84, true, true, false); }

  // Noon GMT on 1 June 2026. The track and log helpers count their minutes from the same noon, so
  // a point at minute 5 lies five minutes ahead of the clock until a test moves it.
  kh::VirtualClock clock_{gmt(2026, 6, 1, 12, 0, 0)};
  kh::fixtures::TemporaryFolder folder_;
  kh::UserDefaults defaults_{folder_.path() / "settings"};
  std::shared_ptr<kh::ScriptedAlertPresenter> alerts_ =
      std::make_shared<kh::ScriptedAlertPresenter>();
  std::shared_ptr<ZQKHAISSender> boat_ = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
  MainWindow window_;
  Display display_;
  Surroundings surroundings_;
  Sheet sheet_;
  std::shared_ptr<ZQLiveLayerController> live_;
  std::shared_ptr<ZQChart> chart_;
  kh::LogCapture log_;
};

// --- Each fix ------------------------------------------------------------------------------

TEST_F(Recording, AnHourOfFixesEveryTwoSecondsThroughTheGPSPath) {
  // Needed for the count of related charts below: with the boat off the chart they would be
  // rearranged on each fix instead of about once a minute.
  openChart();
  startRecording();
  boat_->setNavigationMethod(kZQNavigationGPS);
  int saves = 0;
  // 1801 fixes at 0, 2, 4 and so on up to 3600 s, both ends included.
  for (int i = 0; i <= 1800; ++i) {
    fixAt(50.7 + i * 0.00005, -0.5);  // due north at 6 kn: every point but the ends smooths away
    if (live_->lastFixSavedTrack()) ++saves;
    clock_.advance(2.0);
  }
  // Saves at 0 s and then whenever more than 300 s had passed: every 302 s.
  EXPECT_EQ(saves, 12);
  // Kept: the first point, each saved fix's point (the fix after a save
  // smooths nothing) and the newest.
  EXPECT_EQ(boat_->track()->lastSegment()->countOfPositions(), 1u + 11u + 1u);
  // The lengths kept by the legs that changed are the whole track's.
  const double kept = boat_->track()->length();
  // Recomputes the lengths from all the points and overwrites the running ones, so the value kept
  // leg by leg has to be read before this call.
  boat_->track()->calculateDimensions();
  EXPECT_NEAR(kept, boat_->track()->length(), 1e-9);
  // 1800 steps of 0.00005 degrees are 0.09 degrees of latitude, about 5.4 NM. This guards against
  // both lengths agreeing at zero.
  EXPECT_GT(kept, 5.0);
  // Entries: the first point, then every fix more than 599 s after the last entry.
  EXPECT_EQ(boat_->log()->countOfLogEntries(), 7u);
  // Related charts: the first point, then whenever more than 60 s had passed.
  EXPECT_EQ(surroundings_.arranged.size(), 59u);
  ASSERT_EQ(display_.redraws.size(), 1801u);
  EXPECT_FALSE(display_.redraws.front()) << "the first point redraws the whole track";
  EXPECT_TRUE(display_.redraws.back());
  EXPECT_EQ(surroundings_.cursorRects, 1801);
  const auto log = stored("CurrentLog.plist");
  ASSERT_TRUE(log);
  EXPECT_EQ((*log)["logEntries"].count(), 7u) << "the log is saved at each entry";
  // Twelve periodic saves have been made by now, and none of them wrote a backup; that comes with
  // the stop below.
  EXPECT_FALSE(kh::fileTypeOf(file("CurrentTrackBackup.plist")));

  // Stopping saves both with their backups, the last entry carrying the message.
  live_->disconnectGPS(true);
  EXPECT_TRUE(kh::fileTypeOf(file("CurrentTrackBackup.plist")));
  EXPECT_TRUE(kh::fileTypeOf(file("CurrentLogBackup.plist")));
  EXPECT_EQ(boat_->log()->logEntries().back()->endPosition()->comments().value_or(""),
            "GPS stopped");
  // Reads the file back into a track of its own, so that what was stored is compared with the
  // boat's track and not just the file's presence.
  const auto track = ZQTrack::initWithPlist(*stored("CurrentTrack.plist"));
  ASSERT_TRUE(track);
  EXPECT_EQ(track->lastSegment()->countOfPositions(),
            boat_->track()->lastSegment()->countOfPositions());
}

TEST_F(Recording, EntriesGoByThePositionsDateNotTheComputersClock) {
  startRecording();
  boat_->setNavigationMethod(kZQNavigationGPS);
  fixAt(50.7, -0.5);
  // Six hours by the computer's clock but 30 s by the positions' dates. Measured against the
  // computer's clock, the 600 s between entries would have passed and a second entry would be
  // made.
  clock_.setWallClock(gmt(2026, 6, 1, 18, 0, 0));  // the computer's clock jumps on
  const kh::Date gpsTime = gmt(2026, 6, 1, 12, 0, 30);
  // Built by hand because fixAt would stamp the fix with the clock that has just jumped.
  ASSERT_EQ(live_->decodeRMCinNMEAString(kh::nmeaRMC({gpsTime, 50.701, -0.5, 6.0, 0.0})),
            kZQGPSStatusFix);
  EXPECT_EQ(boat_->log()->countOfLogEntries(), 1u);
}

TEST_F(Recording, WithoutATrackTheBoatStillMovesAndNoEntryIsMade) {
  // startRecording is left out on purpose, so the boat has neither a track nor a log when the fix
  // arrives.
  fixAt(50.7, -0.5);
  EXPECT_TRUE(log_.contains("attempted to update nil track"));
  ASSERT_TRUE(boat_->position());
  // Positions hold latitude and longitude in seconds of arc, hence the factor of 3600: 50.7
  // degrees is 182520.
  EXPECT_NEAR(boat_->position()->lat(), 50.7 * 3600.0, 1e-3);
  EXPECT_EQ(display_.redraws.size(), 1u);
  EXPECT_FALSE(boat_->log());
}

TEST_F(Recording, AManualPositionWithANoteWhileNotNavigatingAlwaysMakesAnEntry) {
  startRecording();
  fixAt(50.7, -0.5);  // the first point: an entry
  // Writes the note straight onto the leg's end position, then calls updateTrackAndLog by hand,
  // with no navigation method running.
  boat_->currentLeg()->endPosition()->setComments(std::string("Off the breakwater"));
  boat_->currentLeg()->endPosition()->setDateCreated(kh::RunLoop::main().now());
  rec().updateTrackAndLog();
  // The clock has not moved since the first entry, so the interval between entries can't be the
  // cause of the second one; the note is.
  ASSERT_EQ(boat_->log()->countOfLogEntries(), 2u);
  EXPECT_EQ((*stored("CurrentLog.plist"))["logEntries"].count(), 2u) << "saved at once";
  // An emptied log gets nothing until the next segment or such a position.
  boat_->log()->setLogEntries({});
  // Cleared so that the earlier note can't bring about an entry in the second half of the test.
  boat_->currentLeg()->endPosition()->setComments(std::nullopt);
  boat_->setNavigationMethod(kZQNavigationGPS);
  clock_.advance(2.0);
  fixAt(50.701, -0.5);
  // With no last entry there is no date to measure an interval from, and the track already has its
  // first point, so an ordinary fix adds nothing.
  EXPECT_EQ(boat_->log()->countOfLogEntries(), 0u);
}

TEST_F(Recording, LegResetsWithNoPositionStayAtTheNullPosition) {
  // The null position is one shared object that stands for nowhere throughout the program. Its
  // whole property list is kept here, so that a change to any stored value shows up, not just one
  // to the coordinates.
  const kh::Dictionary before = *ZQPosition::nullPosition()->convertToPlist();
  rec().resetLegsForAISSender(boat_, nullptr, false);
  const auto& leg = boat_->currentLeg();
  EXPECT_EQ(leg->startPosition()->lat(), ZQPosition::nullPosition()->lat());
  EXPECT_EQ(boat_->projectedLeg()->duration(), 0.0) << "not projected";
  EXPECT_EQ(*ZQPosition::nullPosition()->convertToPlist(), before);
  // A null vessel is reported in the log and the call returns; it must not crash.
  rec().resetLegsForAISSender(nullptr, nullptr, false);
  EXPECT_TRUE(log_.contains("called for nil aisSender"));
}

// --- Files and archives ---------------------------------------------------------------------

std::shared_ptr<ZQPosition> trackPoint(kh::Date date, double latDegrees = 50.7) {
  auto p = std::make_shared<ZQPosition>(kZQGraphicTrackPoint, kZQPanelForLocalWGS84, true);
  // Degrees in, seconds of arc stored. The longitude is fixed at half a degree west, so the
  // helper's points differ in latitude and date alone.
  p->setLat(latDegrees * 3600.0);
  p->setLon(-0.5 * 3600.0);
  p->setDateCreated(date);
  return p;
}

// A WGS84 track of segments of points at the given minutes past noon.
std::shared_ptr<ZQTrack> trackWith(std::vector<std::vector<int>> segments,
                                   std::string chartNumber = std::string(kZQTrackAllCharts)) {
  auto track = std::make_shared<ZQTrack>(kZQGraphicTrack, kZQPanelForLocalWGS84, true);
  // Binds the track to one chart, or by default to all of them. The archive and the current
  // track's file go by this number to decide whether a track belongs to the open chart.
  track->setChartNumberForLocal(chartNumber);
  for (const auto& minutes : segments) {
    auto segment = track->addNewSegment();
    // The minute sets both date and place: minute 3 gives 12:03 at 50.703 degrees. An empty list
    // of minutes leaves a segment without points.
    for (int m : minutes)
      segment->appendPosition(trackPoint(gmt(2026, 6, 1, 12, m), 50.7 + m * 0.001));
  }
  return track;
}

// Each entry is a bare leg whose end position gets a date and nothing else from here. Give the
// minutes in ascending order, because the entries are appended as they come and not sorted.
std::shared_ptr<ZQLog> logWith(std::vector<int> minutes, std::string name) {
  auto log = std::make_shared<ZQLog>();
  log->setName(std::move(name));
  for (int m : minutes) {
    auto entry = std::make_shared<ZQLeg>();
    entry->endPosition()->setDateCreated(gmt(2026, 6, 1, 12, m));
    // Inserting at the present count appends.
    log->insertObject(entry, log->countOfLogEntries());
  }
  return log;
}

TEST_F(Recording, TheCurrentTrackIsWrittenWheneverItHoldsAPointAndReadsBack) {
  boat_->setTrack(trackWith({}));
  rec().saveCurrentTrackWithBackup(false);
  EXPECT_FALSE(kh::fileTypeOf(file("CurrentTrack.plist"))) << "no point: nothing written";
  boat_->setTrack(trackWith({{1, 2, 3}, {}}));  // an empty last segment too
  rec().saveCurrentTrackWithBackup(false);
  auto read = rec().currentTrackFromFile();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->visible());
  // 12:03 is the last point of the first segment, so the empty segment after it does not hide the
  // track's last position.
  EXPECT_EQ(read->lastPosition()->dateCreated(), gmt(2026, 6, 1, 12, 3));
  // A log without entries is written too; a track stored without segments
  // (as it began) reads with one to record into.
  boat_->setLog(std::make_shared<ZQLog>());
  rec().saveCurrentLogWithBackup(false);
  EXPECT_EQ((*stored("CurrentLog.plist"))["logEntries"].count(), 0u);
  boat_->setTrack(trackWith({}));
  // Archiving goes through the road that writes the new current track at once. With no fix
  // recorded since, what is read back below is that fresh track, and it must hold a segment to
  // record into.
  rec().archiveCurrentTrackAndCreateNewForAISSender(boat_, kZQPanelForLocalWGS84);
  read = rec().currentTrackFromFile();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->countOfSegments(), 1u);
}

TEST_F(Recording, AnUnreadableCurrentTrackIsKeptAsideAndToldOnce) {
  // A property list cut off inside an open key, as an interrupted write might leave it.
  std::ofstream(file("CurrentTrack.plist")) << "<?xml version=\"1.0\"?><plist><dict><key>";
  EXPECT_FALSE(rec().currentTrackFromFile());
  EXPECT_TRUE(kh::fileTypeOf(file("CurrentTrack.plist.unreadable")));
  ASSERT_EQ(alerts_->shown().size(), 1u);
  EXPECT_EQ(alerts_->shown()[0].alert.messageText, "File could not be read");
  EXPECT_FALSE(rec().currentTrackFromFile());
  // Still one alert after two failed reads: the second read returns none again but does not tell
  // the user again.
  EXPECT_EQ(alerts_->shown().size(), 1u);
}

TEST_F(Recording, ArchivingALogWithoutEntriesKeepsItAsTheCurrentLog) {
  auto empty = std::make_shared<ZQLog>();
  boat_->setLog(empty);
  rec().archiveCurrentLogAndCreateNewForAISSender(boat_);
  // Compares the objects and not their contents: the empty log itself stays in place and is not
  // swapped for another empty one.
  EXPECT_EQ(boat_->log(), empty);
  EXPECT_FALSE(kh::fileTypeOf(file("ArchivedLogs.plist")));
  boat_->setLog(logWith({1, 2}, "Old"));
  rec().archiveCurrentLogAndCreateNewForAISSender(boat_);
  EXPECT_NE(boat_->log()->name(), "Old");
  // The log with entries takes the other branch: it goes to the archive file first, and a new one
  // with another name takes its place on the boat.
  EXPECT_EQ(stored("ArchivedLogs.plist")->at(0)["name"].stringValue(), "Old");
  EXPECT_EQ((*stored("CurrentLog.plist"))["logEntries"].count(), 0u)
      << "the file no longer holds the archived log";
}

TEST_F(Recording, AnUnloadedArchiveTakesDictionariesALoadedOneUndoableInserts) {
  rec().addObjectsToArchive({trackWith({{1, 2}})}, "ArchivedTracks");
  rec().addObjectsToArchive({trackWith({{3, 4}})}, "ArchivedTracks");
  EXPECT_FALSE(live_->archivedTrackList()) << "the list stays unloaded";
  // The second call must add to the end of the file the first one wrote; replacing the file would
  // leave a count of 1.
  EXPECT_EQ(stored("ArchivedTracks.plist")->count(), 2u);
  EXPECT_TRUE(kh::fileTypeOf(file("ArchivedTracksBackup.plist")));
  // Appending to the file registers no undo step, since there is no list in memory that a step
  // could change back.
  EXPECT_FALSE(surroundings_.undo.canUndo());

  rec().loadArchivedTracksIfNecessary();
  ASSERT_EQ(live_->archivedTrackList()->size(), 2u);
  // The same call as before, but with the list loaded it becomes an insert that can be undone,
  // followed by a save of the whole list: 2 + 1 = 3.
  rec().addObjectsToArchive({trackWith({{5, 6}})}, "ArchivedTracks");
  EXPECT_EQ(surroundings_.undo.undoActionName(), "Insert Archived Track");
  EXPECT_EQ(stored("ArchivedTracks.plist")->count(), 3u);
  rec().addObjectsToArchive({trackWith({{7}})}, "Routes");  // no such archive
  EXPECT_EQ(stored("ArchivedTracks.plist")->count(), 3u);
}

TEST_F(Recording, AnArchivedLogWithoutEntriesIsDroppedOnReading) {
  kh::Array logs{kh::Value(logWith({1}, "A")->convertToPlist()),
                 kh::Value(logWith({}, "Empty")->convertToPlist()),
                 kh::Value(logWith({5}, "B")->convertToPlist())};
  ASSERT_TRUE(kh::writePropertyListFile(file("ArchivedLogs.plist"), kh::Value(logs)));
  rec().loadArchivedLogsIfNecessary();
  ASSERT_EQ(live_->archivedLogs()->size(), 2u);
  // Saving writes the list as it is in memory, so the log dropped on reading is gone from the file
  // too: three before, two now.
  rec().saveArchivedLogs();
  EXPECT_EQ(stored("ArchivedLogs.plist")->count(), 2u);
  rec().readArchiveFromFile("Waypoints");
  EXPECT_TRUE(log_.contains("Attempted to read archive of unknown type 'Waypoints'"));
}

TEST_F(Recording, TracksOfOtherChartsKeepTheirPlacesThroughADeleteAndASave) {
  openChart();
  // File order: all charts, 1234, all charts, 5678. Neither number is the open chart's, so the
  // list takes in just the first and third track, and the other two wait outside it with their
  // places remembered.
  kh::Array tracks{kh::Value(*trackWith({{1}})->convertToPlist()),
                   kh::Value(*trackWith({{2}}, "1234")->convertToPlist()),
                   kh::Value(*trackWith({{3}})->convertToPlist()),
                   kh::Value(*trackWith({{4}}, "5678")->convertToPlist())};
  ASSERT_TRUE(kh::writePropertyListFile(file("ArchivedTracks.plist"), kh::Value(tracks)));
  rec().loadArchivedTracksIfNecessary();
  ASSERT_EQ(live_->archivedTrackList()->size(), 2u);
  // The index counts the loaded list and not the file: 1 here is the third track in the file.
  rec().removeObjectFromArchivedTracksAtIndex(1);  // the one at 12:03
  EXPECT_EQ(surroundings_.undo.undoActionName(), "Delete Archived Track");
  EXPECT_EQ(surroundings_.archivedRedraws, 1);
  const auto after = stored("ArchivedTracks.plist");
  // Four tracks less the deleted one. The track for 5678 followed the deleted one in the file, so
  // this also covers a remembered neighbour that has gone: it still comes after 1234.
  ASSERT_EQ(after->count(), 3u);
  EXPECT_EQ(after->at(0)["chartNumberForLocal"].stringValue(kZQTrackAllCharts), kZQTrackAllCharts);
  EXPECT_EQ(after->at(1)["chartNumberForLocal"].stringValue(), "1234");
  EXPECT_EQ(after->at(2)["chartNumberForLocal"].stringValue(), "5678");
  surroundings_.undo.undo();
  // Undoing saves as well, so the file is back to four tracks without a further call.
  EXPECT_EQ(stored("ArchivedTracks.plist")->count(), 4u);
}

TEST_F(Recording, AStoredTrackOfAnotherChartGoesToTheArchiveBeforeANewOneReplacesIt) {
  openChart();
  const kh::Dictionary other = *trackWith({{1, 2}}, "1234")->convertToPlist();
  ASSERT_TRUE(kh::writePropertyListFile(file("CurrentTrack.plist"), kh::Value(other)));
  EXPECT_FALSE(rec().currentTrackFromFile()) << "read as none on this chart";
  // The boat has no track in memory, so the road asks nothing and makes a new one. Its save would
  // overwrite the stored track for chart 1234, which therefore has to reach the archive first.
  rec().startNewSegmentWithNavigationMethod(kZQNavigationAIS);
  ASSERT_TRUE(boat_->track());
  EXPECT_EQ(boat_->navigationMethod(), kZQNavigationAIS);
  const auto archive = stored("ArchivedTracks.plist");
  ASSERT_TRUE(archive);
  ASSERT_EQ(archive->count(), 1u);
  EXPECT_EQ(archive->at(0)["chartNumberForLocal"].stringValue(), "1234");
  EXPECT_EQ((*stored("CurrentTrack.plist"))["chartNumberForLocal"].stringValue(kZQTrackAllCharts),
            kZQTrackAllCharts);
}

TEST_F(Recording, LogsExportThroughTheSaveSheet) {
  const std::filesystem::path out = folder_.path() / "export.csv";
  sheet_.answer = std::nullopt;
  // The sheet is asked before the file is touched: message and file type arrive, but with no
  // answer nothing is written.
  rec().exportLogs({logWith({1}, "A")}, "Export current log in CSV format");
  EXPECT_EQ(sheet_.message, "Export current log in CSV format");
  EXPECT_EQ(sheet_.fileType, "csv");
  EXPECT_FALSE(kh::fileTypeOf(out)) << "cancelled";
  sheet_.answer = out;
  rec().exportLogs({logWith({1}, "A"), logWith({2, 3}, "B")}, "Export selected logs in CSV format");
  const auto text = kh::readTextFile(out);
  ASSERT_TRUE(text);
  // Looks for the second log's heading, which shows that the export went on past the first log.
  // Lines end in carriage return and line feed.
  EXPECT_NE(text->find("LOG NAME: B\r\n"), std::string::npos);
}

// --- Segments ---------------------------------------------------------------------------------

TEST_F(Recording, TheFirstStartAsksNothing) {
  std::ofstream(file("CurrentLog.plist")).flush();
  ASSERT_TRUE(kh::writePropertyListFile(
      file("CurrentLog.plist"), kh::Value(logWith({1}, "From the file")->convertToPlist())));
  // With no track in memory and none on file there is nothing to ask about, so no segment window
  // opens. The log on file is taken up and not replaced.
  rec().startNewSegmentWithNavigationMethod(kZQNavigationAIS);
  EXPECT_FALSE(live_->segmentWC());
  ASSERT_TRUE(boat_->track());
  EXPECT_EQ(boat_->track()->countOfSegments(), 1u);
  EXPECT_EQ(boat_->log()->name(), "From the file");
  EXPECT_EQ(boat_->navigationMethod(), kZQNavigationAIS);
}

TEST_F(Recording, TheSegmentWindowsChoices) {
  struct Case {
    const char* name;
    bool cancel, newTrack, newLog, prune;
    int method;
    std::size_t segments;  // of the boat's track afterwards
    bool trackArchived, logArchived;
    int methodAfter;
  };
  // Each row starts from a track of one segment with three points and a log called Current. Going
  // on with the old track gives 1 + 1 = 2 segments; a new track starts with 1. In the first row
  // the new log is not granted because the track is not new; in the last, cancelling leaves the
  // track alone but still changes the method.
  const Case cases[] = {
      {"a new log without a new track only adds a segment", false, false, true, false,
       kZQNavigationAIS, 2, false, false, kZQNavigationAIS},
      {"a new track and log archive both", false, true, true, false, kZQNavigationAIS, 1, true,
       true, kZQNavigationAIS},
      {"pruning with both filters off archives the track unthinned", false, true, false, true,
       kZQNavigationAIS, 1, true, false, kZQNavigationAIS},
      {"declining AIS navigation sets method 4", true, false, false, false, kZQNavigationAIS, 1,
       false, false, kZQNavigationAISDeclined},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one folder. Without the removals, a file archived by an earlier row would
    // pass for this row's.
    std::filesystem::remove(file("ArchivedTracks.plist"));
    std::filesystem::remove(file("ArchivedLogs.plist"));
    // Undoes the method set by the row before, so that each row begins with the boat not
    // navigating.
    boat_->setNavigationMethod(kZQNavigationNone);
    boat_->setTrack(trackWith({{1, 2, 3}}));
    boat_->setLog(logWith({1}, "Current"));
    rec().startNewSegmentWithNavigationMethod(c.method);
    // Holds the window by shared ownership, because the controller lets go of it while closeAction
    // is still running.
    const std::shared_ptr<ZQSegmentWC> window = live_->segmentWC();
    ASSERT_TRUE(window);
    window->setUseNewTrack(c.newTrack);
    window->setUseNewLog(c.newLog);
    window->setDeleteFilteredPoints(c.prune);
    // 1 confirms and 0 cancels.
    window->closeAction(c.cancel ? 0 : 1);
    EXPECT_FALSE(live_->segmentWC());
    EXPECT_EQ(boat_->track()->countOfSegments(), c.segments);
    const auto archivedTracks = stored("ArchivedTracks.plist");
    EXPECT_EQ(bool(archivedTracks), c.trackArchived);
    if (archivedTracks) {
      // All three points must arrive in the archive, in the pruning row as well, since neither
      // filter is on there.
      EXPECT_EQ(archivedTracks->at(0)["segments"].at(0)["positions"].count(), 3u);
    }
    EXPECT_EQ(bool(stored("ArchivedLogs.plist")), c.logArchived);
    // The current log keeps its name exactly when no log was archived.
    EXPECT_EQ(boat_->log()->name() == "Current", !c.logArchived);
    EXPECT_EQ(boat_->navigationMethod(), c.methodAfter);
  }
}

TEST_F(Recording, ANewSegmentWhileNavigatingLeavesTheMethodRunning) {
  boat_->setTrack(trackWith({{1, 2}}));
  boat_->setNavigationMethod(kZQNavigationGPS);
  rec().trackDisplayAction(kZQTrackActionNewSegment);
  ASSERT_TRUE(live_->segmentWC());
  // The window carries the method that is already running and not a new one, so confirming it adds
  // a segment without switching navigation off and on again.
  EXPECT_EQ(live_->segmentWC()->navigationMethod(), kZQNavigationGPS);
  live_->segmentWC()->closeAction(1);
  EXPECT_EQ(boat_->track()->countOfSegments(), 2u);
  EXPECT_EQ(boat_->navigationMethod(), kZQNavigationGPS);
  EXPECT_TRUE(alerts_->shown().empty());
}

// --- Edits ------------------------------------------------------------------------------------

TEST_F(Recording, EveryEditUndoesAndRedoes) {
  boat_->setTrack(trackWith({{10, 20, 25}, {30, 40}}));
  boat_->setLog(logWith({10, 20}, "Current"));
  auto archivedTrack = trackWith({{1, 2}, {3, 4}});
  // Appended to the file because the list is not loaded yet, so this makes no undo step that would
  // get in the way below.
  rec().addObjectsToArchive({archivedTrack}, "ArchivedTracks");
  rec().loadArchivedTracksIfNecessary();
  rec().loadArchivedLogsIfNecessary();
  // Loading builds new objects from the file. The pointer must be taken again from the list, or
  // the edits would go to a track the archive does not hold.
  archivedTrack = live_->archivedTrackList()->at(0);
  const auto own = boat_->track();
  const auto earlier = trackPoint(gmt(2026, 6, 1, 12, 15));
  const auto entry = boat_->log()->logEntries().front();
  const auto firstSegment = own->firstSegment();
  const auto archivedLast = archivedTrack->lastSegment();
  auto newLog = logWith({0}, "Old");

  // Counts over all segments, because the edited point may lie in any of them. The track begins
  // with 3 + 2 = 5 points, so adding one gives 6 and removing one gives 4.
  const auto points = [&] {
    std::size_t n = 0;
    for (const auto& seg : own->segments()) n += seg->countOfPositions();
    return n;
  };
  struct Case {
    const char* action;
    std::function<void()> edit;
    std::function<bool()> edited;
  };
  // Expected counts start from two segments, two log entries, one archived track and no archived
  // logs. The rows rely on each other to clean up: every row ends undone, so the next finds the
  // same state. The segment taken from the boat's own track is the first one, as its newest would
  // be refused.
  const Case cases[] = {
      {"Add Trackpoint", [&] { rec().insertPositionInTrack(earlier, nullptr); },
       [&] { return points() == 6; }},
      {"Remove Trackpoint",
       [&] { rec().removePositionFromTrack(own->firstSegment()->positions()[1], nullptr); },
       [&] { return points() == 4; }},
      {"Remove Segment", [&] { rec().removeSegmentFromTrack(firstSegment, nullptr); },
       [&] { return own->countOfSegments() == 1; }},
      {"Reinsert Segment",
       [&] { rec().insertSegmentInTrack(trackWith({{5}})->firstSegment(), nullptr); },
       [&] { return own->countOfSegments() == 3; }},
      {"Remove Segment", [&] { rec().removeSegmentFromTrack(archivedLast, archivedTrack); },
       [&] { return archivedTrack->countOfSegments() == 1; }},
      {"Add Log Entry",
       [&] { rec().insertEntryInLog(logWith({15}, "")->logEntries()[0], boat_->log()); },
       [&] { return boat_->log()->countOfLogEntries() == 3; }},
      {"Remove Log Entry", [&] { rec().removeEntryFromLog(entry, boat_->log()); },
       [&] { return boat_->log()->countOfLogEntries() == 1; }},
      {"Delete Archived Track", [&] { rec().removeObjectFromArchivedTracksAtIndex(0); },
       [&] { return live_->archivedTrackList()->empty(); }},
      {"Insert Archived Log", [&] { rec().insertObjectInArchivedLogsAtIndex(newLog, 0); },
       [&] { return live_->archivedLogs()->size() == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Catches a row whose condition already holds before the edit, which would prove nothing, and
    // a row before it that was not fully undone.
    ASSERT_FALSE(c.edited());
    c.edit();
    // Ends the event, which closes the undo group. Without it, several edits could fall into one
    // step and a single undo would take them all back.
    clock_.runPending();
    EXPECT_TRUE(c.edited());
    EXPECT_EQ(surroundings_.undo.undoActionName(), c.action);
    surroundings_.undo.undo();
    EXPECT_FALSE(c.edited()) << "undone";
    surroundings_.undo.redo();
    EXPECT_TRUE(c.edited()) << "redone";
    // A second undo after the redo checks that the redo registered its own inverse, and leaves the
    // state clean for the next row.
    surroundings_.undo.undo();
    EXPECT_FALSE(c.edited());
  }
  // The last of the ten: deleting an archived log.
  rec().insertObjectInArchivedLogsAtIndex(newLog, 0);
  clock_.runPending();  // one undo step per event
  rec().removeObjectFromArchivedLogsAtIndex(0);
  clock_.runPending();
  EXPECT_EQ(surroundings_.undo.undoActionName(), "Delete Archived Log");
  surroundings_.undo.undo();
  EXPECT_EQ(live_->archivedLogs()->size(), 1u);
  // What the user edits is saved in the same turn.
  EXPECT_EQ(stored("ArchivedLogs.plist")->count(), 1u);
  // Entries were added to and removed from this log and each edit was undone, so the file must
  // hold the original two. It was written by the edits themselves; no save is called here.
  EXPECT_EQ((*stored("CurrentLog.plist"))["logEntries"].count(), 2u);
}

TEST_F(Recording, TheCurrentTracksNewestPointAndSegmentAreRefused) {
  boat_->setTrack(trackWith({{10, 20}, {30, 40}}));
  const auto own = boat_->track();
  // 12:50 is later than the track's newest point at 12:40. New points at the end belong to the
  // recording, so an edit can't put one there.
  rec().insertPositionInTrack(trackPoint(gmt(2026, 6, 1, 12, 50)), nullptr);
  EXPECT_EQ(own->lastSegment()->countOfPositions(), 2u) << "a later point is silently refused";
  EXPECT_TRUE(alerts_->shown().empty());
  rec().removePositionFromTrack(own->lastPosition(), nullptr);
  rec().removeSegmentFromTrack(own->lastSegment(), nullptr);
  ASSERT_EQ(alerts_->shown().size(), 2u);
  EXPECT_EQ(alerts_->shown()[0].alert.messageText, "Can't delete latest position");
  EXPECT_EQ(alerts_->shown()[1].alert.messageText, "Can't delete latest segment");
  EXPECT_EQ(own->countOfSegments(), 2u);
  // A refused edit must leave no undo step behind, or the user's next undo would seem to do
  // nothing.
  EXPECT_FALSE(surroundings_.undo.canUndo());
  // The same on an archived track is allowed.
  auto archived = trackWith({{1, 2}, {3, 4}});
  // Passing the track names it as the one to edit; null would mean the boat's own. The recording
  // does not add to this one, so its newest point and segment may go.
  rec().removePositionFromTrack(archived->lastPosition(), archived);
  rec().removeSegmentFromTrack(archived->lastSegment(), archived);
  EXPECT_EQ(archived->countOfSegments(), 1u);
  EXPECT_EQ(alerts_->shown().size(), 2u);
}

// --- The time line -------------------------------------------------------------------------------

TEST_F(Recording, EstimatedEntriesKeepToTheTimeLine) {
  ASSERT_TRUE(kh::writePropertyListFile(
      file("ArchivedLogs.plist"),
      kh::Value(kh::Array{kh::Value(logWith({1, 5}, "Older")->convertToPlist()),
                          kh::Value(logWith({10, 20}, "Old")->convertToPlist())})));
  // The points at 12:00, 12:31 and 12:40 cover both times that are accepted below, 12:05 and
  // 12:35, so those entries can be interpolated without asking the user.
  boat_->setTrack(trackWith({{0, 31, 40}}));
  boat_->setLog(logWith({30}, "Current"));
  // Ten minutes before the 13:00 of the row for the future, and later than the other times tried.
  clock_.setWallClock(gmt(2026, 6, 1, 12, 50));
  rec().loadArchivedLogsIfNecessary();
  const auto old = live_->archivedLogs()->at(1);
  struct Case {
    const char* name;
    std::shared_ptr<ZQLog> log;
    kh::Date time;
    const char* alert;  // null: inserted
  };
  // For the log called Old, the limits are the last entry of Older at 12:05 and the first entry of
  // Current at 12:30. The lower limit itself is allowed: 12:05:00 goes in and 12:04:59 does not.
  // The row for 12:35 comes last because the check after the loop reads the current log's last
  // entry.
  const Case cases[] = {
      {"at the previous log's last entry", old, gmt(2026, 6, 1, 12, 5), nullptr},
      {"a second earlier", old, gmt(2026, 6, 1, 12, 4, 59), "Overlaps earlier log"},
      {"after the next log's first entry", old, gmt(2026, 6, 1, 12, 30, 1), "Overlaps later log"},
      {"in the future", boat_->log(), gmt(2026, 6, 1, 13, 0), "Can't make future log entry"},
      {"the current log has no upper limit", boat_->log(), gmt(2026, 6, 1, 12, 35), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row counts its own alerts, so those of the row before must go first.
    alerts_->clear();
    const std::size_t before = c.log->countOfLogEntries();
    rec().insertEstimatedEntryInLog(c.log, c.time);
    if (c.alert) {
      ASSERT_EQ(alerts_->shown().size(), 1u);
      EXPECT_EQ(alerts_->shown()[0].alert.messageText, c.alert);
      EXPECT_EQ(c.log->countOfLogEntries(), before);
    } else {
      EXPECT_TRUE(alerts_->shown().empty());
      EXPECT_EQ(c.log->countOfLogEntries(), before + 1);
    }
  }
  // From the track that covers the time: interpolated.
  EXPECT_EQ(boat_->log()->logEntries().back()->endPosition()->comments().value_or(""),
            "Log entry by interpolating/extrapolating track data");
}

TEST_F(Recording, WithoutATrackAtTheTimeOKMakesAZeroEntryAndCancelNothing) {
  boat_->setLog(logWith({}, "Current"));
  // The second button is Cancel and the first is OK. The answer has to be set before the call,
  // since the alert is answered while it runs.
  alerts_->answer(kh::kAlertSecondButtonReturn);
  rec().insertEstimatedEntryInLog(boat_->log(), gmt(2026, 6, 1, 11, 0));
  EXPECT_EQ(boat_->log()->countOfLogEntries(), 0u);
  alerts_->answer(kh::kAlertFirstButtonReturn);
  rec().insertEstimatedEntryInLog(boat_->log(), gmt(2026, 6, 1, 11, 0));
  ASSERT_EQ(boat_->log()->countOfLogEntries(), 1u);
  const auto& e = boat_->log()->logEntries()[0];
  EXPECT_EQ(e->endPosition()->comments().value_or(""), "Manual entry");
  // With no track to take them from, position and speed stay at zero for the user to fill in.
  EXPECT_EQ(e->endPosition()->lat(), 0.0);
  EXPECT_EQ(e->speedOverGround(), 0.0);
  EXPECT_EQ(alerts_->shown()[0].alert.messageText, "No track at that time");
}

TEST_F(Recording, ManualEntriesSayWhereTheirPositionCameFrom) {
  struct Case {
    const char* name;
    bool recorded;
    int gpsStatus;
    int method;
    const char* start;  // of the comment
  };
  // The rows follow the order of the checks. A missing position outweighs a GPS fix, a GPS fix
  // outweighs the method, and the method counts once there is no fix. Comments given here up to an
  // opening bracket go on with text that the test leaves open.
  const Case cases[] = {
      {"no position", false, kZQGPSStatusFix, kZQNavigationGPS, "Manual entry. Position unknown"},
      {"GPS fix whatever the method", true, kZQGPSStatusFix, kZQNavigationDeadReckoning,
       "Manual entry. Position from GPS"},
      {"dead reckoning", true, kZQGPSStatusOff, kZQNavigationDeadReckoning,
       "Manual entry. Position from dead reckoning ("},
      {"anything else", true, kZQGPSStatusNoData, kZQNavigationNone,
       "Manual entry. Position uncertain. That shown is last recorded position ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boat_->setTrack(c.recorded ? trackWith({{1}}) : trackWith({}));
    boat_->setLog(std::make_shared<ZQLog>());
    boat_->setNavigationMethod(c.method);
    live_->setGpsStatus(c.gpsStatus);
    rec().makeManualLogEntry();
    ASSERT_EQ(boat_->log()->countOfLogEntries(), 1u);
    const auto& end = boat_->log()->logEntries()[0]->endPosition();
    // Searching backwards from index 0 can match at the very start and nowhere else, so this tests
    // for a prefix.
    EXPECT_EQ(end->comments().value_or("").rfind(c.start, 0), 0u) << end->comments().value_or("");
    // The entry is dated when it is made, not when the position was recorded; the track's point is
    // at 12:01 and the clock stands at noon.
    EXPECT_EQ(end->dateCreated(), kh::RunLoop::main().now());
    EXPECT_EQ((*stored("CurrentLog.plist"))["logEntries"].count(), 1u) << "saved at once";
  }
}

// --- Dead reckoning
// --------------------------------------------------------------------------------

TEST_F(Recording, DeadReckoningTicksStopsAndFollowsItsInterval) {
  // With tolerances of zero no point is smoothed away, so the number of points tells the number of
  // steps.
  surroundings_.angle = surroundings_.distance = 0.0;  // every point stays
  boat_->setTrack(trackWith({{0}}));
  boat_->setLog(std::make_shared<ZQLog>());
  // No position is given, so the legs start from the track's last point, at 50.7 degrees; the
  // check that the boat moved north relies on it.
  rec().resetLegsForAISSender(boat_, nullptr, false);
  const auto leg = boat_->currentLeg();
  leg->setMagHeading(0.0);
  leg->setSpeedThroughWater(6.0);
  // Keeps the tidal data out of the reckoning, leaving heading and speed through the water.
  leg->setUseDiamonds(false);
  rec().startDeadReckoning();
  EXPECT_EQ(boat_->navigationMethod(), kZQNavigationDeadReckoning);
  ASSERT_TRUE(live_->drTimer());
  const auto points = [&] { return boat_->track()->lastSegment()->countOfPositions(); };
  clock_.advance(kDRInterval * 3);
  // The starting point and three steps at 10, 20 and 30 s. Starting adds no point of its own.
  EXPECT_EQ(points(), 4u);
  const double lat = boat_->lastRecordedPosition()->lat();
  EXPECT_GT(lat, 50.7 * 3600.0) << "moved north";

  // A chart switch holds the steps; the next one catches up to the time.
  window_.mode = 512;
  // The timer goes on firing during these 20 s, but the steps leave the track alone.
  clock_.advance(kDRInterval * 2);
  EXPECT_EQ(points(), 4u);
  window_.mode = 0;
  clock_.advance(kDRInterval);
  EXPECT_EQ(points(), 5u);
  // One step covers the 30 s since the last point: 6 kn for 30 s is 0.05 NM, or 3 seconds of
  // latitude. A step of a single interval would make 1 second, well outside the tolerance of 0.5.
  EXPECT_NEAR(boat_->lastRecordedPosition()->lat() - lat, 6.0 / 60.0 * 60.0 * 30.0 / 3600.0 * 60.0,
              0.5);

  // A new interval: the next step comes one new interval after the notice;
  // the GPS's notice changes nothing while dead reckoning.
  clock_.advance(4.0);
  defaults_.setDouble(3.0, kh::keys::deadReckoningInterval);
  kh::NotificationCenter::defaultCenter().postNotificationName(kZQNGPSTimingChanged);
  kh::NotificationCenter::defaultCenter().postNotificationName(kZQNDRTimingChanged);
  // 2.9 s and then 3.1 s after the notice, on either side of the new 3 s interval. Under the old
  // 10 s schedule the step would have been due 6 s after the notice.
  clock_.advance(2.9);
  EXPECT_EQ(points(), 5u);
  clock_.advance(0.2);
  EXPECT_EQ(points(), 6u);

  // Stopping: one more position at the moment of stopping, then the entry.
  clock_.advance(1.0);
  rec().toggleDeadReckoning(false);
  EXPECT_FALSE(live_->drTimer());
  EXPECT_EQ(boat_->navigationMethod(), kZQNavigationNone);
  // Two more than before: 6 + 2 = 8. The second before stopping adds none, because the last step
  // was 1.1 s ago and the interval is 3 s.
  EXPECT_EQ(points(), 8u);
  EXPECT_EQ(boat_->lastRecordedPosition()->dateCreated(), kh::RunLoop::main().now());
  EXPECT_EQ(boat_->log()->logEntries().back()->endPosition()->comments().value_or(""),
            "Dead reckoning stopped");
  EXPECT_TRUE(kh::fileTypeOf(file("CurrentTrackBackup.plist")) ||
              kh::fileTypeOf(file("CurrentTrack.plist")));
  EXPECT_EQ(boat_->currentLeg()->speedOverGround(), 0.0);
  clock_.advance(kDRInterval * 2);
  // 20 s would have held six steps at the new interval, so a timer left running would show.
  EXPECT_EQ(points(), 8u) << "no timer left";
}

TEST_F(Recording, TheDRTimerRunsInMenusAndModalPanels) {
  surroundings_.angle = surroundings_.distance = 0.0;
  boat_->setTrack(trackWith({{0}}));
  rec().resetLegsForAISSender(boat_, nullptr, false);
  boat_->currentLeg()->setMagHeading(0.0);
  boat_->currentLeg()->setSpeedThroughWater(6.0);
  rec().startDeadReckoning();
  // A timer scheduled in the default mode alone stands still while a menu is open or a modal panel
  // is up, and the boat's reckoned position with it. Each mode is tried by itself.
  for (std::string_view mode : {kh::kEventTrackingRunLoopMode, kh::kModalPanelRunLoopMode}) {
    SCOPED_TRACE(mode);
    const std::size_t before = boat_->track()->lastSegment()->countOfPositions();
    kh::RunLoop::main().pushMode(mode);
    clock_.advance(kDRInterval);
    // Back to the mode before, so that the next round does not run nested in this one.
    kh::RunLoop::main().popMode();
    EXPECT_EQ(boat_->track()->lastSegment()->countOfPositions(), before + 1);
  }
  rec().stopDeadReckoning();
}

TEST_F(Recording, ADRStepPastTheTideTableLogsAndLeavesThePosition) {
  openChart();
  // The grid is placed at the boat's own position, in seconds of arc, so that the tidal data
  // applies to it.
  auto tides = kh::testing::makeDiamondGrid(5, float(-0.5 * 3600.0), float(50.7 * 3600.0));
  tides->setReferencePort(kh::testing::makeTidePort(2026, 5, 29, 2));  // ends on 31 May
  chart_->setTidalData(tides);
  boat_->setTrack(trackWith({{0}}));
  rec().resetLegsForAISSender(boat_, nullptr, false);
  const auto leg = boat_->currentLeg();
  leg->setMagHeading(0.0);
  leg->setSpeedThroughWater(6.0);
  // Makes each step ask for the tide. The clock stands at 1 June and the table is over by then, so
  // the reckoning can't be completed.
  leg->setUseDiamonds(true);
  rec().startDeadReckoning();
  clock_.advance(kDRInterval * 2);
  EXPECT_TRUE(log_.contains("DR passed end of tide table. Will continue DR with latest settings."));
  // Two steps were due and neither added a point; just the starting one is there.
  EXPECT_EQ(boat_->track()->lastSegment()->countOfPositions(), 1u);
  ASSERT_TRUE(live_->drTimer());
  EXPECT_TRUE(live_->drTimer()->isValid()) << "the next step tries again";
}

TEST_F(Recording, ABoatOffTheChartRearrangesTheRelatedChartsOnEveryFix) {
  startRecording();
  boat_->setNavigationMethod(kZQNavigationGPS);
  for (int i = 0; i < 5; ++i) {
    fixAt(50.7 + i * 0.001, -0.5);  // no chart is open: off it
    clock_.advance(2.0);
  }
  // All five fixes fall within 8 s, far less than the 60 s interval, which would have allowed one
  // rearrangement. Off the chart the interval does not hold them back.
  EXPECT_EQ(surroundings_.arranged.size(), 5u);
}

TEST_F(Recording, TheGPXImportsTracksTakeTheArchiveRoad) {
  // Goes through the layer's interface and not the recording itself, to check that the controller
  // passes the calls on.
  ZQLiveLayerInterface& layer = *live_;
  // Tracks offered under the name of the log archive are turned down, and the caller learns it
  // from the result.
  EXPECT_FALSE(layer.addObjectsToArchive({trackWith({{1}})}, "ArchivedLogs"));
  ASSERT_TRUE(layer.addObjectsToArchive({trackWith({{1}}), trackWith({{2}})}, "ArchivedTracks"));
  EXPECT_FALSE(layer.archivedTracksLoaded()) << "appended to the file, the list not loaded";
  EXPECT_EQ(stored("ArchivedTracks.plist")->count(), 2u);
  layer.readArchiveFromFile("ArchivedTracks");
  ASSERT_TRUE(layer.archivedTracksLoaded());
  EXPECT_EQ(layer.archivedTracks().size(), 2u);
  ASSERT_TRUE(layer.addObjectsToArchive({trackWith({{3}})}, "ArchivedTracks"));
  EXPECT_EQ(surroundings_.undo.undoActionName(), "Insert Archived Track");
  // Two tracks from the file and the one just inserted; the save after the insert writes all
  // three.
  EXPECT_EQ(stored("ArchivedTracks.plist")->count(), 3u);
}

}  // namespace
