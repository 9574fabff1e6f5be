#include "charts/model/ZQHCRFStatusImageVT.hpp"

namespace {
// The ranges of the three images.
constexpr long long kLastRedCross = 2239;
constexpr long long kFirstGreenTick = 2270;
constexpr long long kLastGreenTick = 3999;
}  // namespace

const char* ZQHCRFStatusImageVT::imageNameForStatus(long long code) {
  if (code <= kLastRedCross) return "SmallRedCross";
  if (code >= kFirstGreenTick && code <= kLastGreenTick) return "SmallGreenTick";
  return "SmallYellowUpdate";
}

kh::Value ZQHCRFStatusImageVT::transformedValue(const kh::Value& value) const {
  return imageNameForStatus(value.integerValue());
}
