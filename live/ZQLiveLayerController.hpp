// ZQLiveLayerController.hpp: the one controller of live navigation. It owns
// the GPS, AIS and NMEA-output links over serial ports (Ttylink) with their
// status codes, decodes every read of the GPS port into a fix of the own boat
// (ZQKHAISSender::ourBoat), hands AIS text to the AIS library's decoder,
// writes the passage plan's NMEA sentences to the output port, feeds the NMEA
// monitor, and answers sleep, wake and quit for all of it; the chart display
// and the shell reach it through the live-layer interface.
//
// Its neighbours are behind the small interfaces of
// live/ZQLiveLayerNeighbours.hpp; what later parts build (the track and log
// book, dead reckoning, the AIS targets, artificial time) is stood in there.
// Everything runs on the main run loop, so tests drive it on the virtual
// clock with pseudo-terminals for ports (live/ZQLiveLayerController_test.cpp).
//
// Where it departs from the described behaviour, on purpose:
// - A read is bytes: NUL or bytes above 127 never empty or cut it (line
//   noise gives 102, not 101).
// - After a read of a full 2048 bytes the port is read again on the next
//   run-loop turn, until a read comes back shorter: the receiver may send
//   more than one read a poll takes (38400 baud at 10 fixes a second), and
//   the fixes would fall ever further behind the boat.
// - NMEA output goes whole: what a write leaves is written first on the
//   following turns; 304 only once every byte went, 303 when it can't go
//   within 2 s, and the next text then starts with CR LF so no cut sentence
//   runs into the next one. A device that is busy (EAGAIN) is not a failure.
// - The AIS link's 600 s quiet rule and the 9.9 s limit of the clock warning
//   run on the monotonic clock.
// - The GPS button follows the link: a road that ends without a link
//   (refused, artificial time on, no port) turns it off.
// - The comment "GPS: auto entry" never goes onto the shared null position: a
//   current leg ending there gets an end position of its own first.
// - Port names enter alerts and log lines as plain text, never as a format.
//
// Example (shell/main.cpp wires the real neighbours):
//   auto live = ZQLiveLayerController::init({.ports = &preferences, .mainWindow = &hooks});
//   live->awakeFromNib();
//   chartView->setLiveLayerController(live.get());
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/ZQLiveLayerInterface.hpp"
#include "live/ZQCountdownAlertController.hpp"
#include "live/ZQLiveLayerNeighbours.hpp"
#include "live/ZQLiveTrackAndLog.hpp"
#include "live/ZQSegmentWC.hpp"
#include "live/ZQTtylinkService.hpp"
#include "platform/ArrayController.hpp"
#include "platform/Date.hpp"
#include "platform/MonotonicTime.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Object.hpp"
#include "platform/Timer.hpp"
#include "platform/Value.hpp"

class Ttylink;
class ZQAISLibraryWC;
class ZQBlackBox;
class ZQChart;
class ZQInstrumentsWC;
class ZQLog;
class ZQNMEAMonitor;

namespace kh {
class AlertPresenter;
class UserDefaults;
}  // namespace kh

/// How long the rest of an NMEA text may wait to be written, seconds.
inline constexpr double kZQNMEAOutputSecondsLimit = 2.0;
/// The GPS port's poll period, seconds (fixed: no setting).
inline constexpr double kZQGPSPollSeconds = 2.0;
/// Quiet AIS polls turn "nothing this cycle" into "no targets lately" after this, seconds.
inline constexpr double kZQAISQuietSecondsLimit = 600.0;
/// Clock warnings: a difference above this many seconds, at most one per limit.
inline constexpr double kZQClockDifferenceSeconds = 60.0;
inline constexpr double kZQClockWarningSecondsLimit = 9.9;
/// Reads again after full reads, at most this many times after one poll
/// (128 KiB: two seconds at 460800 baud), so a device that never runs dry
/// can't hold the run loop.
inline constexpr int kZQMaxReadsAgainPerPoll = 63;

class ZQLiveLayerController : public kh::Object,
                              public ZQLiveLayerInterface,
                              public ZQSegmentDelegate,
                              public ZQCountdownAlertControllerDelegate {
 public:
  /// The neighbours; none owned. Null ones get the working defaults (no
  /// ports, no modes, warnings logged, nothing redrawn, the stand-ins of
  /// live/ZQLiveLayerNeighbours.hpp).
  struct Neighbours {
    kh::UserDefaults* defaults = nullptr;      // null: the standard defaults
    kh::NotificationCenter* center = nullptr;  // null: the default centre
    kh::AlertPresenter* alerts = nullptr;      // null: the default presenter
    /// Null: ZQKHAISSender::ourBoat.
    std::shared_ptr<ZQKHAISSender> ourBoat = {};
    ZQLivePorts* ports = nullptr;
    ZQLiveMainWindow* mainWindow = nullptr;
    ZQLiveLayerDisplay* display = nullptr;
    ZQArtificialTime* artificialTime = nullptr;
    ZQTrackAndLogUpdate* trackAndLog = nullptr;
    ZQTrackFiles* trackFiles = nullptr;
    ZQTrackSegments* trackSegments = nullptr;
    ZQDeadReckoning* deadReckoning = nullptr;
    ZQAISLink* aisLink = nullptr;
    /// What the track and log book ask of the layer view, the chart selector,
    /// the navigation panel, the library and the key window's undo manager;
    /// null: the working defaults (live/ZQLiveTrackAndLog.hpp).
    ZQTrackAndLogSurroundings* trackSurroundings = nullptr;
    /// The log export's save sheet; null: nothing is exported.
    ZQLogExportSheet* logExportSheet = nullptr;
    /// Makes the AIS library for the database's address; empty: ZQAISLibraryWC.
    std::function<std::shared_ptr<ZQAISLibraryWC>(const std::string& databaseURL)> makeAISLibrary =
        {};
    /// GPS dates before this are taken to have rolled over by 1024 weeks;
    /// null: the build date (kh::gps::buildDate). Tests replay old logs.
    std::optional<kh::Date> gpsNotBefore = {};
  };

  /// The shared instance; made with default neighbours on the first call
  /// unless init made it.
  static std::shared_ptr<ZQLiveLayerController> liveLayerController();
  /// The shared instance when it exists (the neighbours are then not used);
  /// otherwise one made with the neighbours, which becomes the shared one.
  static std::shared_ptr<ZQLiveLayerController> init(Neighbours neighbours);
  /// Lets the shared instance go: the program at its end, while the windows'
  /// toolkit still runs.
  static void releaseShared();

  /// Initialises: the formatter, the defaults, the own boat, three hand
  /// bearings, GPS status 100 (this makes the instruments controller), AIS
  /// status 200, NMEA output status 300, and observes NewMainChart. Tests
  /// make their own; the program uses init.
  explicit ZQLiveLayerController(Neighbours neighbours);
  ~ZQLiveLayerController() override;
  ZQLiveLayerController(const ZQLiveLayerController&) = delete;
  ZQLiveLayerController& operator=(const ZQLiveLayerController&) = delete;
  std::string className() const override { return "ZQLiveLayerController"; }

  /// Completes the set-up: the AIS table's order (close shaves first, then
  /// by the distance of closest approach), the nine notifications, and the
  /// instruments window when instrumentsPanelOpenOnLaunch is on.
  void awakeFromNib();

  // --- Sleep, wake, quit (the live layer first) ---------------------------------------
  /// In order: dead reckoning stopped (quit only); the AIS link disconnected
  /// (quit) or suspended (sleep); the GPS link likewise; the instruments
  /// told; the current track and log saved with backups; the two archives;
  /// the AIS database; the serial-port assignments.
  kh::SaveReport willSleepWillQuit(bool quitting) override;
  /// Links that were on before the sleep resume; the GPS behind the
  /// "Resume GPS?" countdown, whose reads are ignored while it shows.
  void didWake() override;
  /// The countdown's end: "Stop" (0) switches the GPS link off.
  void alertController(ZQCountdownAlertController& controller, int code) override;
  bool countDownAlertActive() const { return countdownAlertController_ != nullptr; }
  void recogniseNewMainChart();

  // --- Serial links and NMEA output ---------------------------------------------------
  /// The open port assigned to the service (an open one shared), or null
  /// after an alert with the Preferences window opened.
  std::shared_ptr<Ttylink> connectTtylinkForService(ZQTtylinkService service);
  /// The service lets its port go; closed when no other service names it.
  void disconnectTtylinkForService(ZQTtylinkService service);
  /// One poll of a port (ZQNTtylinkDidRead).
  void didReadTtylink(const kh::Notification& notification);
  /// A port gone for more than 20 s of polls (ZQNTtylinkDisappeared).
  void handleDisappearedTtylink(const kh::Notification& notification);
  void connectNMEAOutput();
  /// Output off (300); release: the port goes too.
  void disconnectNMEAOutput(bool release);
  /// "SendNMEA": the text under kZQKNMEAText.
  void writeNMEAToTtylink(const kh::Notification& notification);
  void writeNMEAText(std::string_view text);
  void showNMEAMonitor();

  // --- The GPS link --------------------------------------------------------------------
  /// The read's GPS status (101-109); a fix (109) moves the own boat.
  int decodeRMCinNMEAString(std::string_view text);
  /// No while navigating by dead reckoning, or by AIS unless the user
  /// chooses GPS.
  bool canUseGPS();
  /// The GPS button (toolbar or instruments window).
  void toggleGPSConnect(ZQLiveButton* sender);
  void connectGPS();
  void disconnectGPS(bool release);
  void suspendGPS();
  void resumeGPS();

  // --- The AIS side ------------------------------------------------------------------------
  /// passageDataFolder/AISDatabase.plist.
  std::string aisDatabaseURL() const;
  /// The AIS library, made (reading the database) when there is none yet.
  ZQAISLibraryWC& aisLibrary();
  const std::shared_ptr<ZQAISLibraryWC>& aisLibraryWC() const { return aisLibraryWC_; }
  void setAisLibraryWC(std::shared_ptr<ZQAISLibraryWC> library);

  // --- The live-layer interface ---------------------------------------------------------
  void addRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) override;
  void removeRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) override;
  /// No fix by hand bearings is started here yet: a beep.
  void createBearingLineFromPoint(kh::Point viewPoint) override;
  /// The proposed fix (type 105, "Fix") at the lon/lat of the open chart.
  void createFixAtLonLat(kh::Point lonLat) override;
  /// The instruments window (none yet) takes the navigation panel's opacity.
  void setInstrumentsWindowAlpha(double) override {}
  std::vector<std::shared_ptr<ZQTrack>> archivedTracks() const override;
  std::vector<std::shared_ptr<ZQKHAISSender>> aisSenders() const override { return aisSenders_; }
  std::shared_ptr<ZQPosition> fixPosition() const override { return fixPosition_; }
  std::vector<std::shared_ptr<ZQBearing>> fixBearings() const override { return fixBearings_; }
  int fixMethod() const override { return fixMethod_; }
  // Around a chart opening (the track files and legs of the track and log book).
  std::shared_ptr<ZQKHAISSender> ourBoat() const override { return ourBoat_; }
  /// Failures are logged; the chart opening goes on.
  void saveCurrentTrackWithBackup(bool backup) override;
  std::shared_ptr<ZQTrack> currentTrackFromFile() override;
  void loadArchivedTracksIfNecessary() override;
  // The GPX import's tracks: with the program's track files, the track and
  // log book's road (undoable inserts into a loaded list, else appended to
  // the file); with other track files, appended to the archived tracks
  // (loaded first when needed), which are then saved. False when the save
  // failed. Reading the archive again after the import reads the list (with
  // other track files: places the list in memory) on the open chart.
  bool addObjectsToArchive(const std::vector<std::shared_ptr<ZQTrack>>& tracks,
                           std::string_view archive) override;
  bool archivedTracksLoaded() const override { return archivedTracks_.has_value(); }
  void readArchiveFromFile(std::string_view archive) override;
  /// With no position and interim NO the vessel restarts at its last recorded
  /// position on the open chart; the rest comes with the track and log book.
  void resetLegsForAISSender(const std::shared_ptr<ZQKHAISSender>& vessel,
                             const std::shared_ptr<ZQPosition>& position, bool interim) override;
  /// The AIS targets' positions and the archived tracks' points get screen
  /// points on the open chart, and are redrawn.
  void refreshAISGraphicsForNewChart() override;
  void refreshArchivedTracksGraphicsForNewChart() override;
  /// When the own boat has a position: magnification 1.0 and the boat shown.
  void findBoat() override;
  // What the chart's labels and context menu ask: the proposed fix is
  // dropped here, a track point removed by the track and log book; go-to
  // navigation, confirmed fixes and the AIS detail come with their parts (logged).
  void removePosition(const std::shared_ptr<ZQPosition>& position,
                      const std::shared_ptr<ZQTrack>& track) override;
  void goToLonLat(kh::Point lonLat, bool follow) override;
  void clearFix() override;
  void confirmManualFix() override;
  void showAISDetail(const std::shared_ptr<kh::Object>& target) override;

  // --- The new-segment window -----------------------------------------------------------
  void segmentControllerDidChangeFilterSettings(ZQSegmentWC& controller) override;
  void segmentControllerDidEnd(ZQSegmentWC& controller, bool didCancel) override;

  // --- Accessors ---------------------------------------------------------------------------
  // Observable under their names: "gpsStatus", "nmeaOutputStatus", "aisStatus",
  // "aisSignalUnreadCount", "aisSenders", "latestValidGSA", "latestHDOP",
  // "fixMethod", "fixingPosition", "ttylinkNameInUseForGPS" (and AIS, Output).
  int gpsStatus() const;
  void setGpsStatus(int status);
  int nmeaOutputStatus() const;
  void setNmeaOutputStatus(int status);
  int aisStatus() const { return aisStatus_; }
  void setAisStatus(int status);
  int aisSignalUnreadCount() const { return aisSignalUnreadCount_; }
  void setAisSignalUnreadCount(int count);
  const std::vector<std::shared_ptr<ZQRangeCircle>>& rangeCircles() const { return rangeCircles_; }
  const std::optional<std::vector<std::shared_ptr<ZQTrack>>>& archivedTrackList() const {
    return archivedTracks_;
  }
  void setArchivedTracks(std::optional<std::vector<std::shared_ptr<ZQTrack>>> tracks);
  const std::optional<std::vector<std::shared_ptr<ZQLog>>>& archivedLogs() const {
    return archivedLogs_;
  }
  void setArchivedLogs(std::optional<std::vector<std::shared_ptr<ZQLog>>> logs);
  const kh::Value& emergencyDict() const { return emergencyDict_; }
  void setEmergencyDict(kh::Value dict) { emergencyDict_ = std::move(dict); }
  /// The manual-fix method (0 click, 1 hand bearings, 2 projection).
  void setFixMethod(int method);
  void setFixBearings(std::vector<std::shared_ptr<ZQBearing>> bearings);
  void setFixPosition(std::shared_ptr<ZQPosition> position);
  const std::optional<kh::Date>& fixDate() const { return fixDate_; }
  void setFixDate(std::optional<kh::Date> date) { fixDate_ = date; }
  bool fixingPosition() const { return fixingPosition_; }
  void setFixingPosition(bool fixing);
  // The AIS targets, an indexed list; removal has the cursor areas redone.
  void setAisSenders(std::vector<std::shared_ptr<ZQKHAISSender>> senders);
  std::size_t countOfAisSenders() const { return aisSenders_.size(); }
  std::shared_ptr<ZQKHAISSender> objectInAisSendersAtIndex(std::size_t index) const;
  void insertObjectInAisSendersAtIndex(std::shared_ptr<ZQKHAISSender> sender, std::size_t index);
  void removeObjectFromAisSendersAtIndex(std::size_t index);
  void replaceObjectInAisSendersAtIndex(std::size_t index, std::shared_ptr<ZQKHAISSender> sender);
  /// In the list directly, telling no observer.
  void addAisSender(std::shared_ptr<ZQKHAISSender> sender);
  void removeAisSender(const std::shared_ptr<ZQKHAISSender>& sender);
  const std::optional<std::string>& ttylinkNameInUseForGPS() const { return nameInUseForGPS_; }
  void setTtylinkNameInUseForGPS(std::optional<std::string> name);
  const std::optional<std::string>& ttylinkNameInUseForAIS() const { return nameInUseForAIS_; }
  void setTtylinkNameInUseForAIS(std::optional<std::string> name);
  const std::optional<std::string>& ttylinkNameInUseForOutput() const {
    return nameInUseForOutput_;
  }
  void setTtylinkNameInUseForOutput(std::optional<std::string> name);
  /// The latest GSA decoding (null when the GPS link starts or stops).
  const kh::Value& latestValidGSA() const { return latestValidGSA_; }
  void setLatestValidGSA(kh::Value gsa);
  double latestHDOP() const { return latestHDOP_; }
  const std::shared_ptr<ZQSegmentWC>& segmentWC() const { return segmentWC_; }
  void setSegmentWC(std::shared_ptr<ZQSegmentWC> controller) { segmentWC_ = std::move(controller); }
  const std::shared_ptr<ZQCountdownAlertController>& countdownAlertController() const {
    return countdownAlertController_;
  }
  const std::shared_ptr<ZQNMEAMonitor>& nmeaMonitor() const { return nmeaMonitor_; }
  /// Made on first access with the own boat.
  ZQInstrumentsWC& instrumentsWC();
  kh::ArrayController& aisSendersAC() { return *aisSendersAC_; }
  kh::ArrayController& currentFixBearingsAC() { return *currentFixBearingsAC_; }
  ZQLiveButton* gpsButton() const { return gpsButton_; }
  void setGpsButton(ZQLiveButton* button) { gpsButton_ = button; }
  ZQLiveButton* aisButton() const { return aisButton_; }
  void setAisButton(ZQLiveButton* button) { aisButton_ = button; }
  const kh::TimerPtr& drTimer() const { return drTimer_; }
  void setDrTimer(kh::TimerPtr timer) { drTimer_ = std::move(timer); }
  const std::shared_ptr<ZQChart>& chart() const { return chart_; }
  const ZQBlackBox& blackBox() const { return blackBox_; }

  // The neighbours, for the stand-ins and the later parts that replace them.
  kh::UserDefaults& defaults() const { return defaults_; }
  kh::AlertPresenter& alerts() const;
  ZQLivePorts& ports() const;
  ZQLiveMainWindow& mainWindow() const;
  ZQLiveLayerDisplay& display() const;
  ZQArtificialTime& artificialTime() const;
  ZQTrackAndLogUpdate& trackAndLog() const;
  ZQTrackFiles& trackFiles() const;
  ZQTrackSegments& trackSegments() const;
  ZQDeadReckoning& deadReckoning() const;
  ZQAISLink& aisLink() const;
  /// The own boat's track and log book, dead reckoning and their files: what
  /// answers the four interfaces above unless a test gave its own.
  ZQLiveTrackAndLog& recording() const { return *recording_; }

  // The process-wide values: the track's last periodic save and whether the
  // last fix saved it, the related charts' last rearrangement (the track and
  // log update keeps them), when the AIS status last went from 206 to 205, and
  // the last clock warning. Monotonic times; none at start.
  std::optional<kh::MonotonicTime>& lastPeriodicTrackSave() { return lastPeriodicTrackSave_; }
  bool& lastFixSavedTrack() { return lastFixSavedTrack_; }
  std::optional<kh::MonotonicTime>& lastRelatedChartsUpdate() { return lastRelatedChartsUpdate_; }
  const std::optional<kh::MonotonicTime>& aisQuietSince() const { return aisQuietSince_; }
  const std::optional<kh::MonotonicTime>& lastClockWarning() const { return lastClockWarning_; }

  kh::Value valueForKey(std::string_view key) const override;

  /// The AIS status after a read whose decoding gave `result` (201-206), from
  /// the status `old`: quiet polls after a working one read 205, and 204 once
  /// they have lasted more than 600 s since `quietSince` (set when 206
  /// becomes 205).
  static int nextAISStatus(int old, int result, kh::MonotonicTime now,
                           std::optional<kh::MonotonicTime>& quietSince);

 private:
  class NoPorts;
  class NoMainWindow;
  class NoDisplay;

  kh::NotificationCenter& center() const;
  /// A poll's or a read-again's bytes, for the GPS and the AIS link.
  void handleRead(Ttylink& port, const kh::Bytes& bytes, int readsAgain);
  void readAgainOnNextTurn(Ttylink& port, int readsAgain);
  std::shared_ptr<Ttylink> portNamed(const std::optional<std::string>& name) const;
  /// The alert of a port that can't be used, after the Preferences window.
  void refuseTtylink(ZQTtylinkService service, int alert, const std::shared_ptr<Ttylink>& assigned,
                     const std::shared_ptr<Ttylink>& found, int result);
  void flushNMEAOutput();
  void dropNMEAOutput();
  void scheduleNMEAOutputRetry();
  void startGPSPolling(Ttylink& port);
  void setGpsButtonState(bool on);
  /// The own boat's current leg's end position takes the comment.
  void commentOnLatestPosition(const std::string& comment);
  std::string serialStatusText(int status) const;
  void stopObserving();

  Neighbours n_;
  kh::UserDefaults& defaults_;
  const ZQBlackBox& blackBox_;
  std::shared_ptr<ZQKHAISSender> ourBoat_;
  std::unique_ptr<NoPorts> noPorts_;
  std::unique_ptr<NoMainWindow> noMainWindow_;
  std::unique_ptr<NoDisplay> noDisplay_;
  mutable ZQArtificialTime defaultArtificialTime_;
  std::unique_ptr<ZQLiveTrackAndLog> recording_;
  std::unique_ptr<ZQAISLinkStandIn> aisStandIn_;
  /// Set while the controller lives; next-turn and delayed calls hold it weakly.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::unique_ptr<kh::ArrayController> currentFixBearingsAC_;
  std::unique_ptr<kh::ArrayController> aisSendersAC_;
  ZQLiveButton* gpsButton_ = nullptr;
  ZQLiveButton* aisButton_ = nullptr;
  std::shared_ptr<ZQChart> chart_;
  std::optional<std::string> nameInUseForGPS_;
  std::optional<std::string> nameInUseForAIS_;
  std::optional<std::string> nameInUseForOutput_;
  kh::Value latestValidGSA_;
  std::shared_ptr<ZQNMEAMonitor> nmeaMonitor_;
  std::shared_ptr<ZQAISLibraryWC> aisLibraryWC_;
  std::shared_ptr<ZQInstrumentsWC> instrumentsWC_;
  std::shared_ptr<ZQSegmentWC> segmentWC_;
  std::shared_ptr<ZQCountdownAlertController> countdownAlertController_;
  std::optional<std::vector<std::shared_ptr<ZQTrack>>> archivedTracks_;
  std::optional<std::vector<std::shared_ptr<ZQLog>>> archivedLogs_;
  std::vector<std::shared_ptr<ZQKHAISSender>> aisSenders_;
  kh::Value emergencyDict_;
  int aisStatus_ = 0;
  int aisSignalUnreadCount_ = 0;
  int fixMethod_ = 0;
  std::vector<std::shared_ptr<ZQBearing>> fixBearings_;
  std::shared_ptr<ZQPosition> fixPosition_;
  std::optional<kh::Date> fixDate_;
  bool fixingPosition_ = false;
  std::vector<std::shared_ptr<ZQRangeCircle>> rangeCircles_;
  kh::TimerPtr drTimer_;
  double latestHDOP_ = 0.0;

  std::optional<kh::MonotonicTime> lastPeriodicTrackSave_;
  bool lastFixSavedTrack_ = false;
  std::optional<kh::MonotonicTime> lastRelatedChartsUpdate_;
  std::optional<kh::MonotonicTime> aisQuietSince_;
  std::optional<kh::MonotonicTime> lastClockWarning_;

  // NMEA output not written yet (a short write's rest and what followed it),
  // since when it waits, the last byte that went, and whether the next text
  // must begin on a line of its own.
  std::string outputPending_;
  std::optional<kh::MonotonicTime> outputPendingSince_;
  char outputLastByteSent_ = '\n';
  bool outputRetryScheduled_ = false;
  bool outputNeedsLineBreak_ = false;
};
