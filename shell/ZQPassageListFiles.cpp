/*
 * Turns a list's base name and an optional chart number into paths, reads the file there into
 * elements and a note of what went wrong, and writes a new list while the old contents become the
 * backup. A caller hands the Reading from readArray to keepAside when part of it can't be used.
 * That call either copies the raw bytes beside the file or puts the path into protected_, which
 * save checks before it touches anything. So keepAside has to come before the next save of the
 * same file. What was kept or protected is remembered in memory only, and a new object starts with
 * neither.
 */
#include "shell/ZQPassageListFiles.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "charts/model/HCRFRecords.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/PropertyList.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kChartSpecificFolder = "ChartSpecificData";

// Tells one content from another within a run. std::hash need not give the same result in another
// run, so the number must not be stored on disk.
std::size_t hashOf(const kh::Bytes& bytes) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The backup takes the file's place atomically: a hard link to the file under
// a temporary name renamed over the backup, so the backup is never missing or
// half written, whatever moment the program is stopped. Files are only ever
// replaced by renaming (never rewritten in place), so the link keeps the old
// contents once the new file is renamed over the old one. Where links can't be
// made, a copy made atomically does the same.
bool replaceBackup(const fs::path& file, const fs::path& backup, std::string* error) {
  // The link lies in the backup's own folder because a rename can't cross file systems. The
  // process id keeps two running programs from using the same name, and the unlink clears a
  // leftover, since link() fails when the name exists.
  fs::path link = backup.parent_path() /
                  ("." + backup.filename().string() + ".link-" + std::to_string(::getpid()));
  ::unlink(link.c_str());
  if (::link(file.c_str(), link.c_str()) == 0) {
    if (::rename(link.c_str(), backup.c_str()) == 0) return true;
    // Taken before the unlink, which may set errno itself and hide why the rename failed.
    const int err = errno;
    ::unlink(link.c_str());
    if (error) *error = "Can't rename to " + backup.string() + ": " + std::strerror(err);
    return false;
  }
  return kh::copyFile(file, backup, error);
}

std::string nameOfElement(const kh::Value& element) {
  const std::string* name = element["name"].string();
  return name ? "'" + *name + "'" : "an unnamed object";
}

}  // namespace

namespace kh {

// Works from the outside in: a value that is writable whole is left as it is, a container is
// rebuilt from the entries that pass the same test, and anything else is refused. For example
// {"lat": infinity, "lon": 3} becomes {"lon": 3}, since the recursion returns false for the
// infinity and the entry isn't set.
bool leaveOutUnwritableValues(Value& value, std::string_view objectName, std::string_view file) {
  std::string error;
  if (isWritableAsXmlPropertyList(value, &error)) return true;
  if (Dictionary* dict = value.dictionary()) {
    Dictionary kept;
    for (std::size_t i = 0; i < dict->size(); ++i) {
      const std::string& key = dict->keyAt(i);
      Value entry = dict->valueAt(i);
      std::string keyError;
      // A key is written as text too, so it is tested as a text value. An entry with an unwritable
      // key goes whole, however good its value is.
      const bool keyWritable = isWritableAsXmlPropertyList(Value(key), &keyError);
      if (keyWritable && leaveOutUnwritableValues(entry, objectName, file)) {
        kept.set(key, std::move(entry));
        continue;
      }
      std::string why;
      // Asks again only for the reason: of the key when the key is at fault, otherwise of the
      // value as it stands in the dictionary.
      isWritableAsXmlPropertyList(keyWritable ? dict->valueAt(i) : Value(key), &why);
      log("The value of \"" + key + "\" of " + std::string(objectName) + " can't be written to " +
          std::string(file) + " (" + why + "). Skipping.");
    }
    *dict = std::move(kept);
  } else if (Array* array = value.array()) {
    // The elements that remain close up, so an index after a dropped element shifts down by one.
    Array kept;
    for (Value& element : *array) {
      if (leaveOutUnwritableValues(element, objectName, file)) kept.push_back(std::move(element));
    }
    *array = std::move(kept);
  } else {
    return false;
  }
  return isWritableAsXmlPropertyList(value);
}

}  // namespace kh

ZQPassageListFiles::ZQPassageListFiles(FolderSource folder) : folder_(std::move(folder)) {}

// Asks the source anew for each path, so a changed passage-data folder counts from the next call
// on. Paths held from before still point to the old one.
fs::path ZQPassageListFiles::folder() const {
  return folder_ ? folder_() : fs::path();
}

fs::path ZQPassageListFiles::pathFor(std::string_view base,
                                     const std::optional<std::string>& chartNumber) const {
  const std::string extension = "." + std::string(ZQDplist);
  if (!chartNumber) return folder() / (std::string(base) + extension);
  // The number becomes both a folder name and part of a file name, so it is checked before it is
  // joined to the path. "../2000" is refused here and can't lead out of the folder.
  if (!kh::isValidChartNumber(*chartNumber)) {
    kh::log("The chart number \"" + *chartNumber + "\" can't name a passage file. Ignoring.");
    return {};
  }
  return folder() / kChartSpecificFolder / *chartNumber /
         (std::string(base) + "Chart" + *chartNumber + extension);
}

// Fills the Reading in stages, so that a caller can tell the outcomes apart: no file (exists is
// false), a file whose bytes could not be had (readBytes is false, problem is set), bytes that
// hold no list (problem is set), and a list.
ZQPassageListFiles::Reading ZQPassageListFiles::readArray(const fs::path& file) const {
  Reading reading;
  reading.file = file;
  if (file.empty() || !kh::fileTypeOf(file)) return reading;
  reading.exists = true;
  std::string error;
  std::optional<kh::Bytes> bytes = kh::readFile(file, &error);
  if (!bytes) {
    reading.problem = error;
    return reading;
  }
  // Set before parsing, because bytes that don't parse are just what keepAside needs to keep.
  reading.readBytes = true;
  std::optional<kh::Value> plist = kh::readPropertyList(*bytes, &error);
  reading.bytes = std::move(*bytes);
  if (!plist) {
    reading.problem = "it is not a property list (" + error + ")";
  } else if (kh::Array* array = plist->array()) {
    reading.elements = std::move(*array);
  } else {
    reading.problem = "it does not hold a list";
  }
  return reading;
}

// The reading's own problem goes before the caller's reason. A reading without bytes can't be
// copied, so its file goes straight to protection.
std::optional<std::string> ZQPassageListFiles::keepAside(const Reading& reading,
                                                         std::string_view reason) {
  const fs::path& file = reading.file;
  const std::string why = reading.problem.empty() ? std::string(reason) : reading.problem;
  std::string notice = "The file " + file.string() + " could not be read whole: " + why + ". ";
  if (reading.readBytes) {
    const std::size_t hash = hashOf(reading.bytes);
    auto kept = keptAside_.find(file);
    // Compares with the last content kept for this file. Other bytes under the same path count as
    // new and get a copy of their own.
    if (kept != keptAside_.end() && kept->second == hash) return std::nullopt;
    const fs::path aside = kh::unusedPathBeside(file, kUnreadableSuffix);
    std::string error;
    if (kh::writeFileAtomically(aside, reading.bytes, &error)) {
      keptAside_[file] = hash;
      // With the bytes kept elsewhere nothing is lost by a save, so an earlier protection of the
      // file ends here.
      protected_.erase(file);
      notice += "It has been kept as " + aside.string() +
                "; what could be read is shown, and the next save replaces the file.";
      kh::log(notice);
      return notice;
    }
    notice += "It could not be kept aside (" + error + "), ";
  } else if (protected_.count(file)) {
    // The file was protected before and still gives no bytes, so the user has already been told.
    return std::nullopt;
  }
  protected_.insert(file);
  notice += "so it will not be saved over while the program runs.";
  kh::log(notice);
  return notice;
}

// Goes from checks to changes: refuse a bad path or a protected file, then make the backup, then
// turn the list into bytes, then replace the file. A backup that fails is only logged, since
// losing the new list would be worse than keeping an older backup.
bool ZQPassageListFiles::save(kh::Array elements, std::string_view base,
                              std::string_view backupBase,
                              const std::optional<std::string>& chartNumber, std::string* error) {
  const fs::path file = pathFor(base, chartNumber);
  const fs::path backup = pathFor(backupBase, chartNumber);
  if (file.empty() || backup.empty()) {
    if (error) *error = "no file for the chart \"" + chartNumber.value_or("") + "\"";
    return false;
  }
  // Comes before the backup step as well, so contents that can't be read don't push a good backup
  // out.
  if (isProtected(file)) {
    if (error) *error = file.string() + " could not be read, so it is not saved over";
    return false;
  }
  // Looked up once, before anything is created. It decides both whether an empty chart list is
  // skipped and whether there is a file to back up.
  const bool exists = kh::fileTypeOf(file).has_value();
  // An empty chart list with no file leaves no trace: no folder, no file.
  if (chartNumber && elements.empty() && !exists) return true;
  if (chartNumber) kh::makeFolders(file.parent_path());
  // Has to happen before the write below, after which the file's name leads to the new contents.
  if (exists) {
    std::string backupError;
    if (!replaceBackup(file, backup, &backupError))
      kh::log("Could not keep " + file.string() + " as its backup: " + backupError);
  }
  kh::Value list(std::move(elements));
  std::string writeError;
  // The list is tried whole first. The search for bad values, value by value, runs only when that
  // fails.
  std::optional<kh::Bytes> bytes = kh::writePropertyList(list, kh::PlistFormat::xml, &writeError);
  if (!bytes) {
    // One bad value costs only itself: each object loses what can't be written.
    kh::Array kept;
    for (kh::Value& element : *list.array()) {
      if (kh::leaveOutUnwritableValues(element, nameOfElement(element), file.string()))
        kept.push_back(std::move(element));
    }
    bytes = kh::writePropertyList(kh::Value(std::move(kept)), kh::PlistFormat::xml, &writeError);
  }
  if (!bytes) {
    if (error) *error = writeError;
    return false;
  }
  return kh::writeFileAtomically(file, *bytes, error);
}
