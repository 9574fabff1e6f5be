// ZQARCSStatusCanOpenTransformer.hpp: whether a chart of the status code can be
// opened (a number holding a bool: the code is at least 2241).
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQARCSStatusCanOpenTransformer final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::number; }
};
