// ZQRelatedChartsArranger.cpp: the arranger that arranges nothing.
#include "display/ZQRelatedChartsArranger.hpp"

#include "navigation/ZQPosition.hpp"
#include "platform/Log.hpp"
#include "platform/PointStrings.hpp"

// Defined out of line, so this source file is where the destructor is emitted.
ZQRelatedChartsArranger::~ZQRelatedChartsArranger() = default;

void ZQNoRelatedCharts::arrangeRelatedChartsForPosition(const std::shared_ptr<ZQPosition>& p) {
  // The test lets a caller pass no position: nothing is logged then, and lonLat() is not called on
  // null.
  if (p)
    kh::log("No chart selector to arrange related charts at " + kh::stringFromPoint(p->lonLat()));
}
