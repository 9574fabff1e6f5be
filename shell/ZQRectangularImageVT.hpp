// ZQRectangularImageVT.hpp: the mark of a rectangular region in the regions
// list: a true flag gives the image "BlackRect" (its resource name, as image
// converters give images); false, null or anything else gives null.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQRectangularImageVT final : public kh::ValueTransformer {
 public:
  static constexpr const char* kImageName = "BlackRect";
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::image; }
};
