// ZQLiveTrackAndLog+Edits.cpp: the undoable edits of track points, track
// segments and log entries, the manual log entry, and the entry estimated
// for a past time on the logs' time line (archived logs oldest first, then
// the current log; no log may overlap its neighbours). What the user edits
// is saved in the same turn. See ZQLiveTrackAndLog.hpp.
#include <algorithm>
#include <utility>

#include "live/LiveConstants.hpp"
#include "live/ZQKHAISSender.hpp"
#include "live/ZQLiveLayerController.hpp"
#include "live/ZQLiveTrackAndLog.hpp"
#include "live/ZQLog.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Dates.hpp"
#include "platform/Log.hpp"
#include "platform/RunLoop.hpp"

namespace {

// The distant past and future of the time line: the years 1 and 4001.
constexpr double kDistantSeconds = 63113904000.0;

// The code tells which end of the permitted span could not be found: insertEstimatedEntryInLog
// passes 17 for the earliest date and 18 for the latest.
std::string dateErrorText(int code, const std::string& address) {
  return "Failed to create the log entry because there is a programming error (code " +
         std::to_string(code) + ") relating to log entry dates. Please inform us by email to " +
         address;
}

}  // namespace

// --- Common steps ------------------------------------------------------------------------

void ZQLiveTrackAndLog::endTrackEdit(const std::shared_ptr<ZQTrack>& track) {
  // The dimensions are worked out again before either redraw, as the edit may have changed the
  // track's extent. The own boat's track is redrawn through the boat, any other track by itself.
  track->calculateDimensions();
  if (track == ourBoat()->track()) {
    live_.display().redrawAISSender(ourBoat(), false);
  } else {
    surroundings_->redrawTrack(track, false, true);
  }
  surroundings_->dismissTransientLabel();
  // The cursor areas are renewed on the next turn of the run loop. This object may be gone by
  // then, so the weak alive_ is tested before this is used.
  kh::RunLoop::main().performOnNextTurn([this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired()) surroundings_->invalidateCursorRects();
  });
}

// Picks the file by where the track lives: the current track's own file, or the whole track
// archive. A track found in neither place is not written.
void ZQLiveTrackAndLog::saveEditedTrack(const std::shared_ptr<ZQTrack>& track) {
  if (track == ourBoat()->track()) {
    writeCurrentTrack(false, false);
    return;
  }
  const auto& archived = live_.archivedTrackList();
  if (archived && std::find(archived->begin(), archived->end(), track) != archived->end())
    saveArchive("ArchivedTracks");
}

// The same choice as saveEditedTrack, for logs: the current log's file or the whole log archive,
// and nothing for a log in neither.
void ZQLiveTrackAndLog::saveEditedLog(const std::shared_ptr<ZQLog>& log) {
  if (log == ourBoat()->log()) {
    writeCurrentLog(false);
    return;
  }
  const auto& archived = live_.archivedLogs();
  if (archived && std::find(archived->begin(), archived->end(), log) != archived->end())
    saveArchive("ArchivedLogs");
}

// --- Tracks -----------------------------------------------------------------------------------

std::shared_ptr<ZQTrack> ZQLiveTrackAndLog::trackForDate(kh::Date date) {
  // The own track is asked first, so the archives are loaded only when it does not cover the date.
  if (const std::shared_ptr<ZQTrack>& own = ourBoat()->track(); own && own->coversDate(date))
    return own;
  loadArchivedTracksIfNecessary();
  if (const auto& archived = live_.archivedTrackList())
    for (const std::shared_ptr<ZQTrack>& track : *archived)
      if (track->coversDate(date)) return track;
  return nullptr;
}

// Adding and removing a trackpoint are each other's undo: each registers the opposite call before
// changing the track, so undoing an edit registers the way back again. The closures hold shared
// pointers, which keep a removed point alive as long as the undo step exists. A null track means
// the own boat's current one.
void ZQLiveTrackAndLog::insertPositionInTrack(std::shared_ptr<ZQPosition> position,
                                              std::shared_ptr<ZQTrack> track) {
  if (!track) track = ourBoat()->track();
  if (!track || !position) return;
  if (track == ourBoat()->track() && track->wouldBeExtendedByAddingPosition(position.get()))
    return;  // the newest point comes from navigating, not from editing
  registerUndo([this, position, track] { removePositionFromTrack(position, track); },
               "Add Trackpoint");
  std::shared_ptr<ZQPath> segment;
  // The track reports the segment it touched through the second argument. It may stay null, hence
  // the test before its chart flag is renewed.
  track->insertChronologicallyPosition(position, &segment);
  placeOnChart(*position);
  if (segment) segment->setWhetherOnCurrentChart();
  track->setWhetherOnCurrentChart();
  endTrackEdit(track);
  saveEditedTrack(track);
}

void ZQLiveTrackAndLog::removePositionFromTrack(std::shared_ptr<ZQPosition> position,
                                                std::shared_ptr<ZQTrack> track) {
  if (!track) track = ourBoat()->track();
  if (!track || !position) return;
  // Only the current track protects its last point; an archived track may lose its own. The
  // refusal comes before registerUndo, so it leaves no undo step behind.
  if (track == ourBoat()->track() && position == track->lastPosition()) {
    alert("Can't delete latest position",
          "You cannot delete the latest position on the current track.");
    return;
  }
  registerUndo([this, position, track] { insertPositionInTrack(position, track); },
               "Remove Trackpoint");
  std::shared_ptr<ZQPath> segment;
  track->removePosition(position.get(), &segment);
  if (segment) segment->setWhetherOnCurrentChart();
  track->setWhetherOnCurrentChart();
  endTrackEdit(track);
  saveEditedTrack(track);
}

// The counterpart of removeSegmentFromTrack, which registers this call as its undo. The track
// finds the segment's place by time, so no index has to be remembered between removal and return.
void ZQLiveTrackAndLog::insertSegmentInTrack(std::shared_ptr<ZQPath> segment,
                                             std::shared_ptr<ZQTrack> track) {
  if (!track) track = ourBoat()->track();
  if (!track || !segment) return;
  registerUndo([this, segment, track] { removeSegmentFromTrack(segment, track); },
               "Reinsert Segment");
  track->insertChronologicallySegment(segment);
  segment->setWhetherOnCurrentChart();
  track->setWhetherOnCurrentChart();
  endTrackEdit(track);
  saveEditedTrack(track);
}

void ZQLiveTrackAndLog::removeSegmentFromTrack(std::shared_ptr<ZQPath> segment,
                                               std::shared_ptr<ZQTrack> track) {
  if (!track) track = ourBoat()->track();
  if (!track || !segment) return;
  // As with single points, the latest segment is protected on the current track only, and the test
  // is by identity, not by comparing contents.
  if (track == ourBoat()->track() && segment == track->lastSegment()) {
    alert("Can't delete latest segment",
          "You cannot delete the latest segment of the current track.");
    return;
  }
  registerUndo([this, segment, track] { insertSegmentInTrack(segment, track); }, "Remove Segment");
  // The raw pointer is enough here: the parameter and the undo closure both still own the segment
  // after the track lets go of it.
  track->removeSegment(segment.get());
  track->setWhetherOnCurrentChart();
  endTrackEdit(track);
  saveEditedTrack(track);
}

// --- Log entries
// ----------------------------------------------------------------------------------

void ZQLiveTrackAndLog::makeManualLogEntry() {
  const std::shared_ptr<ZQKHAISSender> boat = ourBoat();
  const std::shared_ptr<ZQLeg> leg = boat->currentLeg();
  if (!leg) return;
  std::shared_ptr<ZQLeg> entry = leg->copy();
  if (!entry->endPosition()) entry->setEndPosition(std::make_shared<ZQPosition>());
  std::string comment;
  // The order of the tests matters: a boat with no recorded position has nothing to describe,
  // whatever the GPS status. Next, without a fix, the comment gives the date of the leg's start
  // position and says whether dead reckoning is running. For example, with dead reckoning on and
  // no fix, it reads "Position from dead reckoning (" followed by that date. Without a start
  // position the parentheses are empty.
  if (!boat->lastRecordedPosition()) {
    comment = "Manual entry. Position unknown";
  } else if (live_.gpsStatus() != kZQGPSStatusFix) {
    const std::string date = entry->startPosition()
                                 ? kh::formatDate(entry->startPosition()->dateCreated(),
                                                  "%Y-%m-%d %H:%M:%S %z", kh::TimeZone::local())
                                 : std::string();
    comment = boat->navigationMethod() == kZQNavigationDeadReckoning
                  ? "Manual entry. Position from dead reckoning (" + date +
                        "); might not be actual position."
                  : "Manual entry. Position uncertain. That shown is last recorded position (" +
                        date + "); might not be actual position.";
  } else {
    comment = "Manual entry. Position from GPS";
  }
  entry->endPosition()->setComments(comment);
  // The entry carries the program-wide time, the same clock that insertEstimatedEntryInLog uses to
  // refuse future times.
  entry->endPosition()->setDateCreated(live_.artificialTime().supposedDate());
  entry->endPosition()->setLocked(false);
  // The log may not have been loaded or made yet; the append below needs one.
  if (!boat->log()) boat->setLog(currentLogFromFileOrNewLog());
  // Appended at the end rather than placed by time, and without an undo step, unlike entries that
  // go through insertEntryInLog.
  boat->log()->insertObject(std::move(entry), boat->log()->countOfLogEntries());
  surroundings_->refreshTrackAndLogInLibrary();
  writeCurrentLog(false);
}

// Paired with removeEntryFromLog in the same way as the trackpoint edits: each registers the other
// as its undo. Here a null log is not replaced by the current one; the call does nothing.
void ZQLiveTrackAndLog::insertEntryInLog(std::shared_ptr<ZQLeg> entry, std::shared_ptr<ZQLog> log) {
  if (!entry || !log) return;
  registerUndo([this, entry, log] { removeEntryFromLog(entry, log); }, "Add Log Entry");
  log->insertChronologicallyEntry(entry);
  saveEditedLog(log);
}

void ZQLiveTrackAndLog::removeEntryFromLog(std::shared_ptr<ZQLeg> entry,
                                           std::shared_ptr<ZQLog> log) {
  if (!entry || !log) return;
  registerUndo([this, entry, log] { insertEntryInLog(entry, log); }, "Remove Log Entry");
  log->removeEntry(entry.get());
  saveEditedLog(log);
}

// Checks the time against the present, then against the neighbouring logs, and only then looks for
// a track to estimate from. Both limits are inclusive: if the earlier log ends at 10:00 and the
// later one begins at 18:00, then 10:00 and 18:00 are accepted, while 09:59 and 18:01 are refused.
// Nothing is changed until the last line.
void ZQLiveTrackAndLog::insertEstimatedEntryInLog(std::shared_ptr<ZQLog> log,
                                                  std::optional<kh::Date> time) {
  if (!log || !time) return;
  const kh::Date t = *time;
  if (t > live_.artificialTime().supposedDate()) {
    alert("Can't make future log entry", "You cannot make a log entry for a future time.");
    return;
  }
  // An empty result means the limit could not be determined, not that there is none; an open end
  // comes back as a distant date.
  const std::optional<kh::Date> earliest = earliestPermissibleDateInLog(log);
  if (!earliest) {
    live_.alerts().beep();
    alert("Date error", dateErrorText(17, supportAddress()));
    return;
  }
  if (t < *earliest) {
    alert("Overlaps earlier log",
          "You specified a time that falls in an earlier log. Overlapping logs are not "
          "permitted. Make sure you specified the right log and time.");
    return;
  }
  const std::optional<kh::Date> latest = latestPermissibleDateInLog(log);
  if (!latest) {
    live_.alerts().beep();
    alert("Date error", dateErrorText(18, supportAddress()));
    return;
  }
  if (t > *latest) {
    alert("Overlaps later log",
          "You specified a time that falls in a later log. Overlapping logs are not permitted. "
          "Make sure you specified the right log and time.");
    return;
  }
  const std::shared_ptr<ZQTrack> track = trackForDate(t);
  // The question is put only when no track covers the time. Any answer but the first button ends
  // here with the log unchanged.
  if (!track &&
      live_.alerts().runModal(
          {.messageText = "No track at that time",
           .informativeText =
               "No track was being recorded at that time, so the position cannot be estimated. "
               "Check that you have input the time you intended. If you proceed, the latitude, "
               "longitude, course and speed will all be set at zero; you can edit them "
               "afterwards.",
           .buttons = {"OK", "Cancel"}}) != kh::kAlertFirstButtonReturn)
    return;
  std::shared_ptr<ZQLeg> entry = track ? track->interpolatedLegAtTime(t) : nullptr;
  // Reached when the user goes on without a track, and also when a track yields no leg for that
  // time. Both positions get the requested time, since the end position's date is what the time
  // line reads.
  if (!entry) {
    entry = std::make_shared<ZQLeg>();
    entry->startPosition()->setDateCreated(t);
    entry->endPosition()->setDateCreated(t);
    entry->endPosition()->setComments(std::string("Manual entry"));
  }
  // Going through insertEntryInLog gives the entry its undo step, its place by time and the save.
  insertEntryInLog(std::move(entry), std::move(log));
}

// --- The time line
// -----------------------------------------------------------------------------------

std::optional<kh::Date> ZQLiveTrackAndLog::earliestPermissibleDateInLog(
    const std::shared_ptr<ZQLog>& log) {
  if (!log) {
    kh::log("-earliestPermissibleDateInLog: called with nil argument. Returning nil.");
    return std::nullopt;
  }
  // Loading comes first, because the list read next may not be there before it. A list still
  // absent afterwards counts as empty.
  loadArchivedLogsIfNecessary();
  const std::vector<std::shared_ptr<ZQLog>> archived =
      live_.archivedLogs().value_or(std::vector<std::shared_ptr<ZQLog>>{});
  // The log before g on the time line, looked for from the current log back.
  std::shared_ptr<ZQLog> before;
  // Kept apart from before, since a null before has two meanings: the log is the oldest one, which
  // is fine, or it is not on the time line at all, which is an error.
  bool found = false;
  if (log == ourBoat()->log()) {
    found = true;
    if (!archived.empty()) before = archived.back();
  } else {
    // The index is unsigned, so it is tested before being lowered: with three archived logs it
    // runs 2, 1, 0 and stops. At 0 there is no predecessor and before stays null.
    for (std::size_t i = archived.size(); i-- > 0;) {
      if (archived[i] != log) continue;
      found = true;
      if (i > 0) before = archived[i - 1];
      break;
    }
  }
  if (!found) {
    kh::log("Couldn't find log preceding log '" + log->name() + "'. Returning nil.");
    return std::nullopt;
  }
  // Nothing comes earlier, so the limit is 2000 years of 365.2425 days before the zero of Date:
  // 730485 days of 86400 seconds.
  if (!before) return kh::Date{-kDistantSeconds};
  // An empty predecessor is not skipped in favour of the log before it; the search gives up, and
  // insertEstimatedEntryInLog then reports code 17.
  if (before->logEntries().empty() || !before->logEntries().back()->endPosition()) {
    kh::log("Log preceding log '" + log->name() + "' has no entries. Returning nil.");
    return std::nullopt;
  }
  // Takes the last entry as the latest, which holds as long as the entries are kept in time order.
  return before->logEntries().back()->endPosition()->dateCreated();
}

std::optional<kh::Date> ZQLiveTrackAndLog::latestPermissibleDateInLog(
    const std::shared_ptr<ZQLog>& log) {
  if (!log) {
    kh::log("-latestPermissibleDateInLog: called with nil argument. Returning nil.");
    return std::nullopt;
  }
  loadArchivedLogsIfNecessary();
  // The current log is the last on the time line, so it has no later neighbour. The present time
  // still bounds new entries, through the earlier check in insertEstimatedEntryInLog.
  if (log == ourBoat()->log()) return kh::Date{kDistantSeconds};
  const std::vector<std::shared_ptr<ZQLog>> archived =
      live_.archivedLogs().value_or(std::vector<std::shared_ptr<ZQLog>>{});
  std::shared_ptr<ZQLog> after;
  bool found = false;
  for (std::size_t i = archived.size(); i-- > 0;) {
    if (archived[i] != log) continue;
    found = true;
    // The newest archived log is followed by the current log. With three archived logs, index 0
    // gives archived[1] and index 2 gives the boat's log, which may be null.
    after = i + 1 < archived.size() ? archived[i + 1] : ourBoat()->log();
    break;
  }
  if (!found) {
    kh::log("Couldn't find log succeeding log '" + log->name() + "'. Returning nil.");
    return std::nullopt;
  }
  // A missing successor is an error here, not an open end, because only the current log may lack
  // one.
  if (!after || after->logEntries().empty() || !after->logEntries().front()->endPosition()) {
    kh::log("Log succeeding log '" + log->name() + "' has no entries. Returning nil.");
    return std::nullopt;
  }
  // The first entry's end position marks where the later log begins, as an entry's time is that of
  // its end position, not of its start.
  return after->logEntries().front()->endPosition()->dateCreated();
}
