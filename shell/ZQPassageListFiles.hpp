// ZQPassageListFiles.hpp: the files of the planning lists in the
// passage-data folder. Each list (routes, regions, waypoints) has a general
// file of its objects in WGS84 and, per chart, a file of the objects in that
// chart's datums, each with a backup twin:
//   <folder>/Routes.plist                                  <folder>/RoutesBackup.plist
//   <folder>/ChartSpecificData/<n>/RoutesChart<n>.plist    .../RoutesBackupChart<n>.plist
// A file is a property-list array of the objects' dictionaries, in list order.
//
// Saving keeps the backup equal to the file as it was before the latest save:
// the file is copied over the backup atomically, then written atomically, so
// a save killed at any moment leaves both whole. An emptied list is written
// as an empty array (never deleted, so the missing-file check never offers an
// old backup back); an empty chart list with no file writes nothing and
// creates no folder. A value the file form can't hold (a text with characters
// XML forbids, a number that isn't finite) is left out of its object with a
// log line, and the rest is written.
//
// Reading gives the array's elements. A file that exists but can't be read
// whole (not a property-list array, an element the caller could not take, a
// read error) is kept aside under a name no save writes ("Routes.plist.
// unreadable", then "-2", ...), byte for byte, before anything may be saved
// over it; when that is impossible the file is protected: no save writes over
// it while the program runs. A content kept aside once is not kept again.
//
// Example:
//   ZQPassageListFiles files([&] { return fs::path(mainWindow.passageDataFolder()); });
//   auto read = files.readArray(files.pathFor("Routes", "2000"));
//   ...  // one element could not be taken
//   if (auto notice = files.keepAside(read, "a route could not be read")) tellUser(*notice);
//   files.save(dictionaries, "Routes", "RoutesBackup", "2000", &error);
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/Value.hpp"

class ZQPassageListFiles {
 public:
  using FolderSource = std::function<std::filesystem::path()>;
  explicit ZQPassageListFiles(FolderSource folder);

  /// The general file (no chart) or the chart's file of the base name, with
  /// the extension. A chart number that isn't letters and digits gives an
  /// empty path (nothing is read or written there).
  std::filesystem::path pathFor(std::string_view base,
                                const std::optional<std::string>& chartNumber) const;

  struct Reading {
    std::filesystem::path file;
    bool exists = false;
    /// The array's elements; empty when the file is missing or unreadable.
    kh::Array elements;
    /// Why the file can't be read whole; empty when it reads.
    std::string problem;
    kh::Bytes bytes;  // as read, for keeping them aside
    bool readBytes = false;
  };
  /// A missing file reads as an empty list without a problem.
  Reading readArray(const std::filesystem::path& file) const;

  /// The file of the reading can't be read whole (its problem, or the
  /// caller's reason): keeps its bytes aside, once per content in this run.
  /// Returns what the user is told (naming the kept file), or nullopt when
  /// this content was kept aside before.
  std::optional<std::string> keepAside(const Reading& reading, std::string_view reason);

  /// Writes the list's part to the general file (no chart) or the chart's,
  /// with the backup rule. True when the file holds the elements afterwards
  /// (or there was nothing to write); false with the reason in *error.
  bool save(kh::Array elements, std::string_view base, std::string_view backupBase,
            const std::optional<std::string>& chartNumber, std::string* error);

  /// The file is not written while the program runs (it can't be read, nor
  /// kept aside).
  bool isProtected(const std::filesystem::path& file) const { return protected_.count(file) > 0; }

  /// The names of the kept copies, as keepAside chose them (tests).
  static constexpr std::string_view kUnreadableSuffix = ".unreadable";

 private:
  std::filesystem::path folder() const;

  FolderSource folder_;
  std::set<std::filesystem::path> protected_;
  std::map<std::filesystem::path, std::size_t> keptAside_;  // file -> hash of the bytes kept
};

namespace kh {
/// Leaves out of the value what an XML property list can't hold, one value
/// at a time (dictionary entries, array elements), logging each with the
/// object's name and the file. False when nothing writable is left.
bool leaveOutUnwritableValues(Value& value, std::string_view objectName, std::string_view file);
}  // namespace kh
