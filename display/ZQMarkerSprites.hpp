// ZQMarkerSprites.hpp: the layer's small marks (waypoint squares, route
// rings, arrowheads, corner squares, end circles) drawn as small antialiased
// pictures. Each shape is painted once per device size and line width (to
// a 32nd of a device pixel; a triangle: its corners, so an arrowhead turns
// in steps of well under half a degree), colour and position (to a 16th of a
// pixel) into a picture that is then blitted wherever it recurs, so a
// thousand markers cost a thousand blits at each pass, not a thousand runs
// of Qt's stroker and rasteriser. The picture is the shape as the painter
// would draw it there, within a 32nd of a pixel.
//
// Pictures that a pass did not use are let go at the next pass once there
// are many; a pass that needs more pictures than are kept draws the rest as
// paths. What one path's shapes blit (which pictures, where) is kept with the
// path (ZQMarkerBlits), so the next pass at the same magnification, width
// and colour only blits: scrolling moves the marks by whole pixels.
//
// Where the pass paints into a picture of its own (ZQDirectFrame), blits that
// lie wholly inside the clip are queued and blended straight into its pixels
// at flush(), with the same arithmetic as Qt's source-over blend and in the
// same order, so the frame comes out as the painter would make it. A run of
// blits costs then the pixels' memory traffic alone, fetched ahead of their
// blend, not a painter call and a wait for the cache each. Anything else the
// pass paints must come after a flush(). For the same reason the pixels along
// a line are asked for before Qt strokes it (ZQFetchPixelsAlong). While the
// painter draws in bands (kh::QtBandedDrawing), flush() writes the blits down
// there in order with the rest, and the bands blend them.
//
// Example:
//   sprites.beginPass(ZQDirectFrameFor(painter.statePainter()), painter.banded());
//   if (!sprites.draw(painter, *shapes, ZQMarkerBlitsOf(*entry, false), entry->lineWidth,
//                     colour, false)) {
//     sprites.flush();
//     painter.strokePath(ZQPainterPathFor(*entry), style);   // a large shape: the path
//   }
//   sprites.endPass();
#pragma once

#include <QImage>
#include <QRect>
#include <QTransform>
#include <QVarLengthArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "display/ZQPainterPaths.hpp"
#include "platform/Color.hpp"

namespace kh {
class QtBandedDrawing;
class QtPainter;
class ScrollGeometry;
}  // namespace kh
class QPainter;
class QPainterPath;

/// The part of a premultiplied picture that holds its touched pixels (alpha
/// above 0), and in `offset` where that part lies; a null picture when none is.
QImage ZQCutToTouchedPixels(const QImage& image, QPoint& offset);

/// One painted mark, cut to the pixels it touches.
struct ZQMarkerSprite {
  QImage image;
  QPoint offset;  // where those pixels lie in the picture as painted
  std::uint64_t lastPass = 0;
};

/// One picture's place on the unscrolled device, with its pixels (null when
/// it touches none) and size at hand.
struct ZQMarkerBlit {
  QPoint at;
  ZQMarkerSprite* sprite = nullptr;
  const QRgb* bits = nullptr;
  int width = 0, height = 0;
};

/// What one path's shapes blitted last: the pictures and their places on the
/// unscrolled device, for the magnification, line width, colour and fill.
struct ZQMarkerBlits {
  std::uint64_t generation = 0;  // the sprites' generation they point into; 0: none
  double magnification = 0, lineWidth = 0, documentHeight = 0;
  QRgb colour = 0;
  QVarLengthArray<ZQMarkerBlit, 1> blits;  // a waypoint's one kept in place
};

/// The device pixels a clip may show (`outer`: none outside it) and those it
/// surely shows (`inside`).
struct ZQClipPixels {
  QRect outer, inside;
};

/// A picture the pass paints into through Qt's raster engine with nothing in
/// between (no redirection, device transform or system clip), or a widget's
/// part of the window's picture that a paint event paints into, and the
/// pixels of its clip. No image: the painter draws every blit.
struct ZQDirectFrame {
  QImage* image = nullptr;
  ZQClipPixels clip;
  // For a widget: a picture over the widget's part of the window's pixels,
  // in the widget's coordinates (its memory is the window's).
  std::shared_ptr<QImage> widgetPart;
};

/// The painter's picture and clip, when its clip is one device rect known
/// exactly; else no image. A widget's painter in a paint event paints into
/// the window's picture: its part of it, when the widget lies at whole
/// pixels and the region painted is one rect.
ZQDirectFrame ZQDirectFrameFor(QPainter& painter);
/// The pixels of a clip to the rect (in the painter's current coordinates),
/// however the raster engine rounds its edges; with `boundsOnly`, of a clip
/// to a shape within those bounds, which surely shows none.
ZQClipPixels ZQClipPixelsOf(const QPainter& painter, const QRectF& rect, bool boundsOnly = false);

/// Asks the memory for the frame's pixels along the path (view units mapped
/// by the transform) ahead of Qt's stroking it, which else waits for them
/// one by one. Changes no pixel.
void ZQFetchPixelsAlong(const ZQDirectFrame& frame, const QPainterPath& path,
                        const QTransform& transform);

class ZQMarkerSprites {
 public:
  /// Starts a drawing pass (see above), into the frame when it has an image;
  /// with `banded`, the painter's banded drawing of that frame, blits are
  /// written down there in order with the rest in place of blending them.
  void beginPass(const ZQDirectFrame& frame = {}, kh::QtBandedDrawing* banded = nullptr);
  /// Blends what is queued, and ends the pass's use of its frame.
  void endPass();
  /// Narrows the pass's clip (device pixels) by another clip now in force,
  /// after a flush; the pass's own clip again with none.
  void setClip(const std::optional<ZQClipPixels>& clip);
  /// Blends what draw() queued into the frame; before anything else paints.
  void flush();
  /// Draws the shapes stroked with the line width (view units), or filled,
  /// in the colour; NO (nothing drawn) when a shape is larger than a small
  /// mark on the screen, the stroke has no width, or no more pictures are kept.
  /// `kept` is what the path's shapes blitted last (see above).
  bool draw(kh::QtPainter& painter, const std::vector<ZQMarkerShape>& shapes, ZQMarkerBlits& kept,
            double lineWidth, const kh::Color& colour, bool fill);
  /// Blits a premultiplied picture (kept until the next flush) at the device
  /// point, straight in or through the painter as draw() does.
  void blit(kh::QtPainter& painter, QPoint at, const QImage& image);
  std::size_t spriteCount() const { return sprites_.size(); }
  /// How many blits the last pass blended straight into its frame.
  std::size_t blendedStraightIn() const { return blendedStraightIn_; }

 private:
  // Kind and fill, the position's sixteenths of a pixel, size and line
  // width in 32nds of a device pixel, a triangle's corners from its bounds'
  // corner in 32nds; a stroke's exact width in view units and the
  // magnification (Qt strokes lines of at most a pixel in its own way); the
  // colour.
  struct Key {
    std::uint8_t kind, fill, qx, qy;
    std::uint16_t w, h, lineWidth;
    std::int16_t corners[6];
    float viewWidth, scale;
    QRgb colour;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  static ZQMarkerSprite paint(const Key& key);
  bool blendsStraightIn(const QPainter& painter) const;
  // The picture queued to be blended in, or drawn through the painter with
  // its transform reset (and the transform kept in `view`).
  void put(kh::QtPainter& painter, bool direct, std::optional<QTransform>& view, QPoint at,
           const QRgb* bits, int width, int height, const QImage& image);
  // The pictures (painted when missing) and places of the shapes; NO when
  // a shape is too large or too many pictures would be kept.
  bool findBlits(const kh::ScrollGeometry& g, const std::vector<ZQMarkerShape>& shapes,
                 ZQMarkerBlits& kept, float viewWidth, QRgb rgba, bool fill);
  std::unordered_map<Key, ZQMarkerSprite, KeyHash> sprites_;
  std::uint64_t pass_ = 0;
  bool marking_ = false;  // whether blits mark their pictures used (see beginPass)
  // Moves on when pictures are let go. Drawn from one count for all sets of
  // sprites, so what a path kept from one set (another view's, or one gone)
  // never passes for another's.
  static std::uint64_t nextGeneration();
  std::uint64_t generation_ = nextGeneration();
  std::vector<Key> keys_;  // one draw's, kept for its storage
  // Blits waiting to be blended into the frame: where, what, its size.
  struct Queued {
    QRgb* destination;
    const QRgb* source;
    int width, height;
    QPoint at;  // the destination's device point
  };
  std::vector<Queued> queued_;
  ZQDirectFrame frame_;
  kh::QtBandedDrawing* banded_ = nullptr;
  ZQClipPixels clip_;  // the clip in force
  QRgb* frameBits_ = nullptr;
  qsizetype frameStride_ = 0;  // pixels
  std::size_t blendedStraightIn_ = 0;
};
