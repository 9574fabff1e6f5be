// ZQDiamondView.hpp: what a tidal diamond needs of the view its button sits
// in (the chart's layer view): the magnification, to keep the arrow one size
// on screen, a way to have a rectangle redrawn, and taking a button off.
// Rectangles are in the view's coordinates: high-resolution chart pixels, y up.
#pragma once

#include "platform/Geometry.hpp"

class ZQDiamond;

class ZQDiamondView {
 public:
  virtual ~ZQDiamondView() = default;
  /// Screen points per chart pixel (1 at 100 %).
  virtual double magnification() const = 0;
  /// Marks the rectangle to be drawn again.
  virtual void setNeedsDisplayInRect(kh::Rect rect) = 0;
  /// Takes the diamond's button off the view without redrawing.
  virtual void removeDiamondButton(ZQDiamond& diamond) = 0;
};
