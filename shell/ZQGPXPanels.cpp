/*
 * Builds the import and export dialogs and reports each result through a callback. Both methods
 * return as soon as the dialog is open; the answer comes later, from the dialog's finished signal.
 * The name test is shared by the list filter, the check on an opened file and the extension added
 * on saving, so the three agree on what a GPX name is.
 */
#include "shell/ZQGPXPanels.hpp"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {

constexpr std::string_view kExtension = ".gpx";

// Folders, and files whose names end in ".gpx" in any case.
class GPXFilesOnly final : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    // With another source model there is no way to tell folders from files, so nothing is hidden.
    if (!files) return true;
    const QModelIndex index = files->index(row, 0, parent);
    return files->isDir(index) ||
           ZQGPXPanels::isGPXFileName(files->fileName(index).toStdString());
  }
};

// The panel deletes itself on closing, so callers must not delete it or keep a plain pointer to
// it.
QFileDialog* makePanel(QWidget* window, QFileDialog::AcceptMode mode) {
  auto* panel = new QFileDialog(window);
  panel->setAttribute(Qt::WA_DeleteOnClose);
  // The proxy model and the added layout row work only on Qt's own dialog, not on the platform's.
  panel->setOption(QFileDialog::DontUseNativeDialog);
  panel->setWindowModality(Qt::WindowModal);
  panel->setAcceptMode(mode);
  return panel;
}

}  // namespace

ZQGPXPanels::ZQGPXPanels(QWidget* window) : window_(window) {}

bool ZQGPXPanels::isGPXFileName(std::string_view name) {
  if (name.size() < kExtension.size()) return false;
  const std::string_view end = name.substr(name.size() - kExtension.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    // Only A to Z are lowered, so the result does not depend on the locale.
    const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
    if (c != kExtension[i]) return false;
  }
  return true;
}

std::filesystem::path ZQGPXPanels::withGPXExtension(std::filesystem::path path) {
  // The ending is appended, not swapped: "passage.txt" becomes "passage.txt.gpx".
  if (!isGPXFileName(path.filename().string())) path += std::string(kExtension);
  return path;
}

void ZQGPXPanels::runOpenPanel(std::function<void(std::optional<std::filesystem::path>)> done) {
  QFileDialog* panel = makePanel(window_, QFileDialog::AcceptOpen);
  panel->setWindowTitle(QStringLiteral("Import GPX"));
  panel->setFileMode(QFileDialog::ExistingFile);
  panel->setProxyModel(new GPXFilesOnly(panel));
  shown_ = panel;
  // finished comes for accept and for cancel alike, so the callback hears of both. The panel is
  // also the connection's context, which ends the connection when the panel is deleted.
  QObject::connect(panel, &QFileDialog::finished, panel, [panel, done = std::move(done)](int code) {
    std::optional<std::filesystem::path> chosen;
    const QStringList files = panel->selectedFiles();
    // The name is tested again because it can be typed as well as picked from the filtered list. A
    // name that fails is reported as nullopt, just like a cancel.
    if (code == QDialog::Accepted && !files.isEmpty() &&
        isGPXFileName(files.front().toStdString()))
      chosen = std::filesystem::path(files.front().toStdString());
    if (done) done(chosen);
  });
  panel->open();
}

void ZQGPXPanels::runSavePanel(const std::string& message, ExportBoxes boxes,
                               std::function<void(std::optional<SaveChoice>)> done) {
  QFileDialog* panel = makePanel(window_, QFileDialog::AcceptSave);
  panel->setWindowTitle(QStringLiteral("Export GPX"));
  panel->setFileMode(QFileDialog::AnyFile);
  panel->setProxyModel(new GPXFilesOnly(panel));
  // The accessory view: the message and the four boxes, under the fields.
  auto* accessory = new QWidget(panel);
  accessory->setObjectName(QStringLiteral("exportView"));
  auto* column = new QVBoxLayout(accessory);
  column->setContentsMargins(0, 6, 0, 0);
  column->addWidget(new QLabel(QString::fromStdString(message), accessory));
  // Plain pointers are enough here: the boxes are children of the accessory, and so live as long
  // as the panel whose signal reads them.
  std::array<QCheckBox*, 4> checks{};
  for (int tag = 0; tag < 4; ++tag) {
    checks[tag] = new QCheckBox(QString::fromUtf8(kBoxTitles[tag]), accessory);
    checks[tag]->setChecked(boxes[tag]);
    checks[tag]->setProperty("tag", tag);
    column->addWidget(checks[tag]);
  }
  // Adds a row below the dialog's own, across all its columns. If the layout is not a grid, the
  // accessory is not placed in it.
  if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
    grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
  shown_ = panel;
  QObject::connect(panel, &QFileDialog::finished, panel,
                   [panel, checks, done = std::move(done)](int code) {
                     std::optional<SaveChoice> choice;
                     const QStringList files = panel->selectedFiles();
                     if (code == QDialog::Accepted && !files.isEmpty()) {
                       SaveChoice chosen;
                       chosen.path = withGPXExtension(files.front().toStdString());
                       for (int tag = 0; tag < 4; ++tag) chosen.boxes[tag] = checks[tag]->isChecked();
                       choice = chosen;
                     }
                     if (done) done(choice);
                   });
  panel->open();
}
