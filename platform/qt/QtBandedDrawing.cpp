// QtBandedDrawing.cpp: drawing written down, then drawn in bands side by side.
#include "platform/qt/QtBandedDrawing.hpp"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/SideBySideCrew.hpp"

namespace kh {
namespace {

// Stands for no known transform on a band's painter. No batch's list reaches this index, so the
// next use() in replay sets the transform afresh.
constexpr std::uint32_t kNoTransform = 0xffffffffu;

// Qt's BYTE_MUL: each 8-bit channel times a / 255, rounded as Qt rounds.
inline QRgb byteMul(QRgb x, std::uint32_t a) {
  // Spreads the four channels over a 64-bit word, 16 bits each, so that one multiplication scales
  // them together. The largest product, 255 * 255 = 65025, leaves room for the rounding below, so
  // nothing carries into the next channel.
  std::uint64_t t = ((std::uint64_t(x) | (std::uint64_t(x) << 24)) & 0x00ff00ff00ff00ffull) * a;
  // Divides by 255 without a division: for channel 200 and a = 128, 25600 + 100 + 128 = 25828, and
  // shifted right by 8 that is 100.
  t = (t + ((t >> 8) & 0x00ff00ff00ff00ffull) + 0x0080008000800080ull) >> 8;
  t &= 0x00ff00ff00ff00ffull;
  // Red and blue are already in place in the low half; the shift by 24 brings alpha and green down
  // from the high half between them.
  return QRgb(t) | QRgb(t >> 24);
}

// Source over destination, both premultiplied. That keeps the sum within a byte: a source channel
// is at most its alpha, and the scaled destination at most 255 minus it. The first test holds
// exactly when alpha is 255; a source of 0 leaves the destination as it is.
inline void blendPixel(QRgb& d, QRgb s) {
  if (s >= 0xff000000u)
    d = s;
  else if (s != 0)
    d = s + byteMul(d, 255 - (s >> 24));
}

// The device pixels a shape in the transform's coordinates may touch, with
// a margin of device pixels round its control points.
QRect deviceBounds(const QTransform& transform, const QRectF& rect, double margin) {
  // The margin also gives a horizontal or vertical line, whose own rectangle has no height or
  // width, bounds that are not empty.
  const QRectF r = transform.mapRect(rect).adjusted(-margin, -margin, margin, margin);
  // Infinite or NaN edges cannot be turned into int, so the answer is a null rectangle. fillPath
  // and strokePath then drop the shape, while fillRect still records it, and replay takes null
  // bounds as touching each band.
  if (!(std::isfinite(r.left()) && std::isfinite(r.right()) && std::isfinite(r.top()) &&
        std::isfinite(r.bottom())))
    return {};
  // Far outside any picture: kept within int all the same.
  constexpr double kFar = 1 << 28;
  const QRectF bounded = r & QRectF(-kFar, -kFar, 2 * kFar, 2 * kFar);
  return bounded.toAlignedRect();
}

// How far a stroke with the pen may reach past its path, in device pixels:
// half its width, a miter join's point up to the miter limit, and a pixel of
// antialiasing.
double strokeMargin(const QTransform& transform, const QPen& pen) {
  // Qt draws a pen of width 0 as a line one device pixel wide.
  const double width = pen.widthF() > 0 ? pen.widthF() : 1.0;
  // A cosmetic pen keeps its width under any transform. For other pens the axis that is stretched
  // more counts, so uneven scaling does not make the margin too small.
  const double scale =
      pen.isCosmetic()
          ? 1.0
          : std::max(std::hypot(transform.m11(), transform.m12()),
                     std::hypot(transform.m21(), transform.m22()));
  const double reach = pen.joinStyle() == Qt::MiterJoin ? std::max(pen.miterLimit(), 1.0) : 1.0;
  // With width 2, scale 3 and a miter limit of 2 this is 2 * 3 * 2 / 2 + 2 = 8 pixels; with a
  // round join it is 5.
  return width * scale * reach / 2 + 2;
}

// A copy of the path with data of its own: Qt keeps a path's rendering
// inside the shared data the first time it is drawn, so two threads must
// never draw one shared path.
QPainterPath ownCopy(const QPainterPath& path) {
  QPainterPath copy = path;
  if (copy.elementCount() > 0) {
    const QPainterPath::Element e = copy.elementAt(0);
    // Writing the first point back unchanged is enough to make Qt copy the shared data, and the
    // shape stays the same. An empty path has no point to write and is returned as it is.
    copy.setElementPositionAt(0, e.x, e.y);  // detaches
  }
  return copy;
}

}  // namespace

// stride counts pixels, not bytes, while the source rows are packed, width pixels each. Both sides
// hold premultiplied pixels.
void blendSourceOver(QRgb* destination, qsizetype stride, const QRgb* source, int width,
                     int height) {
  for (int y = 0; y < height; ++y, destination += stride, source += width) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const __m128i lowBytes = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    // Takes four pixels at a time and leaves the rest to blendPixel: a width of 10 is two groups
    // and two single pixels. Both ways round alike, so no seam shows between them.
    for (; x + 4 <= width; x += 4) {
      // Loads and stores are the unaligned kind, since a row may start at any pixel.
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;  // all clear
      auto* at = reinterpret_cast<__m128i*>(destination + x);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xffff) {
        _mm_storeu_si128(at, s);  // all opaque
        continue;
      }
      // d = s + d * (255 - alpha(s)) / 255 per channel, as BYTE_MUL rounds.
      __m128i a = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24));
      // Repeats the factor in the upper 16 bits of each pixel, 0x0000007f becoming 0x007f007f,
      // because the multiplications work on 16-bit lanes.
      a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
      const __m128i d = _mm_loadu_si128(at);
      __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(d, 8), a);
      __m128i rb = _mm_mullo_epi16(_mm_and_si128(d, lowBytes), a);
      rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
      // Alpha and green belong in the high byte of their lanes, where the product already has
      // them. So they are not shifted down as rb is; only the low bytes are cleared.
      ag =
          _mm_andnot_si128(lowBytes, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
      _mm_storeu_si128(at, _mm_add_epi8(s, _mm_or_si128(ag, rb)));
    }
#endif
    for (; x < width; ++x) blendPixel(destination[x], source[x]);
  }
}

// A band's rows, the painter that draws them (made by the band's thread),
// and how many batches it has drawn.
struct QtBandedDrawing::Band {
  // The bands' rows neither overlap nor leave a gap, so the threads write to different pixels
  // without locks.
  QRect rows;
  QImage picture;  // the whole picture's pixels, shared
  std::unique_ptr<QPainter> painter;
  std::uint32_t transform = kNoTransform;  // the one set on the painter, in the batch
  // Saves not yet restored; it outlives the batch, since a save and its restore may fall in
  // different batches.
  int saved = 0;
  // Stored by whoever draws the band and read by waitForBands, which uses it to tell when a batch
  // may be filled again.
  std::atomic<std::uint64_t> drawn{0};
};

// The lists are emptied together, because a step holds an index into one of them.
void QtBandedDrawing::Batch::clear() {
  steps.clear();
  transforms.clear();
  clipRects.clear();
  deviceRects.clear();
  clipPaths.clear();
  fills.clear();
  strokes.clear();
  images.clear();
  blends.clear();
  values.clear();
}

// Copies the painter state that each band's own painter will start from. bits() is called here,
// before any thread starts, because it may detach the image and so move its pixels; from then on
// the bands work from bits_.
QtBandedDrawing::QtBandedDrawing(QImage& picture, QRect clip, std::size_t bands,
                                 const QPainter& state, SideBySideCrew* crew)
    : picture_(picture),
      bits_(picture.bits()),
      clip_(clip & picture.rect()),
      crew_(crew ? *crew : SideBySideCrew::shared()),
      lastTransform_(state.transform()),
      hints_(state.renderHints()),
      opacity_(state.opacity()),
      composition_(state.compositionMode()) {
  // One band for each of the crew's threads at most: each is drawn by a
  // thread of its own for as long as the drawing lasts.
  const int rows = std::max(clip_.height(), 0);
  const std::size_t n = bandsFor(clip_, std::min(bands, std::max<std::size_t>(crew_.threads(), 1)));
  for (std::size_t k = 0; k < n; ++k) {
    auto band = std::make_unique<Band>();
    // Both edges come from the same formula, so one band ends where the next begins: 100 rows in 3
    // bands split at 33 and 66 into 33, 33 and 34 rows.
    const int top = clip_.top() + int(rows * k / n);
    const int bottom = clip_.top() + int(rows * (k + 1) / n);
    band->rows = QRect(clip_.left(), top, clip_.width(), bottom - top);
    bands_.push_back(std::move(band));
  }
  for (std::size_t k = 0; k < kBatches; ++k) batches_.push_back(std::make_unique<Batch>());
  // A batch starts with one transform, here as in publish(), so back() is valid there even when no
  // step has named one.
  open().transforms.push_back(lastTransform_);
  // With no crew to be had (none, or busy), the caller draws each batch.
  serve_ = [this](std::size_t k) { serveBand(*bands_[k]); };
  // The threads may call serveBand at once, so the bands and batches have to be complete before
  // this. An empty serve_ afterwards tells publish() and the destructor that there are no threads.
  if (!crew_.start(bands_.size(), serve_)) serve_ = nullptr;
}

// As many bands as have kLeastBandRows rows each, up to most, but at least one even for an empty
// clip or most = 0. A clip two and a half times that high gives 2 bands when most is 8.
std::size_t QtBandedDrawing::bandsFor(const QRect& clip, std::size_t most) {
  const std::size_t fit = clip.height() > 0 ? std::size_t(clip.height() / kLeastBandRows) : 0;
  return std::clamp<std::size_t>(std::min(most, fit), 1, std::max<std::size_t>(most, 1));
}

// The order matters: the last steps are handed on, then closed_ is set, then the crew is finished,
// and only after that are the bands' painters touched from this thread. Saves left open are undone
// first, as QPainter complains when it is ended with some outstanding.
QtBandedDrawing::~QtBandedDrawing() {
  publish();
  closed_.store(true, std::memory_order_release);
  if (serve_) crew_.finish();
  for (auto& band : bands_) {
    if (!band->painter) continue;
    while (band->saved-- > 0) band->painter->restore();
    band->painter->end();
  }
}

// Compares with the latest entry only, so a run of shapes under one transform shares an index,
// while A, B, A takes three. The index is good for the open batch alone and must be used before
// the batch is published.
std::uint32_t QtBandedDrawing::transformIndex(const QTransform& transform) {
  std::vector<QTransform>& transforms = open().transforms;
  if (transforms.empty() || !(transforms.back() == transform)) transforms.push_back(transform);
  return std::uint32_t(transforms.size() - 1);
}

// Comes last in each recording call, once the step's data is in its list: it may publish the
// batch, after which open() is another one. Null bounds send the step to each band.
void QtBandedDrawing::add(Kind kind, std::size_t item, const QRect& bounds,
                          std::uint32_t transform) {
  Batch& batch = open();
  batch.steps.push_back({kind, transform, std::uint32_t(item), bounds});
  if (batch.steps.size() >= kBatchSteps) publish();
}

void QtBandedDrawing::publish() {
  Batch& batch = open();
  if (batch.steps.empty()) return;
  lastTransform_ = batch.transforms.back();
  // Relaxed is enough, as published_ is stored only here, on the recording side.
  const std::uint64_t next = published_.load(std::memory_order_relaxed) + 1;
  // The batch to be filled next lies in the ring where one the bands may
  // still be drawing lay: they finish it first.
  if (next >= kBatches) waitForBands(next - kBatches + 1);
  // The next batch is emptied and given its first transform before the count goes up. The release
  // store then makes the finished batch's contents visible to the threads that read the count.
  batches_[next % kBatches]->clear();
  batches_[next % kBatches]->transforms.push_back(lastTransform_);
  published_.store(next, std::memory_order_release);
  if (!serve_)
    for (auto& band : bands_) drawPublished(*band);  // no threads: drawn here, now
}

// count is a number of batches since the start, not a slot in the ring.
void QtBandedDrawing::waitForBands(std::uint64_t count) {
  for (auto& band : bands_) {
    unsigned turns = 0;
    while (band->drawn.load(std::memory_order_acquire) < count) waitTurn(turns);
  }
}

// On return, what was recorded so far is in the picture and recording may go on. Call it before
// reading the pixels or freeing a source given to blend().
void QtBandedDrawing::run() {
  publish();
  waitForBands(published_.load(std::memory_order_relaxed));
}

// Draws what the band has not drawn yet, oldest batch first, and tells whether there was any. The
// count rises only after replay has returned, since from then on publish() may empty that slot.
bool QtBandedDrawing::drawPublished(Band& band) {
  bool any = false;
  for (;;) {
    const std::uint64_t drawn = band.drawn.load(std::memory_order_relaxed);
    if (drawn >= published_.load(std::memory_order_acquire)) return any;
    replay(band, *batches_[drawn % kBatches]);
    band.drawn.store(drawn + 1, std::memory_order_release);
    any = true;
  }
}

// A crew thread's whole work on one band. closed_ is read before published_: it is set after the
// last publish, so once it is seen the count is final. A band still behind goes round again to
// draw the rest.
void QtBandedDrawing::serveBand(Band& band) {
  unsigned idle = 0;
  for (;;) {
    if (drawPublished(band)) idle = 0;
    // Closed after the last batch was handed on: once it is drawn, done.
    if (closed_.load(std::memory_order_acquire) &&
        band.drawn.load(std::memory_order_relaxed) == published_.load(std::memory_order_acquire))
      return;
    waitTurn(idle);  // for the next batch
  }
}

// The setters write a step to the open batch.
void QtBandedDrawing::save() {
  add(Kind::save, 0);
}

void QtBandedDrawing::restore() {
  add(Kind::restore, 0);
}

void QtBandedDrawing::setAntialiasing(bool on) {
  // Switches, opacities and modes share one list of doubles; replay turns each back according to
  // the step's kind.
  open().values.push_back(on ? 1.0 : 0.0);
  add(Kind::antialiasing, open().values.size() - 1);
}

void QtBandedDrawing::setOpacity(double opacity) {
  open().values.push_back(opacity);
  add(Kind::opacity, open().values.size() - 1);
}

void QtBandedDrawing::setCompositionMode(QPainter::CompositionMode mode) {
  open().values.push_back(double(mode));
  add(Kind::composition, open().values.size() - 1);
}

void QtBandedDrawing::clipToRect(const QTransform& transform, const QRectF& rect) {
  const std::uint32_t t = transformIndex(transform);
  open().clipRects.push_back(rect);
  // Clips are recorded without bounds, because a band the rectangle misses needs the clip too: it
  // must then draw nothing of what follows.
  add(Kind::clipRect, open().clipRects.size() - 1, {}, t);
}

void QtBandedDrawing::clipToPath(const QTransform& transform, const QPainterPath& path) {
  const std::uint32_t t = transformIndex(transform);
  open().clipPaths.push_back(path);
  add(Kind::clipPath, open().clipPaths.size() - 1, {}, t);
}

void QtBandedDrawing::clipToDeviceRect(const QRect& rect) {
  open().deviceRects.push_back(rect);
  add(Kind::clipDeviceRect, open().deviceRects.size() - 1);
}

void QtBandedDrawing::fillRect(const QTransform& transform, const QRectF& rect,
                               const QColor& colour) {
  const std::uint32_t t = transformIndex(transform);
  open().fills.push_back({rect, {}, colour});
  add(Kind::fillRect, open().fills.size() - 1, deviceBounds(transform, rect, 1), t);
}

void QtBandedDrawing::fillPath(const QTransform& transform, const QPainterPath& path,
                               const QColor& colour) {
  // A curve stays within the hull of its control points, so their rectangle covers it without
  // working out the exact bounds. Testing before anything is recorded keeps a dropped path from
  // leaving entries behind.
  const QRect bounds = deviceBounds(transform, path.controlPointRect(), 1);
  if (bounds.isEmpty()) return;  // nothing, or nowhere
  const std::uint32_t t = transformIndex(transform);
  open().fills.push_back({{}, path, colour});
  add(Kind::fillPath, open().fills.size() - 1, bounds, t);
}

void QtBandedDrawing::strokePath(const QTransform& transform, const QPainterPath& path,
                                 const QPen& pen) {
  const QRect bounds =
      deviceBounds(transform, path.controlPointRect(), strokeMargin(transform, pen));
  if (bounds.isEmpty()) return;
  const std::uint32_t t = transformIndex(transform);
  open().strokes.push_back({path, pen});
  add(Kind::strokePath, open().strokes.size() - 1, bounds, t);
}

void QtBandedDrawing::drawImage(const QRectF& target, const QImage& image) {
  if (image.isNull()) return;
  const std::uint32_t t = transformIndex(QTransform());
  open().images.push_back({target, {}, image});
  add(Kind::imageInRectF, open().images.size() - 1, deviceBounds(QTransform(), target, 1), t);
}

void QtBandedDrawing::drawImage(const QRect& target, const QImage& image) {
  if (image.isNull()) return;
  const std::uint32_t t = transformIndex(QTransform());
  open().images.push_back({{}, target, image});
  add(Kind::imageInRect, open().images.size() - 1, target, t);
}

void QtBandedDrawing::drawImage(QPoint at, const QImage& image) {
  if (image.isNull()) return;
  const std::uint32_t t = transformIndex(QTransform());
  // The bounds are in device pixels: an image of 200 by 100 with a ratio of 2 covers 100 by 50.
  // Replay draws from the top left corner alone.
  const QRect target(at, image.size() / image.devicePixelRatio());
  open().images.push_back({{}, target, image});
  add(Kind::imageAt, open().images.size() - 1, target, t);
}

// Goes to the pixels directly, past the painter, so transform, clip and opacity do not act on it.
// Rows are cut to the bands in replay, but columns are not, so the caller must keep the block
// within the picture's width. Only the pointer to the source is kept: it must stay valid until
// run() has returned or this object is gone.
void QtBandedDrawing::blend(QPoint at, const QRgb* source, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const qsizetype stride = picture_.bytesPerLine() / qsizetype(sizeof(QRgb));
  auto* destination = reinterpret_cast<QRgb*>(bits_) + at.y() * stride + at.x();
  open().blends.push_back({destination, source, width, height, at.y()});
  add(Kind::blend, open().blends.size() - 1, QRect(at, QSize(width, height)));
}

void QtBandedDrawing::replay(Band& band, const Batch& batch) {
  if (!band.painter) {
    // Wraps the same pixels without copying them. Each band needs an image and painter of its own,
    // because a QPainter cannot be shared between threads.
    band.picture = QImage(bits_, picture_.width(), picture_.height(), picture_.bytesPerLine(),
                          picture_.format());
    band.painter = std::make_unique<QPainter>(&band.picture);
    // Later clips intersect with this one, so the painter stays inside the band's rows. It lives
    // on from batch to batch, and so does the state set on it.
    band.painter->setClipRect(band.rows);
    band.painter->setRenderHints(hints_);
    band.painter->setOpacity(opacity_);
    band.painter->setCompositionMode(composition_);
  }
  QPainter& p = *band.painter;
  // An index left from the batch before would point into a different list.
  band.transform = kNoTransform;  // the batch's own list
  const qsizetype stride = picture_.bytesPerLine() / qsizetype(sizeof(QRgb));
  const auto use = [&](std::uint32_t transform) {
    if (band.transform == transform) return;
    p.setTransform(batch.transforms[transform]);
    band.transform = transform;
  };
  for (const Step& step : batch.steps) {
    if (!step.bounds.isNull() && !step.bounds.intersects(band.rows)) continue;
    switch (step.kind) {
      case Kind::save:
        p.save();
        ++band.saved;
        break;
      case Kind::restore:
        // A restore without a save is passed over, so the band's starting state and clip are never
        // popped.
        if (band.saved == 0) break;
        p.restore();
        --band.saved;
        // The painter is back at an older transform whose index is not known here.
        band.transform = kNoTransform;  // as it was saved
        break;
      case Kind::antialiasing:
        p.setRenderHint(QPainter::Antialiasing, batch.values[step.item] != 0);
        break;
      case Kind::opacity:
        p.setOpacity(batch.values[step.item]);
        break;
      case Kind::composition:
        p.setCompositionMode(QPainter::CompositionMode(int(batch.values[step.item])));
        break;
      case Kind::clipRect:
        use(step.transform);
        p.setClipRect(batch.clipRects[step.item], Qt::IntersectClip);
        break;
      case Kind::clipPath:
        use(step.transform);
        // Several bands may replay this same step at once, hence the copy of the path.
        p.setClipPath(ownCopy(batch.clipPaths[step.item]), Qt::IntersectClip);
        break;
      case Kind::clipDeviceRect:
        // The rectangle is in device pixels already, so no transform may act on it.
        p.resetTransform();
        band.transform = kNoTransform;
        p.setClipRect(batch.deviceRects[step.item], Qt::IntersectClip);
        break;
      case Kind::fillRect:
        use(step.transform);
        p.fillRect(batch.fills[step.item].rect, batch.fills[step.item].colour);
        break;
      case Kind::fillPath:
        use(step.transform);
        p.fillPath(ownCopy(batch.fills[step.item].path), batch.fills[step.item].colour);
        break;
      case Kind::strokePath:
        use(step.transform);
        p.strokePath(ownCopy(batch.strokes[step.item].path), batch.strokes[step.item].pen);
        break;
      case Kind::imageInRectF:
        use(step.transform);
        p.drawImage(batch.images[step.item].targetF, batch.images[step.item].image);
        break;
      case Kind::imageInRect:
        use(step.transform);
        p.drawImage(batch.images[step.item].target, batch.images[step.item].image);
        break;
      case Kind::imageAt:
        use(step.transform);
        p.drawImage(batch.images[step.item].target.topLeft(), batch.images[step.item].image);
        break;
      case Kind::blend: {
        const Blend& b = batch.blends[step.item];
        // Cuts the block to the band: for a block of 20 rows from row 10 and a band of rows 16 to
        // 31, from is 16 and to is 30, so 14 rows are blended, starting 6 rows into the source.
        const int from = std::max(b.top, band.rows.top());
        const int to = std::min(b.top + b.height, band.rows.top() + band.rows.height());
        if (from < to)
          blendSourceOver(b.destination + qsizetype(from - b.top) * stride,
                          stride, b.source + qsizetype(from - b.top) * b.width, b.width,
                          to - from);
        break;
      }
    }
  }
}

}  // namespace kh
