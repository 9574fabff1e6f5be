// ZQPainterPaths.hpp: kh::BezierPath as Qt draws it. The display's paths are
// plain data (charts/model/BezierPath.hpp); a QPainterPath is made of one
// once and kept as the path's rendering, so painting never converts again
// until the geometry changes. Ovals become true ellipses; the fill rule is
// the path's own. A path made only of closed axis-aligned rectangles and
// ovals (markers, rings, a rectangular border) also keeps that list of
// shapes, which the drawing can blit as small pictures (ZQMarkerSprites).
//
// Example:
//   caches.setFinisher(ZQRenderPath);                     // every cache entry, once, when built
//   painter.strokePath(ZQPainterPathFor(*entry), style);  // the kept one
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <QRectF>

#include <array>
#include <optional>
#include <vector>

#include "charts/model/BezierPath.hpp"
#include "platform/Color.hpp"
#include "platform/ScrollGeometry.hpp"

struct ZQMarkerBlits;

/// One shape of a marker path (view units): an axis-aligned rectangle, the
/// ellipse in it, or a closed triangle (an arrowhead) within it.
struct ZQMarkerShape {
  enum class Kind { rect, oval, triangle };
  Kind kind = Kind::rect;
  QRectF rect;                       // a triangle's bounds
  std::array<QPointF, 3> corners{};  // a triangle's, in drawing order
};

/// A square of device pixels with the part of a stroke's outline that
/// covers it: filled (winding) and clipped to the square, it gives those
/// pixels exactly what filling the whole outline gives them.
struct ZQOutlineTile {
  QRect square;     // device pixels of the unscrolled document (x * m, (H - y) * m)
  kh::Rect bounds;  // view units: where the outline meets the square (what a redraw tests)
  QPainterPath outline;
  // The outline filled in one colour into a picture of the square, cut to
  // the pixels it touches; made when first drawn (ZQPictureOfTile).
  QImage picture;
  QPoint pictureAt;  // its top left on the unscrolled device
  std::optional<QRgb> pictureColour;
};

/// A new QPainterPath of the path's subpaths and ovals.
QPainterPath ZQToPainterPath(const kh::BezierPath& path);
/// Makes the path's QPainterPath and keeps it as its rendering.
void ZQRenderPath(kh::BezierPath& path);
/// The path's kept QPainterPath, made and kept first when it has none.
const QPainterPath& ZQPainterPathFor(kh::BezierPath& path);
/// The path's shapes when it is made only of closed axis-aligned rectangles,
/// ovals and triangles (at least one); null for any other path.
const std::vector<ZQMarkerShape>* ZQMarkerShapesOf(kh::BezierPath& path);
/// What the path's shapes blitted last, stroked or filled (ZQMarkerSprites).
ZQMarkerBlits& ZQMarkerBlitsOf(kh::BezierPath& path, bool fill);
/// Asks for the path's rendering from memory ahead of its use.
void ZQFetchRenderingOf(const kh::BezierPath& path);
/// The path's paddedBounds(), worked out once.
const kh::Rect& ZQPaddedBoundsOf(kh::BezierPath& path);
/// The area a solid stroke with the pen covers, cut into squares of whole
/// device pixels of the geometry's magnification (scrolling moves them by
/// whole pixels); made once and kept with the path until the pen's width or
/// the magnification changes. Qt fills a long outline in one piece far more
/// slowly than many small ones, and a square that misses the area being
/// drawn is skipped. For wide lines drawn at every pass (the own boat's track).
std::vector<ZQOutlineTile>& ZQTiledStrokeOutlineFor(kh::BezierPath& path, const QPen& pen,
                                                    const kh::ScrollGeometry& geometry);
/// The tile's outline filled in the colour, as a picture to blit at its
/// pictureAt less the scroll offset (a null picture: no pixel touched); made
/// once per colour. Null for a tile larger than a square (a line too long to
/// cut up), whose outline is filled as it stands.
const QImage* ZQPictureOfTile(ZQOutlineTile& tile, const kh::Color& colour,
                              const kh::ScrollGeometry& geometry);
