/*
 * Asks the user for a database folder in a modal Qt panel and repeats the question until the
 * choice passes the folder and extension test or the panel is cancelled.
 */
#include "charts/qt/QtDatabaseChooser.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QString>

#include "platform/qt/QtModal.hpp"

namespace kh {

bool QtDatabaseChooser::isDatabaseFolder(const std::filesystem::path& path,
                                         const std::string& extension) {
  // The error_code overload makes a missing path answer false instead of throwing.
  std::error_code error;
  // path.extension() keeps its dot, so "kcdb" is compared as ".kcdb". The comparison is
  // case-sensitive: "Charts.KCDB" fails.
  return !extension.empty() && path.extension() == "." + extension &&
         std::filesystem::is_directory(path, error);
}

std::optional<std::filesystem::path> QtDatabaseChooser::chooseDatabase(
    const std::string& message, const std::string& prompt, const std::string& extension) {
  QFileDialog dialog(parent_, QString::fromStdString(message));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);  // the same panel everywhere
  if (!prompt.empty()) dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(prompt));
  while (execModalDialog(dialog) == QDialog::Accepted) {
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) continue;
    const std::filesystem::path path = chosen.front().toStdString();
    if (isDatabaseFolder(path, extension)) return path;
    QApplication::beep();
  }
  return std::nullopt;
}

}  // namespace kh
