// ZQColourWellTransformer.hpp: the colour settings are stored as keyed
// archives of colours (data); a colour well shows and sets them through this
// converter. Forward: archive data to the colour (kh::colorAsValue); data
// that doesn't decode as a colour, or a value that isn't data, gives null.
// Back: a colour to its archive; anything else gives null.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQColourWellTransformer final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::colour; }
  bool allowsReverseTransformation() const override { return true; }
  kh::Value reverseTransformedValue(const kh::Value& value) const override;
};
