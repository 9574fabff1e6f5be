// ZQSteppedIntervalTransformer.hpp: the base of the converters behind the
// preferences' stepped interval sliders (four or five positions). Forward, an
// interval in seconds, read as a single-precision number, becomes the step of
// the first upper bound it lies below (the last step when it lies below
// none); back, a step (truncated to an integer) becomes its interval in
// seconds, a step past the table the last interval. A value that isn't a
// number reads as 0.
//
// Example: with bounds {120, 600} and intervals {60, 300, 900}, 119 s is
// step 0, 600 s step 2; step 1 is 300 s, step 7 900 s.
#pragma once

#include <span>

#include "platform/ValueTransformer.hpp"

class ZQSteppedIntervalTransformer : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::number; }
  bool allowsReverseTransformation() const override { return true; }
  kh::Value reverseTransformedValue(const kh::Value& value) const override;

 protected:
  /// One bound fewer than intervals; both tables outlive the converter.
  ZQSteppedIntervalTransformer(std::span<const float> upperBounds,
                               std::span<const double> intervals)
      : upperBounds_(upperBounds), intervals_(intervals) {}

 private:
  std::span<const float> upperBounds_;
  std::span<const double> intervals_;
};
