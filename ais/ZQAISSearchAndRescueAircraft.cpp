/*
 * Applies type 9 reports to an aircraft target and offers their course, speed, altitude and second
 * by key. Each override deals with its own four properties and hands the rest to ZQAISSender,
 * which holds position, identity and history. An update therefore sets the aircraft's fields first
 * and lets the base class finish with the time stamp and the notification.
 */
#include "ais/ZQAISSearchAndRescueAircraft.hpp"

#include "ais/AisText.hpp"
#include "ais/Lookout.h"
#include "ais/LookoutConstants.hpp"

const std::vector<std::string>& ZQAISSearchAndRescueAircraft::sightingKeys() const {
  // Built on the first call and then shared by all aircraft. The qualified call takes the base
  // keys, which are the same for each instance, so it does not matter which object runs the
  // lambda.
  static const std::vector<std::string> keys = [this] {
    std::vector<std::string> k = ZQAISSender::sightingKeys();
    for (const char* key : {"courseOverGround", "speedOverGround", "altitude", "utcSeconds"}) {
      k.emplace_back(key);
    }
    return k;
  }();
  return keys;
}

// The type alone decides the cast, so the caller must pass the record that belongs to it.
void ZQAISSearchAndRescueAircraft::updateWithAISMessage(const void* message, int type) {
  if (message == nullptr) return;
  if (type == 9) {
    const auto* m = static_cast<const AisMessage9*>(message);
    setUtcSeconds(m->utcSecond);
    // The raw course is in tenths of a degree: 3600 becomes 360.0, the not-available value.
    setCourseOverGround(courseFromRaw(m->courseOverGround));
    // Aircraft report whole knots; 1023 is "not available".
    setSpeedOverGround(m->speedOverGround == kh::kAisSpeedNotAvailable
                           ? kh::kAisSpeedNotAvailableKnots
                           : static_cast<double>(m->speedOverGround));
    setAltitude(static_cast<int>(m->altitude));
  }
  // This runs last, so that observers of the base class notification find the new course, speed
  // and altitude in place. It also runs for other types, which still refresh lastSeen.
  ZQAISSender::updateWithAISMessage(message, type);
}

std::string ZQAISSearchAndRescueAircraft::localizedName() const {
  return kh::aisText("Search & rescue aircraft");
}

std::string ZQAISSearchAndRescueAircraft::localizedType() const {
  return kh::aisText("Search and rescue aircraft");
}

kh::Value ZQAISSearchAndRescueAircraft::valueForKey(std::string_view key) const {
  if (key == "courseOverGround") return courseOverGround_;
  if (key == "speedOverGround") return speedOverGround_;
  if (key == "utcSeconds") return utcSeconds_;
  if (key == "altitude") return altitude_;
  return ZQAISSender::valueForKey(key);
}

// The names must match those in sightingKeys and valueForKey, or a recorded sighting could not be
// read back into a copy.
bool ZQAISSearchAndRescueAircraft::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "courseOverGround") return setFrom_(key, courseOverGround_, value, doubleFrom_);
  if (key == "speedOverGround") return setFrom_(key, speedOverGround_, value, doubleFrom_);
  if (key == "utcSeconds") return setFrom_(key, utcSeconds_, value, intFrom_);
  if (key == "altitude") return setFrom_(key, altitude_, value, intFrom_);
  return ZQAISSender::setValueForKey(key, value);
}
