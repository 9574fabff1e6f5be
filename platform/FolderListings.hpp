// FolderListings.hpp: what a run of many look-ups in the same folders learns
// of them, each folder listed once: the names in it and their types (links
// not followed), as they stood when it was listed. kh::findPathIgnoringCase
// takes it to look up thousands of chart folders without asking the file
// system path by path. A folder that can't be listed is asked path by path.
//
// Example:
//   kh::FolderListings listings;
//   for (const auto& relative : chartFolders)
//     if (auto found = kh::findPathIgnoringCase(root, relative, listings)) ...
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Files.hpp"

namespace kh {

class FolderListings {
 public:
  using Entries = std::map<std::string, FileType, std::less<>>;

  /// The folder's entries ("." and ".." left out); null when it can't be listed.
  const Entries* entriesOf(std::string_view folder);
  /// The path's type as fileTypeOf gives it, from its folder's listing.
  std::optional<FileType> typeOf(std::string_view path);
  /// Whether the path is a folder, following links (std::filesystem::is_directory).
  bool isFolder(std::string_view path);

 private:
  struct Listing {
    bool listed = false;
    Entries entries;
  };
  // Hashed: a folder's path is long, and its leading part the same for all.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const {
      return std::hash<std::string_view>{}(path);
    }
  };
  template <class T>
  using ByPath = std::unordered_map<std::string, T, PathHash, std::equal_to<>>;
  ByPath<Listing> folders_;
  ByPath<bool> isFolder_;
};

}  // namespace kh
