// QtLogExportSheet.cpp: the log export's save panel. See QtLogExportSheet.hpp.
#include "live/qt/QtLogExportSheet.hpp"

#include <QFileDialog>

#include "platform/qt/QtModal.hpp"

// Runs the file dialog to its end within the call, then passes done, if set, the chosen path, or
// nothing when cancelled. For "csv" the filter reads "CSV (*.csv)", and a typed "passage" comes
// back as "passage.csv".
void QtLogExportSheet::beginSheet(const std::string& message, const std::string& fileType,
                                  std::function<void(std::optional<std::filesystem::path>)> done) {
  QFileDialog panel(window_, QString::fromStdString(message));
  panel.setAcceptMode(QFileDialog::AcceptSave);
  panel.setFileMode(QFileDialog::AnyFile);
  const QString type = QString::fromStdString(fileType);
  panel.setNameFilter(type.toUpper() + " (*." + type + ")");
  panel.setDefaultSuffix(type);
  std::optional<std::filesystem::path> chosen;
  if (kh::execModalDialog(panel) == QDialog::Accepted && !panel.selectedFiles().isEmpty())
    chosen = std::filesystem::path(panel.selectedFiles().constFirst().toStdString());
  if (done) done(std::move(chosen));
}
