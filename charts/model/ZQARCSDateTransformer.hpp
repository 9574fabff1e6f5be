// ZQARCSDateTransformer.hpp: an eight-digit YYYYMMDD date string of a chart or
// catalogue to the moment of 00:00:00 GMT on that day. Null, eight blanks,
// "00000000" and any text that is not a real date give null.
//
// dayText writes such a day as the catalogue dates, the last Update CD and
// the disk catalogue show it: " 5 March 2009" (the day padded with a blank,
// the month in full, in GMT so that it is the same day west of Greenwich).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ValueTransformer.hpp"

class ZQARCSDateTransformer final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::date; }

  /// The converted day written with "%e %B %Y" in GMT; nullopt where the
  /// conversion gives null.
  static std::optional<std::string> dayText(std::string_view yyyymmdd);
};
