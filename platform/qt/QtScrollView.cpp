// QtScrollView.cpp: the y-up document view in a Qt scroll area.
#include "platform/qt/QtScrollView.hpp"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "platform/qt/QtPainter.hpp"

namespace kh {
namespace {
constexpr int kScrollLineStep = 20;  // device pixels per scroll-bar arrow click or wheel notch
}

QtScrollView::QtScrollView(QWidget* parent) : QAbstractScrollArea(parent) {
  // Without tracking, Qt sends move events only while a button is held, and hovering would reach
  // neither tracking nor cursor rects.
  viewport()->setMouseTracking(true);
  // Qt no longer erases the viewport before painting, so paintEvent has to cover every exposed
  // pixel: it fills what lies outside the document, and drawDocument must cover the rest.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  documentCursor_ = QCursor(Qt::ArrowCursor);
  trackingRects_.setScheduleFlush([this] {
    // Requests made before the zero timer fires share one flush. The timer's context object is
    // this view, so a view destroyed meanwhile gets no call.
    if (flushScheduled_) return;
    flushScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
      flushScheduled_ = false;
      trackingRects_.flush();
      updateCursor();
    });
  });
  geometry_.setViewportSize(viewport()->width(), viewport()->height());
  syncScrollBars();
}

QtScrollView::~QtScrollView() = default;

void QtScrollView::setDocumentSize(Size size) {
  const Rect before = visibleRect();
  geometry_.setDocumentSize(size);
  // A new size always repaints and resets the scroll bars, but is announced only if the visible
  // rect differs.
  geometryChanged(before != visibleRect());
}

void QtScrollView::setMagnification(double magnification) {
  const Rect before = visibleRect();
  if (geometry_.setMagnification(magnification)) geometryChanged(true);
  (void)before;
}

void QtScrollView::setMagnification(double magnification, Point centre) {
  if (geometry_.zoomAbout(centre, magnification)) geometryChanged(true);
}

bool QtScrollView::scrollPoint(Point documentPoint) {
  const bool moved = geometry_.scrollPoint(documentPoint);
  if (moved) geometryChanged(true);
  return moved;
}

bool QtScrollView::scrollRectToVisible(Rect documentRect) {
  const bool moved = geometry_.scrollRectToVisible(documentRect);
  if (moved) geometryChanged(true);
  return moved;
}

Point QtScrollView::convertFromViewport(QPointF point) const {
  return geometry_.deviceToDocument(Point{float(point.x()), float(point.y())});
}

QPointF QtScrollView::convertToViewport(Point point) const {
  const Point p = geometry_.documentToDevice(point);
  return QPointF(p.x, p.y);
}

QRect QtScrollView::viewportRectForDocumentRect(Rect rect) const {
  const Rect d = geometry_.deviceRectForDocumentRect(rect);
  return QRect(int(d.minX()), int(d.minY()), int(d.size.width), int(d.size.height));
}

void QtScrollView::setNeedsDisplay() {
  viewport()->update();
}

void QtScrollView::setNeedsDisplayInRect(Rect documentRect) {
  const Rect d = geometry_.deviceRectToMarkForDocumentRect(documentRect);
  if (d.isEmpty()) return;
  viewport()->update(QRect(int(d.minX()), int(d.minY()), int(d.size.width), int(d.size.height)));
}

// Tests the separate rects, not their union: with two exposed strips in opposite corners, a tile
// between them is not drawn.
bool QtScrollView::needsToDrawRect(Rect documentRect) const {
  for (const Rect& r : rectsBeingDrawn_)
    if (r.intersects(documentRect)) return true;
  return false;
}

void QtScrollView::setDocumentCursor(const QCursor& cursor) {
  documentCursor_ = cursor;
  updateCursor();
}

void QtScrollView::updateCursor() {
  viewport()->setCursor(cursorForState(trackingRects_.pointerLocation()));
}

// Falls back to the document cursor when the pointer is outside, no cursor rect holds it, or
// cursor rects are disabled.
QCursor QtScrollView::cursorForState(std::optional<Point> pointer) const {
  if (pointer) {
    if (auto cursor = trackingRects_.cursorAt(*pointer)) return *cursor;
  }
  return documentCursor_;
}

void QtScrollView::drawDocument(QtPainter&, Rect) {}

void QtScrollView::renderDocument(QPainter& qp, const QRect& deviceRect) {
  rectsBeingDrawn_.clear();
  const Rect device{{float(deviceRect.x()), float(deviceRect.y())},
                    {float(deviceRect.width()), float(deviceRect.height())}};
  const Rect dirty = geometry_.documentRectForDeviceRect(device);
  rectsBeingDrawn_.push_back(dirty);
  qp.save();
  qp.setClipRect(deviceRect);
  {
    QtPainter painter(qp, geometry_);
    drawDocument(painter, dirty);
  }
  qp.restore();
  rectsBeingDrawn_.clear();
}

void QtScrollView::paintEvent(QPaintEvent* event) {
  QPainter qp(viewport());
  // What lies outside the document (a document smaller than the viewport).
  const QRect document(0, 0, geometry_.deviceDocumentWidth() - geometry_.scrollX(),
                       geometry_.deviceDocumentHeight() - geometry_.scrollY());
  // With a 300 pixel wide document in a 420 pixel viewport, unscrolled, columns 300 to 419 are
  // outside and get the dark fill.
  const QRegion outside = event->region().subtracted(QRegion(document));
  for (const QRect& r : outside) qp.fillRect(r, palette().color(QPalette::Dark));

  const QRegion inside = event->region().intersected(QRegion(document));
  if (inside.isEmpty()) return;
  rectsBeingDrawn_.clear();
  Rect dirty;
  // Each piece of the region is recorded on its own for needsToDrawRect, while drawDocument
  // receives their union as the dirty rect.
  for (const QRect& r : inside) {
    const Rect device{{float(r.x()), float(r.y())}, {float(r.width()), float(r.height())}};
    rectsBeingDrawn_.push_back(geometry_.documentRectForDeviceRect(device));
    dirty = dirty.unionWith(rectsBeingDrawn_.back());
  }
  qp.setClipRegion(inside);
  {
    QtPainter painter(qp, geometry_);
    drawDocument(painter, dirty);
  }
  rectsBeingDrawn_.clear();
}

void QtScrollView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  const Rect before = visibleRect();
  // The base class has handled the resize; the geometry takes the viewport's size, which leaves
  // out frame and scroll bars, not the widget's.
  geometry_.setViewportSize(viewport()->width(), viewport()->height());
  geometryChanged(before != visibleRect());
}

// Qt calls this when a scroll bar's value changes. The deltas go unused: the bars' absolute values
// are the new offset, and the viewport is repainted rather than shifted.
void QtScrollView::scrollContentsBy(int, int) {
  // syncScrollBars changes the bars one at a time; reading them back midway would overwrite the
  // geometry with a mix of new and old values.
  if (syncingScrollBars_) return;
  const Rect before = visibleRect();
  geometry_.setScrollOffset(horizontalScrollBar()->value(), verticalScrollBar()->value());
  geometryChanged(before != visibleRect());
}

void QtScrollView::syncScrollBars() {
  syncingScrollBars_ = true;
  // The range goes before the value, since setValue clamps to the current range: with the maximum
  // growing from 580 to 1580, an offset of 1200 set first would end at 580.
  horizontalScrollBar()->setRange(0, geometry_.maxScrollX());
  horizontalScrollBar()->setPageStep(std::max(1, geometry_.viewportWidth()));
  horizontalScrollBar()->setSingleStep(kScrollLineStep);
  horizontalScrollBar()->setValue(geometry_.scrollX());
  verticalScrollBar()->setRange(0, geometry_.maxScrollY());
  verticalScrollBar()->setPageStep(std::max(1, geometry_.viewportHeight()));
  verticalScrollBar()->setSingleStep(kScrollLineStep);
  verticalScrollBar()->setValue(geometry_.scrollY());
  syncingScrollBars_ = false;
}

void QtScrollView::geometryChanged(bool visibleChanged) {
  // The bars are brought in line first, so the subclass hook and then the signal's receivers find
  // them agreeing with the geometry.
  syncScrollBars();
  viewport()->update();
  if (visibleChanged) {
    visibleRectDidChange();
    emit visibleRectChanged();
  }
}

bool QtScrollView::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      // A move can arrive before the scheduled flush; flushing here keeps it from being judged by
      // outdated cursor rects.
      if (trackingRects_.needsFlush()) trackingRects_.flush();
      const auto* mouse = static_cast<QMouseEvent*>(event);
      trackingRects_.mouseMovedTo(convertFromViewport(mouse->position()));
      updateCursor();
      break;
    }
    case QEvent::Leave:
      trackingRects_.mouseLeftView();
      updateCursor();
      break;
    default:
      break;
  }
  // The base class still gets every event, after the tracking callbacks have run and the cursor is
  // set.
  return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace kh
