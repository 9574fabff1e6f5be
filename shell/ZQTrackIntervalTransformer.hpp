// ZQTrackIntervalTransformer.hpp: the track interval slider's four steps. Seconds below
// 100, 400, 700 give the steps up to the last; back, the steps are
// 60, 300, 600, 900 seconds (a step past the last: the last).
#pragma once

#include <array>

#include "shell/ZQSteppedIntervalTransformer.hpp"

class ZQTrackIntervalTransformer final : public ZQSteppedIntervalTransformer {
 public:
  ZQTrackIntervalTransformer() : ZQSteppedIntervalTransformer(kUpperBounds, kIntervals) {}

 private:
  static constexpr std::array<float, 3> kUpperBounds = {100, 400, 700};
  static constexpr std::array<double, 4> kIntervals = {60, 300, 600, 900};
};
