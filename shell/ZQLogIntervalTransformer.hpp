// ZQLogIntervalTransformer.hpp: the log-entry interval slider's five steps. Seconds below
// 120, 600, 1200, 2700 give the steps up to the last; back, the steps are
// 60, 300, 900, 1800, 3600 seconds (a step past the last: the last).
#pragma once

#include <array>

#include "shell/ZQSteppedIntervalTransformer.hpp"

class ZQLogIntervalTransformer final : public ZQSteppedIntervalTransformer {
 public:
  ZQLogIntervalTransformer() : ZQSteppedIntervalTransformer(kUpperBounds, kIntervals) {}

 private:
  static constexpr std::array<float, 4> kUpperBounds = {120, 600, 1200, 2700};
  static constexpr std::array<double, 5> kIntervals = {60, 300, 900, 1800, 3600};
};
