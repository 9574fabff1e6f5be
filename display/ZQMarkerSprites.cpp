// ZQMarkerSprites.cpp: small marks painted once and blitted.
#include "display/ZQMarkerSprites.hpp"

#include <QPainter>
#include <QPen>

#include <cmath>

#include "platform/qt/QtPainter.hpp"

namespace {

constexpr double kLargestMark = 64.0;       // device pixels; larger shapes are drawn as paths
constexpr int kSteps = 4;                   // positions per device pixel
constexpr std::size_t kMostSprites = 4096;  // the cache is emptied beyond this

std::uint16_t eighths(double v) {
  return std::uint16_t(std::lround(v * 8));
}

}  // namespace

std::size_t ZQMarkerSprites::KeyHash::operator()(const Key& k) const {
  std::uint64_t h = k.colour;
  for (std::uint64_t v : {std::uint64_t(k.w), std::uint64_t(k.h), std::uint64_t(k.lineWidth),
                          std::uint64_t(k.qx << 4 | k.qy), std::uint64_t(k.oval << 1 | k.fill)})
    h = (h ^ v) * 0x100000001B3ull;
  return std::size_t(h);
}

const QImage& ZQMarkerSprites::sprite(const Key& key) {
  auto it = sprites_.find(key);
  if (it != sprites_.end()) return it->second;
  if (sprites_.size() >= kMostSprites) sprites_.clear();
  const double w = key.w / 8.0, h = key.h / 8.0, lw = key.lineWidth / 8.0;
  const double pad = lw / 2 + 1;
  QImage image(int(std::ceil(w + 2 * pad + 1)), int(std::ceil(h + 2 * pad + 1)),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF shape(double(key.qx) / kSteps + pad, double(key.qy) / kSteps + pad, w, h);
  QPainterPath path;
  if (key.oval)
    path.addEllipse(shape);
  else
    path.addRect(shape);
  const QColor c = QColor::fromRgba(key.colour);
  if (key.fill) {
    p.fillPath(path, c);
  } else {
    QPen pen(c);
    pen.setWidthF(lw);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10.0);
    p.strokePath(path, pen);
  }
  p.end();
  return sprites_.emplace(key, std::move(image)).first->second;
}

bool ZQMarkerSprites::draw(kh::QtPainter& painter, const std::vector<ZQMarkerShape>& shapes,
                           double lineWidth, const kh::Color& colour, bool fill) {
  const kh::ScrollGeometry& g = painter.geometry();
  const double m = g.magnification();
  const double lw = fill ? 0.0 : lineWidth * m;
  if (!fill && !(lw > 0)) return false;
  for (const ZQMarkerShape& s : shapes)
    if (!(s.rect.width() * m <= kLargestMark && s.rect.height() * m <= kLargestMark)) return false;
  const QRgb rgba = kh::qColor(colour).rgba();
  QPainter& q = painter.qPainter();
  const QTransform view = q.transform();
  q.resetTransform();
  const double pad = eighths(lw) / 16.0 + 1;  // as the picture pads its stroke
  for (const ZQMarkerShape& s : shapes) {
    // The shape's top left corner on the device (y up in the view).
    const kh::Point corner = g.documentToDevice({float(s.rect.left()), float(s.rect.bottom())});
    const double w = s.rect.width() * m, h = s.rect.height() * m;
    const double x = corner.x - pad, y = corner.y - pad;
    double ix = std::floor(x), iy = std::floor(y);
    int qx = int(std::lround((x - ix) * kSteps)), qy = int(std::lround((y - iy) * kSteps));
    if (qx == kSteps) qx = 0, ix += 1;
    if (qy == kSteps) qy = 0, iy += 1;
    const Key key{s.oval,      fill, eighths(w),       eighths(h),
                  eighths(lw), rgba, std::uint8_t(qx), std::uint8_t(qy)};
    q.drawImage(QPointF(ix, iy), sprite(key));
  }
  q.setTransform(view);
  return true;
}
