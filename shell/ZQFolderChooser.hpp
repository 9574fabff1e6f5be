// ZQFolderChooser.hpp: the open panel that finds a moved passage-data folder:
// one folder, no files, in the modal-panel run-loop mode.
#pragma once

#include "shell/ZQInterfaceWindows.hpp"

class QWidget;

class ZQFolderChooser final : public kh::FolderChooser {
 public:
  explicit ZQFolderChooser(QWidget* parent = nullptr) : parent_(parent) {}
  /// The message is the panel's title, the prompt its accept button's text.
  std::optional<std::string> chooseFolder(const std::string& message,
                                          const std::string& prompt) override;

 private:
  QWidget* parent_;
};
