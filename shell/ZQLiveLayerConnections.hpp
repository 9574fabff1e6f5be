// ZQLiveLayerConnections.hpp: the live layer controller's neighbours in the
// program (live/ZQLiveLayerNeighbours.hpp): the serial ports of the
// preferences controller, the main window controller's modes, warnings and
// passage-data folder with the Preferences window, and the chart view with
// its layer view for redraws and finding the boat. shell/main.cpp makes them
// before the main window controller exists, so the window's side is attached
// later; until then modes are off, warnings are logged and the folder is the
// settings'.
//
// Example:
//   ZQLiveMainWindowConnection mainWindow(defaults);
//   ...
//   mainWindow.attach(&interfaceController, [&] { preferencesWindow.showPreferences(); });
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "live/ZQLiveLayerNeighbours.hpp"

class ZQChartView;
class ZQInterfaceController;
class ZQLayerViewInterface;
class ZQPreferenceController;

namespace kh {
class UserDefaults;
}

class ZQLivePortsOfPreferences final : public ZQLivePorts {
 public:
  explicit ZQLivePortsOfPreferences(ZQPreferenceController& preferences)
      : preferences_(preferences) {}
  void rescanTtylinks() override;
  std::shared_ptr<Ttylink> ttylinkWithName(std::string_view name) const override;
  const std::shared_ptr<Ttylink>& assignedTtylinkForGPS() const override;
  const std::shared_ptr<Ttylink>& assignedTtylinkForAIS() const override;
  const std::shared_ptr<Ttylink>& assignedTtylinkForOutput() const override;
  void saveAssignedTtylinks() override;

 private:
  ZQPreferenceController& preferences_;
};

class ZQLiveMainWindowConnection final : public ZQLiveMainWindow {
 public:
  explicit ZQLiveMainWindowConnection(kh::UserDefaults& defaults) : defaults_(defaults) {}
  /// The main window controller and what opens the Preferences window.
  void attach(ZQInterfaceController* controller, std::function<void()> showPreferences);

  bool isInMode(int bits) const override;
  void showWarning(const std::string& text, const std::string& sound, bool fade, bool canSleep,
                   std::shared_ptr<ZQAlarmTriggering> alarmedObject, int alarmType) override;
  void showPrefs() override;
  std::string passageDataFolder() override;

 private:
  kh::UserDefaults& defaults_;
  ZQInterfaceController* controller_ = nullptr;
  std::function<void()> showPreferences_;
};

class ZQLiveDisplayOfChartView final : public ZQLiveLayerDisplay {
 public:
  ZQLiveDisplayOfChartView(ZQChartView& chartView, ZQLayerViewInterface& layerView)
      : chartView_(chartView), layerView_(layerView) {}
  void redrawGraphic(const std::shared_ptr<kh::Object>& graphic) override;
  void redrawAISSender(const std::shared_ptr<kh::Object>& vessel, bool lastSegmentOnly) override;
  /// Magnification 1.0, then the chart scrolled to the position.
  void findBoatAt(const std::shared_ptr<ZQPosition>& position) override;

 private:
  ZQChartView& chartView_;
  ZQLayerViewInterface& layerView_;
};
