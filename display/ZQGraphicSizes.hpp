// ZQGraphicSizes.hpp: the layer view's marker, line and dash sizes in view
// units (high-resolution chart pixels). Each is its user setting (screen
// points at 100 %) divided by the magnification, so the marks keep one size
// on screen at every zoom. Plain C++: the cache builders and the redraw
// logic read them, the drawing uses the widths the builders stored.
//
// Example:
//   ZQGraphicSizes sizes = ZQGraphicSizes::forMagnification(defaults, 2.0f);
//   sizes.radiusOfMarkers;                    // the setting / 2
//   sizes.enoughRoomForProjectionLabelToFit;  // 40
#pragma once

namespace kh {
class UserDefaults;
}

struct ZQGraphicSizes {
  float sizeOfTrackingRects = 0;      // half the side of a tracking rect
  float widthOfPanelBorders = 0;      // the active panel's border
  float widthOfMarkers = 0;           // point markers and the archived track's end ring
  float radiusOfMarkers = 0;          // round markers; half a waypoint square at largeness 1
  float radiusOfMidpointMarkers = 0;  // arrowheads at leg midpoints
  float sizeOfTrackCrosshair = 0;     // circle at a projected leg's end, archived track end ring
  float widthOfThickLines = 0;        // a focused path, the own boat's track (trackWidth)
  float widthOfNarrowLines = 0;       // every other line
  float dashLength = 0;               // routes, legs and track gaps
  float dashGap = 0;                  // the gap between dashes, also the dash phase
  /// The diagonal a projected leg's padded bounds must exceed before its
  /// minutes label is drawn: 80 screen points.
  float enoughRoomForProjectionLabelToFit = 0;

  /// The ten settings of the same names read as floats, in their order, each
  /// divided by the magnification g, and 80 / g.
  static ZQGraphicSizes forMagnification(const kh::UserDefaults& defaults, float g);

  friend bool operator==(const ZQGraphicSizes&, const ZQGraphicSizes&) = default;
};
