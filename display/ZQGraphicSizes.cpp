// ZQGraphicSizes.cpp: the size settings in view units.
#include "display/ZQGraphicSizes.hpp"

#include "platform/UserDefaults.hpp"

namespace {
// On-screen diagonal (points) a projected leg needs for its minutes label.
constexpr float kProjectionLabelRoomPoints = 80.0f;
}  // namespace

ZQGraphicSizes ZQGraphicSizes::forMagnification(const kh::UserDefaults& defaults, float g) {
  ZQGraphicSizes s;
  const auto read = [&](const char* key) { return defaults.floatForKey(key) / g; };
  s.sizeOfTrackingRects = read("sizeOfTrackingRects");
  s.widthOfPanelBorders = read("widthOfPanelBorders");
  s.widthOfMarkers = read("widthOfMarkers");
  s.radiusOfMarkers = read("radiusOfMarkers");
  s.radiusOfMidpointMarkers = read("radiusOfMidpointMarkers");
  s.sizeOfTrackCrosshair = read("sizeOfTrackCrosshair");
  s.widthOfThickLines = read("widthOfThickLines");
  s.widthOfNarrowLines = read("widthOfNarrowLines");
  s.dashLength = read("dashLength");
  s.dashGap = read("dashGap");
  s.enoughRoomForProjectionLabelToFit = kProjectionLabelRoomPoints / g;
  return s;
}
