// ZQSpecificTimeZoneVT.hpp: a date to its day and month, "5 Mar" (the
// day unpadded), in the zone the program's dates are made in: the machine's
// own. Anything but a date gives "Error"; null gives null.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQSpecificTimeZoneVT final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }
};
