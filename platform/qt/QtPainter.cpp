// QtPainter.cpp: y-up view drawing over QPainter.
#include "platform/qt/QtPainter.hpp"

#include "platform/qt/QtBandedDrawing.hpp"

#include <QFont>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace kh {

QColor qColor(const Color& colour) {
  const Color c = colour.clamped();
  return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

QtPainter::QtPainter(QPainter& painter, const ScrollGeometry& geometry)
    : painter_(painter), geometry_(geometry) {
  // Paired with the last restore in the destructor; saved_ does not count it.
  painter_.save();
  const double m = geometry_.magnification();
  // device = (x * m - scrollX, (H - y) * m - scrollY)
  transform_ = QTransform(m, 0, 0, -m, -double(geometry_.scrollX()),
                          double(geometry_.documentSize().height) * m - geometry_.scrollY());
  // Replaces whatever transform the QPainter had. With magnification 2, height 100 and no
  // scrolling, y = 100 lands on device row 0 and y = 0 on row 200.
  painter_.setTransform(transform_);
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

QtPainter::~QtPainter() {
  // The order matters: waiting drawing is run while this painter's state still stands, then saves
  // left open are undone, and last the constructor's own save.
  setBanded(nullptr);
  while (saved_ > 0) restore();
  painter_.restore();
}

ScrollGeometry QtPainter::viewGeometry(Size size, double scale) {
  ScrollGeometry g;
  g.setDocumentSize(size);
  // Rounded up so that a partly covered pixel still belongs to the view: a width of 10.3 at scale
  // 2 is 20.6 and gives 21.
  g.setViewportSize(int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale)));
  // In y-up units (0, height) is the top left corner.
  g.zoomAbout({0, size.height}, scale);
  g.setScrollOffset(0, 0);
  return g;
}

QTransform QtPainter::viewTransform() const {
  return transform_;
}

QPainter& QtPainter::qPainter() {
  if (banded_) banded_->run();
  return painter_;
}

void QtPainter::setBanded(QtBandedDrawing* banded) {
  // Runs the old recorder's waiting drawing before it is let go, which keeps the drawing order.
  // Passing the same recorder again runs nothing.
  if (banded_ && banded_ != banded) banded_->run();
  banded_ = banded;
}

// The state steps change the QPainter at once, so that what is drawn
// straight and what asks for the state find it as it would be, and are
// written down for the bands in order with the drawing.
void QtPainter::save() {
  painter_.save();
  ++saved_;
  if (banded_) banded_->save();
}

void QtPainter::restore() {
  // A restore without a save is ignored; otherwise it would undo the constructor's save and hand
  // back the caller's state too early.
  if (saved_ == 0) return;
  painter_.restore();
  --saved_;
  if (banded_) banded_->restore();
}

void QtPainter::setAntialiasing(bool on) {
  painter_.setRenderHint(QPainter::Antialiasing, on);
  if (banded_) banded_->setAntialiasing(on);
}

void QtPainter::setCompositing(Compositing compositing) {
  const auto mode = compositing == Compositing::copy ? QPainter::CompositionMode_Source
                                                     : QPainter::CompositionMode_SourceOver;
  painter_.setCompositionMode(mode);
  if (banded_) banded_->setCompositionMode(mode);
}

void QtPainter::setOpacity(double opacity) {
  painter_.setOpacity(std::clamp(opacity, 0.0, 1.0));
  // Read back from the QPainter, so the bands get the clamped value and not the raw argument.
  if (banded_) banded_->setOpacity(painter_.opacity());
}

void QtPainter::clipToRect(Rect rect) {
  const QRectF r(rect.minX(), rect.minY(), rect.size.width, rect.size.height);
  painter_.setClipRect(r, Qt::IntersectClip);
  // The rect is in view units, so the transform in force now is handed over with it.
  if (banded_) banded_->clipToRect(painter_.transform(), r);
}

void QtPainter::clipToPath(const QPainterPath& path) {
  painter_.setClipPath(path, Qt::IntersectClip);
  if (banded_) banded_->clipToPath(painter_.transform(), path);
}

void QtPainter::clipToDeviceRect(const QRect& rect) {
  const QTransform view = painter_.transform();
  // QPainter reads a clip rect through its current transform; with none set, the rect counts as
  // device pixels. The view transform is put back right after.
  painter_.resetTransform();
  painter_.setClipRect(rect, Qt::IntersectClip);
  painter_.setTransform(view);
  if (banded_) banded_->clipToDeviceRect(rect);
}

void QtPainter::fillRect(Rect rect, const Color& colour) {
  if (rect.isEmpty()) return;
  const QRectF r(rect.minX(), rect.minY(), rect.size.width, rect.size.height);
  if (banded_)
    banded_->fillRect(painter_.transform(), r, qColor(colour));
  else
    painter_.fillRect(r, qColor(colour));
}

void QtPainter::fillPath(const QPainterPath& path, const Color& colour) {
  const auto fill = [&](const QPainterPath& wound) {
    if (banded_)
      banded_->fillPath(painter_.transform(), wound, qColor(colour));
    else
      painter_.fillPath(wound, qColor(colour));
  };
  if (path.fillRule() == Qt::WindingFill) {
    fill(path);  // no copy of a path already wound so
    return;
  }
  // The caller's path keeps its own rule, so a copy is changed. Under odd-even, the QPainterPath
  // default, the overlap of two shapes wound the same way would stay a hole.
  QPainterPath winding = path;
  winding.setFillRule(Qt::WindingFill);
  fill(winding);
}

QPen QtPainter::penFor(const StrokeStyle& style) const {
  return strokePen(style, geometry_.magnification());
}

QPen QtPainter::strokePen(const StrokeStyle& style, double magnification) {
  QPen pen(qColor(style.colour));
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setMiterLimit(10.0);  // the original platform's default miter limit
  // Written as a negation so that negative widths and NaN also count as thinnest.
  const bool thinnest = !(style.width > 0);
  // A zero width is the thinnest line the device draws: one cosmetic pixel,
  // whose dashes are then measured in device pixels.
  const double width = thinnest ? 1.0 : style.width;
  pen.setCosmetic(thinnest);
  pen.setWidthF(width);
  if (!style.dash.empty()) {
    // Qt measures dashes and their offset in pen widths.
    const double unit = thinnest ? 1.0 / magnification : width;
    // Width 2 with dash {6, 3} and phase 1 gives the pattern {3, 1.5} and offset 0.5. For the
    // thinnest line at magnification 2 the unit is 0.5, so a dash of 6 becomes 12 device pixels.
    QList<qreal> pattern;
    for (double d : style.dash) pattern.append(std::max(d, 0.0) / unit);
    if (pattern.size() % 2 == 1) pattern.append(pattern.back());  // Qt needs on-off pairs
    pen.setDashPattern(pattern);
    pen.setDashOffset(style.phase / unit);
  }
  return pen;
}

void QtPainter::strokePath(const QPainterPath& path, const StrokeStyle& style) {
  if (banded_)
    banded_->strokePath(painter_.transform(), path, penFor(style));
  else
    painter_.strokePath(path, penFor(style));
}

void QtPainter::strokeRect(Rect rect, const StrokeStyle& style) {
  // Goes through strokePath, so pen and banding are handled in one place.
  QPainterPath path;
  path.addRect(QRectF(rect.minX(), rect.minY(), rect.size.width, rect.size.height));
  strokePath(path, style);
}

template <typename Target>
void QtPainter::drawImageOnDevice(const Target& target, const QImage& image) {
  if (banded_) {
    // The target is already in device pixels, so unlike the fills and strokes no transform goes
    // with it.
    banded_->drawImage(target, image);
    return;
  }
  const QTransform view = painter_.transform();
  // Without this the view transform would map the device target a second time and its y flip would
  // turn the image upside down.
  painter_.resetTransform();
  painter_.drawImage(target, image);
  painter_.setTransform(view);
}

void QtPainter::drawImage(Rect rect, const QImage& image) {
  const Rect device = geometry_.deviceRectForDocumentRect(rect);
  // A null image, or a rect that rounds to no device pixels, draws nothing.
  if (device.isEmpty() || image.isNull()) return;
  drawImageOnDevice(QRect(int(device.minX()), int(device.minY()), int(device.size.width),
                          int(device.size.height)),
                    image);
}

void QtPainter::drawImageCentredAt(Point centre, const QImage& image, double scale) {
  // The negated test turns away NaN along with zero and negative scales.
  if (image.isNull() || !(scale > 0)) return;
  const Point c = geometry_.documentToDevice(centre);
  const QSizeF size(image.width() * scale, image.height() * scale);
  // Half the scaled size is taken off each way: a 32 by 32 image at scale 0.5 covers 16 by 16
  // pixels and starts 8 left of and 8 above the point.
  drawImageOnDevice(QRectF(QPointF(c.x - size.width() / 2, c.y - size.height() / 2), size), image);
}

void QtPainter::drawImageAtDevicePoint(QPoint at, const QImage& image) {
  if (!image.isNull()) drawImageOnDevice(at, image);
}

void QtPainter::drawText(Point baselineStart, const QString& text, const QFont& font,
                         const Color& colour) {
  if (banded_) banded_->run();  // text is drawn straight, over what came before
  // Only the starting point goes through the geometry. The glyphs are drawn without a transform,
  // so the magnification moves the text but neither scales nor flips it.
  const Point p = geometry_.documentToDevice(baselineStart);
  const QTransform view = painter_.transform();
  painter_.resetTransform();
  painter_.setFont(font);
  painter_.setPen(qColor(colour));
  painter_.drawText(QPointF(p.x, p.y), text);
  // Only the transform is put back; the font and pen stay set on the QPainter until a restore.
  painter_.setTransform(view);
}

QImage QtPainter::plusDarker(const QImage& image, const Color& colour) {
  // A red of 0.6 at alpha 0.5 gives a loss of 0.4 * 255 * 0.5 = 51, so a destination red of 200
  // becomes 149 and one of 30 stops at 0. White or a fully transparent colour takes nothing away.
  const Color s = colour.clamped();
  // Each destination channel loses what the source lacks of full intensity.
  const int lossR = int(std::lround((1.0 - s.red) * 255.0 * s.alpha));
  const int lossG = int(std::lround((1.0 - s.green) * 255.0 * s.alpha));
  const int lossB = int(std::lround((1.0 - s.blue) * 255.0 * s.alpha));
  // This format has 32 bits a pixel, which lets a scan line be read as QRgb below. It carries no
  // alpha, so the result is opaque. The input stays unchanged, and a null image skips the loops
  // and comes back null.
  QImage out = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb d = row[x];
      row[x] = qRgb(std::max(0, qRed(d) - lossR), std::max(0, qGreen(d) - lossG),
                    std::max(0, qBlue(d) - lossB));
    }
  }
  return out;
}

}  // namespace kh
