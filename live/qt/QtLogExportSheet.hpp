// QtLogExportSheet.hpp: the log export's save panel, a Qt file dialog over
// the key window: the message as its title, CSV files only (".csv" added to
// a name without it), new folders allowed, no initial folder or file name.
// It runs in the modal-panel run-loop mode, so dead reckoning and the links
// go on meanwhile.
//
// Example:
//   QtLogExportSheet sheet(mainWindow);
//   neighbours.logExportSheet = &sheet;
#pragma once

#include "live/ZQLiveTrackAndLog.hpp"

class QWidget;

class QtLogExportSheet final : public ZQLogExportSheet {
 public:
  explicit QtLogExportSheet(QWidget* window = nullptr) : window_(window) {}
  void beginSheet(const std::string& message, const std::string& fileType,
                  std::function<void(std::optional<std::filesystem::path>)> done) override;

 private:
  QWidget* window_;
};
