// PlanningLayerHooks.hpp: what the shell needs of the planning layer
// controller (routes, regions, waypoints, tides and artificial time), which a
// later part of the program builds. The default stands in until then: it holds
// no lists, so at sleep and quit it writes nothing (a list that was never
// read is never saved over its file), artificial time is off and the
// program-wide date is now.
#pragma once

#include "platform/Date.hpp"
#include "platform/RunLoop.hpp"
#include "shell/ZQSleeping.hpp"

namespace kh {

class PlanningLayerHooks : public ZQSleeping {
 public:
  /// Saves routes, regions, waypoints and tidal data.
  SaveReport willSleepWillQuit(bool quitting) override = 0;
  /// The process-wide flag artificialTimeOn (set only by artificial time).
  virtual bool artificialTimeOn() const = 0;
  /// The program-wide date: now plus the artificial time offset.
  virtual Date supposedDate() const = 0;
  /// Has the open chart's tidal diamonds redrawn for supposedDate.
  virtual void updateDiamondVisuals() = 0;
};

class DefaultPlanningLayerHooks final : public PlanningLayerHooks {
 public:
  SaveReport willSleepWillQuit(bool) override { return {}; }
  bool artificialTimeOn() const override { return false; }
  Date supposedDate() const override { return RunLoop::main().now(); }
  void updateDiamondVisuals() override {}
};

}  // namespace kh
