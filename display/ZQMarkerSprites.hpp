// ZQMarkerSprites.hpp: the layer's small marks (waypoint squares, route
// rings, corner squares, end circles) drawn as small antialiased pictures.
// Each shape is painted once per device size, line width, colour and
// quarter-pixel position into a picture that is then blitted wherever it
// recurs, so a thousand markers cost a thousand blits at each pass, not a
// thousand runs of Qt's stroker and rasteriser. The picture is the shape
// exactly as the painter would draw it there, within a quarter pixel.
//
// Example:
//   if (!sprites.draw(painter, *shapes, entry->lineWidth, colour, false))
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
}

class ZQMarkerSprites {
 public:
  /// Draws the shapes stroked with the line width (view units), or filled,
  /// in the colour; NO (nothing drawn) when a shape is larger than a small
  /// mark on the screen or the stroke has no width.
  bool draw(kh::QtPainter& painter, const std::vector<ZQMarkerShape>& shapes, double lineWidth,
            const kh::Color& colour, bool fill);
  std::size_t spriteCount() const { return sprites_.size(); }

 private:
  // Shape and fill, size and line width in eighths of a device pixel, the
  // colour, the position's quarter pixels.
  struct Key {
    bool oval, fill;
    std::uint16_t w, h, lineWidth;
    QRgb colour;
    std::uint8_t qx, qy;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  const QImage& sprite(const Key& key);
  std::unordered_map<Key, QImage, KeyHash> sprites_;
};
