// ZQChartScaleTransformer.hpp: a chart's scale number as "1:50000". A value
// that is not a number counts as 0 ("1:0"). One way only.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQChartScaleTransformer final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }
};
