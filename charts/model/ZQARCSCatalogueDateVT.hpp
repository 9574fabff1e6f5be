// ZQARCSCatalogueDateVT.hpp: a catalogue date (eight digits YYYYMMDD, or
// "Never") as text: " 5 March 2009" (the day padded with a blank, the
// month in full, in GMT so that it is the same day west of Greenwich), "Never"
// as it stands, null when the date converter gives null.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQARCSCatalogueDateVT final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }
};
