// ZQARCSDateTransformer.hpp: an eight-digit YYYYMMDD date string of a chart or
// catalogue to the moment of 00:00:00 GMT on that day. Null, eight blanks,
// "00000000" and any text that is not a real date give null.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQARCSDateTransformer final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::date; }
};
