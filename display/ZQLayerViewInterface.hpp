// ZQLayerViewInterface.hpp: what the chart view (and the main window and
// the chart selector after it) call of the layer view, the transparent layer
// of plotted objects over the chart: its drawing after the tiles, the
// rollover (the tracking rect under the pointer), the transient labels of the
// Shift read-out and range-circle sizing, suppressing tracking rects during a
// drag, redraws, and the Delete key and range-circle commands.
//
// The layer view (ZQLayerView) implements it. Until it is connected,
// ZQDefaultLayerView answers for an empty layer: it draws nothing, never has a
// rollover or a found-position, permanent or history label, and shows the
// read-out's coordinates and a range circle's radius in a real callout label.
//
// Example:
//   if (auto r = layerView.rolloverTrackingRect()) ... else
//   layerView.displayCoordinatesLabelAtPoint(p);
#pragma once

#include <memory>

#include "platform/Geometry.hpp"
#include "platform/Object.hpp"

class QMenu;
class ZQChartView;
class ZQLabelView;
class ZQTrackingRect;
namespace kh {
class QtPainter;
}

class ZQLayerViewInterface {
 public:
  virtual ~ZQLayerViewInterface();

  /// Draws the layer over the tiles: the painter is in the chart view's
  /// coordinates (high-resolution chart pixels, y up); dirtyRect bounds the
  /// rects being drawn (the chart view's needsToDrawRect tells them apart).
  virtual void drawRect(kh::QtPainter& painter, kh::Rect dirtyRect) = 0;
  /// The context menu for a right click at the view point; null for none.
  /// The layer view keeps it.
  virtual QMenu* menuForEvent(kh::Point viewPoint) = 0;

  // --- Rollover and tracking rects ------------------------------------------
  /// The record of the tracking rect under the pointer, or null.
  virtual std::shared_ptr<ZQTrackingRect> rolloverTrackingRect() const = 0;
  /// YES while there is a rollover.
  virtual bool showingRollover() const = 0;
  /// Withhold the tracking rects while a drag runs, and bring them back.
  virtual void startEschewingTrackingRects() = 0;
  virtual void stopEschewingTrackingRects() = 0;

  // --- Transient labels ---------------------------------------------------------
  /// The Shift read-out: the pointer's lon/lat at the view point (switching
  /// to the panel under it).
  virtual void displayCoordinatesLabelAtPoint(kh::Point viewPoint) = 0;
  /// The radius of the range circle being sized, at the view point.
  virtual void displayRangeCircleLabelAtPoint(kh::Point viewPoint) = 0;
  /// Removes the transient label (and with it the rollover).
  virtual void dismissTransientLabel() = 0;

  // --- Redraws and commands ----------------------------------------------------------
  /// A position, path or bearing changed: its old and new areas are redrawn.
  virtual void redrawGraphic(const std::shared_ptr<kh::Object>& graphic) = 0;
  /// A vessel (the own boat or an AIS target) changed; null is ignored.
  virtual void redrawAISSender(const std::shared_ptr<kh::Object>& vessel, bool lastSegmentOnly) = 0;
  /// The rollover's range circle is removed (the live layer stops watching it).
  virtual void removeRangeCircle() = 0;
  /// Delete and Backspace: the rollover's point, or (Shift) its whole path.
  virtual void deletePosition() = 0;
  virtual void deletePath() = 0;
  /// YES while Option is held: the own boat and its live layer are hidden.
  virtual bool temporarilyHideOurBoat() const = 0;
  virtual void setTemporarilyHideOurBoat(bool value) = 0;
  /// The BOOL user default "planningLayerVisible".
  virtual bool planningLayerVisible() const = 0;

  // --- What the main window's zoom asks -----------------------------------------------
  /// Recomputes the marker, line and label sizes for the magnification, so
  /// they keep their size on screen, and rebuilds every object's drawing.
  virtual void setGraphicSizes(float magnification) = 0;
  /// The layer view's frame size, in the chart view's coordinates.
  virtual void setFrameSize(kh::Size size) = 0;

  // --- What the chart selector's opening asks -----------------------------------------
  /// Removes the found-position label (a proposed fix's label ends the fix).
  virtual void dismissFoundPositionLabel() = 0;
  /// Draws the sighting history of the AIS target whose history is shown.
  virtual void displayAISHistory() = 0;
  /// Removes every permanent label (name flags).
  virtual void purgePermaLabels() = 0;
  /// Redraws the whole layer.
  virtual void setNeedsDisplay() = 0;

  // --- What the planning layer asks of the labels ---------------------------------------
  /// Removes the name flags of one object (renamed, removed or hidden).
  virtual void dismissPermaLabelsForGraphic(const kh::Object* graphic) = 0;
};
