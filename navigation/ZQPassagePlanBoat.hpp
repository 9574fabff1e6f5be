// ZQPassagePlanBoat.hpp: what a passage plan sees of the vessel it follows:
// its present position and its current leg (course and speed over ground).
// The live layer's own-boat wrapper implements it and installs itself as the
// own boat; until it does, the own boat is a boat with neither, so a plan
// made then has nothing to measure and all its values are none.
//
// Example (a test's scripted boat):
//   struct ScriptedBoat : ZQPassagePlanBoat { ... };
//   auto boat = std::make_shared<ScriptedBoat>();
//   ZQPassagePlanBoat::setOurBoat(boat);
#pragma once

#include <memory>

class ZQLeg;
class ZQPosition;

class ZQPassagePlanBoat {
 public:
  virtual ~ZQPassagePlanBoat() = default;
  /// The vessel's present position (its latest fix), or null.
  virtual std::shared_ptr<ZQPosition> position() const = 0;
  /// The leg from its latest fix to now, with course and speed over ground, or null.
  virtual std::shared_ptr<ZQLeg> currentLeg() const = 0;

  /// The own boat: the one installed, else a boat without position or leg.
  static std::shared_ptr<ZQPassagePlanBoat> ourBoat();
  /// Installs the own boat (null: back to the boat without position or leg).
  static void setOurBoat(std::shared_ptr<ZQPassagePlanBoat> boat);
};
