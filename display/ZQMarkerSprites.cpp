// ZQMarkerSprites.cpp: small marks painted once and blitted.
#include "display/ZQMarkerSprites.hpp"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "platform/ScrollGeometry.hpp"
#include "platform/qt/QtBandedDrawing.hpp"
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

ZQDirectFrame ZQDirectFrameFor(QPainter& q) {
  QPaintEngine* engine = q.paintEngine();
  QPaintDevice* device = q.device();
  if (!engine || !device || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
      engine->paintDevice()->devType() != QInternal::Image)
    return {};
  auto* image = static_cast<QImage*>(engine->paintDevice());
  if ((image->format() != QImage::Format_RGB32 &&
       image->format() != QImage::Format_ARGB32_Premultiplied) ||
      image->devicePixelRatio() != 1.0 || !image->isDetached())
    return {};
  // A picture painted itself, or a widget painted into its window's picture
  // (by a paint event, or rendered into a picture): the widget lies at a
  // whole-pixel offset there, within the region being painted (the system
  // clip).
  const bool itself = engine->paintDevice() == device;
  if (itself ? !engine->systemClip().isEmpty() : device->devType() != QInternal::Widget)
    return {};
  const QTransform world = q.worldTransform();
  q.resetTransform();
  const QTransform toDevice = q.deviceTransform();
  const QRegion userClip = q.hasClipping() ? q.clipRegion() : QRegion();
  const QRectF exactBounds = q.hasClipping() ? q.clipBoundingRect() : QRectF();
  QRegion region = userClip;
  q.setWorldTransform(world);
  if (toDevice.type() > QTransform::TxTranslate) return {};
  const int dx = int(toDevice.dx()), dy = int(toDevice.dy());
  if (dx != toDevice.dx() || dy != toDevice.dy() || dx < 0 || dy < 0 ||
      dx >= image->width() || dy >= image->height() || (itself && (dx != 0 || dy != 0)))
    return {};
  ZQDirectFrame frame;
  QRect extent = image->rect();
  if (!itself) {
    // The widget's part of the picture, in the widget's coordinates.
    extent = QRect(0, 0, std::min(device->width(), image->width() - dx),
                   std::min(device->height(), image->height() - dy));
    if (extent.isEmpty()) return {};
    frame.widgetPart = std::make_shared<QImage>(image->bits() + dy * image->bytesPerLine() +
                                                    dx * qsizetype(sizeof(QRgb)),
                                                extent.width(), extent.height(),
                                                image->bytesPerLine(), image->format());
    image = frame.widgetPart.get();
    const QRegion painted = engine->systemClip().translated(-dx, -dy);
    region = q.hasClipping() ? region & painted : painted;
  }
  QRect clip = extent;
  if (q.hasClipping() || !itself) {
    // One rect, on whole pixels: its region and its exact bounds agree.
    if (region.rectCount() != 1) return {};
    if (q.hasClipping() &&
        (userClip.rectCount() != 1 || !(QRectF(userClip.boundingRect()) == exactBounds)))
      return {};
    clip &= region.boundingRect();
  }
  frame.image = image;
  frame.clip = {clip, clip};
  return frame;
}

ZQClipPixels ZQClipPixelsOf(const QPainter& q, const QRectF& rect, bool boundsOnly) {
  // Whichever way the engine rounds an edge, it lands between the pixels on
  // either side: pixels whose square lies wholly inside are in, pixels
  // wholly outside are out.
  const QRectF r = q.transform().mapRect(rect).normalized();
  if (!(r.width() > 0 && r.height() > 0)) return {};
  const auto span = [](int from, int to) { return to > from; };
  const int outerLeft = int(std::floor(r.left())), outerTop = int(std::floor(r.top()));
  const int outerRight = int(std::ceil(r.right())), outerBottom = int(std::ceil(r.bottom()));
  ZQClipPixels pixels;
  pixels.outer = QRect(QPoint(outerLeft, outerTop), QPoint(outerRight - 1, outerBottom - 1));
  const int left = int(std::ceil(r.left())), top = int(std::ceil(r.top()));
  const int right = int(std::floor(r.right())), bottom = int(std::floor(r.bottom()));
  if (!boundsOnly && span(left, right) && span(top, bottom))
    pixels.inside = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  return pixels;
}

void ZQFetchPixelsAlong(const ZQDirectFrame& frame, const QPainterPath& path,
                        const QTransform& transform) {
  if (!frame.image) return;
  const QRect clip = frame.clip.outer;
  auto* bits = reinterpret_cast<const char*>(frame.image->constBits());
  const qsizetype bpl = frame.image->bytesPerLine();
  QPointF from;
  for (int k = 0; k < path.elementCount(); ++k) {
    const QPainterPath::Element e = path.elementAt(k);
    const QPointF to = transform.map(QPointF(e.x, e.y));
    if (!e.isMoveTo()) {
      // Steps of at most a row down and half a cache line across; an
      // antialiased line touches the row below too.
      const double dx = to.x() - from.x(), dy = to.y() - from.y();
      const int steps = int(std::ceil(std::max(std::abs(dy), std::abs(dx) / 8)));
      if (steps < 4096) {
        const double sx = dx / std::max(steps, 1), sy = dy / std::max(steps, 1);
        double x = from.x(), y = from.y();
        for (int s = 0; s <= steps; ++s, x += sx, y += sy) {
          const int ix = int(x), iy = int(y);
          if (ix >= clip.left() && ix <= clip.right() && iy >= clip.top() && iy < clip.bottom()) {
            const char* at = bits + iy * bpl + ix * 4;
            __builtin_prefetch(at, 1);
            __builtin_prefetch(at + bpl, 1);
          }
        }
      }
    }
    from = to;
  }
}

void ZQMarkerSprites::beginPass(const ZQDirectFrame& frame, kh::QtBandedDrawing* banded) {
  flush();
  frame_ = frame;
  banded_ = frame.image ? banded : nullptr;
  clip_ = frame.clip;
  frameBits_ = frame.image ? reinterpret_cast<QRgb*>(frame.image->bits()) : nullptr;
  frameStride_ = frame.image ? frame.image->bytesPerLine() / qsizetype(sizeof(QRgb)) : 0;
  blendedStraightIn_ = 0;
  ++pass_;
  // Pictures are let go only once many are kept, so only then need their
  // blits mark them used, a write to each picture's own memory. A picture a
  // pass blitted without marking it and let go after is missed by nothing:
  // letting go moves the generation on, so every path finds its pictures
  // again, painting those missing.
  marking_ = sprites_.size() >= kMostSprites / 2;
  if (sprites_.size() < kMostSprites) return;
  // Let go of what the last pass didn't use.
  if (std::erase_if(sprites_,
                    [this](const auto& entry) { return entry.second.lastPass + 1 < pass_; }) > 0)
    generation_ = nextGeneration();  // what paths kept may point at pictures gone
}

void ZQMarkerSprites::endPass() {
  flush();
  frame_ = {};
  clip_ = {};
  frameBits_ = nullptr;
  banded_ = nullptr;
}

void ZQMarkerSprites::setClip(const std::optional<ZQClipPixels>& clip) {
  flush();
  clip_ = frame_.clip;
  if (clip) clip_.outer &= clip->outer, clip_.inside &= clip->inside;
}

void ZQMarkerSprites::flush() {
  // Each blit's pixels are fetched a few blits ahead of its blend, so the
  // waits for memory overlap instead of following one another.
  constexpr std::size_t kAhead = 4;
  const std::size_t n = queued_.size();
  blendedStraightIn_ += n;
  if (banded_) {
    // Written down in order with the rest, to be blended band by band.
    for (const Queued& b : queued_) banded_->blend(b.at, b.source, b.width, b.height);
    queued_.clear();
    return;
  }
  const auto fetch = [this](const Queued& b) {
    const QRgb* d = b.destination;
    for (int y = 0; y < b.height; ++y, d += frameStride_) {
      for (int x = 0; x < b.width; x += 16) __builtin_prefetch(d + x, 1);
      __builtin_prefetch(d + b.width - 1, 1);
    }
    const char* s = reinterpret_cast<const char*>(b.source);
    const char* end = reinterpret_cast<const char*>(b.source + qsizetype(b.width) * b.height);
    for (; s < end; s += 64) __builtin_prefetch(s);
  };
  for (std::size_t k = 0; k < std::min(n, kAhead); ++k) fetch(queued_[k]);
  for (std::size_t k = 0; k < n; ++k) {
    if (k + kAhead < n) fetch(queued_[k + kAhead]);
    const Queued& b = queued_[k];
    kh::blendSourceOver(b.destination, frameStride_, b.source, b.width, b.height);
  }
  queued_.clear();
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
  QPainter& q = painter.statePainter();
  const bool direct = blendsStraightIn(q);
  std::optional<QTransform> view;  // the painter's, while blits go through it
  for (const ZQMarkerBlit& b : kept.blits) {
    if (marking_) b.sprite->lastPass = pass_;
    if (b.bits)
      put(painter, direct, view, b.at - scroll, b.bits, b.width, b.height, b.sprite->image);
  }
  if (view) q.setTransform(*view);
  return true;
}

bool ZQMarkerSprites::blendsStraightIn(const QPainter& q) const {
  return frameBits_ && q.opacity() == 1.0 &&
         q.compositionMode() == QPainter::CompositionMode_SourceOver;
}

void ZQMarkerSprites::put(kh::QtPainter& painter, bool direct, std::optional<QTransform>& view,
                          QPoint at, const QRgb* bits, int width, int height,
                          const QImage& image) {
  if (direct) {
    const QRect r(at, QSize(width, height));
    if (!r.intersects(clip_.outer)) return;  // the clip shows none of it
    if (clip_.inside.contains(r)) {
      queued_.push_back({frameBits_ + at.y() * frameStride_ + at.x(), bits, width, height, at});
      return;
    }
    flush();  // in order with what is queued
  }
  if (banded_) {
    painter.drawImageAtDevicePoint(at, image);  // written down, in order
    return;
  }
  QPainter& q = painter.statePainter();
  if (!view) {
    view = q.transform();
    q.resetTransform();
  }
  q.drawImage(at, image);
}

void ZQMarkerSprites::blit(kh::QtPainter& painter, QPoint at, const QImage& image) {
  if (image.isNull()) return;
  std::optional<QTransform> view;
  QPainter& q = painter.statePainter();
  const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
  put(painter, premultiplied && blendsStraightIn(q), view, at,
      reinterpret_cast<const QRgb*>(image.constBits()), image.width(), image.height(), image);
  if (view) q.setTransform(*view);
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
    kept.blits.push_back({QPoint(int(ix), int(iy)), it == sprites_.end() ? nullptr : &it->second});
  }
  if (missing > 0 && sprites_.size() + missing > kMostSprites) return false;
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    ZQMarkerBlit& b = kept.blits[k];
    if (!b.sprite) {
      // References to the map's elements outlive its growth.
      auto [it, added] = sprites_.try_emplace(keys_[k]);
      if (added) it->second = paint(keys_[k]);
      b.sprite = &it->second;
    }
    b.sprite->lastPass = pass_;
    b.at += b.sprite->offset;
    const QImage& image = b.sprite->image;
    if (!image.isNull()) {
      b.bits = reinterpret_cast<const QRgb*>(image.constBits());
      b.width = image.width(), b.height = image.height();
    }
  }
  return true;
}
