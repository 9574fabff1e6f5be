// ZQRangeCircle.hpp: a circle of a radius in NM round a position, with an
// entry alarm (armed while inside) and an exit alarm (armed while outside).
// At each new position of the own boat the live layer asks which triggers a
// move raises:
//   1 entered the circle, 2 left it, 4 inside with the entry alarm armed,
//   8 outside with the exit alarm armed (NavigationConstants.hpp).
#pragma once

#include <memory>
#include <optional>

#include "navigation/ZQAlarmTriggering.hpp"
#include "platform/Object.hpp"
#include "platform/Value.hpp"

class ZQPosition;

class ZQRangeCircle : public kh::Object, public ZQAlarmTriggering {
 public:
  ZQRangeCircle() = default;
  ~ZQRangeCircle() override = default;
  std::string className() const override { return "ZQRangeCircle"; }

  /// A circle whose properties are set from the dictionary's keys (radius,
  /// entryAlarmState, exitAlarmState; other keys are ignored with a log
  /// line). nullptr when the value is not a dictionary. The caller binds it.
  static std::shared_ptr<ZQRangeCircle> initWithPlist(const kh::Value& plist);
  /// radius (real), entryAlarmState and exitAlarmState (integers), always all three.
  kh::Dictionary convertToPlist() const;
  /// Same radius and alarm states, bound to no position.
  std::shared_ptr<ZQRangeCircle> copy() const;

  /// NO for null; YES when the great-circle distance from the centre is at
  /// most the radius. A circle bound to no position contains nothing.
  bool containsPosition(const ZQPosition* position) const;
  /// The sum of the trigger bits for a move from previous (may be null) to
  /// position; 0 for a null position.
  int triggersForPosition(const ZQPosition* position, const ZQPosition* previous) const;
  /// 4 disarms the entry alarm, 8 the exit alarm; other values do nothing.
  void removeAlarmOfType(int alarmType) override;

  /// The centre, not owned: set by the position that owns the circle.
  ZQPosition* position() const { return position_; }
  void setPosition(ZQPosition* position) { position_ = position; }
  double radius() const { return radius_; }
  void setRadius(double radius);
  int entryAlarmState() const { return entryAlarmState_; }
  void setEntryAlarmState(int state);
  int exitAlarmState() const { return exitAlarmState_; }
  void setExitAlarmState(int state);

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

 private:
  ZQPosition* position_ = nullptr;
  double radius_ = 0.0;
  int entryAlarmState_ = 0;
  int exitAlarmState_ = 0;
};
