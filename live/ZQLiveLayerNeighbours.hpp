// ZQLiveLayerNeighbours.hpp: what the live layer controller
// (live/ZQLiveLayerController.hpp) reaches outside itself, each behind a small
// interface, so the controller runs headless on the virtual clock in tests and
// the program wires in the real neighbours (shell/main.cpp).
//
// Two kinds:
//  - the program's own controllers, which exist: the serial ports of the
//    preferences (ZQLivePorts, answered by ZQPreferenceController), the main
//    window's modes, warnings and Preferences window (ZQLiveMainWindow), the
//    layer view's redraws (ZQLiveLayerDisplay), the GPS and AIS buttons
//    (ZQLiveButton);
//  - work that later parts of the live side and the shell build, named after
//    them, each with a working default here that they replace: artificial
//    time (ZQArtificialTime), the own boat's track and log book
//    (ZQTrackAndLogUpdate, ZQTrackFiles, ZQTrackSegments, ZQDeadReckoning;
//    live/ZQLiveTrackAndLog.hpp answers all four) and the AIS link with its targets
//    (ZQAISLink; ZQAISLinkStandIn).
//
// Example (a test):
//   ZQLiveLayerController live({.ports = &ports, .mainWindow = &window});
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Date.hpp"
#include "platform/NotificationCenter.hpp"
#include "shell/ZQSleeping.hpp"

class Ttylink;
class ZQAlarmTriggering;
class ZQLiveLayerController;
class ZQPosition;
class ZQTrack;

// --- The program's controllers ---------------------------------------------------------

/// The serial ports the preferences offer, and the port each link is assigned.
class ZQLivePorts {
 public:
  virtual ~ZQLivePorts() = default;
  /// Rebuilds the ports offered from the devices present.
  virtual void rescanTtylinks() = 0;
  /// The offered port of that device path, or null.
  virtual std::shared_ptr<Ttylink> ttylinkWithName(std::string_view name) const = 0;
  virtual const std::shared_ptr<Ttylink>& assignedTtylinkForGPS() const = 0;
  virtual const std::shared_ptr<Ttylink>& assignedTtylinkForAIS() const = 0;
  virtual const std::shared_ptr<Ttylink>& assignedTtylinkForOutput() const = 0;
  /// Stores the assignments and the ports' settings.
  virtual void saveAssignedTtylinks() = 0;
};

/// What the live layer asks of the main window controller.
class ZQLiveMainWindow {
 public:
  virtual ~ZQLiveMainWindow() = default;
  /// Whether any of the interaction-mode bits is set (512: a chart switch).
  virtual bool isInMode(int bits) const = 0;
  /// A warning or alarm on the warning panel.
  virtual void showWarning(const std::string& text, const std::string& sound, bool fade,
                           bool canSleep, std::shared_ptr<ZQAlarmTriggering> alarmedObject,
                           int alarmType) = 0;
  /// Shows the Preferences window (after a rescan of the serial ports).
  virtual void showPrefs() = 0;
  /// The passage-data folder in use.
  virtual std::string passageDataFolder() = 0;
};

/// The layer view, as far as the live layer redraws.
class ZQLiveLayerDisplay {
 public:
  virtual ~ZQLiveLayerDisplay() = default;
  virtual void redrawGraphic(const std::shared_ptr<kh::Object>& graphic) = 0;
  virtual void redrawAISSender(const std::shared_ptr<kh::Object>& vessel, bool lastSegmentOnly) = 0;
  /// Magnification 1.0 and the chart scrolled to show the position.
  virtual void findBoatAt(const std::shared_ptr<ZQPosition>& position) = 0;
};

/// A two-state button: the GPS or the AIS link's on/off button.
class ZQLiveButton {
 public:
  virtual ~ZQLiveButton() = default;
  virtual bool state() const = 0;
  virtual void setState(bool on) = 0;
};

// --- Later parts ---------------------------------------------------------------------------

/// Artificial time, the planning layer's simulated time. Default: the
/// process-wide flag the vessels keep (off until artificial time is built),
/// nothing to switch off, and the present time.
class ZQArtificialTime {
 public:
  virtual ~ZQArtificialTime() = default;
  virtual bool artificialTimeOn() const;
  virtual void turnOffArtificialTime() {}
  /// The program-wide time: now plus the artificial offset.
  virtual kh::Date supposedDate() const;
};

/// Recording each fix of the own boat in its track and log book.
class ZQTrackAndLogUpdate {
 public:
  virtual ~ZQTrackAndLogUpdate() = default;
  /// The own boat's current leg ends at the new position: record it.
  virtual void updateTrackAndLog() = 0;
};

/// The current track and log files and their archives.
class ZQTrackFiles {
 public:
  virtual ~ZQTrackFiles() = default;
  virtual kh::SaveReport saveCurrentTrackWithBackup(bool backup) = 0;
  virtual kh::SaveReport saveCurrentLogWithBackup(bool backup) = 0;
  /// The two archives; nothing is written for an archive never loaded.
  virtual kh::SaveReport saveArchivedTracks() = 0;
  virtual kh::SaveReport saveArchivedLogs() = 0;
  /// The current track as read from its file: a new visible track.
  virtual std::shared_ptr<ZQTrack> currentTrackFromFile() = 0;
  virtual void loadArchivedTracksIfNecessary() = 0;
};

/// The road to a new track segment when the own boat starts navigating.
class ZQTrackSegments {
 public:
  virtual ~ZQTrackSegments() = default;
  /// Ends in the method starting (connectGPS for 1) or falling back.
  virtual void startNewSegmentWithNavigationMethod(int method) = 0;
};

/// Dead reckoning, the end of navigation and the timers' intervals.
class ZQDeadReckoning {
 public:
  virtual ~ZQDeadReckoning() = default;
  /// Navigation method 0; the message (if any) is the last position's comment.
  virtual void stopNavigatingWithLogMessage(std::optional<std::string> message) = 0;
  virtual void stopDeadReckoning() = 0;
  /// GPSTimingChanged and DRTimingChanged.
  virtual void changeTimerFiringInterval(const kh::Notification& notification) = 0;
};

/// The AIS link and the AIS targets of the live layer.
class ZQAISLink {
 public:
  virtual ~ZQAISLink() = default;
  virtual void connectAIS(ZQLiveButton* sender) = 0;
  /// Release: close the port too (NO when it vanished).
  virtual void disconnectAIS(bool release) = 0;
  virtual void suspendAIS() = 0;
  virtual void resumeAIS() = 0;
  // After each chunk of the AIS port, in this order (the first only with
  // AISAutoCull on).
  virtual void cullOldAISContacts() = 0;
  virtual void trimAISTracks() = 0;
  virtual void updateEstimatedPositionsOfAISSenders() = 0;
  // The notifications the live layer registers for.
  virtual void aisSenderAdded(const kh::Notification& notification) = 0;
  virtual void aisSenderUpdated(const kh::Notification& notification) = 0;
  virtual void aisSignalReceived(const kh::Notification& notification) = 0;
  virtual void aisSignalCountUpdated(const kh::Notification& notification) = 0;
};

/// The stand-in until the AIS targets are built: the link itself (the port for
/// AIS, statuses 201 and 200, polling at aisDataReadingInterval, the AIS
/// library made on connecting, the database saved when suspending), with no
/// targets listed: the notifications about targets, safety messages and their
/// unread count change nothing.
class ZQAISLinkStandIn final : public ZQAISLink {
 public:
  explicit ZQAISLinkStandIn(ZQLiveLayerController& live) : live_(live) {}
  void connectAIS(ZQLiveButton* sender) override;
  void disconnectAIS(bool release) override;
  void suspendAIS() override;
  void resumeAIS() override;
  void cullOldAISContacts() override {}
  void trimAISTracks() override {}
  void updateEstimatedPositionsOfAISSenders() override {}
  void aisSenderAdded(const kh::Notification&) override {}
  void aisSenderUpdated(const kh::Notification&) override {}
  void aisSignalReceived(const kh::Notification&) override {}
  void aisSignalCountUpdated(const kh::Notification&) override {}

 private:
  /// Connects service 2 and starts its polling; false without a port.
  bool openAndPoll();
  void endOwnBoatsAISNavigation();

  ZQLiveLayerController& live_;
};
