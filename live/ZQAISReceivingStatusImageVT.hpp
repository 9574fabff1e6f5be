// ZQAISReceivingStatusImageVT.hpp: an AIS target's receiving status to its
// small image: 1 (seen earlier, not lately) "SmallYellowTriangle", 3 (being
// received) "SmallGreenTick", anything else none.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQAISReceivingStatusImageVT final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::image; }
};
