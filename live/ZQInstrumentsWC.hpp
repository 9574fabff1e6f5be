// ZQInstrumentsWC.hpp: the instruments window's controller, for now without
// its window: the store of the GPS link's status (100-109) and the NMEA
// output's (300-304), which the live layer reads and writes through it, the
// own boat's active passage plan, and what it does at sleep and wake: NMEA
// output of a plan that posts NMEA is set off (the port kept open) at sleep and
// connected again at wake.
//
// Observable: "gpsStatus", "nmeaOutputStatus" and "gpsOn" (true while the GPS
// status is not 100; told whenever the GPS status changes).
//
// Example:
//   auto instruments = ZQInstrumentsWC::initWithBoat(ZQKHAISSender::ourBoat(), &live);
//   instruments->setGpsStatus(kZQGPSStatusNoData);   // gpsOn becomes true
#pragma once

#include <memory>
#include <string>

#include "platform/Object.hpp"
#include "shell/ZQSleeping.hpp"

class ZQKHAISSender;
class ZQLiveLayerController;
class ZQPassagePlan;

class ZQInstrumentsWC : public kh::Object, public kh::ZQSleeping {
 public:
  /// Refuses: logs "-[ZQInstrumentsWC init] failed. Cannot initialise with
  /// -init. Use -initWithBoat:" and gives null.
  static std::shared_ptr<ZQInstrumentsWC> init();
  /// Keeps the boat; the live layer (not owned) connects NMEA output.
  static std::shared_ptr<ZQInstrumentsWC> initWithBoat(std::shared_ptr<ZQKHAISSender> boat,
                                                       ZQLiveLayerController* liveLayer);
  ZQInstrumentsWC(std::shared_ptr<ZQKHAISSender> boat, ZQLiveLayerController* liveLayer);
  std::string className() const override { return "ZQInstrumentsWC"; }

  const std::shared_ptr<ZQKHAISSender>& boat() const { return boat_; }
  int gpsStatus() const { return gpsStatus_; }
  void setGpsStatus(int status);
  int nmeaOutputStatus() const { return nmeaOutputStatus_; }
  void setNmeaOutputStatus(int status);
  bool gpsOn() const;
  /// The boat's active passage plan, or null.
  std::shared_ptr<ZQPassagePlan> activePassagePlan() const;

  /// The window (none yet): nothing to show.
  void showWindow() {}
  /// The window's monitor button: the live layer's NMEA monitor.
  void showNMEAMonitor();

  /// When the active plan posts NMEA, output is set off without closing its
  /// port. Whether the window is open is recorded once there is a window.
  kh::SaveReport willSleepWillQuit(bool quitting) override;
  /// When the active plan posts NMEA, output is connected again.
  void didWake();

  kh::Value valueForKey(std::string_view key) const override;
  std::vector<std::string> keyPathsForValuesAffectingValueForKey(
      std::string_view key) const override;

 private:
  bool activePlanPostsNMEA() const;

  std::shared_ptr<ZQKHAISSender> boat_;
  ZQLiveLayerController* liveLayer_;
  int gpsStatus_;
  int nmeaOutputStatus_;
};
