// ZQAppShellHooks.hpp: what the chart database needs of the application
// shell: the default folders of the three chart databases, registered before
// any controller reads a setting. The application registers its other
// defaults beside these.
//
// Example:
//   kh::registerChartDatabaseFolderDefaults(kh::UserDefaults::standard(),
//                                           kh::applicationSupportFolder());
#pragma once

#include <filesystem>

#include "platform/UserDefaults.hpp"

namespace kh {

/// $XDG_DATA_HOME/Keelhaven, or ~/.local/share/Keelhaven without it.
std::filesystem::path applicationSupportFolder();

/// pathToARCSChartsFolder, pathToSeafarerRNCChartsFolder and
/// pathToNZMarinerChartsFolder as ARCSCharts.kcdb, SeafarerRNCCharts.kcdb and
/// NZMarinerCharts.kcdb in the folder, for the application's one registration.
Dictionary chartDatabaseFolderDefaults(const std::filesystem::path& folder);

/// Registers chartDatabaseFolderDefaults(folder) on its own (tests of Portolan).
void registerChartDatabaseFolderDefaults(UserDefaults& defaults,
                                         const std::filesystem::path& folder);

}  // namespace kh
