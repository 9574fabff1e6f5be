// QtDatabaseChooser.hpp: the open panel with which the user finds a moved
// chart database, over QFileDialog. A chart database is a folder whose name
// ends in ".<extension>" (for example "ARCSCharts.kcdb"); the panel lists
// folders only and accepts one of those. It runs in the modal-panel mode.
// The program installs it with ZQARCSChartDatabase::setDatabaseChooser_.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "charts/model/DatabaseChooser.hpp"

class QFileDialog;
class QWidget;

namespace kh {

class QtDatabaseChooser final : public DatabaseChooser {
 public:
  explicit QtDatabaseChooser(QWidget* parent = nullptr) : parent_(parent) {}

  /// The message is the panel's title and the prompt its accept button's
  /// text. A chosen folder without the extension is refused with a beep and
  /// the panel stays open.
  std::optional<std::filesystem::path> chooseDatabase(const std::string& message,
                                                      const std::string& prompt,
                                                      const std::string& extension) override;

  /// Whether the path names a database folder of that extension.
  static bool isDatabaseFolder(const std::filesystem::path& path, const std::string& extension);

 private:
  QWidget* parent_;
};

}  // namespace kh
