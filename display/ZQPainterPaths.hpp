// ZQPainterPaths.hpp: kh::BezierPath as Qt draws it. The display's paths are
// plain data (charts/model/BezierPath.hpp); a QPainterPath is made of one
// once and kept as the path's rendering, so painting never converts again
// until the geometry changes. Ovals become true ellipses; the fill rule is
// the path's own.
//
// Example:
//   caches.setFinisher(ZQRenderPath);                  // every cache entry, once, when built
//   painter.strokePath(ZQPainterPathFor(*entry), style);  // the kept one
#pragma once

#include <QPainterPath>

#include "charts/model/BezierPath.hpp"

/// A new QPainterPath of the path's subpaths and ovals.
QPainterPath ZQToPainterPath(const kh::BezierPath& path);
/// Makes the path's QPainterPath and keeps it as its rendering.
void ZQRenderPath(kh::BezierPath& path);
/// The path's kept QPainterPath, made and kept first when it has none.
const QPainterPath& ZQPainterPathFor(kh::BezierPath& path);
