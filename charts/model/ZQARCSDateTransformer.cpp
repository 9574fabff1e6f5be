/*
 * Turns a YYYYMMDD text into a date Value, and dayText formats the result of that same conversion,
 * so both refuse the same texts.
 */
#include "charts/model/ZQARCSDateTransformer.hpp"

#include "platform/Dates.hpp"

kh::Value ZQARCSDateTransformer::transformedValue(const kh::Value& value) const {
  const std::string* text = value.string();
  // A value that is not a string, such as the number 20090305, ends here as null.
  if (!text) return nullptr;
  auto date = kh::dateFromYYYYMMDD(*text);
  return date ? kh::Value(*date) : kh::Value();
}

std::optional<std::string> ZQARCSDateTransformer::dayText(std::string_view yyyymmdd) {
  const kh::Value date = ZQARCSDateTransformer().transformedValue(std::string(yyyymmdd));
  if (!date.date()) return std::nullopt;
  return kh::formatDate(*date.date(), "%e %B %Y", kh::TimeZone::gmt());
}
