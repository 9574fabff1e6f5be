// ZQLogarithmicSliderTransformer.hpp: a slider that moves along a logarithmic
// scale. Forward x to log2 x as a single-precision number; back x to 2 to the
// power x. Zero, a negative number, infinity, NaN or a value that isn't a
// number give null (the slider keeps its place), never -inf or NaN; so does a
// power too large for a double.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQLogarithmicSliderTransformer final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::number; }
  bool allowsReverseTransformation() const override { return true; }
  kh::Value reverseTransformedValue(const kh::Value& value) const override;
};
