// ZQAppShellHooks.cpp: default chart-database folders.
#include "charts/model/ZQAppShellHooks.hpp"

#include <cstdlib>
#include <string>

#include "charts/model/PortolanConstants.hpp"

namespace kh {

std::filesystem::path applicationSupportFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Only an absolute path is taken; an unset, empty or relative XDG_DATA_HOME falls through to
  // HOME.
  if (dataHome && *dataHome == '/') return std::filesystem::path(dataHome) / "Keelhaven";
  const char* home = std::getenv("HOME");
  // A path must not be built from a null pointer, so a missing HOME becomes an empty string.
  return std::filesystem::path(home ? home : "") / ".local" / "share" / "Keelhaven";
}

Dictionary chartDatabaseFolderDefaults(const std::filesystem::path& folder) {
  // The extension is joined to the name before the folder goes in front: "ARCSCharts" in /d gives
  // /d/ARCSCharts.kcdb.
  auto in = [&](std::string_view base) {
    return Value((folder / (std::string(base) + "." + std::string(ZQDkcdb))).string());
  };
  return {{std::string(ZQDpathToARCSChartsFolder), in("ARCSCharts")},
          {std::string(ZQDpathToSeafarerRNCChartsFolder), in("SeafarerRNCCharts")},
          {std::string(ZQDpathToNZMarinerChartsFolder), in("NZMarinerCharts")}};
}

void registerChartDatabaseFolderDefaults(UserDefaults& defaults,
                                         const std::filesystem::path& folder) {
  defaults.registerDefaults(chartDatabaseFolderDefaults(folder));
}

}  // namespace kh
