/*
 * Answers questions about paths from folder contents held in memory. entriesOf reads a folder on
 * first use and keeps the result, typeOf finds a path's last name in its parent's entries, and
 * isFolder keeps separate answers because it follows links. Nothing is refreshed, so later changes
 * on disk go unnoticed.
 */
#include "platform/FolderListings.hpp"

#include <dirent.h>

#include <system_error>

namespace kh {

const FolderListings::Entries* FolderListings::entriesOf(std::string_view folder) {
  auto found = folders_.find(folder);
  if (found == folders_.end()) {
    Listing listing;
    const std::string path(folder);
    if (DIR* dir = ::opendir(path.c_str())) {
      listing.listed = true;
      while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::optional<FileType> type;
        switch (entry->d_type) {
          case DT_DIR:
            type = FileType::directory;
            break;
          case DT_REG:
            type = FileType::regular;
            break;
          case DT_LNK:
            type = FileType::symlink;
            break;
          case DT_UNKNOWN:  // some file systems don't say: ask
            type = fileTypeOf(std::filesystem::path(path) / name);
            break;
          default:
            type = FileType::other;
            break;
        }
        // An entry that vanished before its type could be asked has none and is left out.
        if (type) listing.entries.emplace(std::string(name), *type);
      }
      ::closedir(dir);
    }
    found = folders_.emplace(path, std::move(listing)).first;
  }
  // Rehashing an unordered_map doesn't move its elements, so the pointer stays valid while further
  // folders are added.
  return found->second.listed ? &found->second.entries : nullptr;
}

std::optional<FileType> FolderListings::typeOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Paths without a slash or a plain last name can't be looked up in a listing, so they are asked
  // directly, as are those whose parent can't be listed.
  const Entries* entries =
      slash == std::string_view::npos || name.empty() || name == "." || name == ".."
          ? nullptr
          : entriesOf(slash == 0 ? std::string_view("/") : path.substr(0, slash));
  if (entries == nullptr) return fileTypeOf(std::filesystem::path(path));
  auto entry = entries->find(name);
  // The parent was listed, so a name not in it counts as absent without asking the disk.
  if (entry == entries->end()) return std::nullopt;
  return entry->second;
}

bool FolderListings::isFolder(std::string_view path) {
  auto found = isFolder_.find(path);
  if (found == isFolder_.end()) {
    std::error_code error;
    found = isFolder_.emplace(std::string(path), std::filesystem::is_directory(path, error)).first;
  }
  return found->second;
}

}  // namespace kh
