/*
 * Tells whether a path is a folder by looking up its last name in a stored listing of its parent.
 * The parent is read at the first question about one of its entries, and later questions reuse
 * that listing. Links, unknown types and parents that could not be opened go to the file system
 * each time.
 */
#include "platform/FolderCensus.hpp"

#include <dirent.h>

#include <system_error>

namespace kh {
namespace {

bool askFileSystem(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

bool FolderCensus::isFolder(const std::filesystem::path& path) {
  const std::string& text = path.native();
  const std::size_t slash = text.find_last_of('/');
  const std::string_view name = slash == std::string::npos
                                    ? std::string_view(text)
                                    : std::string_view(text).substr(slash + 1);
  // These don't name an entry to look up: "a/b/" leaves an empty name after its last slash.
  if (name.empty() || name == "." || name == "..") return askFileSystem(path);
  const std::string_view folder = slash == std::string::npos ? std::string_view(".")
                                  : slash == 0               ? std::string_view("/")
                                               : std::string_view(text).substr(0, slash);
  auto found = parents_.find(folder);
  // A failed opendir is stored too, with listed false, so it isn't tried again.
  if (found == parents_.end()) {
    Listing listing;
    const std::string open(folder);
    if (DIR* dir = ::opendir(open.c_str())) {
      listing.listed = true;
      while (const dirent* entry = ::readdir(dir)) {
        // d_type describes the link itself, while is_directory follows it, so links must be asked.
        const Kind kind = entry->d_type == DT_DIR                                  ? Kind::folder
                          : entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN ? Kind::ask
                                                                                   : Kind::other;
        listing.entries.emplace(entry->d_name, kind);
      }
      ::closedir(dir);
    }
    found = parents_.emplace(open, std::move(listing)).first;
  }
  const Listing& listing = found->second;
  if (!listing.listed) return askFileSystem(path);
  auto entry = listing.entries.find(name);
  if (entry == listing.entries.end()) return false;
  if (entry->second == Kind::ask) return askFileSystem(path);
  return entry->second == Kind::folder;
}

}  // namespace kh
