// ZQPreferenceController.hpp: the preferences' own logic, behind the
// Preferences window (shell/ZQPreferencesWindow.hpp), headless. Besides the
// settings the window binds straight to the user defaults it keeps:
//  - the vessels and their file, Vessels.plist in the passage-data folder
//    (an array of the vessels' property lists), with the current vessel
//    stored under `currentVessel`; names are unique, and edits undo;
//  - the serial ports offered (every present device, rescanned from
//    Ttylink::availableTtylinks) and the port of each link (GPS, AIS, NMEA
//    output), stored as keyed archives under the four port keys; a port
//    object is never dropped while the program runs, so its settings come
//    back with its device;
//  - the moves of the passage-data folder and the three chart databases;
//  - the notifications that tell the program a setting changed.
//
// A Vessels.plist that is there but can't be read is moved aside
// (Vessels.plist.unreadable, -2, ...) before anything is saved, and the user
// is told; when it can't be moved, nothing is saved over it in this run.
//
// One instance, made at start-up, reads the vessels and the port
// assignments; the main window shows its window, the live layer asks it for
// the ports.
//
// Example:
//   ZQPreferenceController prefs;                  // reads vessels and ports
//   prefs.rescanTtylinks();
//   prefs.assignTtylinkForGPS("/dev/ttyUSB0");     // stored at once
//   auto gps = prefs.ttylinkWithName(prefs.assignedTtylinkForGPS()->name());
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/ZQVessel.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Object.hpp"
#include "platform/UndoManager.hpp"
#include "platform/UserDefaults.hpp"
#include "serial/Ttylink.hpp"
#include "shell/PreferencesHooks.hpp"

class ZQPreferenceController : public kh::Object, public kh::PreferencesHooks {
 public:
  /// Where the controller reaches the rest of the program; tests replace each.
  struct Environment {
    kh::UserDefaults* defaults = nullptr;      // null: the standard defaults
    kh::AlertPresenter* alerts = nullptr;      // null: the default presenter
    kh::NotificationCenter* center = nullptr;  // null: the default centre
    /// The vessel edits' undo (the preferences window's); null: one of its own.
    kh::UndoManager* undoManager = nullptr;
    /// The serial devices present; empty: Ttylink::availableTtylinks.
    std::function<std::vector<std::string>()> availableDevices = {};
    /// The passage-data folder in use; empty: pathToPassageDataFolder,
    /// created when missing.
    std::function<std::string()> passageDataFolder = {};
  };

  /// The four folders the preferences move.
  enum class Folder { passageData, arcsCharts, seafarerRNCCharts, nzMarinerCharts };

  /// Reads the vessels and the port assignments.
  ZQPreferenceController();
  explicit ZQPreferenceController(Environment environment);
  ~ZQPreferenceController() override;
  ZQPreferenceController(const ZQPreferenceController&) = delete;
  ZQPreferenceController& operator=(const ZQPreferenceController&) = delete;
  std::string className() const override { return "ZQPreferenceController"; }

  // --- Vessels --------------------------------------------------------------------------
  /// Reads Vessels.plist; the current vessel stands for the first entry of
  /// its name. No file, an empty or an unreadable one: the current vessel alone.
  void readVessels() override;
  /// Writes Vessels.plist (a vessel lacking a name, call sign or DSC number
  /// with empty texts), then stores the current vessel whatever the outcome.
  kh::SaveReport saveVessels() override;
  bool shownInThisRun() const override { return shown_; }
  /// The window notes that it has been shown.
  void noteShown() { shown_ = true; }

  const std::vector<std::shared_ptr<ZQVessel>>& vessels() const { return vessels_; }
  void setVessels(std::vector<std::shared_ptr<ZQVessel>> vessels);
  /// Undoable ("Add Vessel", "Delete Vessel"); an index past the end appends.
  void insertObjectInVesselsAtIndex(std::shared_ptr<ZQVessel> vessel, std::size_t index);
  void removeObjectFromVesselsAtIndex(std::size_t index);
  /// A new vessel whose name no vessel has ("Unnamed", "Unnamed 2", ...).
  std::shared_ptr<ZQVessel> newVessel() const;
  /// Makes the vessel current (stored at the next save).
  void makeSelectionCurrentVessel(const std::shared_ptr<ZQVessel>& vessel);
  /// Observable: the current vessel's name, as the window shows it.
  std::string currentVesselName() const;
  std::filesystem::path vesselsFile() const;
  kh::UndoManager& undoManager() { return *undo_; }

  // --- Serial ports -----------------------------------------------------------------------
  /// Reads the three links' ports and the other known ports.
  void readAssignedTtylinks();
  /// Stores the four port keys.
  void saveAssignedTtylinks();
  /// Rebuilds the ports offered from the devices present.
  void rescanTtylinks();
  /// The offered port of that device path, or null.
  std::shared_ptr<Ttylink> ttylinkWithName(std::string_view name) const;
  const std::shared_ptr<Ttylink>& assignedTtylinkForGPS() const { return gps_; }
  const std::shared_ptr<Ttylink>& assignedTtylinkForAIS() const { return ais_; }
  const std::shared_ptr<Ttylink>& assignedTtylinkForOutput() const { return output_; }
  /// The offered port of the path (none when absent or empty) becomes the
  /// link's, stored at once.
  void assignTtylinkForGPS(std::string_view path);
  void assignTtylinkForAIS(std::string_view path);
  void assignTtylinkForOutput(std::string_view path);
  /// Forgets every assignment and known port, then rescans.
  void resetPorts();

  // The offered ports, an indexed list observable as "ttylinks".
  const std::vector<std::shared_ptr<Ttylink>>& ttylinks() const { return ttylinks_; }
  std::size_t countOfTtylinks() const { return ttylinks_.size(); }
  std::shared_ptr<Ttylink> objectInTtylinksAtIndex(std::size_t index) const;
  void insertObjectInTtylinksAtIndex(std::shared_ptr<Ttylink> port, std::size_t index);
  void removeObjectFromTtylinksAtIndex(std::size_t index);
  void replaceObjectInTtylinksAtIndex(std::size_t index, std::shared_ptr<Ttylink> port);
  void addTtylink(std::shared_ptr<Ttylink> port);
  void removeTtylink(const std::shared_ptr<Ttylink>& port);
  const std::vector<std::shared_ptr<Ttylink>>& allSavedTtylinks() const { return allSaved_; }

  bool showAdvancedTtylinkSettings() const { return showAdvanced_; }
  void setShowAdvancedTtylinkSettings(bool show);

  // --- Folders ------------------------------------------------------------------------------
  static std::string_view chooserMessage(Folder folder);
  static std::string_view settingKey(Folder folder);
  std::string folderPath(Folder folder) const;
  /// Moves the folder into the chosen one (keeping its own name); the
  /// setting follows a successful move. A failed move is told with its
  /// reason and changes nothing.
  bool setFolder(Folder folder, const std::filesystem::path& chosenFolder);

  // --- Actions ------------------------------------------------------------------------------
  /// Every setting with an initial value goes back to it.
  void resetPrefs();
  /// Tag 1: "ColoursOrSizesChanged"; tag 2: "RelatedChartsThresholdChanged".
  void showEffect(int tag);
  void changeGPSTiming();
  void changeDRTiming();
  void changeGeoFormat();
  void changeSouthPositive();
  void changeWestPositive();

  // Observable: "vessels", "ttylinks", "currentVesselName",
  // "showAdvancedTtylinkSettings", and the links' ports by their device
  // paths ("assignedTtylinkForGPS", ...: null when none), which the window's
  // popups set by key.
  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

  /// The devices a rescan never offers (modems of the original platform).
  static bool isSkippedDevice(std::string_view path);

 private:
  kh::UserDefaults& defaults() const;
  kh::AlertPresenter& alerts() const;
  kh::NotificationCenter& center() const;
  void observeName(const std::shared_ptr<ZQVessel>& vessel);
  void stopObservingName(const ZQVessel* vessel);
  void nameChanged(const std::shared_ptr<ZQVessel>& vessel, const kh::Value& oldName);
  void adopt(const std::shared_ptr<ZQVessel>& vessel);
  /// The base, or "base 2", "base 3", ...: the first no vessel of the list has.
  static std::string uniqueName(std::string base,
                                const std::vector<std::shared_ptr<ZQVessel>>& among);
  void assign(std::shared_ptr<Ttylink>& link, std::string_view key, std::string_view path);
  std::shared_ptr<Ttylink> unarchivePort(std::string_view key) const;
  void setTtylinks(std::vector<std::shared_ptr<Ttylink>> ports);

  Environment environment_;
  std::unique_ptr<kh::UndoManager> ownUndo_;
  kh::UndoManager* undo_;
  std::vector<std::shared_ptr<ZQVessel>> vessels_;
  std::vector<std::weak_ptr<ZQVessel>> adopted_;  // every vessel given our undo manager
  std::vector<std::pair<const ZQVessel*, kh::ObservationToken>> nameTokens_;
  /// The vessel whose refused name is being put back, and that name.
  std::optional<std::pair<const ZQVessel*, std::optional<std::string>>> restoring_;
  /// Set when Vessels.plist could be neither read nor moved aside.
  bool protectVesselsFile_ = false;
  bool shown_ = false;
  std::string currentVesselName_;

  std::vector<std::shared_ptr<Ttylink>> ttylinks_;
  std::vector<std::shared_ptr<Ttylink>> allSaved_;
  std::shared_ptr<Ttylink> gps_, ais_, output_;
  bool showAdvanced_ = false;
};
