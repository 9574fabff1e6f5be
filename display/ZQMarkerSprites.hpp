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
// Example:
//   sprites.beginPass();
//   if (!sprites.draw(painter, *shapes, ZQMarkerBlitsOf(*entry, false), entry->lineWidth,
//                     colour, false))
//     painter.strokePath(ZQPainterPathFor(*entry), style);   // a large shape: the path
#pragma once

#include <QImage>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "display/ZQPainterPaths.hpp"
#include "platform/Color.hpp"

namespace kh {
class QtPainter;
class ScrollGeometry;
}  // namespace kh

/// The part of a premultiplied picture that holds its touched pixels (alpha
/// above 0), and in `offset` where that part lies; a null picture when none is.
QImage ZQCutToTouchedPixels(const QImage& image, QPoint& offset);

/// One painted mark, cut to the pixels it touches.
struct ZQMarkerSprite {
  QImage image;
  QPoint offset;  // where those pixels lie in the picture as painted
  std::uint64_t lastPass = 0;
};

/// What one path's shapes blitted last: the pictures and their places on the
/// unscrolled device, for the magnification, line width, colour and fill.
struct ZQMarkerBlits {
  std::uint64_t generation = 0;  // the sprites' generation they point into; 0: none
  double magnification = 0, lineWidth = 0, documentHeight = 0;
  QRgb colour = 0;
  std::vector<std::pair<QPoint, ZQMarkerSprite*>> blits;
};

class ZQMarkerSprites {
 public:
  /// Starts a drawing pass (see above).
  void beginPass();
  /// Draws the shapes stroked with the line width (view units), or filled,
  /// in the colour; NO (nothing drawn) when a shape is larger than a small
  /// mark on the screen, the stroke has no width, or no more pictures are kept.
  /// `kept` is what the path's shapes blitted last (see above).
  bool draw(kh::QtPainter& painter, const std::vector<ZQMarkerShape>& shapes, ZQMarkerBlits& kept,
            double lineWidth, const kh::Color& colour, bool fill);
  std::size_t spriteCount() const { return sprites_.size(); }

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
  // The pictures (painted when missing) and places of the shapes; NO when
  // a shape is too large or too many pictures would be kept.
  bool findBlits(const kh::ScrollGeometry& g, const std::vector<ZQMarkerShape>& shapes,
                 ZQMarkerBlits& kept, float viewWidth, QRgb rgba, bool fill);
  std::unordered_map<Key, ZQMarkerSprite, KeyHash> sprites_;
  std::uint64_t pass_ = 0;
  // Moves on when pictures are let go. Drawn from one count for all sets of
  // sprites, so what a path kept from one set (another view's, or one gone)
  // never passes for another's.
  static std::uint64_t nextGeneration();
  std::uint64_t generation_ = nextGeneration();
  std::vector<Key> keys_;  // one draw's, kept for its storage
};
