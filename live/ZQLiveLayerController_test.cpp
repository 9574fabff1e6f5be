// ZQLiveLayerController_test.cpp: the live layer's links end to end: ports on
// pseudo-terminals behind links in a temporary folder standing for /dev, the
// run loop on a virtual clock, our own receiver logs (testing/nmea), recording
// fakes of the neighbours, and the scripted alert presenter.
#include "live/ZQLiveLayerController.hpp"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ais/ZQAISController.hpp"
#include "live/LiveConstants.hpp"
#include "live/ZQAISLibraryWC.hpp"
#include "live/ZQInstrumentsWC.hpp"
#include "live/ZQKHAISSender.hpp"
#include "live/ZQNMEAMonitor.hpp"
#include "live/ZQSegmentWC.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPassagePlan.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Dates.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Observable.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/VirtualClock.hpp"
#include "serial/Ttylink.hpp"
#include "serial/TtylinkConstants.hpp"
#include "shell/DefaultsKeys.hpp"
#include "testing/AisFeeds.hpp"
#include "testing/NmeaFeeds.hpp"
#include "testing/PseudoTerminal.hpp"
#include "testing/ScriptedAlertPresenter.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// The comma expression runs useTemporaryUserDefaults() while the program's static objects are set
// up, before a test body runs. The last test lets the shared controller be made with default
// neighbours, which means the standard defaults, so without this line a test run would work on the
// real user's settings.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

namespace fs = std::filesystem;
constexpr double kCrossingSeconds = 2.0;        // bound for bytes to cross a pseudo-terminal
constexpr std::size_t kPtyVisibleLimit = 4095;  // what a pseudo-terminal shows waiting at most

// The optional is dereferenced unchecked, so pass only dates that exist in the calendar. Going
// through GMT keeps the expected dates the same on a machine in another time zone.
kh::Date gmt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *kh::dateFromCalendar(y, mo, d, h, mi, s, kh::TimeZone::gmt());
}

// Degrees and minutes to seconds of arc.
double arc(double degrees, double minutes) {
  // arc(50, 44.9984) is 180000 + 2699.904 = 182699.904. For south and west negate the whole
  // result: -arc(1, 19.9711) is -4798.266, while arc(-1, 19.9711) would add the minutes the wrong
  // way and give about -2401.7.
  return (degrees + minutes / 60.0) * 3600.0;
}

kh::Bytes bytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

std::string textOf(const kh::Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The preferences' ports: one object per device for the run; a rescan offers
// the devices present.
class FakePorts final : public ZQLivePorts {
 public:
  // The offered list is built afresh from the device folder, but the objects come from known_. A
  // device that is still there, or comes back, is therefore the same Ttylink as before, with its
  // open descriptor and timer, and the controller can share it between services.
  void rescanTtylinks() override {
    ++rescans;
    offered_.clear();
    for (const std::string& path : Ttylink::availableTtylinks()) offered_.push_back(object(path));
  }
  std::shared_ptr<Ttylink> ttylinkWithName(std::string_view name) const override {
    // Looks through the last rescan's offer and not through known_. A port whose device is absent,
    // or one asked for before the first rescan, gives null, which is how an assigned port can be
    // "not available".
    for (const auto& port : offered_)
      if (port->name() == name) return port;
    return nullptr;
  }
  const std::shared_ptr<Ttylink>& assignedTtylinkForGPS() const override { return gps; }
  const std::shared_ptr<Ttylink>& assignedTtylinkForAIS() const override { return ais; }
  const std::shared_ptr<Ttylink>& assignedTtylinkForOutput() const override { return output; }
  void saveAssignedTtylinks() override {
    if (record) record->push_back("ports saved");
  }

  // Makes the port on first request, whether or not its device exists, so a test can assign a port
  // that no rescan will offer. The reference into the map fills the slot in place; later calls
  // with the same path get the same object.
  std::shared_ptr<Ttylink> object(const std::string& path) {
    std::shared_ptr<Ttylink>& port = known_[path];
    if (!port) port = Ttylink::ttylinkWithName(path);
    return port;
  }

  std::shared_ptr<Ttylink> gps, ais, output;
  int rescans = 0;
  // Null unless a test wants the order of calls; SleepAndWake points it at the list its other
  // fakes write to.
  std::vector<std::string>* record = nullptr;

 private:
  std::map<std::string, std::shared_ptr<Ttylink>> known_;
  std::vector<std::shared_ptr<Ttylink>> offered_;
};

// Holds the monotonic time because the tests set the wall clock back while warnings are being
// counted.
struct Warning {
  std::string text;
  bool fade;
  double atMonotonic;
};

class RecordingMainWindow final : public ZQLiveMainWindow {
 public:
  // True when at least one of the asked bits is set, so the controller may ask for several modes
  // in one call.
  bool isInMode(int bits) const override { return (mode & bits) != 0; }
  void showWarning(const std::string& text, const std::string& sound, bool fade, bool,
                   std::shared_ptr<ZQAlarmTriggering>, int) override {
    EXPECT_EQ(sound, "");
    warnings.push_back({text, fade, kh::RunLoop::main().monotonicNow().seconds});
  }
  // Notes how many alerts had been shown when the Preferences window was asked for. A count of 0
  // followed by one alert proves the window came first; the other order would leave 1 here.
  void showPrefs() override {
    ++prefsShown;
    alertsBeforePrefs = alerts ? alerts->shown().size() : 0;
  }
  std::string passageDataFolder() override { return folder; }

  int mode = 0;
  std::vector<Warning> warnings;
  int prefsShown = 0;
  std::size_t alertsBeforePrefs = 0;
  std::string folder;
  kh::ScriptedAlertPresenter* alerts = nullptr;
};

class Button final : public ZQLiveButton {
 public:
  bool state() const override { return on; }
  void setState(bool value) override { on = value; }
  bool on = false;
};

class Artificial final : public ZQArtificialTime {
 public:
  bool artificialTimeOn() const override { return on; }
  bool on = false;
};

// The track and log book, dead reckoning and the AIS link's sleep as calls
// in one ordered list; the GPS road still proceeds through the live layer.
class RecordingTrack final : public ZQTrackFiles, public ZQDeadReckoning {
 public:
  // The caller's list is kept by reference and must outlive this object. The AIS link, the library
  // and the ports write to the same list, so one comparison checks the order of calls across all
  // of them.
  explicit RecordingTrack(std::vector<std::string>& record) : record_(record) {}
  // The empty report counts as success, so the quit test can expect ok() from the reports joined
  // together.
  kh::SaveReport saveCurrentTrackWithBackup(bool backup) override {
    record_.push_back(backup ? "track saved with backup" : "track saved");
    return {};
  }
  kh::SaveReport saveCurrentLogWithBackup(bool backup) override {
    record_.push_back(backup ? "log saved with backup" : "log saved");
    return {};
  }
  kh::SaveReport saveArchivedTracks() override {
    record_.push_back("track archive saved");
    return {};
  }
  kh::SaveReport saveArchivedLogs() override {
    record_.push_back("log archive saved");
    return {};
  }
  std::shared_ptr<ZQTrack> currentTrackFromFile() override { return nullptr; }
  void loadArchivedTracksIfNecessary() override {}
  // A message is appended after a colon, so a test that expects the bare words also checks that
  // none was given.
  void stopNavigatingWithLogMessage(std::optional<std::string> message) override {
    record_.push_back("navigation stopped" + (message ? ": " + *message : std::string()));
  }
  void stopDeadReckoning() override { record_.push_back("dead reckoning stopped"); }
  void changeTimerFiringInterval(const kh::Notification&) override {}

 private:
  std::vector<std::string>& record_;
};

class RecordingAISLink final : public ZQAISLink {
 public:
  explicit RecordingAISLink(std::vector<std::string>& record) : record_(record) {}
  void connectAIS(ZQLiveButton*) override { record_.push_back("AIS connected"); }
  // The two texts tell a disconnection that gives the port up from one that keeps it; a quit must
  // record the first.
  void disconnectAIS(bool release) override {
    record_.push_back(release ? "AIS disconnected" : "AIS stopped");
  }
  void suspendAIS() override { record_.push_back("AIS suspended"); }
  void resumeAIS() override { record_.push_back("AIS resumed"); }
  void cullOldAISContacts() override {}
  void trimAISTracks() override {}
  void updateEstimatedPositionsOfAISSenders() override {}
  void aisSenderAdded(const kh::Notification&) override {}
  void aisSenderUpdated(const kh::Notification&) override {}
  void aisSignalReceived(const kh::Notification&) override {}
  void aisSignalCountUpdated(const kh::Notification&) override {}

 private:
  std::vector<std::string>& record_;
};

class RecordingAISLibrary final : public ZQAISLibraryWC {
 public:
  RecordingAISLibrary(const std::string& url, kh::AlertPresenter& alerts,
                      std::vector<std::string>& record)
      : ZQAISLibraryWC(url, alerts), record_(record) {}
  // Replaces the write to the database file by a note in the list; the rest of the library, its
  // reading of the database included, stays the real one.
  void saveSenders() override { record_.push_back("AIS database saved"); }

 private:
  std::vector<std::string>& record_;
};

// The bytes read from devices since the last reset, counted at the call table.
std::size_t gBytesRead = 0;
// Does the real read and adds up what arrived. Results of 0 and -1 must be left out: -1 converted
// to an unsigned size would spoil the total, which is later subtracted from the bytes sent.
ssize_t countingRead(int fd, void* buffer, size_t count) {
  const ssize_t got = ::read(fd, buffer, count);
  if (got > 0) gBytesRead += static_cast<std::size_t>(got);
  return got;
}

class LiveLinks : public ::testing::Test {
 protected:
  // Gives each test three pseudo-terminals under fixed names: ttyUSB0 for the GPS, ttyUSB1 for AIS
  // and ttyUSB2 for output. No controller is made here, so a derived fixture or a test can still
  // change the neighbours.
  void SetUp() override {
    log_.setEcho(false);
    ASSERT_TRUE(gpsPty_.ok() && aisPty_.ok() && outPty_.ok());
    // The search for devices is turned to the temporary folder. Without it a rescan would list the
    // machine's own serial ports and the names below would not be found.
    kh::TtylinkDeviceSearch search;
    search.deviceRoot = dev_.path().string();
    search.sysfsTtyRoot = dev_ / "sys";
    Ttylink::setDeviceSearch(search);
    ASSERT_TRUE(dev_.link("ttyUSB0", gpsPty_.slavePath()));
    ASSERT_TRUE(dev_.link("ttyUSB1", aisPty_.slavePath()));
    ASSERT_TRUE(dev_.link("ttyUSB2", outPty_.slavePath()));
    ASSERT_TRUE(dev_.makeFolder("PassageData"));
    // Registered values are fallbacks, so a test can override one with setBool. The AIS period of
    // 0.5 s is what the tests' half-second steps rest on, and what a port shared with the GPS is
    // polled at.
    defaults_.registerDefaults({{std::string(kh::keys::allowWritingToTtylink), true},
                                {std::string(kh::keys::aisDataReadingInterval), 0.5},
                                {std::string(kh::keys::AISAutoCull), false}});
    window_.folder = dev_ / "PassageData";
    window_.alerts = alerts_.get();
    // The call table is shared by all ports in the process, so a replaced entry lasts until
    // somebody puts the system's call back.
    kh::ttylinkSystemCalls().read = countingRead;
    gBytesRead = 0;
  }

  void TearDown() override {
    // The controller goes first, while everything it points to still exists. This matters most for
    // SleepAndWake, whose own members are destroyed before this fixture's live_ and would leave it
    // with dangling neighbours.
    live_.reset();
    // Puts back the whole table and not only read, so a test that stopped at a failed assertion
    // can't leave its open, write or bytesWaiting to the next one.
    kh::ttylinkSystemCalls() = kh::TtylinkSystemCalls::system();
    Ttylink::setDeviceSearch({});
  }

  // Makes the controller on first use, with the neighbours and the boat as they are at that
  // moment. Changes to neighbours_ or boat_ must come before the first call, or after
  // live_.reset(), to have an effect.
  ZQLiveLayerController& live() {
    if (!live_) {
      neighbours_.defaults = &defaults_;
      neighbours_.alerts = alerts_.get();
      neighbours_.ourBoat = boat_;
      neighbours_.ports = &ports_;
      neighbours_.mainWindow = &window_;
      neighbours_.artificialTime = &artificial_;
      // A GPS date before this limit is moved on by 1024 weeks, about 19.6 years. The default
      // limit is the build date, so without a fixed one these logs of 2026 would fail as soon as
      // the program is built after them.
      neighbours_.gpsNotBefore = gmt(2020, 1, 1);
      // Made directly and not through init(), so no test here leaves a shared instance behind.
      live_ = std::make_shared<ZQLiveLayerController>(neighbours_);
      live_->awakeFromNib();
      live_->setGpsButton(&gpsButton_);
    }
    return *live_;
  }

  std::string device(int n) const { return dev_ / ("ttyUSB" + std::to_string(n)); }

  // What the far end sends arrives before the next poll.
  static void send(kh::PseudoTerminal& pty, std::string_view text) {
    // The virtual clock reaches the next poll in no real time, so the bytes must be visible at the
    // device before it is advanced. The wait is capped because a pseudo-terminal never shows more
    // than 4095 bytes waiting, however long the log. A failed assertion leaves only this helper,
    // not the test that called it.
    ASSERT_TRUE(pty.writeFromFarEnd(bytesOf(text)));
    ASSERT_TRUE(pty.waitUntilWaiting(std::min(text.size(), kPtyVisibleLimit), kCrossingSeconds));
  }

  // A boat that already has a track is asked about a new segment first: go on.
  void goOnWithANewSegment() {
    // The window is there only when the boat had a track before; with a new boat this does
    // nothing.
    if (const std::shared_ptr<ZQSegmentWC> window = live().segmentWC()) window->closeAction(1);
  }

  // The GPS link on ttyUSB0, switched on with its button.
  void switchGPSOn() {
    // The port is assigned and the button set before the toggle, as after a user's click. The
    // segment question has to be answered before the status is checked, because the link is made
    // only after it. The status right after connecting is "no data": nothing has been polled yet.
    ports_.gps = ports_.object(device(0));
    gpsButton_.on = true;
    live().toggleGPSConnect(&gpsButton_);
    goOnWithANewSegment();
    ASSERT_EQ(live().gpsStatus(), kZQGPSStatusNoData);
  }

  kh::LogCapture log_;
  // Close to the times in passage.nmea, whose last fix is 10:00:11. The first poll comes at
  // 10:00:07, a difference of 4 s, far under the 60 s that would raise the clock warning.
  kh::VirtualClock clock_{gmt(2026, 8, 15, 10, 0, 5)};
  kh::FakeDeviceFolder defaultsFolder_;
  // Built from defaultsFolder_, so it must stay declared after it; members are initialised in the
  // order of their declaration.
  kh::UserDefaults defaults_{defaultsFolder_.path()};
  kh::PseudoTerminal gpsPty_, aisPty_, outPty_;
  kh::FakeDeviceFolder dev_;
  FakePorts ports_;
  RecordingMainWindow window_;
  Artificial artificial_;
  Button gpsButton_;
  std::shared_ptr<kh::ScriptedAlertPresenter> alerts_ =
      std::make_shared<kh::ScriptedAlertPresenter>();
  std::shared_ptr<ZQKHAISSender> boat_ = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
  ZQLiveLayerController::Neighbours neighbours_;
  std::shared_ptr<ZQLiveLayerController> live_;
};

// --- What the logs give -----------------------------------------------------------------

TEST(TtylinkService, Words) {
  // 1 and 2 add up to the combined service 3, but 4 has no combination: 5, which would be GPS with
  // output, is "Unknown", and so is a negative value.
  EXPECT_EQ(descriptionForTtylinkService(0), "None");
  EXPECT_EQ(descriptionForTtylinkService(1), "GPS");
  EXPECT_EQ(descriptionForTtylinkService(2), "AIS");
  EXPECT_EQ(descriptionForTtylinkService(3), "GPS and AIS");
  EXPECT_EQ(descriptionForTtylinkService(4), "NMEA output");
  EXPECT_EQ(descriptionForTtylinkService(5), "Unknown");
  EXPECT_EQ(descriptionForTtylinkService(-1), "Unknown");
}

// Plays each log through a port and one poll, then checks what its last state leaves. The position
// and the date expected are those of the last fix in the log, since later fixes in the same read
// replace earlier ones.
TEST_F(LiveLinks, RecordedLogsGiveTheirStatusesAndFixes) {
  struct Case {
    const char* log;
    int status;
    bool checksumChecked;         // a sentence was found and checked: the AIS library exists
    double lat = 0.0, lon = 0.0;  // seconds of arc, with a fix
    kh::Date date{};
  };
  // The cases cover both signs of latitude and longitude, and dates two seconds into a new day and
  // a new year, where a time joined to the wrong date would be a whole day off.
  const Case cases[] = {
      {"passage.nmea", kZQGPSStatusFix, true, arc(50, 44.9984), -arc(1, 19.9711),
       gmt(2026, 8, 15, 10, 0, 11)},
      {"midnight.nmea", kZQGPSStatusFix, true, arc(50, 48.0), -arc(1, 6.0088),
       gmt(2026, 7, 1, 0, 0, 2)},
      {"year-end.nmea", kZQGPSStatusFix, true, -arc(33, 50.9931), arc(151, 15.0083),
       gmt(2027, 1, 1, 0, 0, 2)},
      {"no-fix.nmea", kZQGPSStatusNoFix, true, 0, 0, {}},
      {"checksum-damage.nmea", kZQGPSStatusRMCChecksumFault, true, 0, 0, {}},
      {"field-damage.nmea", kZQGPSStatusUninterpretable, true, 0, 0, {}},
      // NUL and bytes above 127 are part of the read, not its end: 102, not 101.
      {"line-noise.nmea", kZQGPSStatusNotNMEA, false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    // A fresh controller and boat for each log; otherwise the fix of an earlier case would still
    // be there and a log without one could seem to have moved the boat.
    live_.reset();
    boat_ = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
    switchGPSOn();
    const kh::Bytes log = kh::nmeaLog(c.log);
    ASSERT_FALSE(log.empty());
    send(gpsPty_, textOf(log));
    clock_.advance(kZQGPSPollSeconds);
    EXPECT_EQ(live().gpsStatus(), c.status);
    // The library is made when the first sentence needs its checksum tested. Its absence after the
    // noisy log shows that no sentence was found there at all.
    EXPECT_EQ(live().aisLibraryWC() != nullptr, c.checksumChecked);
    if (c.status == kZQGPSStatusFix) {
      // The track's last point and the boat's shown position are checked apart, because a fix has
      // to reach both. The tolerance of 0.01 seconds of arc is about 0.3 m of latitude.
      const auto end = boat_->lastRecordedPosition();  // where the fix went into the track
      ASSERT_TRUE(end);
      EXPECT_NEAR(end->lat(), c.lat, 0.01);
      EXPECT_NEAR(end->lon(), c.lon, 0.01);
      EXPECT_EQ(end->dateCreated().secondsSinceReference, c.date.secondsSinceReference);
      ASSERT_TRUE(boat_->position());  // shown where the fix put it
      EXPECT_NEAR(boat_->position()->lat(), c.lat, 0.01);
      EXPECT_DOUBLE_EQ(live().latestHDOP(), 0.9);
      EXPECT_EQ(live().latestValidGSA()["fix2D3D"], kh::Value("3D Fix"));
    } else {
      EXPECT_EQ(boat_->lastSeen(), std::nullopt);  // no fix moved the boat
    }
    // A read without a fix still keeps its decoded GSA sentence, so the instruments can tell why
    // there is none.
    if (c.status == kZQGPSStatusNoFix) {
      EXPECT_EQ(live().latestValidGSA()["parseResult"], kh::Value(107));
    }
    live().disconnectGPS(true);
  }
}

TEST_F(LiveLinks, AnUnreadableAISDatabaseIsToldOnceAndKept) {
  const fs::path database = fs::path(window_.folder) / "AISDatabase.plist";
  ASSERT_TRUE(kh::writeFileAtomically(database, "not a property list"));
  // The first read makes the library, which fails to read the file, moves its content to the
  // .unreadable name and tells the user. The second read finds the library already made, so the
  // number of alerts must stay at one.
  switchGPSOn();
  send(gpsPty_, textOf(kh::nmeaLog("passage.nmea")));
  clock_.advance(kZQGPSPollSeconds);
  send(gpsPty_, textOf(kh::nmeaLog("passage.nmea")));
  clock_.advance(kZQGPSPollSeconds);
  ASSERT_EQ(alerts_->shown().size(), 1u);
  EXPECT_EQ(alerts_->alerts()[0].messageText, "AIS database unreadable");
  EXPECT_NE(alerts_->alerts()[0].informativeText.find("AISDatabase.plist.unreadable"),
            std::string::npos);
  EXPECT_EQ(kh::readTextFile(database.string() + ".unreadable"), "not a property list");
}

TEST_F(LiveLinks, ReadsOfAChartSwitchReachNothing) {
  switchGPSOn();
  live().showNMEAMonitor();
  live().nmeaMonitor()->setOutputting(true);
  // While this mode is on the port is still polled, but what is read is dropped before the
  // decoder, the library and the monitor. The status therefore keeps its value from connecting.
  window_.mode = 512;
  send(gpsPty_, textOf(kh::nmeaLog("passage.nmea")));
  clock_.advance(kZQGPSPollSeconds);
  EXPECT_EQ(live().gpsStatus(), kZQGPSStatusNoData);
  EXPECT_EQ(live().aisLibraryWC(), nullptr);
  EXPECT_TRUE(live().nmeaMonitor()->nmeaStrings().empty());
  window_.mode = 0;
  // The log is longer than one read of 2048 bytes, and no further read was made after the dropped
  // one. What is left in the device holds whole sentences enough for a fix once the mode is off.
  clock_.advance(kZQGPSPollSeconds);  // the rest of the log, read at the next poll
  EXPECT_EQ(live().gpsStatus(), kZQGPSStatusFix);
  EXPECT_FALSE(live().nmeaMonitor()->nmeaStrings().empty());
  EXPECT_NE(live().nmeaMonitor()->latestStatusString().find("GPS unit operating normally"),
            std::string::npos);
}

// Splits a log into its fixes, each ending with its RMC sentence.
std::vector<std::string> fixesOf(const std::string& log) {
  // Cuts after the line end of each RMC sentence, so the sentences before it go with its fix. Each
  // RMC sentence must end with a newline; text after the last one is left out.
  std::vector<std::string> fixes;
  std::size_t from = 0;
  for (std::size_t at = log.find("RMC,"); at != std::string::npos; at = log.find("RMC,", at + 1)) {
    const std::size_t end = log.find('\n', at) + 1;
    fixes.push_back(log.substr(from, end - from));
    from = end;
  }
  return fixes;
}

TEST_F(LiveLinks, AClockAnHourOffWarnsOncePerLimitAlsoAfterTheClockIsSetBack) {
  // The computer says 11:00 and the receiver 12:00, a difference of 3600 s against the limit of 60
  // s, so each poll with a fix has a reason to warn and only the 9.9 s limit holds the warnings
  // back.
  clock_.setWallClock(gmt(2026, 9, 1, 11, 0, 0));  // the fixes are from 12:00:00
  switchGPSOn();
  const std::vector<std::string> fixes = fixesOf(textOf(kh::nmeaLog("clock-1h-off.nmea")));
  ASSERT_EQ(fixes.size(), 25u);
  const double start = kh::RunLoop::main().monotonicNow().seconds;
  // One fix is sent a second and a poll takes two. After the 13th the wall clock goes back 1800 s,
  // which makes the difference 5400 s. Were the limit measured on the wall clock, the time since
  // the last warning would turn negative and the third warning would not come.
  for (std::size_t i = 0; i < fixes.size(); ++i) {
    send(gpsPty_, fixes[i]);
    clock_.advance(1.0);
    // The computer's clock is set back half an hour: the limit is kept all the same.
    if (i == 12) clock_.setWallClock(clock_.now().addingSeconds(-1800));
  }
  ASSERT_EQ(window_.warnings.size(), 3u);
  for (const Warning& w : window_.warnings) {
    EXPECT_EQ(w.text, "Computer time and GPS time differ. Check clock.");
    EXPECT_TRUE(w.fade);
  }
  // Polls every 2 s: the first fix, then the first poll 9.9 s or more later.
  EXPECT_DOUBLE_EQ(window_.warnings[0].atMonotonic - start, 2.0);
  // The next warning is due at 2 + 9.9 = 11.9 s and the poll after that is at 12; then 21.9 s
  // gives the poll at 22. The one after would be due at 31.9 s, beyond the 25 s of this log.
  EXPECT_DOUBLE_EQ(window_.warnings[1].atMonotonic - start, 12.0);
  EXPECT_DOUBLE_EQ(window_.warnings[2].atMonotonic - start, 22.0);
  EXPECT_EQ(live().gpsStatus(), kZQGPSStatusFix);  // the fixes are taken all the same
}

// A receiver at 38400 baud sending RMC, GGA and GSV ten times a second sends
// about 3.5 times what one 2048-byte read a poll takes. The kernel moves
// bytes across a pseudo-terminal on its own schedule; the call table's
// bytesWaiting waits until what was sent is visible, as a serial port's
// buffer is.
kh::PseudoTerminal* gFeedPty = nullptr;
// Both totals must be set to zero together and the bytes counted as sent only after the write:
// pending is an unsigned difference and would wrap if more had been read than sent.
std::size_t gBytesSent = 0;
int waitingAsSent(int fd, int* count) {
  const std::size_t pending = gBytesSent - gBytesRead;
  // Without a feeding terminal this is the plain system call, so the function may stay in the
  // table while no feed runs.
  if (gFeedPty) gFeedPty->waitUntilWaiting(std::min(pending, kPtyVisibleLimit), kCrossingSeconds);
  return ::ioctl(fd, FIONREAD, count);
}

TEST_F(LiveLinks, AReceiverAtTenFixesASecondIsNeverMoreThanAPollBehind) {
  // A cycle of RMC, GGA and GSV ten times a second at 38400 baud, and three
  // times as many sentences at 115200 (a receiver reporting more satellites).
  struct Case {
    int baud;
    int cyclesPerTick;
  };
  for (const Case c : {Case{38400, 1}, Case{115200, 3}}) {
    SCOPED_TRACE(c.baud);
    live_.reset();
    boat_ = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
    // The computer's clock and the first fix start at the same second, and both advance at the
    // same pace, so no clock warning disturbs the run.
    clock_.setWallClock(gmt(2026, 8, 15, 10, 0, 0));
    switchGPSOn();
    gFeedPty = &gpsPty_;
    gBytesSent = 0;
    gBytesRead = 0;
    kh::ttylinkSystemCalls().bytesWaiting = waitingAsSent;
    kh::NmeaFix fix{gmt(2026, 8, 15, 10, 0, 0), 50.75, -1.33, 6.5, 95.0};
    kh::NmeaFix lastSent = fix;
    double worstLag = 0.0;
    std::size_t largestTick = 0;
    // Dereferences the last recorded position, so it may be called only after the first fix; the
    // feeder asks lastSeen() first.
    const auto shownDate = [&] {
      return boat_->lastRecordedPosition()->dateCreated().secondsSinceReference;
    };
    // On each tick the lag is measured before new sentences are sent. It compares the last fix
    // already sent with the one shown: with 10:00:07.9 sent, 7 is the newest second the boat could
    // show, so a shown 10:00:06 counts as one second behind.
    const kh::TimerPtr feeder = kh::RunLoop::main().scheduleTimer(0.1, true, [&](kh::Timer& timer) {
      // RMC sentences carry whole seconds.
      const double sent = std::floor(lastSent.date.secondsSinceReference);
      if (boat_->lastSeen()) worstLag = std::max(worstLag, sent - shownDate());
      std::string tick;
      for (int i = 0; i < c.cyclesPerTick; ++i) tick += kh::nmeaCycle(fix);
      largestTick = std::max(largestTick, tick.size());
      // The far end can write no more once the device's buffer is full, which happens when polls
      // take less than the receiver sends. The feeder then stops itself, so the failure is told
      // once and not on each later tick.
      if (!gpsPty_.writeFromFarEnd(bytesOf(tick))) {  // the device's buffer is full
        ADD_FAILURE() << "the receiver's sentences pile up at " << gBytesSent << " bytes";
        timer.invalidate();
        return;
      }
      gBytesSent += tick.size();
      lastSent = fix;
      fix = kh::nmeaFixAfter(fix, 0.1);
    });
    clock_.advance(60.0);
    // The feeder stops before the last poll; only then can everything sent have been read, and the
    // two byte counts be compared for equality.
    feeder->invalidate();
    clock_.advance(kZQGPSPollSeconds);
    gFeedPty = nullptr;
    // Ten bits a byte on the line, ten ticks a second.
    EXPECT_LE(largestTick * 10 * 10, static_cast<std::size_t>(c.baud));
    // A minute has 30 polls, so one read a poll could take 61440 bytes. The run must send at least
    // three times that, 184320, or the test would pass without reading again after full reads.
    EXPECT_GE(gBytesSent, 3u * 2048u * 30u);  // more than a read a poll could take
    EXPECT_LE(worstLag, kZQGPSPollSeconds + 1e-6);
    EXPECT_EQ(shownDate(), std::floor(lastSent.date.secondsSinceReference));
    EXPECT_EQ(gBytesRead, gBytesSent);
    // Put back before the next case, whose controller and port are made before the counters are
    // set to zero.
    kh::ttylinkSystemCalls().bytesWaiting = kh::TtylinkSystemCalls::system().bytesWaiting;
  }
}

// --- Sharing a device --------------------------------------------------------------------

TEST_F(LiveLinks, GPSAndAISOnOneDeviceShareOnePortAndOneTimer) {
  // The fake gives one object for one path, so both assignments name the same Ttylink and the
  // controller can find it already open.
  ports_.ais = ports_.object(device(0));
  switchGPSOn();
  Button aisButton;
  aisButton.on = true;
  live().aisLink().connectAIS(&aisButton);
  ASSERT_EQ(live().aisStatus(), kZQAISStatusNoData);
  const std::shared_ptr<Ttylink> port = ports_.ttylinkWithName(device(0));
  ASSERT_TRUE(port && port->isOpen());
  EXPECT_EQ(live().ttylinkNameInUseForGPS(), live().ttylinkNameInUseForAIS());
  ASSERT_TRUE(port->timer());
  EXPECT_DOUBLE_EQ(port->timer()->timeInterval(), 0.5);  // the shorter period of the two

  // Both services decode the same bytes, the GPS first. Observers are told each time a status is
  // set, so exactly one entry for each also shows that a single read served them both.
  std::vector<std::string> order;
  kh::addObserver(live(), "gpsStatus", this, [&](const kh::Change&) { order.push_back("GPS"); });
  kh::addObserver(live(), "aisStatus", this, [&](const kh::Change&) { order.push_back("AIS"); });
  send(gpsPty_, kh::nmeaRMC({gmt(2026, 8, 15, 10, 0, 5), 50.75, -1.33, 6.0, 95.0}) +
                    kh::realAisTrafficText());
  clock_.advance(0.5);
  // The observers write to a local vector by reference and must go before it does; later polls in
  // this test would also add to the order checked below.
  kh::removeObserver(this);
  EXPECT_EQ(order, (std::vector<std::string>{"GPS", "AIS"}));
  EXPECT_EQ(live().gpsStatus(), kZQGPSStatusFix);
  EXPECT_EQ(live().aisStatus(), kZQAISStatusWorking);

  // GPS off: the port stays open and polled for AIS.
  gpsButton_.on = false;
  // The GPS gives up its name, but the AIS name still points at the device, so neither the port
  // nor its timer may be stopped.
  live().toggleGPSConnect(&gpsButton_);
  EXPECT_EQ(live().gpsStatus(), kZQGPSStatusOff);
  EXPECT_TRUE(port->isOpen());
  ASSERT_TRUE(port->timer() && port->timer()->isValid());
  clock_.advance(0.5);
  EXPECT_EQ(live().aisStatus(), kZQAISStatusNothingThisCycle);
  send(gpsPty_, kh::realAisTrafficText());
  clock_.advance(0.5);
  EXPECT_EQ(live().aisStatus(), kZQAISStatusWorking);
  // AIS off too: now the port goes.
  live().aisLink().disconnectAIS(true);
  // No service names the device any more, so the port closes and its poll timer goes with it.
  EXPECT_FALSE(port->isOpen());
  EXPECT_FALSE(port->timer());
}

TEST_F(LiveLinks, NMEAOutputOnTheGPSDeviceUsesItsOpenPort) {
  switchGPSOn();
  ports_.output = ports_.object(device(0));
  const std::shared_ptr<Ttylink> port = ports_.ttylinkWithName(device(0));
  const int fd = port->fd();
  live().connectNMEAOutput();
  EXPECT_EQ(live().nmeaOutputStatus(), kZQNMEAOutputStatusWorking);
  // An unchanged descriptor proves that the open port was shared. Opening the device a second time
  // would give another descriptor and split the incoming bytes between two readers.
  EXPECT_EQ(port->fd(), fd);  // not opened again
  live().writeNMEAText("$GPXTE,A,A,0.25,L,N*69\r\n");
  EXPECT_EQ(textOf(gpsPty_.readAtFarEnd(24, kCrossingSeconds)), "$GPXTE,A,A,0.25,L,N*69\r\n");
  // Output off with its port: the GPS keeps the port.
  live().disconnectNMEAOutput(true);
  // Asking for the port to be released ends only the output's claim on it; the GPS still names the
  // device.
  EXPECT_EQ(live().nmeaOutputStatus(), kZQNMEAOutputStatusOff);
  EXPECT_TRUE(port->isOpen());
}

// --- The AIS status ---------------------------------------------------------------------------

TEST(AISStatusRule, Table) {
  struct Step {
    int result;           // the decoding's result of this read
    double afterSeconds;  // since the previous read
    int status;           // the status it leaves
  };
  struct Case {
    const char* name;
    int start;
    std::vector<Step> steps;
  };
  // In the first case quiet starts at 1000.5. At 1600.5 it has lasted exactly 600 s, which is not
  // yet more than the limit, so 205 stays; 0.1 s later it is 204. In the last case the second
  // quiet spell starts at 1592: 590 s later it is still 205, and at 601 s it becomes 204.
  const Case cases[] = {
      {"quiet after working, then no targets lately after 600 s",
       206,
       {{201, 0.5, 205},
        {203, 0.5, 205},
        {201, 300, 205},
        {201, 299.5, 205},
        {201, 0.1, 204},
        {201, 1, 204},
        {203, 1, 204},
        {206, 1, 206}}},
      {"not NMEA shows at once", 205, {{202, 1, 202}}},
      {"no smoothing before the link has worked", 201, {{201, 1, 201}, {203, 1, 203}}},
      {"a new quiet spell counts afresh",
       206,
       {{201, 590, 205}, {206, 1, 206}, {201, 1, 205}, {201, 590, 205}, {201, 11, 204}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = c.start;
    kh::MonotonicTime now{1000.0};
    // Kept across the steps of one case and written by the function itself when 206 becomes 205; a
    // new case starts without it.
    std::optional<kh::MonotonicTime> quietSince;
    for (const Step& step : c.steps) {
      now = now.addingSeconds(step.afterSeconds);
      status = ZQLiveLayerController::nextAISStatus(status, step.result, now, quietSince);
      EXPECT_EQ(status, step.status) << "after " << step.afterSeconds << " s";
    }
  }
}

TEST_F(LiveLinks, AISQuietRuleKeepsToTheMonotonicClock) {
  ports_.ais = ports_.object(device(1));
  Button aisButton;
  live().aisLink().connectAIS(&aisButton);
  ASSERT_EQ(live().aisStatus(), kZQAISStatusNoData);
  std::vector<int> statuses;
  // Records repeated values too: the second quiet poll adds another 205, which the checks on the
  // first entries count on.
  kh::addObserver(live(), "aisStatus", this, [&](const kh::Change& c) {
    statuses.push_back(static_cast<int>(c.newValue.integerValue()));
  });
  send(aisPty_, kh::realAisTrafficText());
  clock_.advance(0.5);
  clock_.advance(0.5);
  clock_.advance(0.5);
  // The computer's clock jumps an hour ahead: the quiet time doesn't.
  clock_.setWallClock(clock_.now().addingSeconds(3600));
  // Quiet starts with the second poll, 1 s after connecting. After this step it has lasted 590.5 s
  // and after the next 601.5 s, on either side of the 600 s limit. Counted on the wall clock, the
  // hour's jump would have passed the limit at once.
  clock_.advance(590.0);
  EXPECT_EQ(live().aisStatus(), kZQAISStatusNothingThisCycle);
  clock_.advance(11.0);
  EXPECT_EQ(live().aisStatus(), kZQAISStatusNoTargetsLately);
  send(aisPty_, kh::realAisTrafficText());
  clock_.advance(0.5);
  kh::removeObserver(this);
  EXPECT_EQ(live().aisStatus(), kZQAISStatusWorking);
  // Must stop the test when it fails, because the indexes below would otherwise reach outside the
  // list.
  ASSERT_GE(statuses.size(), 5u);
  EXPECT_EQ(statuses[0], kZQAISStatusWorking);
  EXPECT_EQ(statuses[1], kZQAISStatusNothingThisCycle);
  EXPECT_EQ(statuses[2], kZQAISStatusNothingThisCycle);
  EXPECT_EQ(statuses[statuses.size() - 2], kZQAISStatusNoTargetsLately);
  EXPECT_EQ(statuses.back(), kZQAISStatusWorking);
}

// --- A vanished port -------------------------------------------------------------------------

TEST_F(LiveLinks, AVanishedPortStopsItsServicesAndSaysWhich) {
  // A vanished port stops the GPS and AIS services that used it and names them in one alert.
  // Output on the same device is left with its name, so the text never mentions it, and the
  // "neither" case has output as its only user.
  struct Case {
    const char* name;
    bool gps, ais;
    const char* message;
  };
  const Case cases[] = {
      {"GPS", true, false, "The GPS service using that port has been stopped."},
      {"AIS", false, true, "The AIS service using that port has been stopped."},
      {"both", true, true, "The GPS and AIS services using that port have been stopped."},
      {"neither", false, false,
       "It may be wise to quit Keelhaven and relaunch it, to avoid any unforeseen problems."},
  };
  std::vector<std::string> record;
  neighbours_.makeAISLibrary = [&](const std::string& url) {
    return std::make_shared<RecordingAISLibrary>(url, *alerts_, record);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    live_.reset();
    alerts_->clear();
    record.clear();
    // The round before removed the device, so it has to be linked again before a port can be
    // opened on it.
    ASSERT_TRUE(dev_.link("ttyUSB0", gpsPty_.slavePath()));
    if (c.gps) switchGPSOn();
    Button aisButton;
    if (c.ais) {
      ports_.ais = ports_.object(device(0));
      live().aisLink().connectAIS(&aisButton);
    }
    ports_.output = ports_.object(device(0));
    live().connectNMEAOutput();  // output on the same device: not stopped
    const std::shared_ptr<Ttylink> port = ports_.ttylinkWithName(device(0));
    live().showNMEAMonitor();
    live().nmeaMonitor()->setOutputting(true);
    // With GPS or AIS on, the port is polled and notices by itself that its device is gone; the
    // extra three polls carry it past the limit. With output alone nothing polls the port, so the
    // notification is posted by hand.
    if (c.gps || c.ais) {
      ASSERT_TRUE(dev_.remove("ttyUSB0"));
      clock_.advance(kh::kTtylinkMissingSecondsLimit + 3 * kZQGPSPollSeconds);
    } else {
      kh::NotificationCenter::defaultCenter().postNotificationName(ZQNTtylinkDisappeared,
                                                                   port.get());
    }
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->alerts()[0].messageText, "Serial port disappeared");
    EXPECT_EQ(alerts_->alerts()[0].informativeText,
              std::string("A serial port that was in use has disappeared. ") + c.message);
    EXPECT_EQ(live().gpsStatus(), kZQGPSStatusOff);
    EXPECT_EQ(live().aisStatus(), kZQAISStatusOff);
    // The two names are cleared, so a later connection starts from the assignment in the
    // preferences. The output's name stays although the port is closed with the others.
    EXPECT_FALSE(live().ttylinkNameInUseForGPS());
    EXPECT_FALSE(live().ttylinkNameInUseForAIS());
    EXPECT_EQ(live().ttylinkNameInUseForOutput(), device(0));
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(port->timer());
    EXPECT_FALSE(live().nmeaMonitor()->outputting());
    // Stopping AIS saves its database exactly once; stopping the GPS alone must not touch it.
    EXPECT_EQ(record.size(), c.ais ? 1u : 0u);  // the AIS database saved
    EXPECT_EQ(gpsButton_.on, false);
  }
}

// --- Connecting -------------------------------------------------------------------------------

int gOpenError = 0;
// Stands for the system's open and fails with the chosen error, since the kinds of failure can't
// be produced dependably on a pseudo-terminal.
int failingOpen(const char*, int) {
  errno = gOpenError;
  return -1;
}

TEST_F(LiveLinks, APortThatCantBeUsedIsToldAfterThePreferencesOpen) {
  struct Case {
    const char* name;
    bool assign;
    const char* device;
    int openError;
    const char* title;
    const char* message;
  };
  // Port names go into the texts as they are, never as a format.
  const std::string odd = "GPS %@ %d";
  // Each row takes another way out: no assignment, a device no rescan offers, no permission, a
  // busy device, and any other error, which is quoted by its number (EIO is 5). The name's %@ and
  // %d must come out unchanged; used as a format they would be replaced or read arguments that
  // were not passed.
  const Case cases[] = {
      {"no port", false, "ttyUSB0", 0, "Select a serial port for GPS",
       "No serial port is selected for GPS. Open Preferences (GPS tab) and select the one you "
       "planned to use."},
      {"not available", true, "ttyUSB9", 0, "Serial port for GPS not available",
       "The selected serial port for GPS (GPS %@ %d) is not available. Make sure the device is "
       "plugged in and selected in Preferences."},
      {"no access", true, "ttyUSB0", EACCES, "Failed to connect serial port for GPS",
       "The selected serial port for GPS (GPS %@ %d) could not be accessed. This could be a "
       "problem with file permissions. If you cannot resolve it, email us at help@example.org "
       "for assistance."},
      {"busy", true, "ttyUSB0", EBUSY, "Failed to connect serial port for GPS",
       "The selected serial port for GPS (GPS %@ %d) may be in use by another device. If you "
       "cannot resolve the problem, email us at help@example.org for assistance."},
      {"failed", true, "ttyUSB0", EIO, "Failed to connect serial port for GPS",
       "The selected serial port for GPS (GPS %@ %d) failed to connect. If this problem recurs, "
       "email us at help@example.org for assistance, quoting error number 5."},
  };
  defaults_.setObject(kh::Value("help@example.org"), "supportAddress");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alerts_->clear();
    window_.prefsShown = 0;
    ports_.gps = nullptr;
    if (c.assign) {
      ports_.gps = ports_.object(dev_ / c.device);
      ports_.gps->setDisplayName(odd);
    }
    gOpenError = c.openError;
    if (c.openError != 0) kh::ttylinkSystemCalls().open = failingOpen;
    gpsButton_.on = true;
    live().toggleGPSConnect(&gpsButton_);
    goOnWithANewSegment();
    // The real open is put back at once, before the assertions, so that one of them stopping the
    // test doesn't leave the failing call in place.
    kh::ttylinkSystemCalls().open = kh::TtylinkSystemCalls::system().open;
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->alerts()[0].messageText, c.title);
    EXPECT_EQ(alerts_->alerts()[0].informativeText, c.message);
    EXPECT_EQ(alerts_->alerts()[0].buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(window_.prefsShown, 1);
    EXPECT_EQ(window_.alertsBeforePrefs, 0u);  // the preferences open first
    // A refused link leaves no trace: the status is off, no name is in use, the port is closed,
    // and the button the user had pressed is off again.
    EXPECT_EQ(live().gpsStatus(), kZQGPSStatusOff);
    EXPECT_FALSE(live().ttylinkNameInUseForGPS());
    EXPECT_FALSE(gpsButton_.on);
    if (ports_.gps) {
      EXPECT_FALSE(ports_.gps->isOpen());
    }
  }
}

// --- NMEA output ------------------------------------------------------------------------------

// Writes at most gWriteLimit bytes a call while gShortWrites lasts; with a
// limit of 0 nothing goes (the device is full).
int gShortWrites = 0;
std::size_t gWriteLimit = 0;
// The count goes down with each call; at zero, writes are whole again. EAGAIN with a limit of 0 is
// a busy device, which the controller has to wait for rather than take as a failure.
ssize_t shortWrite(int fd, const void* buffer, size_t count) {
  if (gShortWrites <= 0) return ::write(fd, buffer, count);
  --gShortWrites;
  if (gWriteLimit == 0) {
    errno = EAGAIN;
    return -1;
  }
  return ::write(fd, buffer, std::min(count, gWriteLimit));
}

TEST_F(LiveLinks, NMEAOutputArrivesWholeAndSaysSo) {
  const std::string rmb = "$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20\r\n";
  const std::string apb = "$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,011,M,011,M*3C\r\n";
  live().connectNMEAOutput();  // no port assigned
  EXPECT_EQ(live().nmeaOutputStatus(), kZQNMEAOutputStatusNoPort);

  ports_.output = ports_.object(device(2));
  live().connectNMEAOutput();
  ASSERT_EQ(live().nmeaOutputStatus(), kZQNMEAOutputStatusWorking);
  live().writeNMEAText("");
  EXPECT_EQ(live().nmeaOutputStatus(), kZQNMEAOutputStatusNothingToSend);

  // A short write is no success: the rest goes on the next turns, then 304.
  std::vector<int> statuses;
  kh::addObserver(live(), "nmeaOutputStatus", this, [&](const kh::Change& c) {
    statuses.push_back(static_cast<int>(c.newValue.integerValue()));
  });
  // The sentence has 69 bytes. Three writes take 7 each, 21 in all, and the fourth takes the
  // remaining 48. No status may be set before that last write, so the observer sees one single
  // "working".
  kh::ttylinkSystemCalls().write = shortWrite;
  gShortWrites = 3;
  gWriteLimit = 7;
  live().writeNMEAText(rmb);
  EXPECT_TRUE(statuses.empty());
  clock_.advance(0.5);
  EXPECT_EQ(statuses, std::vector<int>{kZQNMEAOutputStatusWorking});
  EXPECT_EQ(textOf(outPty_.readAtFarEnd(rmb.size(), kCrossingSeconds)), rmb);

  // A device that takes nothing for 2 s: 303, and the next text starts on a
  // line of its own after the cut sentence.
  statuses.clear();
  // The call writes once and 10 bytes go; the device is then made full before the run loop turns,
  // so every retry meets EAGAIN. After 2 s the remaining 59 bytes are dropped.
  gShortWrites = 1;
  gWriteLimit = 10;
  live().writeNMEAText(rmb);
  gShortWrites = 1000;
  gWriteLimit = 0;
  clock_.advance(2.5);
  EXPECT_EQ(statuses, std::vector<int>{kZQNMEAOutputStatusWriteFailed});
  EXPECT_TRUE(log_.contains("could not be sent within 2 seconds"));
  gShortWrites = 0;
  live().writeNMEAText(apb);
  EXPECT_EQ(live().nmeaOutputStatus(), kZQNMEAOutputStatusWorking);
  // The receiver gets "$GPRMB,A,0", a line end and the next sentence whole. Without the line end
  // the two would run together and the new sentence would be lost with the cut one.
  const std::string expected = rmb.substr(0, 10) + "\r\n" + apb;
  EXPECT_EQ(textOf(outPty_.readAtFarEnd(expected.size(), kCrossingSeconds)), expected);

  // Writing not allowed: nothing goes.
  defaults_.setBool(false, kh::keys::allowWritingToTtylink);
  live().writeNMEAText(apb);
  EXPECT_TRUE(outPty_.readAtFarEnd(1, 0.2).empty());
  kh::removeObserver(this);

  // The port gone from the list: 301.
  defaults_.setBool(true, kh::keys::allowWritingToTtylink);
  // A name that no offered port has counts as no port, although the output was working until now.
  live().setTtylinkNameInUseForOutput(std::string("/nowhere"));
  live().writeNMEAText(apb);
  EXPECT_EQ(live().nmeaOutputStatus(), kZQNMEAOutputStatusNoPort);
}

// --- Sleep, wake and quit ---------------------------------------------------------------------

class SleepAndWake : public LiveLinks {
 protected:
  // The neighbours are set after the base set-up and before the controller's first use, which is
  // when they are taken over.
  void SetUp() override {
    LiveLinks::SetUp();
    neighbours_.trackFiles = &track_;
    neighbours_.deadReckoning = &track_;
    neighbours_.aisLink = &ais_;
    neighbours_.makeAISLibrary = [this](const std::string& url) {
      return std::make_shared<RecordingAISLibrary>(url, *alerts_, record_);
    };
    ports_.record = &record_;
  }

  // GPS on its port, the AIS link on (as far as its status goes) and the
  // AIS library made.
  void linksOn() {
    // The GPS link is real, but the AIS link is a fake that keeps no status, so the status is set
    // by hand for sleep and quit to find it on. The library is made because one that doesn't exist
    // would have nothing to save. The record is cleared last, to leave the preparation out of it.
    switchGPSOn();
    live().setAisStatus(kZQAISStatusWorking);
    live().aisLibrary();
    record_.clear();
  }

  // Declared before the two fakes, which keep a reference to it from their construction on.
  std::vector<std::string> record_;
  RecordingTrack track_{record_};
  RecordingAISLink ais_{record_};
};

TEST_F(SleepAndWake, QuitStopsDeadReckoningThenTheLinksThenSavesInOrder) {
  linksOn();
  boat_->setNavigationMethod(kZQNavigationDeadReckoning);
  const std::shared_ptr<Ttylink> port = ports_.ttylinkWithName(device(0));
  const kh::SaveReport report = live().willSleepWillQuit(true);
  EXPECT_TRUE(report.ok());
  // The links are down before the first save, so no late read can change the track or the targets
  // after they were written. The port assignments come last.
  EXPECT_EQ(record_, (std::vector<std::string>{
                         "dead reckoning stopped", "AIS disconnected", "navigation stopped",
                         "track saved with backup", "log saved with backup", "track archive saved",
                         "log archive saved", "AIS database saved", "ports saved"}));
  EXPECT_EQ(live().gpsStatus(), kZQGPSStatusOff);
  EXPECT_FALSE(port->isOpen());
}

TEST_F(SleepAndWake, SleepSuspendsAndWakeResumesBehindTheCountdown) {
  linksOn();
  boat_->setNavigationMethod(kZQNavigationDeadReckoning);  // keeps running through a sleep
  const std::shared_ptr<Ttylink> port = ports_.ttylinkWithName(device(0));
  live().willSleepWillQuit(false);
  // Unlike a quit, a sleep leaves dead reckoning and the navigation as they are: neither is in the
  // list, and the links are suspended and not disconnected.
  EXPECT_EQ(record_,
            (std::vector<std::string>{"AIS suspended", "track saved with backup",
                                      "log saved with backup", "track archive saved",
                                      "log archive saved", "AIS database saved", "ports saved"}));
  // The port closes but the status stays, and that is how waking knows that the GPS was on.
  EXPECT_EQ(live().gpsStatus(), kZQGPSStatusNoData);  // the status stays
  EXPECT_FALSE(port->isOpen());

  record_.clear();
  boat_->setNavigationMethod(kZQNavigationGPS);
  live().didWake();
  EXPECT_EQ(record_, std::vector<std::string>{"AIS resumed"});
  ASSERT_TRUE(live().countDownAlertActive());
  const std::shared_ptr<ZQCountdownAlertController> countdown = live().countdownAlertController();
  EXPECT_EQ(countdown->headingText(), "Resume GPS?");
  EXPECT_EQ(countdown->bodyText(),
            "GPS will resume automatically in 30 seconds. If you want to stop it, click 'Stop'");
  EXPECT_TRUE(port->isOpen());  // resumed at once

  // Reads are ignored while the countdown shows, the AIS data of the shared port too.
  live().setTtylinkNameInUseForAIS(device(0));
  live().setAisStatus(kZQAISStatusNoData);
  send(gpsPty_, kh::nmeaRMC({gmt(2026, 8, 15, 10, 0, 5), 50.75, -1.33, 6.0, 95.0}) +
                    kh::realAisTrafficText());
  clock_.advance(1.0);
  EXPECT_EQ(countdown->bodyText(),
            "GPS will resume automatically in 29 seconds. If you want to stop it, click 'Stop'");
  clock_.advance(kZQGPSPollSeconds);
  EXPECT_EQ(live().gpsStatus(), kZQGPSStatusNoData);
  // Running out ends it with code 1: the GPS keeps going and its reads count.
  clock_.advance(28.0);
  EXPECT_FALSE(live().countDownAlertActive());
  EXPECT_EQ(countdown->countdownTimer(), nullptr);
  EXPECT_EQ(live().aisStatus(), kZQAISStatusNoData);
  send(gpsPty_, kh::nmeaRMC({gmt(2026, 8, 15, 10, 0, 40), 50.75, -1.33, 6.0, 95.0}) +
                    kh::realAisTrafficText());
  clock_.advance(kZQGPSPollSeconds);
  EXPECT_EQ(live().gpsStatus(), kZQGPSStatusFix);
  EXPECT_EQ(live().aisStatus(), kZQAISStatusWorking);
}

TEST_F(SleepAndWake, StopInTheCountdownSwitchesTheGPSOff) {
  linksOn();
  // With AIS off, the wake concerns the GPS alone.
  live().setAisStatus(kZQAISStatusOff);
  live().willSleepWillQuit(false);
  live().didWake();
  ASSERT_TRUE(live().countDownAlertActive());
  // Ends the countdown as the "Stop" button does. The GPS was already resumed behind it, so
  // stopping has to close a port that is open again.
  live().countdownAlertController()->finish(ZQCountdownAlertController::kAlternateButtonTag);
  EXPECT_FALSE(live().countDownAlertActive());
  EXPECT_EQ(live().gpsStatus(), kZQGPSStatusOff);
  EXPECT_FALSE(gpsButton_.on);
  EXPECT_FALSE(ports_.ttylinkWithName(device(0))->isOpen());
}

TEST_F(SleepAndWake, APlanPostingNMEAKeepsItsOutputPortThroughASleep) {
  auto plan = std::make_shared<ZQPassagePlan>();
  boat_->setActivePassagePlan(plan);
  ports_.output = ports_.object(device(2));
  live().connectNMEAOutput();
  const std::shared_ptr<Ttylink> port = ports_.ttylinkWithName(device(2));
  const int fd = port->fd();
  live().willSleepWillQuit(false);
  // Output goes off without giving up its port. Waking then finds the device open under its name
  // and only sets the status again, so the plan can go on posting.
  EXPECT_EQ(live().nmeaOutputStatus(), kZQNMEAOutputStatusOff);
  EXPECT_EQ(live().ttylinkNameInUseForOutput(), device(2));  // kept named and open
  EXPECT_TRUE(port->isOpen());
  live().didWake();
  EXPECT_EQ(live().nmeaOutputStatus(), kZQNMEAOutputStatusWorking);
  EXPECT_EQ(port->fd(), fd);  // shared, not opened again

  // Writing not allowed: the plan stops posting, the status stays.
  defaults_.setBool(false, kh::keys::allowWritingToTtylink);
  live().writeNMEAText("$GPXTE,A,A,0.25,L,N*69\r\n");
  // When its text can't go, the plan itself is told to stop posting, otherwise it would go on
  // sending sentences to nowhere. The status stays because the port is still fine.
  EXPECT_FALSE(plan->postsNMEA());
  EXPECT_EQ(live().nmeaOutputStatus(), kZQNMEAOutputStatusWorking);
  // No output port: 301, and the plan stops posting too.
  defaults_.setBool(true, kh::keys::allowWritingToTtylink);
  // Posting is switched on again first, so the last check shows that the missing port, and not the
  // earlier refusal, turned it off.
  plan->setPostsNMEA(true);
  live().disconnectNMEAOutput(true);
  EXPECT_FALSE(port->isOpen());
  live().writeNMEAText("$GPXTE,A,A,0.25,L,N*69\r\n");
  EXPECT_EQ(live().nmeaOutputStatus(), kZQNMEAOutputStatusNoPort);
  EXPECT_FALSE(plan->postsNMEA());
}

TEST_F(SleepAndWake, WakingWithTheLinksOffAsksNothing) {
  live().willSleepWillQuit(false);
  record_.clear();
  live().didWake();
  EXPECT_FALSE(live().countDownAlertActive());
  EXPECT_TRUE(record_.empty());
}

// --- Around a chart opening -------------------------------------------------------------------

TEST_F(LiveLinks, AChartOpeningRestartsTheBoatAtItsLastRecordedPoint) {
  auto track = std::make_shared<ZQTrack>(kZQGraphicTrack, kZQPanelForLocalWGS84, true);
  track->addNewSegment();
  auto last = std::make_shared<ZQPosition>(kZQGraphicTrackPoint, kZQPanelForLocalWGS84, true);
  last->setLon(arc(1, 20.0));
  last->setLat(arc(50, 45.0));
  track->lastSegment()->appendPosition(last);
  boat_->setTrack(track);
  // The track goes through a real file, so the one read back must be another object with the same
  // last point.
  live().saveCurrentTrackWithBackup(false);  // into the passage-data folder
  const std::shared_ptr<ZQTrack> read = live().currentTrackFromFile();
  ASSERT_TRUE(read);
  EXPECT_NE(read, track);
  EXPECT_DOUBLE_EQ(read->lastPosition()->lat(), last->lat());
  live().resetLegsForAISSender(boat_, nullptr, false);
  ASSERT_TRUE(boat_->position());
  // Were the boat to share the track's own point, moving the boat would also move what was
  // recorded.
  EXPECT_NE(boat_->position(), last);  // a copy
  EXPECT_DOUBLE_EQ(boat_->position()->lat(), last->lat());
}

// --- The GPS button ---------------------------------------------------------------------------

TEST_F(LiveLinks, TheGPSButtonsRoadEndsWithTheLinkOrTheButtonOff) {
  struct Case {
    const char* name;
    int method;  // the own boat's navigation method before
    bool artificial;
    int answer;         // to the alert, when one is asked
    const char* alert;  // its title, or none
    bool connects;
  };
  // The last two columns tell whether the user is asked and how it ends. With artificial time on,
  // the link is refused without an alert; dead reckoning is told but offers no choice.
  const Case cases[] = {
      {"not navigating", kZQNavigationNone, false, 0, nullptr, true},
      {"by AIS, use GPS", kZQNavigationAIS, false, kh::kAlertFirstButtonReturn,
       "Use GPS rather than AIS?", true},
      {"by AIS, keep AIS", kZQNavigationAIS, false, kh::kAlertSecondButtonReturn,
       "Use GPS rather than AIS?", false},
      {"dead reckoning", kZQNavigationDeadReckoning, false, 0, "Using Dead Reckoning", false},
      {"artificial time", kZQNavigationNone, true, 0, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    live_.reset();
    alerts_->clear();
    boat_ = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
    boat_->setNavigationMethod(c.method);
    artificial_.on = c.artificial;
    // An answer is queued only where the alert is a question; one left over would be taken by a
    // later alert.
    if (c.answer != 0) alerts_->answer(c.answer);
    ports_.gps = ports_.object(device(0));
    gpsButton_.on = true;
    live().toggleGPSConnect(&gpsButton_);
    if (c.alert) {
      ASSERT_EQ(alerts_->alerts().size(), 1u);
      EXPECT_EQ(alerts_->alerts()[0].messageText, c.alert);
    } else {
      EXPECT_TRUE(alerts_->alerts().empty());
    }
    EXPECT_EQ(gpsButton_.on, c.connects);
    EXPECT_EQ(live().gpsStatus(), c.connects ? kZQGPSStatusNoData : kZQGPSStatusOff);
    if (c.connects) {
      EXPECT_EQ(boat_->navigationMethod(), kZQNavigationGPS);
      EXPECT_EQ(live().ttylinkNameInUseForGPS(), device(0));
      EXPECT_TRUE(ports_.ttylinkWithName(device(0))->isOpen());
      // The button again: the link goes, and the button with it.
      live().toggleGPSConnect(&gpsButton_);
      EXPECT_EQ(live().gpsStatus(), kZQGPSStatusOff);
      EXPECT_FALSE(gpsButton_.on);
      EXPECT_FALSE(ports_.ttylinkWithName(device(0))->isOpen());
    } else {
      // A refusal must not change how the boat navigates; the method moves to GPS only with a
      // link.
      EXPECT_EQ(boat_->navigationMethod(), c.method);
    }
  }
  artificial_.on = false;
}

// --- The shared instance ---------------------------------------------------------------------

TEST(SharedLiveLayer, EveryWayToItGivesTheOneInstance) {
  kh::FakeDeviceFolder folder;
  kh::UserDefaults defaults{folder.path()};
  const std::shared_ptr<ZQLiveLayerController> made =
      ZQLiveLayerController::init({.defaults = &defaults});
  EXPECT_EQ(ZQLiveLayerController::liveLayerController(), made);
  // The neighbours given here are ignored because an instance exists; the check on defaults()
  // shows that the first ones are still in use.
  EXPECT_EQ(ZQLiveLayerController::init({}), made);  // a layout's copy is the same object
  EXPECT_EQ(&made->defaults(), &defaults);
  // Its first state: the three links off, three hand bearings, no chart yet.
  EXPECT_EQ(made->gpsStatus(), kZQGPSStatusOff);
  EXPECT_EQ(made->aisStatus(), kZQAISStatusOff);
  EXPECT_EQ(made->nmeaOutputStatus(), kZQNMEAOutputStatusOff);
  EXPECT_EQ(made->fixBearings().size(), 3u);
  EXPECT_EQ(made->chart(), nullptr);
  ZQLiveLayerController::releaseShared();
  // The test still holds the old instance, so its address can't be used again and the comparison
  // is sure to tell a new object from it. The second release lets that one go too, before the
  // program ends.
  EXPECT_NE(ZQLiveLayerController::liveLayerController(), made);
  ZQLiveLayerController::releaseShared();
}

}  // namespace
