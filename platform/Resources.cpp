/*
 * Finds resource files by building a path under one root folder and returning it only if it
 * exists. A lookup checks the name parts first, then asks for the root: the folder set by the
 * caller, or else the first candidate beside the program that is a directory. The set folder and
 * the change count are shared by the whole process; the folder is read and written under a mutex,
 * the count is atomic.
 */
#include "platform/Resources.hpp"

#include <atomic>
#include <mutex>
#include <system_error>

#include "platform/Log.hpp"

namespace kh {
namespace {

namespace fs = std::filesystem;

struct RootState {
  std::mutex mutex;
  std::optional<fs::path> chosen;
  std::atomic<std::uint64_t> generation{0};
};

RootState& state() {
  static RootState* instance = new RootState;  // never destroyed: used until exit
  return *instance;
}

// Worked out on the first call and kept, so a failure is logged once and every later call returns
// nullopt as well.
const std::optional<fs::path>& programFolder() {
  static const std::optional<fs::path> folder = []() -> std::optional<fs::path> {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) {
      log("Could not find the running program (/proc/self/exe): " + error.message());
      return std::nullopt;
    }
    return exe.parent_path();
  }();
  return folder;
}

bool isDirectory(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool safeName(std::string_view name) {
  // The view's length of 2 is given because the NUL would otherwise end the literal, and only '/'
  // would be searched for.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool safeSubfolder(std::string_view subfolder) {
  if (subfolder.find('\0') != std::string_view::npos) return false;
  const fs::path path(subfolder);
  if (path.is_absolute()) return false;
  for (const fs::path& part : path) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

std::optional<fs::path> resourcesRoot() {
  {
    RootState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.chosen) return s.chosen;
  }
  const auto& folder = programFolder();
  if (!folder) return std::nullopt;
  for (const fs::path& candidate :
       {*folder / "resources", *folder / ".." / "share" / "keelhaven"}) {
    // Normalising is textual: /opt/k/bin/../share/keelhaven becomes /opt/k/share/keelhaven.
    if (isDirectory(candidate)) return candidate.lexically_normal();
  }
  return std::nullopt;
}

void setResourcesRoot(std::optional<fs::path> root) {
  RootState& s = state();
  {
    std::lock_guard lock(s.mutex);
    s.chosen = std::move(root);
  }
  // Raised after the folder is stored, so whoever sees the new count also finds the new folder or
  // a later one.
  ++s.generation;
}

std::uint64_t resourcesRootGeneration() {
  return state().generation.load();
}

std::optional<fs::path> pathForResource(std::string_view name, std::string_view extension,
                                        std::string_view subfolder) {
  if (!safeName(name) ||
      extension.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
      !safeSubfolder(subfolder)) {
    log("Refused the resource name \"" + std::string(subfolder) + "/" + std::string(name) + "." +
        std::string(extension) + "\". Returning nil.");
    return std::nullopt;
  }
  const auto root = resourcesRoot();
  if (!root) return std::nullopt;
  std::string fileName(name);
  if (!extension.empty()) {
    fileName += '.';
    fileName += extension;
  }
  const fs::path path = (subfolder.empty() ? *root : *root / subfolder) / fileName;
  std::error_code error;
  if (!fs::exists(path, error)) return std::nullopt;
  return path;
}

}  // namespace kh
