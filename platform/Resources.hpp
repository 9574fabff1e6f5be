// Resources.hpp: the bundle's resources, found by name. The resources root is,
// in this order: the folder set with setResourcesRoot (tests point it at a
// temporary folder); "resources/" beside the running program (the build copies
// it into bin/); "../share/keelhaven/" from the program's folder (installed).
// The program's folder is that of /proc/self/exe.
//
// Layout under the root: Info.plist, strings/<Table>.plist, images and other
// named files at the top or in a subfolder the caller names (the Portolan
// library keeps its own resources under "Portolan").
//
// Example:
//   if (auto path = kh::pathForResource("PresetDefaults", "plist")) read(*path);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace kh {

/// The root in use, or nullopt when none of the candidates exists.
std::optional<std::filesystem::path> resourcesRoot();

/// Sets the root (nullopt goes back to finding it beside the program). Also
/// forgets the string tables read so far.
void setResourcesRoot(std::optional<std::filesystem::path> root);

/// Counts the changes of the root, so caches of resource contents know when to re-read.
std::uint64_t resourcesRootGeneration();

/// The existing file or folder "<root>/<subfolder>/<name>.<extension>"
/// (without the dot when the extension is empty), or nullopt. A name or
/// extension holding a '/' or a NUL, a name "." or "..", and a subfolder that
/// is absolute, holds a NUL or has a ".." component are refused (logged).
std::optional<std::filesystem::path> pathForResource(std::string_view name,
                                                     std::string_view extension,
                                                     std::string_view subfolder = {});

}  // namespace kh
