/*
 * Maps linearly between two fixed ends, with the sense reversed so that a smaller HDOP lies
 * further right.
 */
#include "live/ZQHDOPSliderVT.hpp"

#include <algorithm>

namespace {
// The slider's ends: HDOP 1 at the right (1.0), HDOP 9 at the left (0.0).
constexpr double kBestHDOP = 1.0;
constexpr double kWorstHDOP = 9.0;
constexpr double kSpan = kWorstHDOP - kBestHDOP;
}  // namespace

kh::Value ZQHDOPSliderVT::transformedValue(const kh::Value& value) const {
  if (!value.isNumber()) return kh::Value();
  // Without the clamp, HDOP 13 would give -0.5; held at 9 it gives 0.0.
  const double hdop = std::clamp(value.doubleValue(), kBestHDOP, kWorstHDOP);
  return (kWorstHDOP - hdop) / kSpan;
}

kh::Value ZQHDOPSliderVT::reverseTransformedValue(const kh::Value& value) const {
  if (!value.isNumber()) return kh::Value();
  return kWorstHDOP - kSpan * value.doubleValue();
}
