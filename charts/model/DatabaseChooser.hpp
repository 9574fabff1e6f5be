// DatabaseChooser.hpp: the open panel with which the user finds a moved chart
// database, as the chart database (ZQARCSChartDatabase) asks for it. The Qt
// panel is charts/qt/QtDatabaseChooser; tests script one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kh {

/// The open panel with which the user finds a moved chart database: one
/// database folder (a folder whose name ends in ".<extension>").
class DatabaseChooser {
 public:
  virtual ~DatabaseChooser() = default;
  /// The chosen path, or nullopt when cancelled.
  virtual std::optional<std::filesystem::path> chooseDatabase(const std::string& message,
                                                              const std::string& prompt,
                                                              const std::string& extension) = 0;
};

}  // namespace kh
