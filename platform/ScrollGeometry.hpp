// ScrollGeometry.hpp: the arithmetic of a magnified, scrolled document view
// whose coordinates run y upwards (the chart view: high-resolution chart
// pixels), shown in a viewport whose device pixels run y downwards from its
// top-left corner. Plain C++, so the chart view's geometry is tested without
// a window; the Qt scroll view (platform/qt/ScrollView.hpp) keeps one.
//
//   user (document) point (x, y)  ->  device ((x * m) - scrollX, (H - y) * m - scrollY)
//
// where H is the document's height and m the magnification (device pixels per
// document unit). The scroll offset is whole device pixels and always within
// the document (a document smaller than the viewport sits at its top-left
// corner, not scrollable). Rectangles are mapped edge by edge, each edge
// rounded to the nearest device pixel by its own coordinate, so two tiles
// sharing an edge share it on the screen too: no seam and no overlap at any
// magnification.
//
// Example:
//   kh::ScrollGeometry g;
//   g.setDocumentSize({10240, 7680});
//   g.setViewportSize(1920, 1080);
//   g.zoomAbout({5000, 4000}, 1.5);          // (5000, 4000) stays where it was
//   kh::Rect visible = g.visibleRect();      // in document units
//   for (auto range = kh::ScrollGeometry::cellsMeetingRect(dirty, 128, 80, 60); ...)
#pragma once

#include "platform/Geometry.hpp"

namespace kh {

class ScrollGeometry {
 public:
  /// A rectangle of device pixels: origin at its top-left corner, y downwards,
  /// whole numbers.
  using DeviceRect = Rect;

  /// The half-open run of grid cells [first, end) in each direction.
  struct CellRange {
    int firstColumn = 0, endColumn = 0, firstRow = 0, endRow = 0;
    bool isEmpty() const { return firstColumn >= endColumn || firstRow >= endRow; }
    friend bool operator==(const CellRange&, const CellRange&) = default;
  };

  /// The document's size in its own units. Negative or non-finite sizes count
  /// as 0. The scroll offset is clamped again.
  void setDocumentSize(Size size);
  Size documentSize() const { return document_; }
  /// The viewport's size in device pixels (negative counts as 0).
  void setViewportSize(int width, int height);
  int viewportWidth() const { return viewportWidth_; }
  int viewportHeight() const { return viewportHeight_; }

  double magnification() const { return magnification_; }
  /// Sets the magnification keeping the centre of the visible rect where it
  /// is on the screen. A magnification that is not finite and above 0 is
  /// ignored (returns false).
  bool setMagnification(double magnification);
  /// Sets the magnification keeping the document point at the same place in
  /// the viewport (as far as the scroll range allows). Same refusals.
  bool zoomAbout(Point documentPoint, double magnification);

  /// Device pixels of the document lying left of and above the viewport.
  int scrollX() const { return scrollX_; }
  int scrollY() const { return scrollY_; }
  int maxScrollX() const;
  int maxScrollY() const;
  /// Rounds to whole pixels and clamps to the scroll range. Returns whether
  /// the offset changed.
  bool setScrollOffset(double x, double y);

  /// The document's size on the screen (its edges rounded as every edge is).
  int deviceDocumentWidth() const;
  int deviceDocumentHeight() const;

  /// The viewport in document units (the clip view's bounds): it may reach
  /// past the document where the document is smaller than the viewport.
  Rect clipBounds() const;
  /// The part of the document that is visible: the clip bounds within the
  /// document rect (empty when nothing of the document is shown).
  Rect visibleRect() const;

  /// Scrolls so that the point becomes the clip bounds' origin (its
  /// lower-left corner), as far as the scroll range allows.
  bool scrollPoint(Point documentPoint);
  /// Scrolls the least that brings the rect into view. A rect wider or taller
  /// than the viewport shows its left or top edge. Returns whether it scrolled.
  bool scrollRectToVisible(Rect documentRect);

  // --- Mapping ---------------------------------------------------------------
  /// Exact mapping of a point (no rounding), both ways.
  Point documentToDevice(Point documentPoint) const;
  Point deviceToDocument(Point devicePoint) const;
  /// A document rect on the screen, each edge rounded to the nearest pixel
  /// (see the file comment). An empty rect gives an empty one.
  DeviceRect deviceRectForDocumentRect(Rect documentRect) const;
  /// The document rect covered by a device rect (exact); with whole-pixel
  /// device rects, a tile whose rounded device rect meets the device rect
  /// always meets this rect.
  Rect documentRectForDeviceRect(DeviceRect deviceRect) const;
  /// A document rect as the device pixels it touches: rounded outwards, then
  /// grown by one pixel on every side (what a redraw marks, so that
  /// antialiased edges are repainted too).
  DeviceRect deviceRectToMarkForDocumentRect(Rect documentRect) const;

  /// The cells of a grid of square cells of the side (columns x rows, cell
  /// (0, 0) at the origin, x rightwards and y upwards) that share area with
  /// the rect. A rect only touching a cell's edge does not reach it.
  static CellRange cellsMeetingRect(Rect rect, float cellSide, int columns, int rows);

 private:
  double deviceX(double documentX) const;  // unrounded, before the scroll
  double deviceY(double documentY) const;
  void clampScroll();

  Size document_;
  int viewportWidth_ = 0;
  int viewportHeight_ = 0;
  double magnification_ = 1.0;
  int scrollX_ = 0;
  int scrollY_ = 0;
};

}  // namespace kh
