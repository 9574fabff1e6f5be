/*
 * Formats a date as day and month, after sorting out null and values that hold no date.
 */
#include "live/ZQSpecificTimeZoneVT.hpp"

#include "platform/Dates.hpp"

kh::Value ZQSpecificTimeZoneVT::transformedValue(const kh::Value& value) const {
  if (value.isNull()) return kh::Value();
  const std::optional<kh::Date> date = value.date();
  if (!date) return "Error";
  return kh::formatDate(*date, "%-e %b", kh::TimeZone::local());
}
