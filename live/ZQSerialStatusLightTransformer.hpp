// ZQSerialStatusLightTransformer.hpp: a link status code (an integer; null
// counts as 0) to the resource name of its light, or null for none
// (live/ZQSerialStatus.hpp).
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQSerialStatusLightTransformer final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::image; }
};
