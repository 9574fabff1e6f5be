// ZQLatShiftTransformer.hpp: the north component of the open chart's datum
// shift as text: "Unknown", "Zero NS" or "1.500'S" (minutes; S south, N north).
#pragma once

#include "shell/ZQDatumShiftTextTransformer.hpp"

class ZQLatShiftTransformer final : public ZQDatumShiftTextTransformer {
 public:
  ZQLatShiftTransformer() : ZQDatumShiftTextTransformer({"Unknown", "Zero NS", "S", "N"}) {}
};
