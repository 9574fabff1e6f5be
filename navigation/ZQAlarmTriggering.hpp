// ZQAlarmTriggering.hpp: an object that raises alarms the user can remove
// from the alarm window ("Remove This Alarm").
#pragma once

class ZQAlarmTriggering {
 public:
  virtual ~ZQAlarmTriggering() = default;
  /// Disarms the alarm of that type; types the object does not raise do nothing.
  virtual void removeAlarmOfType(int alarmType) = 0;
};
