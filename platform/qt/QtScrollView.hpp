// QtScrollView.hpp: a scroll view holding one y-up document view, as the
// original platform's scroll view with its clip view and document view. The
// document's coordinates run y upwards (for the chart: high-resolution chart
// pixels); the magnification scales it on the screen. The viewport draws the
// document through drawDocument with a QtPainter in document units, and
// reports the rects being drawn so that a subclass paints only what meets them.
//
// What the original's views offered is here under the same names:
// visibleRect, scrollPoint, scrollRectToVisible, the magnification (the unit
// square's scale), setNeedsDisplay / setNeedsDisplayInRect, needsToDrawRect
// and rectsBeingDrawn, and the visibleRectChanged signal in place of the clip
// view's bounds-changed notification. The viewport's tracking and cursor rects
// (QtTrackingRects) follow the pointer in document units.
//
// The cursor follows state: a subclass answers cursorForState() and calls
// updateCursor() whenever its state changes, so no sequence of events can
// leave a pushed cursor behind. The geometry is a plain ScrollGeometry.
//
// Example:
//   class ChartView : public kh::QtScrollView {
//     void drawDocument(kh::QtPainter& painter, kh::Rect dirty) override {
//       for (const Tile& t : tiles) if (needsToDrawRect(t.rect)) painter.drawImage(t.rect,
//       t.image);
//     }
//   };
#pragma once

#include <QAbstractScrollArea>
#include <QCursor>

#include <optional>
#include <vector>

#include "platform/Geometry.hpp"
#include "platform/ScrollGeometry.hpp"
#include "platform/qt/QtTrackingRects.hpp"

namespace kh {

class QtPainter;

class QtScrollView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit QtScrollView(QWidget* parent = nullptr);
  ~QtScrollView() override;

  const ScrollGeometry& scrollGeometry() const { return geometry_; }

  /// The document view's size in document units (the frame's size divided by
  /// the magnification).
  void setDocumentSize(Size size);
  Size documentSize() const { return geometry_.documentSize(); }
  double magnification() const { return geometry_.magnification(); }
  /// Zooms about the centre of the visible rect; values not finite and above
  /// 0 are ignored.
  void setMagnification(double magnification);
  /// Zooms keeping the document point where it is on the screen.
  void setMagnification(double magnification, Point centre);

  /// The visible part of the document, in document units.
  Rect visibleRect() const { return geometry_.visibleRect(); }
  bool scrollPoint(Point documentPoint);
  bool scrollRectToVisible(Rect documentRect);

  /// A viewport point (device pixels) in document units and back.
  Point convertFromViewport(QPointF point) const;
  QPointF convertToViewport(Point point) const;
  /// A document rect in viewport pixels, edges rounded (as images are drawn).
  QRect viewportRectForDocumentRect(Rect rect) const;

  void setNeedsDisplay();
  /// Repaints the document rect's device pixels, rounded outwards plus one.
  void setNeedsDisplayInRect(Rect documentRect);
  /// While drawDocument runs: the rects being drawn, in document units.
  const std::vector<Rect>& rectsBeingDrawn() const { return rectsBeingDrawn_; }
  /// YES when the rect meets one of the rects being drawn; NO when none is.
  bool needsToDrawRect(Rect documentRect) const;

  /// The viewport's tracking and cursor rects, in document units.
  QtTrackingRects& trackingRects() { return trackingRects_; }
  /// The cursor shown over the document when no state asks for another (the
  /// original's document cursor).
  void setDocumentCursor(const QCursor& cursor);
  /// Sets the viewport's cursor from cursorForState().
  void updateCursor();

  /// Paints the document into an image of the viewport's size (the bench and
  /// pixel probes), exactly as a paint event over the rect would.
  void renderDocument(QPainter& painter, const QRect& deviceRect);

 signals:
  void visibleRectChanged();

 protected:
  /// Draws the document; the rects being drawn are set meanwhile.
  virtual void drawDocument(QtPainter& painter, Rect dirtyRect);
  /// The cursor for the pointer at the document point (nullopt: outside the
  /// document): by default a cursor rect's, else the document cursor.
  virtual QCursor cursorForState(std::optional<Point> pointer) const;
  /// Called after the visible rect changed (scroll, zoom, resize).
  virtual void visibleRectDidChange() {}

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void syncScrollBars();
  void geometryChanged(bool visibleChanged);

  ScrollGeometry geometry_;
  QtTrackingRects trackingRects_;
  std::vector<Rect> rectsBeingDrawn_;
  QCursor documentCursor_;
  bool syncingScrollBars_ = false;
  bool flushScheduled_ = false;
};

}  // namespace kh
