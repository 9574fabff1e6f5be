#include "live/ZQAISSightingDateVT.hpp"

#include <algorithm>
#include <limits>

#include "platform/Dates.hpp"

kh::Value ZQAISSightingDateVT::formatSightingDate(const kh::Value& sighting, std::string_view key) {
  const std::optional<kh::Date> date = sighting[key].date();
  if (!date) return kh::Value();
  // The offset as stored; a number out of int's range is held at its ends
  // (TimeZone clamps it further to +-18 h).
  const std::int64_t offset =
      std::clamp<std::int64_t>(sighting["timeZoneOffsetSeconds"].integerValue(),
                               std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  return kh::formatDate(*date, "%-e %b %Y %H:%M (%z)",
                        kh::TimeZone::fixedOffset(static_cast<int>(offset)));
}

kh::Value ZQAISSightingDateVT::transformedValue(const kh::Value& value) const {
  return formatSightingDate(value, "lastSeen");
}
