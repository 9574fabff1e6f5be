/*
 * Turns seconds into a slider step by a linear search of the bounds, and a step back into seconds
 * by table lookup.
 */
#include "shell/ZQSteppedIntervalTransformer.hpp"

#include <cassert>
#include <cstdint>

kh::Value ZQSteppedIntervalTransformer::transformedValue(const kh::Value& value) const {
  assert(upperBounds_.size() + 1 == intervals_.size());
  const float seconds = value.floatValue(0.0f);
  std::int64_t step = 0;
  // Written as a negated less-than so that NaN passes every bound and gets the last step.
  while (static_cast<std::size_t>(step) < upperBounds_.size() &&
         !(seconds < upperBounds_[static_cast<std::size_t>(step)]))
    ++step;
  return kh::Value(step);
}

kh::Value ZQSteppedIntervalTransformer::reverseTransformedValue(const kh::Value& value) const {
  const std::int64_t step = value.integerValue(0);
  if (step >= 0 && static_cast<std::size_t>(step) < intervals_.size())
    return kh::Value(intervals_[static_cast<std::size_t>(step)]);
  return kh::Value(intervals_.back());
}
