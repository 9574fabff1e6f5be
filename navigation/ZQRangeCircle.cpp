// ZQRangeCircle.cpp: range circles and their alarm triggers.
#include "navigation/ZQRangeCircle.hpp"

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/Log.hpp"
#include "platform/Observable.hpp"

// Works out which triggers a boat's move raises against a circle round a position, and keeps the
// radius and the two alarm states as observable properties. Plist entries pass through
// setValueForKey into the setters, so loading follows the same path as editing.
// triggersForPosition asks containsPosition about both ends of the move, so both obey one rule for
// the edge. A loaded or copied circle has no centre, and contains nothing until setPosition gives
// it one.
std::shared_ptr<ZQRangeCircle> ZQRangeCircle::initWithPlist(const kh::Value& plist) {
  const kh::Dictionary* dict = plist.dictionary();
  if (dict == nullptr) return nullptr;
  auto circle = std::make_shared<ZQRangeCircle>();
  for (const auto& entry : *dict) {
    // A known key whose value is not a number is refused and logged here too. Keys missing from
    // the dictionary keep their default of 0.
    if (!circle->setValueForKey(entry.key, entry.value))
      kh::log("Range circle key " + entry.key + " not recognised. Ignoring.");
  }
  return circle;
}

kh::Dictionary ZQRangeCircle::convertToPlist() const {
  return kh::Dictionary{{"radius", radius_},
                        {"entryAlarmState", entryAlarmState_},
                        {"exitAlarmState", exitAlarmState_}};
}

std::shared_ptr<ZQRangeCircle> ZQRangeCircle::copy() const {
  auto circle = std::make_shared<ZQRangeCircle>();
  circle->radius_ = radius_;
  circle->entryAlarmState_ = entryAlarmState_;
  circle->exitAlarmState_ = exitAlarmState_;
  return circle;
}

bool ZQRangeCircle::containsPosition(const ZQPosition* position) const {
  if (position == nullptr || position_ == nullptr) return false;
  return ZQDistanceBetweenPositions(position_, position) <= radius_;
}

int ZQRangeCircle::triggersForPosition(const ZQPosition* position,
                                       const ZQPosition* previous) const {
  if (position == nullptr) return 0;
  const bool inside = containsPosition(position);
  // A null previous position counts as outside, so a first fix inside the circle raises the
  // entered bit.
  const bool wasInside = containsPosition(previous);
  int bits = 0;
  // The alarm bits depend on the present side alone, so they are raised again at each call while
  // the boat stays there. Coming in with the entry alarm armed gives 4 + 1 = 5.
  if (inside && entryAlarmState_ != 0)
    bits = kZQRangeCircleInsideAlarm;
  else if (!inside && exitAlarmState_ != 0)
    bits = kZQRangeCircleOutsideAlarm;
  if (inside && !wasInside) bits += kZQRangeCircleEntered;
  if (!inside && wasInside) bits += kZQRangeCircleLeft;
  return bits;
}

void ZQRangeCircle::removeAlarmOfType(int alarmType) {
  // Compares with single bits: a sum such as 5 disarms nothing.
  if (alarmType == kZQRangeCircleInsideAlarm)
    setEntryAlarmState(0);
  else if (alarmType == kZQRangeCircleOutsideAlarm)
    setExitAlarmState(0);
}

void ZQRangeCircle::setRadius(double radius) {
  kh::setAndNotify(*this, "radius", radius_, radius);
}
void ZQRangeCircle::setEntryAlarmState(int state) {
  kh::setAndNotify(*this, "entryAlarmState", entryAlarmState_, state);
}
void ZQRangeCircle::setExitAlarmState(int state) {
  kh::setAndNotify(*this, "exitAlarmState", exitAlarmState_, state);
}

kh::Value ZQRangeCircle::valueForKey(std::string_view key) const {
  if (key == "radius") return radius_;
  if (key == "entryAlarmState") return entryAlarmState_;
  if (key == "exitAlarmState") return exitAlarmState_;
  return kh::Object::valueForKey(key);
}

bool ZQRangeCircle::setValueForKey(std::string_view key, const kh::Value& value) {
  if (!value.isNumber()) return false;
  if (key == "radius")
    setRadius(value.doubleValue());
  else if (key == "entryAlarmState")
    setEntryAlarmState(static_cast<int>(value.integerValue()));
  else if (key == "exitAlarmState")
    setExitAlarmState(static_cast<int>(value.integerValue()));
  else
    return false;
  return true;
}
