// ZQPositionUpdateIntervalTransformer.hpp: the position-update interval slider's four steps.
// Seconds below 5, 20, 45 give the steps up to the last; back, the steps are 2, 10, 30, 60 seconds
// (a step past the last: the last).
#pragma once

#include <array>

#include "shell/ZQSteppedIntervalTransformer.hpp"

class ZQPositionUpdateIntervalTransformer final : public ZQSteppedIntervalTransformer {
 public:
  ZQPositionUpdateIntervalTransformer() : ZQSteppedIntervalTransformer(kUpperBounds, kIntervals) {}

 private:
  static constexpr std::array<float, 3> kUpperBounds = {5, 20, 45};
  static constexpr std::array<double, 4> kIntervals = {2, 10, 30, 60};
};
