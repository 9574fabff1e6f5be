// ZQPreferencesWindow.hpp: the Preferences window over ZQPreferenceController.
// Its tabs bind each setting a user changes straight to its user default
// (kh::QtBinding, through the shell's converters where the control shows a
// step or a colour): "Display" (the colours with their opacity, sizes and
// chart settings), "Position" (the display format and signs), "Tracks"
// (intervals and track filters), "Alarms & AIS", "Ports" (the port of each
// link, with the advanced settings bound to that port), "Vessels" (the
// vessels and the selected vessel's deviation table, edits undoable with
// Ctrl+Z), "Folders" (the passage-data folder and the chart databases, moved
// through a chooser sheet) and "Updates". A change posts the notification the
// program listens for; "Reset" puts back every setting with an initial value.
//
// Example:
//   ZQPreferencesWindow window(prefs, defaults, [&] { updateChecker.checkForUpdates(); });
//   window.showPreferences();   // rescans the ports first
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/ArrayController.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/ArrayTableModel.hpp"
#include "platform/qt/QtBinding.hpp"
#include "shell/ZQPreferenceController.hpp"

class QComboBox;
class QFileDialog;
class QLabel;
class QTabWidget;
class QTableView;

class ZQPreferencesWindow final : public QWidget {
  Q_OBJECT

 public:
  ZQPreferencesWindow(std::shared_ptr<ZQPreferenceController> prefs, kh::UserDefaults& defaults,
                      std::function<void()> checkForUpdatesNow, QWidget* parent = nullptr);
  ~ZQPreferencesWindow() override;

  /// What the main window's command does: rescans the ports, notes the
  /// window shown, shows it and brings it to the front.
  void showPreferences();

  QTabWidget* tabs() const { return tabs_; }
  /// The folder chooser sheet while it is open (tests answer it).
  QFileDialog* folderChooser() const { return chooser_; }
  kh::ArrayTableModel& vesselsModel() { return *vesselsModel_; }
  kh::ArrayTableModel& deviationsModel() { return *deviationsModel_; }
  kh::ArrayController& vesselsController() { return vessels_; }

 private:
  QWidget* displayTab();
  QWidget* positionTab();
  QWidget* tracksTab();
  QWidget* alarmsTab();
  QWidget* portsTab();
  QWidget* vesselsTab();
  QWidget* foldersTab();
  QWidget* updatesTab();
  kh::QtBinding* bind(QWidget* widget, std::string_view key, kh::BindingOptions options = {});
  void fillPortPopups();
  /// The advanced settings of the row (GPS, AIS, output) follow its port.
  void showSettingsOfPort(std::size_t row);
  void showDeviationsOfSelection();
  void chooseFolder(ZQPreferenceController::Folder folder);
  void resetAll();

  std::shared_ptr<ZQPreferenceController> prefs_;
  kh::UserDefaults& defaults_;
  std::function<void()> checkForUpdatesNow_;
  QTabWidget* tabs_ = nullptr;
  struct PortRow {
    std::string key;  // "assignedTtylinkForGPS", ...
    QComboBox* popup = nullptr;
    kh::QtBinding* binding = nullptr;
    std::vector<kh::QtBinding*> settings;  // bound to the row's port
  };
  std::vector<PortRow> ports_;
  kh::ArrayController vessels_;
  kh::ArrayController deviations_;
  std::unique_ptr<kh::ArrayTableModel> vesselsModel_;
  std::unique_ptr<kh::ArrayTableModel> deviationsModel_;
  QFileDialog* chooser_ = nullptr;
  std::vector<kh::ObservationToken> observations_;
};
