// ZQLiveLayerInterface.hpp: what the chart view calls of the live layer
// controller: the range circles whose alarms it watches, hand-bearing lines
// and fixes made by clicking.
//
// The application shell tells it of sleep, quit and wake, and has the
// instruments window follow the navigation panel's opacity.
//
// The live layer controller (ZQLiveLayerController) implements it. Until it is
// connected, ZQDefaultLiveLayer answers: it keeps the list of range circles
// (each at most once), makes a fix where the chart is Command-clicked in fix
// mode, and has no hand-bearing line to place (beep). No link runs and nothing
// is recorded, so sleep, quit and wake have nothing to save or resume, and
// around a chart opening it saves nothing: the own boat
// (ZQKHAISSender::ourBoat) keeps its track and is put at the track's last
// point on the new chart, and finding the boat shows it at 100 %.
// Clearing the fix drops that fix; removing track points, go-to navigation,
// confirming a fix and the AIS detail log and do nothing.
// Tracks a GPX import brings are added to the archived tracks: appended to the
// ArchivedTracks file (with its backup) while the archive is not read, else
// to the list read, which is then saved whole; the archive is read for an
// export once; the current track is the own boat's, else its file's.
//
// Example:
//   live.addRangeCircle(position->attachRangeCircle());
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.hpp"
#include "platform/Object.hpp"
#include "shell/ZQSleeping.hpp"

class ZQBearing;
class ZQChartView;
class ZQKHAISSender;
class ZQPosition;
class ZQRangeCircle;
class ZQTrack;

class ZQLiveLayerInterface : public kh::ZQSleeping {
 public:
  // Defined here, so the live library implements the interface without
  // linking the chart display.
  ~ZQLiveLayerInterface() override = default;
  /// Adds the circle to the list whose alarms are evaluated; a circle
  /// already listed is not listed again.
  virtual void addRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) = 0;
  virtual void removeRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) = 0;
  /// The selected hand-bearing line takes the view point as its feature point.
  virtual void createBearingLineFromPoint(kh::Point viewPoint) = 0;
  /// A proposed fix at the lon/lat (active panel's datum).
  virtual void createFixAtLonLat(kh::Point lonLat) = 0;

  // --- What the application shell asks ----------------------------------------------
  /// At quit stops dead reckoning and disconnects the links, at sleep only
  /// suspends them; saves the track and log with backups, both archives, the
  /// AIS database and the serial-port assignments.
  kh::SaveReport willSleepWillQuit(bool quitting) override = 0;
  /// Resumes the links that were on before the sleep.
  virtual void didWake() = 0;
  /// The instruments window takes the navigation panel's opacity.
  virtual void setInstrumentsWindowAlpha(double alpha) = 0;

  // --- What the layer view draws ------------------------------------------------------
  /// The archived tracks (empty until the archive is loaded) and the AIS targets.
  virtual std::vector<std::shared_ptr<ZQTrack>> archivedTracks() const = 0;
  virtual std::vector<std::shared_ptr<ZQKHAISSender>> aisSenders() const = 0;
  /// The proposed manual fix (type 105), or null.
  virtual std::shared_ptr<ZQPosition> fixPosition() const = 0;
  /// The hand bearings of a fix by bearings.
  virtual std::vector<std::shared_ptr<ZQBearing>> fixBearings() const = 0;
  /// 0 click on the chart, 1 hand bearings, 2 projection from the preceding position.
  virtual int fixMethod() const = 0;

  // --- What the chart selector's opening asks -----------------------------------------
  /// The own boat: ZQKHAISSender::ourBoat in the program.
  virtual std::shared_ptr<ZQKHAISSender> ourBoat() const = 0;
  /// Writes the own boat's current track (with a backup first when asked).
  virtual void saveCurrentTrackWithBackup(bool backup) = 0;
  /// The current track as read from its file: a new visible track.
  virtual std::shared_ptr<ZQTrack> currentTrackFromFile() = 0;
  virtual void loadArchivedTracksIfNecessary() = 0;
  /// With no position and interim NO: the vessel's current leg restarts at
  /// its last recorded position on the open chart, which becomes its position.
  virtual void resetLegsForAISSender(const std::shared_ptr<ZQKHAISSender>& vessel,
                                     const std::shared_ptr<ZQPosition>& position,
                                     bool interim) = 0;
  /// The AIS targets' and archived tracks' screen points for the open chart.
  virtual void refreshAISGraphicsForNewChart() = 0;
  virtual void refreshArchivedTracksGraphicsForNewChart() = 0;
  /// When the own boat has a position: magnification 1.0 and the boat found.
  virtual void findBoat() = 0;

  // --- What the layer view's labels and context menu ask --------------------------------
  /// Removes the track point (undoably, "Remove Trackpoint"); a null track is
  /// the own boat's. The own boat's latest position is refused with an alert.
  virtual void removePosition(const std::shared_ptr<ZQPosition>& position,
                              const std::shared_ptr<ZQTrack>& track) = 0;
  /// Go-to navigation to the rollover's point, or to the lon/lat (active
  /// panel's datum) with no rollover; follow: on along the route.
  virtual void goToLonLat(kh::Point lonLat, bool follow) = 0;
  /// Drops the proposed fix (the found-position label of a fix was dismissed).
  virtual void clearFix() = 0;
  /// Adds the proposed fix to the own boat's track.
  virtual void confirmManualFix() = 0;
  /// Opens the AIS library's detail of the target (a vessel wrapper).
  virtual void showAISDetail(const std::shared_ptr<kh::Object>& target) = 0;

  // --- What the planning layer's GPX commands ask -----------------------------------------
  /// Appends the tracks to the archive of the name ("ArchivedTracks") and
  /// saves it; false when they could not be saved.
  virtual bool addObjectsToArchive(const std::vector<std::shared_ptr<ZQTrack>>& tracks,
                                   std::string_view archive) = 0;
  /// Whether the archived tracks are held in memory.
  virtual bool archivedTracksLoaded() const = 0;
  /// Reads the archive of the name again, replacing the list in memory.
  virtual void readArchiveFromFile(std::string_view archive) = 0;
};

/// The working default (see the file comment).
class ZQDefaultLiveLayer : public ZQLiveLayerInterface {
 public:
  /// Beeps and alerts go through the chart view's presenter.
  explicit ZQDefaultLiveLayer(ZQChartView& chartView);
  ~ZQDefaultLiveLayer() override;

  void addRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) override;
  void removeRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) override;
  void createBearingLineFromPoint(kh::Point viewPoint) override;
  void createFixAtLonLat(kh::Point lonLat) override;
  kh::SaveReport willSleepWillQuit(bool) override { return {}; }
  void didWake() override {}
  void setInstrumentsWindowAlpha(double) override {}
  std::shared_ptr<ZQKHAISSender> ourBoat() const override;
  void saveCurrentTrackWithBackup(bool) override {}  // nothing recorded
  void resetLegsForAISSender(const std::shared_ptr<ZQKHAISSender>& vessel,
                             const std::shared_ptr<ZQPosition>& position, bool interim) override;
  void refreshAISGraphicsForNewChart() override {}
  void refreshArchivedTracksGraphicsForNewChart() override {}
  void findBoat() override;
  /// The vessel's position becomes a copy of its last recorded one, placed on
  /// the shared chart (none without a recorded one).
  static void putAtLastRecordedPosition(ZQKHAISSender& vessel);

  void removePosition(const std::shared_ptr<ZQPosition>& position,
                      const std::shared_ptr<ZQTrack>& track) override;
  void goToLonLat(kh::Point lonLat, bool follow) override;
  void clearFix() override;
  void confirmManualFix() override;
  void showAISDetail(const std::shared_ptr<kh::Object>& target) override;

  const std::vector<std::shared_ptr<ZQRangeCircle>>& rangeCircles() const { return rangeCircles_; }
  /// The proposed fix (type 105, named "Fix"), or null.
  std::shared_ptr<ZQPosition> fixPosition() const override { return fixPosition_; }
  /// The lists as they are set (tests and the demo fill them); no hand
  /// bearings, fix method 0.
  std::vector<std::shared_ptr<ZQTrack>> archivedTracks() const override { return archivedTracks_; }
  std::vector<std::shared_ptr<ZQKHAISSender>> aisSenders() const override { return aisSenders_; }
  std::vector<std::shared_ptr<ZQBearing>> fixBearings() const override { return {}; }
  int fixMethod() const override { return 0; }
  void setArchivedTracks(std::vector<std::shared_ptr<ZQTrack>> t) {
    archivedTracks_ = std::move(t);
  }
  void setAisSenders(std::vector<std::shared_ptr<ZQKHAISSender>> v) { aisSenders_ = std::move(v); }

  /// The archive and the current track in the passage-data folder the
  /// source gives (none set: the archive is kept in memory only).
  void setPassageDataFolderSource(std::function<std::string()> folder) {
    passageDataFolder_ = std::move(folder);
  }
  bool addObjectsToArchive(const std::vector<std::shared_ptr<ZQTrack>>& tracks,
                           std::string_view archive) override;
  bool archivedTracksLoaded() const override { return archiveLoaded_; }
  void readArchiveFromFile(std::string_view archive) override;
  void loadArchivedTracksIfNecessary() override;
  /// The own boat's track as it stands, else the one in its file, else a new
  /// visible one.
  std::shared_ptr<ZQTrack> currentTrackFromFile() override;

 private:
  ZQChartView& chartView_;
  std::vector<std::shared_ptr<ZQRangeCircle>> rangeCircles_;
  std::shared_ptr<ZQPosition> fixPosition_;
  std::vector<std::shared_ptr<ZQTrack>> archivedTracks_;
  std::vector<std::shared_ptr<ZQKHAISSender>> aisSenders_;
  std::function<std::string()> passageDataFolder_;
  bool archiveLoaded_ = false;
};
