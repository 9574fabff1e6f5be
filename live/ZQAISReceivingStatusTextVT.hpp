// ZQAISReceivingStatusTextVT.hpp: an AIS target's receiving status to its
// text: 0 "No", 1 "No (seen earlier)", 3 "Yes", anything else none (2, the
// link switched off, has neither text nor image).
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQAISReceivingStatusTextVT final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }
};
