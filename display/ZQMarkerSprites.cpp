// ZQMarkerSprites.cpp: small marks painted once and blitted.
#include "display/ZQMarkerSprites.hpp"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "platform/ScrollGeometry.hpp"
#include "platform/qt/QtPainter.hpp"

namespace {

constexpr double kLargestMark = 64.0;       // device pixels; larger shapes are drawn as paths
constexpr int kSteps = 16;                  // positions per device pixel
constexpr int kSizeSteps = 32;              // sizes and widths per device pixel
constexpr int kCornerSteps = 32;            // a triangle's corners per device pixel
constexpr std::size_t kMostSprites = 8192;  // pictures kept

std::uint16_t sizeSteps(double v) {
  return std::uint16_t(std::lround(v * kSizeSteps));
}

}  // namespace

std::size_t ZQMarkerSprites::KeyHash::operator()(const Key& k) const {
  std::uint64_t h = k.colour;
  for (std::uint64_t v :
       {std::uint64_t(k.w), std::uint64_t(k.h), std::uint64_t(k.lineWidth),
        std::uint64_t(k.qx << 8 | k.qy), std::uint64_t(k.kind << 1 | k.fill),
        std::uint64_t(std::bit_cast<std::uint32_t>(k.viewWidth)) << 32 |
            std::bit_cast<std::uint32_t>(k.scale),
        std::uint64_t(std::uint16_t(k.corners[0])) << 16 | std::uint16_t(k.corners[1]),
        std::uint64_t(std::uint16_t(k.corners[2])) << 16 | std::uint16_t(k.corners[3]),
        std::uint64_t(std::uint16_t(k.corners[4])) << 16 | std::uint16_t(k.corners[5])})
    h = (h ^ v) * 0x100000001B3ull;
  return std::size_t(h);
}

std::uint64_t ZQMarkerSprites::nextGeneration() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

void ZQMarkerSprites::beginPass() {
  ++pass_;
  if (sprites_.size() < kMostSprites) return;
  // Let go of what the last pass didn't use.
  if (std::erase_if(sprites_,
                    [this](const auto& entry) { return entry.second.lastPass + 1 < pass_; }) > 0)
    generation_ = nextGeneration();  // what paths kept may point at pictures gone
}

ZQMarkerSprite ZQMarkerSprites::paint(const Key& key) {
  const double w = double(key.w) / kSizeSteps, h = double(key.h) / kSizeSteps;
  const double lw = double(key.lineWidth) / kSizeSteps;
  const double pad = lw / 2 + 1;
  QImage image(int(std::ceil(w + 2 * pad + 1)), int(std::ceil(h + 2 * pad + 1)),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  // A stroke is made as the layer's painter makes it: in view units scaled
  // to the device, with the view's width, so that Qt takes the same road
  // (lines of at most a pixel have their own rasteriser) and flattens
  // curves alike.
  const double scale = key.fill ? 1.0 : double(key.scale);
  if (!key.fill) p.setTransform(QTransform::fromScale(scale, scale));
  const double x = (double(key.qx) / kSteps + pad) / scale;
  const double y = (double(key.qy) / kSteps + pad) / scale;
  const auto corner = [&](int k) {
    return QPointF(x + double(key.corners[2 * k]) / kCornerSteps / scale,
                   y + double(key.corners[2 * k + 1]) / kCornerSteps / scale);
  };
  const QRectF bounds(x, y, w / scale, h / scale);
  QPainterPath path;
  switch (ZQMarkerShape::Kind(key.kind)) {
    case ZQMarkerShape::Kind::oval:
      path.addEllipse(bounds);
      break;
    case ZQMarkerShape::Kind::rect:
      path.addRect(bounds);
      break;
    case ZQMarkerShape::Kind::triangle:
      path.moveTo(corner(0));
      path.lineTo(corner(1));
      path.lineTo(corner(2));
      path.closeSubpath();
      break;
  }
  const QColor c = QColor::fromRgba(key.colour);
  if (key.fill) {
    p.fillPath(path, c);
  } else {
    QPen pen(c);
    pen.setWidthF(double(key.viewWidth));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10.0);
    p.strokePath(path, pen);
  }
  p.end();
  // Only the touched pixels are blitted: fewer rows and columns to blend.
  ZQMarkerSprite sprite;
  sprite.image = ZQCutToTouchedPixels(image, sprite.offset);
  return sprite;
}

QImage ZQCutToTouchedPixels(const QImage& image, QPoint& offset) {
  int top = image.height(), bottom = -1, left = image.width(), right = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(row[x]) != 0) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  }
  offset = QPoint();
  if (bottom < 0) return {};
  const QRect touched(QPoint(left, top), QPoint(right, bottom));
  offset = touched.topLeft();
  return image.copy(touched);
}

bool ZQMarkerSprites::draw(kh::QtPainter& painter, const std::vector<ZQMarkerShape>& shapes,
                           ZQMarkerBlits& kept, double lineWidth, const kh::Color& colour,
                           bool fill) {
  const kh::ScrollGeometry& g = painter.geometry();
  const double m = g.magnification();
  const double lw = fill ? 0.0 : lineWidth * m;
  if (!fill && !(lw > 0)) return false;
  const QRgb rgba = kh::qColor(colour).rgba();
  const QPoint scroll(g.scrollX(), g.scrollY());
  const double height = g.documentSize().height;
  const bool keptFits = kept.generation == generation_ && kept.magnification == m &&
                        kept.lineWidth == lw && kept.colour == rgba &&
                        kept.documentHeight == height;
  if (!keptFits) {
    kept.generation = 0;
    if (!findBlits(g, shapes, kept, fill ? 0.0f : float(lineWidth), rgba, fill)) return false;
    kept.generation = generation_, kept.magnification = m, kept.lineWidth = lw;
    kept.colour = rgba, kept.documentHeight = height;
  }
  QPainter& q = painter.qPainter();
  const QTransform view = q.transform();
  q.resetTransform();
  for (const auto& [at, sprite] : kept.blits) {
    sprite->lastPass = pass_;
    if (!sprite->image.isNull()) q.drawImage(at - scroll, sprite->image);
  }
  q.setTransform(view);
  return true;
}

bool ZQMarkerSprites::findBlits(const kh::ScrollGeometry& g,
                                const std::vector<ZQMarkerShape>& shapes, ZQMarkerBlits& kept,
                                float viewWidth, QRgb rgba, bool fill) {
  const double m = g.magnification();
  const double lw = viewWidth * m;
  for (const ZQMarkerShape& s : shapes)
    if (!(s.rect.width() * m <= kLargestMark && s.rect.height() * m <= kLargestMark)) return false;
  const double pad = sizeSteps(lw) / (2.0 * kSizeSteps) + 1;  // as the picture pads its stroke
  // Every picture first, so that nothing is drawn unless all can be.
  keys_.clear();
  kept.blits.clear();
  std::size_t missing = 0;
  for (const ZQMarkerShape& s : shapes) {
    // The shape's top left corner on the unscrolled device (y up in the view).
    const double x = s.rect.left() * m - pad;
    const double y = (g.documentSize().height - s.rect.bottom()) * m - pad;
    const double w = s.rect.width() * m, h = s.rect.height() * m;
    double ix = std::floor(x), iy = std::floor(y);
    int qx = int(std::lround((x - ix) * kSteps)), qy = int(std::lround((y - iy) * kSteps));
    if (qx == kSteps) qx = 0, ix += 1;
    if (qy == kSteps) qy = 0, iy += 1;
    Key key{std::uint8_t(s.kind),   fill,         std::uint8_t(qx),
            std::uint8_t(qy),       sizeSteps(w), sizeSteps(h),
            sizeSteps(lw),          {},           viewWidth,
            fill ? 0.0f : float(m), rgba};
    if (s.kind == ZQMarkerShape::Kind::triangle)
      for (int k = 0; k < 3; ++k) {
        // Corners from the bounds' top left, y down, on the device.
        key.corners[2 * k] =
            std::int16_t(std::lround((s.corners[k].x() - s.rect.left()) * m * kCornerSteps));
        key.corners[2 * k + 1] =
            std::int16_t(std::lround((s.rect.bottom() - s.corners[k].y()) * m * kCornerSteps));
      }
    keys_.push_back(key);
    auto it = sprites_.find(key);
    if (it == sprites_.end()) ++missing;
    kept.blits.emplace_back(QPoint(int(ix), int(iy)), it == sprites_.end() ? nullptr : &it->second);
  }
  if (missing > 0 && sprites_.size() + missing > kMostSprites) return false;
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    auto& [at, sprite] = kept.blits[k];
    if (!sprite) {
      // References to the map's elements outlive its growth.
      auto [it, added] = sprites_.try_emplace(keys_[k]);
      if (added) it->second = paint(keys_[k]);
      sprite = &it->second;
    }
    sprite->lastPass = pass_;
    at += sprite->offset;
  }
  return true;
}
