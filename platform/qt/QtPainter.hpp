// QtPainter.hpp: drawing in a y-up view's own units over a QPainter, as the
// original platform's views draw. One unit is magnification device pixels;
// paths fill with the non-zero winding rule and stroke with flat caps and
// miter joins (miter limit 10); line widths, dash lengths and the dash phase
// are in the view's units, so they scale with the magnification like
// everything else; antialiasing is on unless turned off. Images and text are
// always drawn upright (an image's first row at the top), never mirrored by
// the y flip; an image drawn into a rect covers the rect's rounded device
// pixels (edges rounded one by one, see platform/ScrollGeometry.hpp), so
// images laid edge to edge leave no seam.
//
// The mapping is a ScrollGeometry: the document view's (the chart view's
// scroll offset and magnification), or for a small view of its own (a
// callout label) one made with viewGeometry().
//
// Example:
//   QPainter qp(viewport());
//   kh::QtPainter painter(qp, scrollGeometry());
//   painter.drawImage(tileRect, tileImage);
//   painter.fillRect(dirty, kh::Color::grey(1.0, screening));
//   painter.strokePath(path, {.colour = red, .width = 2, .dash = {6, 3}, .phase = 1});
#pragma once

#include <QPainter>
#include <QPainterPath>

#include <vector>

#include "platform/Color.hpp"
#include "platform/Geometry.hpp"
#include "platform/ScrollGeometry.hpp"

class QFont;
class QImage;
class QString;

namespace kh {

/// How a drawing combines with what is already there.
enum class Compositing {
  sourceOver,  // the usual
  copy,        // replaces the destination, alpha included
};

struct StrokeStyle {
  Color colour{};
  double width = 1.0;          // view units; 0 is the thinnest line the device draws
  std::vector<double> dash{};  // on, off, on, ... in view units; empty: solid
  double phase = 0.0;          // view units into the pattern where the line starts
};

class QtBandedDrawing;

class QtPainter {
 public:
  /// Paints through the QPainter with the geometry's mapping. The QPainter's
  /// state is saved here and restored when this painter ends.
  QtPainter(QPainter& painter, const ScrollGeometry& geometry);
  ~QtPainter();
  QtPainter(const QtPainter&) = delete;
  QtPainter& operator=(const QtPainter&) = delete;

  /// The mapping of a small y-up view: size in its own units, each unit
  /// `scale` device pixels, not scrolled.
  static ScrollGeometry viewGeometry(Size size, double scale);

  const ScrollGeometry& geometry() const { return geometry_; }
  /// The QPainter underneath, with everything written down for banded
  /// drawing drawn first: what is drawn through it lies over all before.
  QPainter& qPainter();
  /// The QPainter underneath as it stands: its state (transform, clip,
  /// opacity) follows this painter's, but while drawing is banded what was
  /// written down may not be drawn yet. Draw through it only when banded()
  /// is null.
  QPainter& statePainter() { return painter_; }

  /// Writes down what this painter draws into `banded` from now on, to be
  /// drawn in bands side by side (see QtBandedDrawing); null: draws straight
  /// again, once what was written down is drawn. Text is drawn straight, after
  /// what was written down before it.
  void setBanded(QtBandedDrawing* banded);
  QtBandedDrawing* banded() const { return banded_; }
  /// The view-to-device transform in use.
  QTransform viewTransform() const;

  void save();
  void restore();
  void setAntialiasing(bool on);
  void setCompositing(Compositing compositing);
  void setOpacity(double opacity);
  /// Draws only inside the rect (view units) from now on, until restore().
  void clipToRect(Rect rect);
  /// Draws only inside the path (view units, its own fill rule) from now on,
  /// until restore().
  void clipToPath(const QPainterPath& path);
  /// Draws only inside the device rect from now on, until restore().
  void clipToDeviceRect(const QRect& rect);

  void fillRect(Rect rect, const Color& colour);
  void fillPath(const QPainterPath& path, const Color& colour);
  void strokePath(const QPainterPath& path, const StrokeStyle& style);
  void strokeRect(Rect rect, const StrokeStyle& style);
  /// The whole image upright in the rect's rounded device pixels.
  void drawImage(Rect rect, const QImage& image);
  /// An icon's upright image centred on a view point, in device pixels of its
  /// own size times scale (marks that keep one size on screen).
  void drawImageCentredAt(Point centre, const QImage& image, double scale = 1.0);
  /// The image unscaled with its top left corner at the device point.
  void drawImageAtDevicePoint(QPoint at, const QImage& image);
  /// Upright text whose baseline starts at the view point; the font's size
  /// is in device pixels (one size on screen).
  void drawText(Point baselineStart, const QString& text, const QFont& font, const Color& colour);

  /// The pen a stroke in the style is drawn with at the magnification (its
  /// width, dashes and phase in view units become Qt's).
  static QPen strokePen(const StrokeStyle& style, double magnification);

  /// The image with the original platform's plus-darker composite of the
  /// colour over it: each channel becomes max(0, d + s - 1) for an opaque
  /// source colour s (Qt has no such mode).
  static QImage plusDarker(const QImage& image, const Color& colour);

 private:
  QPen penFor(const StrokeStyle& style) const;
  // The image in device pixels (a QRect, QRectF or QPoint), upright.
  template <typename Target>
  void drawImageOnDevice(const Target& target, const QImage& image);

  QPainter& painter_;
  ScrollGeometry geometry_;
  QTransform transform_;
  int saved_ = 0;
  QtBandedDrawing* banded_ = nullptr;
};

/// The colour as Qt's (components clamped to 0..1).
QColor qColor(const Color& colour);

}  // namespace kh
