/*
 * Turns a flag into an image: a true number gives the small green tick, anything else an empty
 * value.
 */
#include "live/ZQOnChartImageVT.hpp"

#include "live/LiveConstants.hpp"

kh::Value ZQOnChartImageVT::transformedValue(const kh::Value& value) const {
  if (!value.isNumber() || !value.boolValue()) return kh::Value();
  return kZQImageSmallGreenTick;
}
