// ZQInstrumentsWC.cpp: the instruments controller's statuses and its sleep
// and wake. See ZQInstrumentsWC.hpp.
#include "live/ZQInstrumentsWC.hpp"

#include <utility>

#include "live/LiveConstants.hpp"
#include "live/ZQKHAISSender.hpp"
#include "live/ZQLiveLayerController.hpp"
#include "navigation/ZQPassagePlan.hpp"
#include "platform/Log.hpp"
#include "platform/Observable.hpp"

std::shared_ptr<ZQInstrumentsWC> ZQInstrumentsWC::init() {
  kh::log("-[ZQInstrumentsWC init] failed. Cannot initialise with -init. Use -initWithBoat:");
  return nullptr;
}

std::shared_ptr<ZQInstrumentsWC> ZQInstrumentsWC::initWithBoat(std::shared_ptr<ZQKHAISSender> boat,
                                                               ZQLiveLayerController* liveLayer) {
  return std::make_shared<ZQInstrumentsWC>(std::move(boat), liveLayer);
}

// Both statuses start at off, so gpsOn() is false until a status is set. The live layer is a raw
// pointer: it may be null, but otherwise must outlive this controller.
ZQInstrumentsWC::ZQInstrumentsWC(std::shared_ptr<ZQKHAISSender> boat,
                                 ZQLiveLayerController* liveLayer)
    : boat_(std::move(boat)),
      liveLayer_(liveLayer),
      gpsStatus_(kZQGPSStatusOff),
      nmeaOutputStatus_(kZQNMEAOutputStatusOff) {}

// The name given here must match the key in valueForKey and in the dependency list, because
// "gpsOn" is told through it.
void ZQInstrumentsWC::setGpsStatus(int status) {
  kh::setAndNotify(*this, "gpsStatus", gpsStatus_, status);
}

void ZQInstrumentsWC::setNmeaOutputStatus(int status) {
  kh::setAndNotify(*this, "nmeaOutputStatus", nmeaOutputStatus_, status);
}

bool ZQInstrumentsWC::gpsOn() const {
  return gpsStatus_ != kZQGPSStatusOff;
}

std::shared_ptr<ZQPassagePlan> ZQInstrumentsWC::activePassagePlan() const {
  return boat_ ? boat_->activePassagePlan() : nullptr;
}

void ZQInstrumentsWC::showNMEAMonitor() {
  if (liveLayer_) liveLayer_->showNMEAMonitor();
}

// False without a boat or an active plan, so sleep and wake then leave the NMEA output alone.
bool ZQInstrumentsWC::activePlanPostsNMEA() const {
  const auto plan = activePassagePlan();
  return plan && plan->postsNMEA();
}

// The argument is ignored: sleeping and quitting take the same path.
kh::SaveReport ZQInstrumentsWC::willSleepWillQuit(bool) {
  if (activePlanPostsNMEA() && liveLayer_) liveLayer_->disconnectNMEAOutput(false);
  // instrumentsPanelOpenOnLaunch records whether the window is open: without
  // a window it keeps the user's setting.
  return {};
}

// The plan is asked afresh, so if the active plan changed since sleep, the current one decides
// whether output is connected.
void ZQInstrumentsWC::didWake() {
  if (activePlanPostsNMEA() && liveLayer_) liveLayer_->connectNMEAOutput();
}

kh::Value ZQInstrumentsWC::valueForKey(std::string_view key) const {
  if (key == "gpsStatus") return gpsStatus_;
  if (key == "nmeaOutputStatus") return nmeaOutputStatus_;
  if (key == "gpsOn") return gpsOn();
  return kh::Object::valueForKey(key);
}

// Ties the computed "gpsOn" to the stored status, since gpsOn has no setter that could announce
// it.
std::vector<std::string> ZQInstrumentsWC::keyPathsForValuesAffectingValueForKey(
    std::string_view key) const {
  if (key == "gpsOn") return {"gpsStatus"};
  return {};
}
