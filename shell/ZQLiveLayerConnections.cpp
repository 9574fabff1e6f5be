// ZQLiveLayerConnections.cpp: see ZQLiveLayerConnections.hpp.
#include "shell/ZQLiveLayerConnections.hpp"

#include "display/ZQChartView.hpp"
#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/Log.hpp"
#include "platform/UserDefaults.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/ZQInterfaceController.hpp"
#include "shell/ZQPreferenceController.hpp"

// --- The preferences' ports ---------------------------------------------------------------

void ZQLivePortsOfPreferences::rescanTtylinks() {
  // The port methods hand each call on to the preferences controller and keep nothing themselves,
  // so preferences_ must outlive this object.
  preferences_.rescanTtylinks();
}
std::shared_ptr<Ttylink> ZQLivePortsOfPreferences::ttylinkWithName(std::string_view name) const {
  return preferences_.ttylinkWithName(name);
}
// The three assignedTtylink getters pass on a reference, not a new shared_ptr: a caller that needs
// the port for longer should copy the pointer, which then shares ownership.
const std::shared_ptr<Ttylink>& ZQLivePortsOfPreferences::assignedTtylinkForGPS() const {
  return preferences_.assignedTtylinkForGPS();
}
const std::shared_ptr<Ttylink>& ZQLivePortsOfPreferences::assignedTtylinkForAIS() const {
  return preferences_.assignedTtylinkForAIS();
}
const std::shared_ptr<Ttylink>& ZQLivePortsOfPreferences::assignedTtylinkForOutput() const {
  return preferences_.assignedTtylinkForOutput();
}
void ZQLivePortsOfPreferences::saveAssignedTtylinks() {
  preferences_.saveAssignedTtylinks();
}

// --- The main window controller -----------------------------------------------------------

void ZQLiveMainWindowConnection::attach(ZQInterfaceController* controller,
                                        std::function<void()> showPreferences) {
  // The controller is borrowed, not owned, so it must stay alive while attached. Another call
  // replaces both values, and a null controller brings back the detached behaviour.
  controller_ = controller;
  showPreferences_ = std::move(showPreferences);
}

// The null test comes first and short-circuits, so every mode query answers false while no
// controller is attached.
bool ZQLiveMainWindowConnection::isInMode(int bits) const {
  return controller_ != nullptr && controller_->isInMode(bits);
}

void ZQLiveMainWindowConnection::showWarning(const std::string& text, const std::string& sound,
                                             bool fade, bool canSleep,
                                             std::shared_ptr<ZQAlarmTriggering> alarmedObject,
                                             int alarmType) {
  // While detached just the text survives, as a log line: sound, fade, alarmed object and type are
  // dropped, and nothing is queued for a later attach().
  if (controller_ == nullptr) {
    kh::log("Warning: " + text);
    return;
  }
  controller_->showWarning(text, sound, fade, canSleep, std::move(alarmedObject), alarmType);
}

void ZQLiveMainWindowConnection::showPrefs() {
  // Calling an empty std::function throws std::bad_function_call, so a request before attach() is
  // ignored instead.
  if (showPreferences_) showPreferences_();
}

std::string ZQLiveMainWindowConnection::passageDataFolder() {
  if (controller_ != nullptr) return controller_->passageDataFolder();
  // A key that isn't set gives an empty string rather than an error, so callers must be ready for
  // one.
  return defaults_.stringForKey(kh::keys::pathToPassageDataFolder).value_or("");
}

// --- The chart view ---------------------------------------------------------------------------

void ZQLiveDisplayOfChartView::redrawGraphic(const std::shared_ptr<kh::Object>& graphic) {
  layerView_.redrawGraphic(graphic);
}

void ZQLiveDisplayOfChartView::redrawAISSender(const std::shared_ptr<kh::Object>& vessel,
                                               bool lastSegmentOnly) {
  layerView_.redrawAISSender(vessel, lastSegmentOnly);
}

void ZQLiveDisplayOfChartView::findBoatAt(const std::shared_ptr<ZQPosition>& position) {
  // A null position leaves both the zoom and the scroll place as they were.
  if (!position) return;
  // The zoom is set before the scroll so that the scroll is made at the final scale. It goes
  // through the chart view's own controller, so this works without attach().
  chartView_.interfaceController().setMagnification(1.0f);
  chartView_.scrollToPosition(position.get(), 0);
}
