// ZQSerialStatusTextTransformer.hpp: a link status code (an integer; null
// counts as 0) to its text, "" for codes outside the table
// (live/ZQSerialStatus.hpp). The live layer also fetches it by name for the
// NMEA monitor.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQSerialStatusTextTransformer final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }
};
