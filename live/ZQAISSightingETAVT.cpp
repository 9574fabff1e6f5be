/*
 * Formats the arrival date through ZQAISSightingDateVT, so both share one format and zone rule.
 */
#include "live/ZQAISSightingETAVT.hpp"

#include "live/ZQAISSightingDateVT.hpp"

kh::Value ZQAISSightingETAVT::transformedValue(const kh::Value& value) const {
  return ZQAISSightingDateVT::formatSightingDate(value, "estimatedTimeOfArrival");
}
