// ZQLiveTrackAndLog+Files.cpp: the current track and log files, the two
// archives in memory and on disk with their undoable edits, and the CSV
// export of logs. See ZQLiveTrackAndLog.hpp and ZQTrackLogStore.hpp.
#include <algorithm>
#include <utility>

#include "live/ZQKHAISSender.hpp"
#include "live/ZQLiveLayerController.hpp"
#include "live/ZQLiveTrackAndLog.hpp"
#include "live/ZQLog.hpp"
#include "live/ZQLogCSV.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UserDefaults.hpp"
#include "shell/DefaultsKeys.hpp"

namespace {

using TrackList = std::vector<std::shared_ptr<ZQTrack>>;
using LogList = std::vector<std::shared_ptr<ZQLog>>;

// With no chart open this gives an empty string, so that state can be compared like a chart number
// when loadArchivedTracksIfNecessary asks which chart the list was read for.
std::string openChartNumber() {
  return ZQChart::aChartIsOpen() ? ZQChart::sharedChart()->chartNumber() : std::string();
}

// Null and empty segments don't count, so a track with nothing but a fresh segment holds no point,
// and writeCurrentTrack normally leaves the stored file alone for it.
bool holdsPoint(const ZQTrack& track) {
  return std::any_of(track.segments().begin(), track.segments().end(),
                     [](const auto& segment) { return segment && !segment->isEmpty(); });
}

}  // namespace

// --- The current track and log -------------------------------------------------------------

std::shared_ptr<ZQTrack> ZQLiveTrackAndLog::currentTrackFromFile() {
  // Null comes back when nothing was read and also when the dictionary gives no track on the open
  // chart. The two aren't told apart here; archiveStoredTrackOfAnotherChart reads the file again
  // and asks for the reason.
  ZQTrackLogStore::Read read = store_.read(ZQTrackLogFile::currentTrack);
  if (!read.value) return nullptr;
  std::shared_ptr<ZQTrack> track = ZQTrack::initWithPlist(*read.value);
  if (!track) return nullptr;
  track->setVisible(true);
  // A track written as it began has no segment yet (empty ones aren't
  // stored); the next fix needs one to go into.
  if (track->segments().empty()) track->addNewSegment();
  return track;
}

std::shared_ptr<ZQLog> ZQLiveTrackAndLog::currentLogFromFile() {
  ZQTrackLogStore::Read read = store_.read(ZQTrackLogFile::currentLog);
  return read.value ? ZQLog::initWithPlist(*read.value) : nullptr;
}

std::shared_ptr<ZQLog> ZQLiveTrackAndLog::currentLogFromFileOrNewLog() {
  std::shared_ptr<ZQLog> log = currentLogFromFile();
  return log ? log : std::make_shared<ZQLog>();
}

// The report names the file if the write fails. An empty report means either success or nothing to
// write: no track, no point or no dictionary. With evenWithoutPoints a track that has just begun
// replaces the one in the file.
kh::SaveReport ZQLiveTrackAndLog::writeCurrentTrack(bool backup, bool evenWithoutPoints) {
  const std::shared_ptr<ZQTrack>& track = ourBoat()->track();
  if (!track || (!evenWithoutPoints && !holdsPoint(*track))) return {};
  std::optional<kh::Dictionary> plist = track->convertToPlist();
  if (!plist) return {};
  kh::SaveReport report;
  if (!store_.write(ZQTrackLogFile::currentTrack, kh::Value(std::move(*plist)), backup,
                    "Track file writing failed"))
    report.add(store_.pathOf(ZQTrackLogFile::currentTrack).string());
  return report;
}

kh::SaveReport ZQLiveTrackAndLog::saveCurrentTrackWithBackup(bool backup) {
  return writeCurrentTrack(backup, false);
}

// Unlike a track without points, a log without entries is written too. Archiving relies on that to
// replace the archived log in the file.
kh::SaveReport ZQLiveTrackAndLog::writeCurrentLog(bool backup) {
  const std::shared_ptr<ZQLog>& log = ourBoat()->log();
  if (!log) return {};
  kh::SaveReport report;
  if (!store_.write(ZQTrackLogFile::currentLog, kh::Value(log->convertToPlist()), backup,
                    "Log file writing failed"))
    report.add(store_.pathOf(ZQTrackLogFile::currentLog).string());
  return report;
}

kh::SaveReport ZQLiveTrackAndLog::saveCurrentLogWithBackup(bool backup) {
  return writeCurrentLog(backup);
}

kh::SaveReport ZQLiveTrackAndLog::saveArchivedTracks() {
  kh::SaveReport report;
  if (!saveArchive("ArchivedTracks"))
    report.add(store_.pathOf(ZQTrackLogFile::archivedTracks).string());
  return report;
}

kh::SaveReport ZQLiveTrackAndLog::saveArchivedLogs() {
  kh::SaveReport report;
  if (!saveArchive("ArchivedLogs"))
    report.add(store_.pathOf(ZQTrackLogFile::archivedLogs).string());
  return report;
}

// --- Archiving the current ones ---------------------------------------------------------------

void ZQLiveTrackAndLog::archiveCurrentTrackAndCreateNewForAISSender(
    const std::shared_ptr<ZQKHAISSender>& vessel, int panel) {
  const std::shared_ptr<ZQTrack> track = vessel ? vessel->track() : nullptr;
  if (!track) return;
  // These changes come before the archive call because that call stores the track and, with the
  // list loaded, redraws it. The hidden state and the archive colour must be in place by then.
  track->removeEmptySegments();
  track->setVisible(false);
  track->setColour(live_.defaults().colorForKey(kh::keys::colourArchivedTrack));
  addObjectsToArchive({track}, "ArchivedTracks");
  createNewTrackAndSegmentForAISSender(vessel, panel);
  // At once: the file still holds the archived track, which a chart change or
  // a crash before the first point would otherwise bring back.
  if (vessel == ourBoat()) writeCurrentTrack(false, true);
}

void ZQLiveTrackAndLog::archiveCurrentLogAndCreateNewForAISSender(
    const std::shared_ptr<ZQKHAISSender>& vessel) {
  if (!vessel) return;
  // A vessel without a log takes the stored one first, so entries that are so far only in the file
  // get archived instead of overwritten.
  if (!vessel->log()) vessel->setLog(currentLogFromFileOrNewLog());
  const std::shared_ptr<ZQLog> log = vessel->log();
  // An empty log stays the current one. In the archive it would be dropped at the next reading,
  // which skips logs without entries.
  if (log->logEntries().empty()) return;
  addObjectsToArchive({log}, "ArchivedLogs");
  vessel->setLog(std::make_shared<ZQLog>());
  // Likewise: the file must not go on holding the archived log.
  if (vessel == ourBoat()) writeCurrentLog(false);
}

void ZQLiveTrackAndLog::archiveStoredTrackOfAnotherChart() {
  // This has to run before the current track file is overwritten. It leaves that file as it is;
  // createNewSegmentOnPanel writes the new track over it right afterwards.
  ZQTrackLogStore::Read read = store_.read(ZQTrackLogFile::currentTrack);
  if (!read.value) return;
  ZQTrackReading why = ZQTrackReading::read;
  if (ZQTrack::initWithPlist(*read.value, &why) || why != ZQTrackReading::boundToAnotherChart)
    return;
  kh::log("The stored current track belongs to another chart; it goes to the archive.");
  if (live_.archivedTrackList()) {
    const TrackList& loaded = *live_.archivedTrackList();
    // The dictionary is kept as it is, since no ZQTrack comes from it on this chart. Tied to the
    // last loaded track, it lands at the end: with A and B loaded, the file becomes A, B and then
    // this one. For an empty list the tie is null, which stands for the place before the first
    // track.
    otherChartTracks_.push_back({std::move(*read.value), loaded.empty() ? nullptr : loaded.back()});
    saveArchive("ArchivedTracks");
    return;
  }
  // With the list unloaded the dictionary goes straight onto the stored array. The elements
  // already there aren't turned into tracks, so those of other charts keep their places.
  ZQTrackLogStore::Read archive = store_.read(ZQTrackLogFile::archivedTracks);
  kh::Array stored = archive.value ? std::move(*archive.value->array()) : kh::Array();
  stored.push_back(std::move(*read.value));
  store_.write(ZQTrackLogFile::archivedTracks, kh::Value(std::move(stored)), true,
               "Failed to archive ArchivedTracks");
}

// --- The archives
// ---------------------------------------------------------------------------------

bool ZQLiveTrackAndLog::addObjectsToArchive(const std::vector<std::shared_ptr<kh::Object>>& objects,
                                            std::string_view archiveName) {
  const std::optional<ZQTrackLogFile> file = ZQTrackLogArchiveNamed(archiveName);
  if (!file) return false;
  const bool tracks = *file == ZQTrackLogFile::archivedTracks;
  const bool loaded =
      tracks ? live_.archivedTrackList().has_value() : live_.archivedLogs().has_value();
  if (loaded) {
    // The insert methods save the whole archive after an edit. With that put off, three added
    // tracks cause one write at the end instead of three. The flag must be down again afterwards,
    // or later edits and their undo would stay unsaved.
    archiveSaveDeferred_ = true;
    for (const std::shared_ptr<kh::Object>& object : objects) {
      if (tracks) {
        // The size is taken anew for each object, so they keep their order: onto a list of 3, two
        // tracks go in at 3 and 4. Each insertion registers its own undo step, and an object of
        // the wrong type is passed over.
        if (auto track = std::dynamic_pointer_cast<ZQTrack>(object))
          insertObjectInArchivedTracksAtIndex(std::move(track), live_.archivedTrackList()->size());
      } else if (auto log = std::dynamic_pointer_cast<ZQLog>(object)) {
        insertObjectInArchivedLogsAtIndex(std::move(log), live_.archivedLogs()->size());
      }
    }
    archiveSaveDeferred_ = false;
    return saveArchive(archiveName);
  }
  // Not loaded: the dictionaries go onto the end of the file, the list stays unloaded.
  ZQTrackLogStore::Read read = store_.read(*file);
  kh::Array stored = read.value ? std::move(*read.value->array()) : kh::Array();
  for (const std::shared_ptr<kh::Object>& object : objects) {
    if (auto track = std::dynamic_pointer_cast<ZQTrack>(object)) {
      if (std::optional<kh::Dictionary> plist = track->convertToPlist())
        stored.emplace_back(std::move(*plist));
    } else if (auto log = std::dynamic_pointer_cast<ZQLog>(object)) {
      stored.emplace_back(log->convertToPlist());
    }
  }
  return store_.write(*file, kh::Value(std::move(stored)), true,
                      "Failed to archive " + std::string(archiveName));
}

void ZQLiveTrackAndLog::loadArchivedTracksIfNecessary() {
  // Which stored tracks become objects depends on the open chart, so a list read under one chart
  // is read again under the next. The save has to come first, because the reading replaces both
  // the list and the dictionaries kept for other charts.
  if (live_.archivedTrackList()) {
    if (archiveLoadedForChart_ == openChartNumber()) return;
    // Loaded while another chart was open: its edits are kept, then the
    // list is read for this chart's tracks.
    saveArchive("ArchivedTracks");
  }
  readArchiveFromFile("ArchivedTracks");
}

void ZQLiveTrackAndLog::loadArchivedLogsIfNecessary() {
  if (!live_.archivedLogs()) readArchiveFromFile("ArchivedLogs");
}

void ZQLiveTrackAndLog::readArchiveFromFile(std::string_view archiveName) {
  const std::optional<ZQTrackLogFile> file = ZQTrackLogArchiveNamed(archiveName);
  if (!file) {
    kh::log("Attempted to read archive of unknown type '" + std::string(archiveName) +
            "' (not track and not log)");
    return;
  }
  const bool tracks = *file == ZQTrackLogFile::archivedTracks;
  ZQTrackLogStore::Read read = store_.read(*file);
  if (!read.value) {
    // Nothing stored yet (or it was kept aside): an empty list, made into the
    // file by the next save. A file that couldn't be kept aside stays unloaded.
    if (store_.isProtected(*file)) return;
    // A list already in memory isn't replaced by an empty one. After a chart change it then keeps
    // its old chart number, so the next loadArchivedTracksIfNecessary tries the file again.
    if (tracks && !live_.archivedTrackList()) {
      otherChartTracks_.clear();
      archiveLoadedForChart_ = openChartNumber();
      live_.setArchivedTracks(TrackList{});
    } else if (!tracks && !live_.archivedLogs()) {
      live_.setArchivedLogs(LogList{});
    }
    return;
  }
  const kh::Array& stored = *read.value->array();
  if (tracks) {
    TrackList list;
    otherChartTracks_.clear();
    for (const kh::Value& element : stored) {
      ZQTrackReading why = ZQTrackReading::read;
      if (std::shared_ptr<ZQTrack> track = ZQTrack::initWithPlist(element, &why)) {
        list.push_back(std::move(track));
      } else if (why == ZQTrackReading::boundToAnotherChart) {
        // The place in the file is remembered by the last readable track before it. From A, X, B,
        // Y, with X and Y of another chart, the list gets A and B, X is tied to A and Y to B.
        otherChartTracks_.push_back({element, list.empty() ? nullptr : list.back()});
      } else {
        kh::log("An archived track that is not a track dictionary is left out.");
      }
    }
    archiveLoadedForChart_ = openChartNumber();
    live_.setArchivedTracks(std::move(list));
    return;
  }
  LogList list;
  for (const kh::Value& element : stored) {
    std::shared_ptr<ZQLog> log = ZQLog::initWithPlist(element);
    if (log && !log->logEntries().empty()) list.push_back(std::move(log));
  }
  live_.setArchivedLogs(std::move(list));
}

// Restores the order of the archive file from the loaded tracks and the dictionaries of other
// charts. The track list must be loaded; saveArchive checks that before it calls this.
kh::Array ZQLiveTrackAndLog::archiveWithOtherChartTracks() const {
  kh::Array stored;
  // Dictionaries tied to the same track come out in the order they were added. A tie whose track
  // no longer exists reads as null and comes out in front.
  const auto addOthersAfter = [&](const ZQTrack* after) {
    for (const OtherChartTrack& other : otherChartTracks_)
      if (other.after.lock().get() == after) stored.push_back(other.plist);
  };
  addOthersAfter(nullptr);
  for (const std::shared_ptr<ZQTrack>& track : *live_.archivedTrackList()) {
    if (std::optional<kh::Dictionary> plist = track->convertToPlist())
      stored.emplace_back(std::move(*plist));
    addOthersAfter(track.get());
  }
  return stored;
}

bool ZQLiveTrackAndLog::saveArchive(std::string_view archiveName) {
  const std::optional<ZQTrackLogFile> file = ZQTrackLogArchiveNamed(archiveName);
  if (!file) return true;
  const std::string failure = "Failed to archive " + std::string(archiveName);
  if (*file == ZQTrackLogFile::archivedTracks) {
    // Without a list in memory the file itself is the archive. There is nothing to write, and that
    // counts as success.
    if (!live_.archivedTrackList()) return true;
    return store_.write(*file, kh::Value(archiveWithOtherChartTracks()), true, failure);
  }
  if (!live_.archivedLogs()) return true;
  kh::Array stored;
  for (const std::shared_ptr<ZQLog>& log : *live_.archivedLogs())
    stored.emplace_back(log->convertToPlist());
  return store_.write(*file, kh::Value(std::move(stored)), true, failure);
}

void ZQLiveTrackAndLog::refreshArchivedTracksGraphicsForNewChart() {
  if (!live_.archivedTrackList()) return;
  const std::shared_ptr<ZQChart>& chart = ZQChart::sharedChart();
  for (const std::shared_ptr<ZQTrack>& track : *live_.archivedTrackList()) {
    // The work goes from the inside out: screen points before a point's flag, points before their
    // segment, segments before the track. The outer flags are found by looking through what lies
    // within.
    for (const std::shared_ptr<ZQPath>& segment : track->segments()) {
      for (const std::shared_ptr<ZQPosition>& position : segment->positions()) {
        if (chart) chart->createScreenPointsForPosition(position.get());
        position->setWhetherOnCurrentChart();
      }
      segment->setWhetherOnCurrentChart();
      segment->setBezierLinesHR({});
    }
    track->setWhetherOnCurrentChart();
    track->setBezierGapsHR({});
  }
}

// --- Undoable list edits
// ---------------------------------------------------------------------------

void ZQLiveTrackAndLog::insertObjectInArchivedTracksAtIndex(std::shared_ptr<ZQTrack> track,
                                                            std::size_t index) {
  if (!track) return;
  if (!live_.archivedTrackList()) loadArchivedTracksIfNecessary();
  TrackList list = live_.archivedTrackList().value_or(TrackList{});
  // Brought into range before the undo step captures it. Index 7 in a list of 3 becomes 3, and
  // undo then removes at 3, where the track really went.
  index = std::min(index, list.size());
  // The inverse is the opposite edit method, which registers an inverse of its own while undoing;
  // that is what makes redo work.
  registerUndo([this, index] { removeObjectFromArchivedTracksAtIndex(index); },
               "Insert Archived Track");
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), track);
  live_.setArchivedTracks(std::move(list));
  surroundings_->redrawTrack(track, false, true);
  if (!archiveSaveDeferred_) saveArchive("ArchivedTracks");
}

void ZQLiveTrackAndLog::removeObjectFromArchivedTracksAtIndex(std::size_t index) {
  if (!live_.archivedTrackList() || index >= live_.archivedTrackList()->size()) return;
  TrackList list = *live_.archivedTrackList();
  const std::shared_ptr<ZQTrack> track = list[index];
  surroundings_->redrawTrack(track, false, true);
  // The step holds the track itself, so undo puts the same object back at its old index.
  registerUndo([this, track, index] { insertObjectInArchivedTracksAtIndex(track, index); },
               "Delete Archived Track");
  // Tracks of other charts that followed it now follow the one before it.
  const std::shared_ptr<ZQTrack> before = index > 0 ? list[index - 1] : nullptr;
  // In A, B, X, with X of another chart, deleting B ties X to A; deleting the first track gives
  // null, the front. Without this the undo step would keep B alive but outside the list, and
  // archiveWithOtherChartTracks would leave X out of the file.
  for (OtherChartTrack& other : otherChartTracks_)
    if (other.after.lock() == track) other.after = before;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  live_.setArchivedTracks(std::move(list));
  if (!archiveSaveDeferred_) saveArchive("ArchivedTracks");
}

void ZQLiveTrackAndLog::insertObjectInArchivedLogsAtIndex(std::shared_ptr<ZQLog> log,
                                                          std::size_t index) {
  if (!log) return;
  if (!live_.archivedLogs()) loadArchivedLogsIfNecessary();
  LogList list = live_.archivedLogs().value_or(LogList{});
  index = std::min(index, list.size());
  registerUndo([this, index] { removeObjectFromArchivedLogsAtIndex(index); },
               "Insert Archived Log");
  // The log can be moved in because nothing below needs it; the track insertion copies its
  // pointer, as its redraw comes later.
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(log));
  live_.setArchivedLogs(std::move(list));
  if (!archiveSaveDeferred_) saveArchive("ArchivedLogs");
}

void ZQLiveTrackAndLog::removeObjectFromArchivedLogsAtIndex(std::size_t index) {
  if (!live_.archivedLogs() || index >= live_.archivedLogs()->size()) return;
  LogList list = *live_.archivedLogs();
  const std::shared_ptr<ZQLog> log = list[index];
  registerUndo([this, log, index] { insertObjectInArchivedLogsAtIndex(log, index); },
               "Delete Archived Log");
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  live_.setArchivedLogs(std::move(list));
  if (!archiveSaveDeferred_) saveArchive("ArchivedLogs");
}

// --- CSV export
// ----------------------------------------------------------------------------------------

void ZQLiveTrackAndLog::exportLogs(std::vector<std::shared_ptr<kh::Object>> logs,
                                   const std::string& message) {
  if (exportSheet_ == nullptr) {
    kh::log("Export logs: no save panel to ask where. Nothing exported.");
    return;
  }
  // The answer comes through the callback. Until then the closure owns its pointers to the logs,
  // so removing one from the archive meanwhile doesn't take it out of the export.
  exportSheet_->beginSheet(message, "csv",
                           [alive = std::weak_ptr<bool>(alive_),
                            logs = std::move(logs)](std::optional<std::filesystem::path> file) {
                             // Nothing is written when no file was chosen or when this object has
                             // gone in the meantime.
                             if (!file || alive.expired()) return;
                             writeLogsAsCSV(logs, *file);
                           });
}

bool ZQLiveTrackAndLog::writeLogsAsCSV(const std::vector<std::shared_ptr<kh::Object>>& logs,
                                       const std::filesystem::path& file) {
  const std::string text = ZQLogCSVText(logs, kh::RunLoop::main().now());
  std::string error;
  // Written atomically, so a failure leaves no half-written file under the chosen name.
  if (kh::writeFileAtomically(file, text, &error)) return true;
  kh::log("Failed to write exported log file correctly (" + file.string() + ": " + error + ")");
  return false;
}
