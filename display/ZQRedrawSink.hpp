// ZQRedrawSink.hpp: where the layer view's redraws mark the areas to be drawn
// again, in view coordinates (high-resolution chart pixels, y up). The chart
// view maps each rect to the device pixels it covers, rounded outwards and
// grown by one pixel for antialiased edges; tests record the rects.
//
// Example:
//   sink.setNeedsDisplayInRect(path.paddedBounds());
#pragma once

#include "platform/Geometry.hpp"

class ZQRedrawSink {
 public:
  virtual ~ZQRedrawSink();
  virtual void setNeedsDisplayInRect(kh::Rect viewRect) = 0;
};
