/*
 * Adds one field, the reported UTC date and time, to what the general sender keeps. A decoded
 * message 4 sets the date first and then goes on to the base class. The key accessors reach the
 * same field as "transmissionDate" and pass other keys on.
 */
#include "ais/ZQAISBaseStation.hpp"

#include "ais/AisText.hpp"
#include "ais/Lookout.h"
#include "ais/LookoutConstants.hpp"
#include "platform/Dates.hpp"

const std::vector<std::string>& ZQAISBaseStation::sightingKeys() const {
  // Built once, on the first call, and shared by all base stations. The qualified call takes the
  // base class's keys; an unqualified one would come back to this override.
  static const std::vector<std::string> keys = [this] {
    std::vector<std::string> k = ZQAISSender::sightingKeys();
    k.emplace_back("transmissionDate");
    return k;
  }();
  return keys;
}

void ZQAISBaseStation::updateWithAISMessage(const void* message, int type) {
  if (message == nullptr) return;
  if (type == 4) {
    // The message is untyped, so the caller must pass an AisMessage4 whenever type is 4.
    const auto* m = static_cast<const AisMessage4*>(message);
    // ITU-R M.1371 marks the fields not available by year, month and day 0,
    // hour 24, minute and second 60; the calendar refuses those and any
    // other value out of range, and then there is no date.
    setTransmissionDate(m->utcYear == 0
                            ? std::nullopt
                            : kh::dateFromCalendar(static_cast<int>(m->utcYear), m->utcMonth,
                                                   m->utcDay, m->utcHour, m->utcMinute,
                                                   m->utcSecond, kh::TimeZone::gmt()));
  }
  ZQAISSender::updateWithAISMessage(message, type);
}

std::string ZQAISBaseStation::localizedName() const {
  return kh::aisText("Base station");
}

std::string ZQAISBaseStation::localizedType() const {
  return kh::aisText("Base station");
}

kh::Value ZQAISBaseStation::valueForKey(std::string_view key) const {
  if (key == "transmissionDate") {
    return transmissionDate_ ? kh::Value(*transmissionDate_) : kh::Value();
  }
  return ZQAISSender::valueForKey(key);
}

bool ZQAISBaseStation::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "transmissionDate") return setFrom_(key, transmissionDate_, value, dateFrom_);
  return ZQAISSender::setValueForKey(key, value);
}
