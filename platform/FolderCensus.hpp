// FolderCensus.hpp: whether many paths are folders, learnt by listing each
// parent folder once instead of asking the file system path by path (the
// status pass asks it for thousands of chart folders).
//
// The answer is the one std::filesystem::is_directory gives (a link to a
// folder counts, a dangling link does not), as the folder stood when its
// parent was first listed. A parent that can't be listed is asked path by
// path.
//
// Example:
//   kh::FolderCensus folders;
//   for (const auto& chart : charts) if (folders.isFolder(folderOf(chart))) ...
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace kh {

class FolderCensus {
 public:
  bool isFolder(const std::filesystem::path& path);

 private:
  enum class Kind { folder, other, ask };  // ask: a link or an unknown type
  struct Listing {
    bool listed = false;
    std::map<std::string, Kind, std::less<>> entries;
  };
  std::map<std::string, Listing, std::less<>> parents_;
};

}  // namespace kh
