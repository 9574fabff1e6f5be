// ZQDatumShiftTextTransformer.hpp: the base of the two converters that show
// the open chart's datum shift for its current panel, one component each,
// from seconds of arc: the unknown text while the shared chart knows no shift
// for its current panel (or the value is no finite number), the zero text
// below 0.01 seconds of arc, otherwise the minutes with three decimals, an
// apostrophe and the hemisphere letter ("1.500'S"). One way only.
#pragma once

#include <string_view>

#include "platform/ValueTransformer.hpp"

class ZQDatumShiftTextTransformer : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }

 protected:
  struct Texts {
    std::string_view unknown;   // no shift known for the panel
    std::string_view zero;      // below 0.01 seconds of arc
    std::string_view negative;  // hemisphere letter of a negative shift
    std::string_view positive;
  };
  explicit ZQDatumShiftTextTransformer(Texts texts) : texts_(texts) {}

 private:
  Texts texts_;
};
