// ZQDegreesSecondsVT.hpp: seconds of arc to degrees (value / 3600) and
// back (value x 3600), for the positions of the AIS library's tables. A value
// that is not a number gives null.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQDegreesSecondsVT final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::number; }
  bool allowsReverseTransformation() const override { return true; }
  kh::Value reverseTransformedValue(const kh::Value& value) const override;
};
