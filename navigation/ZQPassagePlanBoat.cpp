#include "navigation/ZQPassagePlanBoat.hpp"

#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPosition.hpp"

namespace {

// The own boat before the live layer has one: nowhere, not moving.
class NoBoat final : public ZQPassagePlanBoat {
 public:
  std::shared_ptr<ZQPosition> position() const override { return nullptr; }
  std::shared_ptr<ZQLeg> currentLeg() const override { return nullptr; }
};

// Being function-local, the slot is built at its first use, whatever the order of static
// initialisation.
std::shared_ptr<ZQPassagePlanBoat>& ourBoatSlot() {
  static std::shared_ptr<ZQPassagePlanBoat> boat = std::make_shared<NoBoat>();
  return boat;
}

}  // namespace

std::shared_ptr<ZQPassagePlanBoat> ZQPassagePlanBoat::ourBoat() {
  return ourBoatSlot();
}

void ZQPassagePlanBoat::setOurBoat(std::shared_ptr<ZQPassagePlanBoat> boat) {
  ourBoatSlot() = boat ? std::move(boat) : std::make_shared<NoBoat>();
}
