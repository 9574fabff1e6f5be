/*
 * Picks one of two image names by a switch on the status number; any other number, and any value
 * that isn't a number, gives null.
 */
#include "live/ZQAISReceivingStatusImageVT.hpp"

#include "live/LiveConstants.hpp"

namespace {
constexpr long long kSeenEarlier = 1;  // receivingStatus set when the live layer culls a target
constexpr long long kBeingReceived = 3;
}  // namespace

kh::Value ZQAISReceivingStatusImageVT::transformedValue(const kh::Value& value) const {
  if (!value.isNumber()) return kh::Value();
  switch (value.integerValue()) {
    case kSeenEarlier:
      return kZQImageSmallYellowTriangle;
    case kBeingReceived:
      return kZQImageSmallGreenTick;
    // Takes in 0 as well, which has a text but no image.
    default:
      return kh::Value();
  }
}
