// ZQTrackLogStore.cpp: reading and writing the track and log files. See
// ZQTrackLogStore.hpp.
#include "live/ZQTrackLogStore.hpp"

#include <system_error>
#include <utility>

#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"

namespace {

constexpr std::string_view kUnreadableSuffix = ".unreadable";

// The kind of root each file must have: an array for the two archives, a dictionary for the two
// current files. read() refuses a file whose root is the other kind.
bool holdsArray(ZQTrackLogFile file) {
  return file == ZQTrackLogFile::archivedTracks || file == ZQTrackLogFile::archivedLogs;
}

bool writable(const kh::Value& value, std::string* error) {
  return kh::isWritableAsXmlPropertyList(value, error);
}

// Leaves out the elements of the array under the key that can't be written,
// after `inside` had its turn at each element's own parts.
void dropFromArray(kh::Dictionary& dict, std::string_view key, const std::string& what,
                   const std::function<void(kh::Value&)>& inside = {}) {
  // A missing key, or one that holds something other than an array, is left as it is.
  kh::Value* list = dict.find(key);
  if (list == nullptr || list->array() == nullptr) return;
  kh::Array& elements = *list->array();
  kh::Array kept;
  kept.reserve(elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    kh::Value& element = elements[i];
    std::string error;
    // The element's own parts are looked through only when the element fails as a whole, so a good
    // segment costs no walk over its points. The second check then decides whether what is left
    // can stay.
    if (!writable(element, &error) && inside) inside(element);
    if (writable(element, &error)) {
      kept.push_back(std::move(element));
    } else {
      // The number is the element's place in the array as it came in, not among those kept: with
      // elements 1 and 2 of four dropped, the log names 1 and 2.
      kh::log(what + " " + std::to_string(i) + " can't be written (" + error +
              "). Leaving it out of this save.");
    }
  }
  // The kept elements were moved out one by one, so the old array holds only leftovers until this
  // replaces it.
  elements = std::move(kept);
}

// Works from the inside out: a segment with one bad point loses that point and stays, while a
// segment that still can't be written because of another of its values is dropped whole.
void dropFromTrack(kh::Value& track) {
  kh::Dictionary* dict = track.dictionary();
  if (dict == nullptr) return;
  dropFromArray(*dict, "segments", "Track segment", [](kh::Value& segment) {
    if (kh::Dictionary* s = segment.dictionary()) dropFromArray(*s, "positions", "Track point");
  });
}

void dropFromLog(kh::Value& log) {
  if (kh::Dictionary* dict = log.dictionary()) dropFromArray(*dict, "logEntries", "Log entry");
}

}  // namespace

std::string_view ZQTrackLogFileName(ZQTrackLogFile file) {
  switch (file) {
    case ZQTrackLogFile::currentTrack:
      return "CurrentTrack";
    case ZQTrackLogFile::currentLog:
      return "CurrentLog";
    case ZQTrackLogFile::archivedTracks:
      return "ArchivedTracks";
    case ZQTrackLogFile::archivedLogs:
      return "ArchivedLogs";
  }
  return "";
}

std::optional<ZQTrackLogFile> ZQTrackLogArchiveNamed(std::string_view name) {
  if (name == "ArchivedTracks") return ZQTrackLogFile::archivedTracks;
  if (name == "ArchivedLogs") return ZQTrackLogFile::archivedLogs;
  return std::nullopt;
}

ZQTrackLogStore::ZQTrackLogStore(std::function<std::string()> folder,
                                 std::function<void(const std::string&)> tell)
    : folder_(std::move(folder)), tell_(std::move(tell)) {}

// With no folder function the path is just the file name, which is relative to the working
// directory.
std::filesystem::path ZQTrackLogStore::pathOf(ZQTrackLogFile file) const {
  return std::filesystem::path(folder_ ? folder_() : std::string()) /
         (std::string(ZQTrackLogFileName(file)) + ".plist");
}

std::filesystem::path ZQTrackLogStore::backupPathOf(ZQTrackLogFile file) const {
  return std::filesystem::path(folder_ ? folder_() : std::string()) /
         (std::string(ZQTrackLogFileName(file)) + "Backup.plist");
}

ZQTrackLogStore::Read ZQTrackLogStore::read(ZQTrackLogFile file) {
  const std::filesystem::path path = pathOf(file);
  // Asked before reading, so that a file which was never made is reported as missing and isn't
  // logged or told to the user as unreadable.
  if (!kh::fileTypeOf(path)) return {};
  std::string error;
  std::optional<kh::Value> plist = kh::readPropertyListFile(path, &error);
  // A file that parses can still have the wrong root. It is then treated like one that doesn't
  // parse, so callers get a value only of the kind the file holds.
  if (plist && (holdsArray(file) ? !plist->isArray() : !plist->isDictionary())) {
    error = holdsArray(file) ? "not an array" : "not a dictionary";
    plist.reset();
  }
  if (plist) return {State::read, std::move(plist)};
  kh::log("Could not read " + path.string() + ": " + error);
  keepAside(file);
  return {State::unreadable, std::nullopt};
}

void ZQTrackLogStore::keepAside(ZQTrackLogFile file) {
  const std::filesystem::path path = pathOf(file);
  const std::filesystem::path aside = kh::unusedPathBeside(path, kUnreadableSuffix);
  // Moved, not copied: a save with backup would otherwise copy the unreadable
  // file over a good backup.
  std::error_code failed;
  std::filesystem::rename(path, aside, failed);
  if (failed) {
    // Nothing takes a file out of this set again, so write() refuses it for as long as this store
    // lives.
    protected_.insert(file);
    kh::log("Could not keep " + path.string() + " aside (" + failed.message() +
            "); it will not be saved over.");
    if (tell_)
      tell_("The file " + path.string() +
            " could not be read. It is left as it is and will not be saved over.");
    return;
  }
  kh::log("Kept the unreadable " + path.string() + " as " + aside.string() + ".");
  if (tell_)
    tell_("The file " + path.string() + " could not be read. It has been kept as " +
          aside.string() + ", and a new file will be made.");
}

// Prunes in place, and only within the arrays. A bad value directly in a current track or log
// dictionary stays, and the second attempt in write() then fails and returns false.
void ZQTrackLogStore::dropUnwritable(ZQTrackLogFile file, kh::Value& plist) {
  if (writable(plist, nullptr)) return;
  switch (file) {
    case ZQTrackLogFile::currentTrack:
      dropFromTrack(plist);
      break;
    case ZQTrackLogFile::currentLog:
      dropFromLog(plist);
      break;
    case ZQTrackLogFile::archivedTracks:
    case ZQTrackLogFile::archivedLogs: {
      kh::Array* archive = plist.array();
      if (archive == nullptr) return;
      // dropFromArray works on an array under a key, so the archive is put under one for the call
      // and taken out again afterwards. The key "objects" never reaches the file.
      kh::Dictionary holder;
      holder.set("objects", std::move(plist));
      dropFromArray(holder, "objects",
                    file == ZQTrackLogFile::archivedTracks ? "Archived track" : "Archived log",
                    file == ZQTrackLogFile::archivedTracks ? dropFromTrack : dropFromLog);
      plist = std::move(*holder.find("objects"));
      break;
    }
  }
}

bool ZQTrackLogStore::write(ZQTrackLogFile file, kh::Value plist, bool backup,
                            const std::string& failure) {
  const std::filesystem::path path = pathOf(file);
  // Comes before the backup step, so a protected file is neither written nor copied over its
  // backup.
  if (isProtected(file)) {
    kh::log(failure + ": " + path.string() + " could not be read and is not saved over.");
    return false;
  }
  std::string error;
  // The first save has no current file and so nothing to copy. A copy that fails is logged, but
  // the save goes on and its result doesn't show it.
  if (backup && kh::fileTypeOf(path) && !kh::copyFile(path, backupPathOf(file), &error)) {
    // The current file stays as it is, whole: the backup is what failed.
    kh::log("Could not back up " + path.string() + ": " + error);
  }
  // The writer checks what it writes; only when it refuses is the plist
  // looked through for the pieces to leave out (a save of a long track
  // would otherwise walk it twice).
  bool written = kh::writePropertyListFile(path, plist, kh::PlistFormat::xml, &error);
  // Tells content that XML can't hold from other failures, such as a full disk. Only the first is
  // worth pruning and a second try; the others go straight to the log line below.
  if (!written && !kh::isWritableAsXmlPropertyList(plist)) {
    dropUnwritable(file, plist);
    written = kh::writePropertyListFile(path, plist, kh::PlistFormat::xml, &error);
  }
  if (!written) kh::log(failure + " (" + path.string() + ": " + error + ")");
  return written;
}
