// ZQAISSightingDateVT.hpp: a sighting (a dictionary of the AIS database)
// to its lastSeen date as "5 Mar 2009 14:05 (+0100)" (the day unpadded,
// English month names), in the zone timeZoneOffsetSeconds east of GMT (GMT
// when the key is missing); none without a lastSeen date.
#pragma once

#include <string_view>

#include "platform/ValueTransformer.hpp"

class ZQAISSightingDateVT final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }

  /// The sighting's date under the key in the sighting's zone, or null (also
  /// for a value that is not a dictionary). Shared with ZQAISSightingETAVT.
  static kh::Value formatSightingDate(const kh::Value& sighting, std::string_view key);
};
