// ZQAISSightingETAVT.hpp: a sighting to its estimatedTimeOfArrival as
// "5 Mar 2009 14:05 (+0100)", in the zone timeZoneOffsetSeconds east of GMT
// (GMT when the key is missing); none without an ETA.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQAISSightingETAVT final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }
};
