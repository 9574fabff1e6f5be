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

#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include <vector>

#include "charts/model/BezierPath.hpp"

/// One shape of a marker path: an axis-aligned rectangle or the ellipse in it
/// (view units).
struct ZQMarkerShape {
  bool oval = false;
  QRectF rect;
};

/// A new QPainterPath of the path's subpaths and ovals.
QPainterPath ZQToPainterPath(const kh::BezierPath& path);
/// Makes the path's QPainterPath and keeps it as its rendering.
void ZQRenderPath(kh::BezierPath& path);
/// The path's kept QPainterPath, made and kept first when it has none.
const QPainterPath& ZQPainterPathFor(kh::BezierPath& path);
/// The path's shapes when it is made only of closed axis-aligned rectangles
/// and ovals (at least one); null for any other path.
const std::vector<ZQMarkerShape>* ZQMarkerShapesOf(kh::BezierPath& path);
/// The area a solid stroke with the pen covers, made once and kept with the
/// path until the pen's width changes; fill it (winding) in place of the
/// stroke. For wide lines drawn at every pass (the own boat's track).
const QPainterPath& ZQSolidStrokeOutlineFor(kh::BezierPath& path, const QPen& pen);
