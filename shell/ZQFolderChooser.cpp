/*
 * Runs a modal folder dialog that starts in the home folder and gives the first selected path. A
 * dialog that is not accepted, or that is accepted with nothing selected, gives nullopt.
 */
#include "shell/ZQFolderChooser.hpp"

#include <QDir>
#include <QFileDialog>

#include "platform/qt/QtModal.hpp"

std::optional<std::string> ZQFolderChooser::chooseFolder(const std::string& message,
                                                         const std::string& prompt) {
  QFileDialog panel(parent_, QString::fromStdString(message), QDir::homePath());
  panel.setFileMode(QFileDialog::Directory);
  panel.setOption(QFileDialog::ShowDirsOnly, true);
  panel.setLabelText(QFileDialog::Accept, QString::fromStdString(prompt));
  if (kh::execModalDialog(panel) != QDialog::Accepted || panel.selectedFiles().isEmpty())
    return std::nullopt;
  return panel.selectedFiles().constFirst().toStdString();
}
