// ZQPainterPaths.cpp: plain paths to Qt's, made once and kept.
#include "display/ZQPainterPaths.hpp"

#include <QPainterPathStroker>

#include <memory>
#include <optional>

namespace {

// What the display keeps with a path.
struct Rendering {
  QPainterPath path;
  bool markerShapes = false;
  std::vector<ZQMarkerShape> shapes;
  double outlineWidth = -1;  // the width the outline was made for
  QPainterPath outline;
};

QRectF qRect(const kh::Rect& r) {
  return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

// A closed subpath of four points on an axis-aligned rectangle (appendRect's).
std::optional<QRectF> axisAlignedRect(const kh::BezierPath::Subpath& sub) {
  if (sub.oval || !sub.closed || sub.points.size() != 4) return std::nullopt;
  const auto& p = sub.points;
  const bool horizontalFirst =
      p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  const bool verticalFirst =
      p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
  if (!horizontalFirst && !verticalFirst) return std::nullopt;
  return QRectF(QPointF(p[0].x, p[0].y), QPointF(p[2].x, p[2].y)).normalized();
}

Rendering& renderingOf(kh::BezierPath& path) {
  if (!path.rendering()) ZQRenderPath(path);
  // The display is the only maker of renderings, and it makes only these.
  return *std::const_pointer_cast<Rendering>(
      std::static_pointer_cast<const Rendering>(path.rendering()));
}

}  // namespace

QPainterPath ZQToPainterPath(const kh::BezierPath& path) {
  QPainterPath out;
  out.setFillRule(path.windingRule == kh::BezierPath::WindingRule::evenOdd ? Qt::OddEvenFill
                                                                           : Qt::WindingFill);
  for (const kh::BezierPath::Subpath& sub : path.subpaths()) {
    if (sub.oval) {
      out.addEllipse(qRect(sub.ovalRect));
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
  auto rendering = std::make_shared<Rendering>();
  rendering->path = ZQToPainterPath(path);
  rendering->markerShapes = !path.subpaths().empty();
  for (const auto& sub : path.subpaths()) {
    if (sub.oval) {
      rendering->shapes.push_back({true, qRect(sub.ovalRect)});
    } else if (const auto rect = axisAlignedRect(sub)) {
      rendering->shapes.push_back({false, *rect});
    } else {
      rendering->markerShapes = false;
      rendering->shapes.clear();
      break;
    }
  }
  path.setRendering(std::move(rendering));
}

const QPainterPath& ZQPainterPathFor(kh::BezierPath& path) {
  return renderingOf(path).path;
}

const std::vector<ZQMarkerShape>* ZQMarkerShapesOf(kh::BezierPath& path) {
  const Rendering& r = renderingOf(path);
  return r.markerShapes ? &r.shapes : nullptr;
}

const QPainterPath& ZQSolidStrokeOutlineFor(kh::BezierPath& path, const QPen& pen) {
  Rendering& r = renderingOf(path);
  if (r.outlineWidth != pen.widthF()) {
    r.outline = QPainterPathStroker(pen).createStroke(r.path);
    r.outline.setFillRule(Qt::WindingFill);
    r.outlineWidth = pen.widthF();
  }
  return r.outline;
}
