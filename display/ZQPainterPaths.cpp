// ZQPainterPaths.cpp: plain paths to Qt's, made once and kept.
#include "display/ZQPainterPaths.hpp"

#include <memory>

QPainterPath ZQToPainterPath(const kh::BezierPath& path) {
  QPainterPath out;
  out.setFillRule(path.windingRule == kh::BezierPath::WindingRule::evenOdd ? Qt::OddEvenFill
                                                                           : Qt::WindingFill);
  for (const kh::BezierPath::Subpath& sub : path.subpaths()) {
    if (sub.oval) {
      const kh::Rect& r = sub.ovalRect;
      out.addEllipse(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height));
      continue;
    }
    if (sub.points.empty()) continue;
    out.moveTo(sub.points.front().x, sub.points.front().y);
    for (std::size_t i = 1; i < sub.points.size(); ++i)
      out.lineTo(sub.points[i].x, sub.points[i].y);
    if (sub.closed) out.closeSubpath();
  }
  return out;
}

void ZQRenderPath(kh::BezierPath& path) {
  path.setRendering(std::make_shared<const QPainterPath>(ZQToPainterPath(path)));
}

const QPainterPath& ZQPainterPathFor(kh::BezierPath& path) {
  // The display is the only maker of renderings, and it makes only these.
  if (!path.rendering()) ZQRenderPath(path);
  return *static_cast<const QPainterPath*>(path.rendering().get());
}
