// QtBandedDrawing.hpp: drawing into a picture that is first written down in
// order, then carried out side by side in horizontal bands of the picture.
//
// A whole frame of a busy view is mostly the raster engine's and the
// memory's work, one pixel after another. Written down as steps (state
// changes, fills, strokes, images, straight blends of premultiplied pixels)
// it is carried out by several threads at once (SideBySideCrew), each band
// by a painter of its own over the same pixels, clipped to the band's rows,
// replaying every step in order, batch by batch while the steps are still
// being written down. So each pixel is drawn by one thread only,
// by the same steps in the same order as one painter would draw it: the
// raster engine works out every shape whole (its clip drops only the
// pixels), so the bands meet without a seam, and the picture comes out as
// one painter makes it, to the byte. One thing Qt works out from the clip:
// its one-pixel stroker (lines of a device pixel or less) cuts a line where
// it leaves the clip's rect, which can round the end of a dash there a
// little otherwise. Bands are therefore never lower than kLeastBandRows, so
// that few lines end at one. Steps whose device bounds miss a band are
// passed over by it.
//
// The steps hold what they draw (paths, pens and images are Qt's shared
// values): what the recorder changes or lets go afterwards is drawn as it
// was. Each band draws from its own copy of a path, because Qt works out
// and keeps a path's rendering inside the shared path on first use. A
// straight blend holds raw pixel pointers: its source must outlive run().
//
// Nothing may draw into the picture by other means between the first step
// and run(); QtPainter runs what is written down before it draws text, or
// hands its QPainter out. The bands' threads are the crew's for as long as
// the drawing lasts.
//
// Example:
//   kh::QtBandedDrawing banded(image, clip, kh::SideBySideCrew::shared().threads(), qp);
//   painter.setBanded(&banded);        // a kh::QtPainter over qp
//   ... painter.fillRect(...), painter.strokePath(...) ...
//   painter.setBanded(nullptr);        // everything drawn
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <QTransform>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kh {

class SideBySideCrew;

/// Blends the premultiplied pixels over the destination (rows `stride`
/// pixels apart) as Qt's source-over does at full opacity, to the bit.
void blendSourceOver(QRgb* destination, qsizetype stride, const QRgb* source, int width,
                     int height);

class QtBandedDrawing {
 public:
  static constexpr int kLeastBandRows = 64;

  /// How many bands drawing clipped to the device rect is drawn in, at most
  /// `most`: none lower than kLeastBandRows. 1: no use drawing it in bands.
  static std::size_t bandsFor(const QRect& clip, std::size_t most);

  /// Writes down drawing into the picture (RGB32 or premultiplied ARGB32),
  /// whose painter `state` is clipped to the device rect `clip` (and nothing
  /// else), to be drawn in up to `bands` bands (bandsFor). The bands start from the
  /// painter's state as it stands: transform, hints, opacity, composition.
  QtBandedDrawing(QImage& picture, QRect clip, std::size_t bands, const QPainter& state,
                  SideBySideCrew* crew = nullptr);
  ~QtBandedDrawing();  // runs what is left
  QtBandedDrawing(const QtBandedDrawing&) = delete;
  QtBandedDrawing& operator=(const QtBandedDrawing&) = delete;

  std::size_t bandCount() const { return bands_.size(); }

  // The painter's state, in order with the drawing.
  void save();
  void restore();
  void setAntialiasing(bool on);
  void setOpacity(double opacity);
  void setCompositionMode(QPainter::CompositionMode mode);
  /// A clip by the rect or path in the transform's coordinates, intersected.
  void clipToRect(const QTransform& transform, const QRectF& rect);
  void clipToPath(const QTransform& transform, const QPainterPath& path);
  /// A clip by the device rect, intersected.
  void clipToDeviceRect(const QRect& rect);

  // Drawing, in the transform's coordinates or (images) the device's.
  void fillRect(const QTransform& transform, const QRectF& rect, const QColor& colour);
  void fillPath(const QTransform& transform, const QPainterPath& path, const QColor& colour);
  void strokePath(const QTransform& transform, const QPainterPath& path, const QPen& pen);
  void drawImage(const QRectF& target, const QImage& image);
  void drawImage(const QRect& target, const QImage& image);
  void drawImage(QPoint at, const QImage& image);
  /// blendSourceOver of the pixels at the device point, which lie wholly
  /// inside the picture and the clip in force.
  void blend(QPoint at, const QRgb* source, int width, int height);

  /// Returns once everything written down is in the picture (the bands
  /// draw it as it is written down, batch by batch).
  void run();

 private:
  enum class Kind : std::uint8_t {
    save,
    restore,
    antialiasing,
    opacity,
    composition,
    clipRect,
    clipPath,
    clipDeviceRect,
    fillRect,
    fillPath,
    strokePath,
    imageInRectF,
    imageInRect,
    imageAt,
    blend,
  };
  // One step; what it draws or sets lies at `item` in its batch's list for
  // its kind.
  struct Step {
    Kind kind;
    std::uint32_t transform;  // the transform in force, for steps drawn through one
    std::uint32_t item;
    QRect bounds;  // device pixels the step may touch; empty: any (state steps)
  };
  struct Fill {
    QRectF rect;
    QPainterPath path;
    QColor colour;
  };
  struct Stroke {
    QPainterPath path;
    QPen pen;
  };
  struct Image {
    QRectF targetF;
    QRect target;
    QImage image;
  };
  struct Blend {
    QRgb* destination;
    const QRgb* source;
    int width, height;
    int top;  // device row of the first
  };
  // Steps handed to the bands together, and what they draw.
  struct Batch {
    std::vector<Step> steps;
    std::vector<QTransform> transforms;
    std::vector<QRectF> clipRects;
    std::vector<QRect> deviceRects;
    std::vector<QPainterPath> clipPaths;
    std::vector<Fill> fills;
    std::vector<Stroke> strokes;
    std::vector<Image> images;
    std::vector<Blend> blends;
    std::vector<double> values;  // opacities, hints and modes
    void clear();
  };
  struct Band;

  Batch& open() { return *batches_[published_.load(std::memory_order_relaxed) % kBatches]; }
  std::uint32_t transformIndex(const QTransform& transform);
  void add(Kind kind, std::size_t item, const QRect& bounds = {}, std::uint32_t transform = 0);
  // Hands the open batch to the bands, and opens the next.
  void publish();
  // Waits until the bands have drawn the first `count` batches.
  void waitForBands(std::uint64_t count);
  void serveBand(Band& band);
  // Draws the batches handed on that the band hasn't drawn; whether any.
  bool drawPublished(Band& band);
  void replay(Band& band, const Batch& batch);

  static constexpr std::size_t kBatches = 64;       // handed on in a ring
  static constexpr std::size_t kBatchSteps = 256;  // steps handed on together

  QImage& picture_;
  uchar* bits_;
  QRect clip_;
  SideBySideCrew& crew_;
  std::vector<std::unique_ptr<Band>> bands_;
  std::vector<std::unique_ptr<Batch>> batches_;
  std::atomic<std::uint64_t> published_{0};  // batches handed to the bands
  std::atomic<bool> closed_{false};          // nothing more comes
  QTransform lastTransform_;                 // in force when the open batch began
  std::function<void(std::size_t)> serve_;   // the bands' work for the crew
  // The state the bands start from.
  QPainter::RenderHints hints_;
  double opacity_;
  QPainter::CompositionMode composition_;
};

}  // namespace kh
