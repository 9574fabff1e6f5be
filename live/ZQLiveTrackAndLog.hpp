// ZQLiveTrackAndLog.hpp: the own boat's recording, the live layer
// controller's side that keeps the track and the log book:
//  - each fix into the track and log (updateTrackAndLog) and the vessels' leg
//    resets (ZQLiveTrackAndLog.cpp);
//  - the track, log and archive files with their backups, the archive lists
//    with undoable edits, and the CSV export of logs (+Files.cpp);
//  - the road to a new segment when a navigation method starts (+Segments.cpp);
//  - the undoable edits of track points, segments and log entries, manual
//    and estimated entries on the logs' time line (+Edits.cpp);
//  - dead reckoning on its timer, the end of navigation by any method and
//    the timers' intervals (+DeadReckoning.cpp).
// The controller (live/ZQLiveLayerController.hpp) holds one and reaches it
// through the four interfaces of live/ZQLiveLayerNeighbours.hpp; what it
// asks of the layer view, the chart selector, the navigation panel, the
// library and the key window's undo manager is ZQTrackAndLogSurroundings, with
// working defaults.
//
// Where it departs from the described behaviour, on purpose (each tested):
// - Files are never lost (see live/ZQTrackLogStore.hpp); a file that can't be
//   read is kept aside and the user told once.
// - The current track is written whenever it holds a point, an empty last
//   segment too, and at once when a new track replaces an archived one; a
//   stored track of another chart goes to the archive before a new track
//   replaces it, and a stored track without segments is given an empty one.
// - The archive's tracks of other charts keep their places when it is saved;
//   a list loaded for another chart is saved and read again for the open one.
// - What the user enters or edits is saved in the same turn; a failed save
//   at the end of navigation is told.
// - Entries are made by the position's date against the last entry's, and
//   the periodic saves and related charts run on the monotonic clock.
// - Undo steps hold their objects (shared ownership).
// - A fix costs the same on a track of any length: the lengths follow by the
//   legs that changed between whole recomputations.
//
// Example (the controller's constructor):
//   recording_ = std::make_unique<ZQLiveTrackAndLog>(*this, surroundings, sheet);
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "live/ZQLiveLayerNeighbours.hpp"
#include "live/ZQTrackLogStore.hpp"
#include "platform/Date.hpp"
#include "platform/Object.hpp"
#include "platform/Timer.hpp"

class ZQKHAISSender;
class ZQLeg;
class ZQLiveLayerController;
class ZQLog;
class ZQPath;
class ZQPosition;
class ZQSegmentWC;
class ZQTrack;

namespace kh {
class UndoManager;
}

/// The navigation panel's tabs named here.
inline constexpr int kZQNavPanelTabManualFix = 0;
inline constexpr int kZQNavPanelTabDeadReckoning = 1;
inline constexpr int kZQNavPanelTabTrack = 9;
/// The Track tab's new-segment button.
inline constexpr int kZQTrackActionNewSegment = 12;
/// Metres in a nautical mile.
inline constexpr double kZQMetresPerNM = 1852.0;

/// What the track and log book ask of the layer view, the chart selector, the
/// main window and its navigation panel, the library window and the planning
/// layer. The defaults: tolerances from the user defaults at the normal
/// magnification, no panel (tab -1), no undo manager (edits are not
/// undoable), nothing else done.
class ZQTrackAndLogSurroundings {
 public:
  virtual ~ZQTrackAndLogSurroundings() = default;
  // The layer view.
  /// Degrees: trackpointStraightnessSmoothingTolerance.
  virtual double trackSmoothingAngleTolerance() const;
  /// NM: trackpointProximityToleranceNormal metres.
  virtual double trackSmoothingDistanceTolerance() const;
  virtual void redrawTrack(const std::shared_ptr<ZQTrack>&, bool /*lastSegmentOnly*/,
                           bool /*archived*/) {}
  virtual void dismissTransientLabel() {}
  virtual void dismissFoundPositionLabel() {}
  /// The layer view's window invalidates its cursor rects.
  virtual void invalidateCursorRects() {}
  // The chart selector.
  virtual void arrangeRelatedChartsForPosition(const std::shared_ptr<ZQPosition>&) {}
  // The navigation panel and the main window.
  virtual int navigationPanelTab() const { return -1; }
  /// Shows the tab, bringing the panel to the front when it is hidden; the
  /// DR tab is also made key with the focus on its next field.
  virtual void showNavigationPanelTab(int /*tab*/) {}
  virtual void hideNavigationPanel() {}
  /// The manual-fix tab's estimated-position button follows the own boat.
  virtual void resetEPButtonStatus() {}
  /// The chart view's window becomes key again.
  virtual void makeChartWindowKey() {}
  /// The library window's track and log lists are rearranged.
  virtual void refreshTrackAndLogInLibrary() {}
  /// The key window's undo manager; null: edits are not undoable.
  virtual kh::UndoManager* undoManager() { return nullptr; }
  /// The confirmed manual fix starts the track (manual fixes).
  virtual void addFixToTrack() {}
  // The planning layer.
  virtual bool chartHasTidalData() const { return true; }
  virtual void readTidalData() {}
};

/// The save sheet of the log export: ends by calling back with the chosen
/// file, or none when the user cancelled.
class ZQLogExportSheet {
 public:
  virtual ~ZQLogExportSheet() = default;
  /// A sheet on the key window: the message, the required file type
  /// ("csv"), creating folders allowed, no initial folder or name.
  virtual void beginSheet(const std::string& message, const std::string& fileType,
                          std::function<void(std::optional<std::filesystem::path>)> done) = 0;
};

class ZQLiveTrackAndLog final : public ZQTrackAndLogUpdate,
                                public ZQTrackFiles,
                                public ZQTrackSegments,
                                public ZQDeadReckoning {
 public:
  /// Null surroundings or sheet: the defaults (the export then writes nothing).
  ZQLiveTrackAndLog(ZQLiveLayerController& live, ZQTrackAndLogSurroundings* surroundings = nullptr,
                    ZQLogExportSheet* exportSheet = nullptr);
  ~ZQLiveTrackAndLog() override;
  ZQLiveTrackAndLog(const ZQLiveTrackAndLog&) = delete;
  ZQLiveTrackAndLog& operator=(const ZQLiveTrackAndLog&) = delete;

  // --- Each fix ------------------------------------------------------------------------
  void updateTrackAndLog() override;
  void resetLegsForAISSender(const std::shared_ptr<ZQKHAISSender>& vessel,
                             const std::shared_ptr<ZQPosition>& position, bool interim);

  // --- Files ----------------------------------------------------------------------------
  /// The stored current track, visible; null when there is none, it can't be
  /// read, or it belongs to another chart.
  std::shared_ptr<ZQTrack> currentTrackFromFile() override;
  std::shared_ptr<ZQLog> currentLogFromFile();
  std::shared_ptr<ZQLog> currentLogFromFileOrNewLog();
  kh::SaveReport saveCurrentTrackWithBackup(bool backup) override;
  kh::SaveReport saveCurrentLogWithBackup(bool backup) override;
  /// The lists as they are, when loaded, with backups.
  kh::SaveReport saveArchivedTracks() override;
  kh::SaveReport saveArchivedLogs() override;
  void archiveCurrentTrackAndCreateNewForAISSender(const std::shared_ptr<ZQKHAISSender>& vessel,
                                                   int panel);
  void archiveCurrentLogAndCreateNewForAISSender(const std::shared_ptr<ZQKHAISSender>& vessel);
  /// Tracks or logs to "ArchivedTracks" or "ArchivedLogs": undoable inserts
  /// into a loaded list, else their dictionaries onto the end of the file.
  /// False for any other name (nothing done) or when the save failed.
  bool addObjectsToArchive(const std::vector<std::shared_ptr<kh::Object>>& objects,
                           std::string_view archiveName);
  void loadArchivedTracksIfNecessary() override;
  void loadArchivedLogsIfNecessary();
  void readArchiveFromFile(std::string_view archiveName);
  /// The loaded list of that archive, with backup; false when it failed.
  bool saveArchive(std::string_view archiveName);
  void refreshArchivedTracksGraphicsForNewChart();
  void insertObjectInArchivedTracksAtIndex(std::shared_ptr<ZQTrack> track, std::size_t index);
  void removeObjectFromArchivedTracksAtIndex(std::size_t index);
  void insertObjectInArchivedLogsAtIndex(std::shared_ptr<ZQLog> log, std::size_t index);
  void removeObjectFromArchivedLogsAtIndex(std::size_t index);
  /// The save sheet, then the CSV file.
  void exportLogs(std::vector<std::shared_ptr<kh::Object>> logs, const std::string& message);
  /// Writes the CSV text of the logs to the file; false (logged) when it failed.
  static bool writeLogsAsCSV(const std::vector<std::shared_ptr<kh::Object>>& logs,
                             const std::filesystem::path& file);

  // --- Segments and the navigation method ----------------------------------------------
  void showTrackTab();
  void trackDisplayAction(int senderTag);
  void startNewSegmentWithNavigationMethod(int method) override;
  void segmentControllerDidChangeFilterSettings();
  void segmentControllerDidEnd(ZQSegmentWC& controller, bool didCancel);
  void createNewSegmentOnPanel(int panel, bool newTrack, bool newLog, bool pruneOldTrack);
  void createNewTrackAndSegmentForAISSender(const std::shared_ptr<ZQKHAISSender>& vessel,
                                            int panel);
  void proceedWithNewNavigationMethod(bool go, int method);

  // --- Edits ------------------------------------------------------------------------------
  /// The own boat's track, else the first archived one, covering the date.
  std::shared_ptr<ZQTrack> trackForDate(kh::Date date);
  /// A null track is the own boat's.
  void insertPositionInTrack(std::shared_ptr<ZQPosition> position, std::shared_ptr<ZQTrack> track);
  void removePositionFromTrack(std::shared_ptr<ZQPosition> position,
                               std::shared_ptr<ZQTrack> track);
  void insertSegmentInTrack(std::shared_ptr<ZQPath> segment, std::shared_ptr<ZQTrack> track);
  void removeSegmentFromTrack(std::shared_ptr<ZQPath> segment, std::shared_ptr<ZQTrack> track);
  void makeManualLogEntry();
  void insertEntryInLog(std::shared_ptr<ZQLeg> entry, std::shared_ptr<ZQLog> log);
  void removeEntryFromLog(std::shared_ptr<ZQLeg> entry, std::shared_ptr<ZQLog> log);
  void insertEstimatedEntryInLog(std::shared_ptr<ZQLog> log, std::optional<kh::Date> time);
  /// None when the log is null or the time line is inconsistent (logged).
  std::optional<kh::Date> earliestPermissibleDateInLog(const std::shared_ptr<ZQLog>& log);
  std::optional<kh::Date> latestPermissibleDateInLog(const std::shared_ptr<ZQLog>& log);

  // --- Dead reckoning ----------------------------------------------------------------------
  void showDRTab();
  /// The DR button's state: on starts, off stops.
  void toggleDeadReckoning(bool on);
  void startDeadReckoning();
  void stopDeadReckoning() override;
  void calculateDeadReckoningPosition();
  void stopNavigatingWithLogMessage(std::optional<std::string> message) override;
  void changeTimerFiringInterval(const kh::Notification& notification) override;

  /// The position's screen points and on-chart flag on the open chart.
  static void placeOnChart(ZQPosition& position);
  /// The leg's end position, made its own first when it is the shared null
  /// position (which stands for "nowhere" everywhere and must never change).
  static ZQPosition& ownEndPosition(ZQLeg& leg);

  ZQTrackLogStore& store() { return store_; }
  ZQTrackAndLogSurroundings& surroundings() const { return *surroundings_; }

 private:
  std::shared_ptr<ZQKHAISSender> ourBoat() const;
  kh::UndoManager* undo() const;
  /// Registers the inverse and, unless undoing, names the action.
  void registerUndo(std::function<void()> inverse, const std::string& actionName);
  void endTrackEdit(const std::shared_ptr<ZQTrack>& track);
  /// Saves a track or log the user edited: the current one's file, or the archive.
  void saveEditedTrack(const std::shared_ptr<ZQTrack>& track);
  void saveEditedLog(const std::shared_ptr<ZQLog>& log);
  void scheduleDRTimer();
  void alert(const std::string& message, const std::string& informative);
  std::string supportAddress() const;
  /// The stored current track when it belongs to another chart goes to the archive.
  void archiveStoredTrackOfAnotherChart();
  /// The current track's file, when the track holds a point (any segment)
  /// or when asked even without one.
  kh::SaveReport writeCurrentTrack(bool backup, bool evenWithoutPoints);
  kh::SaveReport writeCurrentLog(bool backup);
  kh::Array archiveWithOtherChartTracks() const;

  ZQLiveLayerController& live_;
  std::unique_ptr<ZQTrackAndLogSurroundings> defaultSurroundings_;
  ZQTrackAndLogSurroundings* surroundings_;
  ZQLogExportSheet* exportSheet_;
  ZQTrackLogStore store_;

  // The archive's tracks that the list doesn't take in (bound to other
  // charts), each after the loaded track it followed in the file (null: at
  // the start), and the chart the list was loaded for.
  struct OtherChartTrack {
    kh::Value plist;
    std::weak_ptr<ZQTrack> after;
  };
  std::vector<OtherChartTrack> otherChartTracks_;
  std::optional<std::string> archiveLoadedForChart_;
  /// The DR timer this made, to stop it when this goes.
  std::weak_ptr<kh::Timer> drTimerMade_;
  // Archive edits made by addObjectsToArchive save once, after the last.
  bool archiveSaveDeferred_ = false;
  /// Set while this lives; timers and next-turn calls hold it weakly.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
