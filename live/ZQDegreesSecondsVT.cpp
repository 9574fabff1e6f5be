/*
 * Scales by one shared factor in both directions, unclamped and unrounded, so 5400 becomes 1.5 and
 * 1.5 becomes 5400 again.
 */
#include "live/ZQDegreesSecondsVT.hpp"

namespace {
constexpr double kSecondsPerDegree = 3600.0;
}

kh::Value ZQDegreesSecondsVT::transformedValue(const kh::Value& value) const {
  if (!value.isNumber()) return kh::Value();
  return value.doubleValue() / kSecondsPerDegree;
}

kh::Value ZQDegreesSecondsVT::reverseTransformedValue(const kh::Value& value) const {
  if (!value.isNumber()) return kh::Value();
  return value.doubleValue() * kSecondsPerDegree;
}
