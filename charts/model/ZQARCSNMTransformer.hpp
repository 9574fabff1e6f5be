// ZQARCSNMTransformer.hpp: a nine-character notice-to-mariners number (year and
// number, "200900123") to its display text "NM 123/2009"; null gives
// "(Not installed)" and "000000000" gives "(No NMs issued)".
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQARCSNMTransformer final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }
};
