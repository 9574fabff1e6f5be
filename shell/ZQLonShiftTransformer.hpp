// ZQLonShiftTransformer.hpp: the east component of the open chart's datum
// shift as text: "shift" (beside the latitude's "Unknown"), "Zero EW" or
// "0.500'E" (minutes; W west, E east).
#pragma once

#include "shell/ZQDatumShiftTextTransformer.hpp"

class ZQLonShiftTransformer final : public ZQDatumShiftTextTransformer {
 public:
  ZQLonShiftTransformer() : ZQDatumShiftTextTransformer({"shift", "Zero EW", "W", "E"}) {}
};
