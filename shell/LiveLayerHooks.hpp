// LiveLayerHooks.hpp: what the shell needs of the live layer controller (GPS
// and AIS links, track, log and the instruments window), which a later part
// of the program builds. The default stands in until then: no link runs and
// nothing is recorded, so there is nothing to save, suspend or resume.
#pragma once

#include "shell/ZQSleeping.hpp"

namespace kh {

class LiveLayerHooks : public ZQSleeping {
 public:
  /// At quit stops dead reckoning and disconnects the links, at sleep only
  /// suspends them; saves the track and log with backups, both archives, the
  /// AIS database and the serial-port assignments.
  SaveReport willSleepWillQuit(bool quitting) override = 0;
  /// Resumes the links that were on before the sleep.
  virtual void didWake() = 0;
  /// The instruments window's opacity follows the navigation panel's.
  virtual void setInstrumentsWindowAlpha(double alpha) = 0;
};

class DefaultLiveLayerHooks final : public LiveLayerHooks {
 public:
  SaveReport willSleepWillQuit(bool) override { return {}; }
  void didWake() override {}
  void setInstrumentsWindowAlpha(double) override {}
};

}  // namespace kh
