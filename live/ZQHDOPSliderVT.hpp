// ZQHDOPSliderVT.hpp: an HDOP threshold to a slider position: the HDOP
// held within 1..9, then (9 - HDOP) / 8, so HDOP 1 is the right end (1.0) and
// 9 the left (0.0); back, position v is HDOP 9 - 8v. A value that is not a
// number gives null.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQHDOPSliderVT final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::number; }
  bool allowsReverseTransformation() const override { return true; }
  kh::Value reverseTransformedValue(const kh::Value& value) const override;
};
