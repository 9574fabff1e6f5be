// ZQTrackLogStore.hpp: the four files of the own boat's recording in the
// passage-data folder, each an XML property list with a backup twin:
//
//   CurrentTrack.plist    one track dictionary      CurrentTrackBackup.plist
//   CurrentLog.plist      one log dictionary        CurrentLogBackup.plist
//   ArchivedTracks.plist  track dictionaries, oldest first   ArchivedTracksBackup.plist
//   ArchivedLogs.plist    log dictionaries, oldest first     ArchivedLogsBackup.plist
//
// Files are never lost: every write is the platform's atomic write, and a
// backup is an atomic copy of the current file over the old backup (never a
// deletion first), so a whole file and a whole backup exist at every moment.
// A file that is there but doesn't read is moved aside as
// "<name>.plist.unreadable" (then -2, -3, ...) and the user is told once; when
// it can't be moved, nothing is ever written over it. A point, segment, entry
// or archived object the file form can't hold (a date outside the XML range,
// a number that isn't finite) is left out of that save with a log line; the
// rest is written.
//
// Example:
//   ZQTrackLogStore store([&] { return folder; }, [&](const std::string& t) { tell(t); });
//   auto read = store.read(ZQTrackLogFile::currentTrack);
//   if (read.value) track = ZQTrack::initWithPlist(*read.value);
//   store.write(ZQTrackLogFile::currentTrack, kh::Value(*track->convertToPlist()), true);
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/Value.hpp"

enum class ZQTrackLogFile { currentTrack, currentLog, archivedTracks, archivedLogs };

/// "CurrentTrack", "CurrentLog", "ArchivedTracks", "ArchivedLogs".
std::string_view ZQTrackLogFileName(ZQTrackLogFile file);
/// The archive of that name ("ArchivedTracks" or "ArchivedLogs"), or none.
std::optional<ZQTrackLogFile> ZQTrackLogArchiveNamed(std::string_view name);

class ZQTrackLogStore {
 public:
  /// The folder is asked at each use (the user may move it). `tell` shows the
  /// user a text (once per file kept aside); null: logged only.
  ZQTrackLogStore(std::function<std::string()> folder,
                  std::function<void(const std::string&)> tell = {});

  std::filesystem::path pathOf(ZQTrackLogFile file) const;
  std::filesystem::path backupPathOf(ZQTrackLogFile file) const;

  enum class State { missing, read, unreadable };
  struct Read {
    State state = State::missing;
    std::optional<kh::Value> value;  // with State::read
  };
  /// The file's property list. One that is there but doesn't read (nor as a
  /// property list, nor as the kind the file holds: a dictionary for the
  /// current files, an array for the archives) is kept aside and told.
  Read read(ZQTrackLogFile file);

  /// Writes the plist, first copying the current file over the backup when
  /// asked and there is a current file. What can't be written in XML is left
  /// out piece by piece (logged). False, with `failure` logged, when the
  /// write failed, or when an unreadable file that couldn't be moved aside is
  /// in the way.
  bool write(ZQTrackLogFile file, kh::Value plist, bool backup, const std::string& failure);

  /// A file that was unreadable and could not be moved aside: never written.
  bool isProtected(ZQTrackLogFile file) const { return protected_.count(file) != 0; }

  /// Leaves out of a track dictionary, a log dictionary or an archive array
  /// what XML can't hold (positions of segments, segments, entries, archived
  /// objects), each with a log line. Exposed for the tests.
  static void dropUnwritable(ZQTrackLogFile file, kh::Value& plist);

 private:
  void keepAside(ZQTrackLogFile file);

  std::function<std::string()> folder_;
  std::function<void(const std::string&)> tell_;
  std::set<ZQTrackLogFile> protected_;
};
