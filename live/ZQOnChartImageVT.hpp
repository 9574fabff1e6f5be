// ZQOnChartImageVT.hpp: a true flag (an object lies on the open chart)
// to the image "SmallGreenTick"; false, or anything that is not a number,
// to none.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQOnChartImageVT final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::image; }
};
