// ZQPainterPaths.cpp: plain paths to Qt's, made once and kept.
#include "display/ZQPainterPaths.hpp"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "display/ZQMarkerSprites.hpp"
#include "platform/qt/QtPainter.hpp"

namespace {

constexpr int kTileSide = 64;                    // device pixels
constexpr std::size_t kMostTilePieces = 200000;  // past this the outline stays whole

// What the display keeps with a path.
struct Rendering {
  QPainterPath path;
  kh::Rect paddedBounds;
  bool markerShapes = false;
  std::vector<ZQMarkerShape> shapes;
  ZQMarkerBlits stroked, filled;  // what the shapes blitted last
  // The tiled outline, for this pen width, magnification and document height.
  double tilesWidth = -1, tilesMagnification = 0, tilesHeight = 0;
  std::vector<ZQOutlineTile> tiles;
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

// A closed subpath of three points: a triangle (an arrowhead).
std::optional<ZQMarkerShape> triangle(const kh::BezierPath::Subpath& sub) {
  if (sub.oval || !sub.closed || sub.points.size() != 3) return std::nullopt;
  ZQMarkerShape shape;
  shape.kind = ZQMarkerShape::Kind::triangle;
  double minX = sub.points[0].x, maxX = minX, minY = sub.points[0].y, maxY = minY;
  for (std::size_t k = 0; k < 3; ++k) {
    const kh::Point& q = sub.points[k];
    shape.corners[k] = QPointF(q.x, q.y);
    minX = std::min(minX, double(q.x)), maxX = std::max(maxX, double(q.x));
    minY = std::min(minY, double(q.y)), maxY = std::max(maxY, double(q.y));
  }
  shape.rect = QRectF(minX, minY, maxX - minX, maxY - minY);
  return shape;
}

Rendering& renderingOf(kh::BezierPath& path) {
  if (!path.rendering()) ZQRenderPath(path);
  // The display is the only maker of renderings, and it makes only these
  // (a plain cast: no count taken and dropped at every look).
  return *static_cast<Rendering*>(const_cast<void*>(path.rendering().get()));
}

// --- The tiled outline ----------------------------------------------------------------------

// Where the segment from a to b lies inside the rect, as [t0, t1] along it
// (Liang-Barsky); none when it misses.
std::optional<std::pair<double, double>> clippedSegment(QPointF a, QPointF b, const QRectF& r) {
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return std::nullopt;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return std::nullopt;
  }
  return std::make_pair(t0, t1);
}

// Whether the segment from a to b comes within `reach` of the rect.
bool segmentNearRect(QPointF a, QPointF b, const QRectF& rect, double reach) {
  return clippedSegment(a, b, rect.adjusted(-reach, -reach, reach, reach)).has_value();
}

// A polyline subpath as the tiles draw it: its points less those within a
// sixteenth of a device pixel of the line through the others, with the
// reach of the stroke round each segment (half the width, or a miter).
struct Line {
  std::vector<QPointF> points;
  bool closed = false;
  std::vector<double> atPoint;  // how far the join (or cap) at each point reaches
  std::vector<double> reach;    // per segment; segment s runs from point s to s + 1
  int segments() const { return int(points.size()) - (closed ? 0 : 1); }
  const QPointF& point(int i) const {
    const int k = int(points.size());
    return points[std::size_t(((i % k) + k) % k)];
  }
};

double distanceToSegment(QPointF q, QPointF a, QPointF b) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((q.x() - a.x()) * dx + (q.y() - a.y()) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(q.x() - a.x() - t * dx, q.y() - a.y() - t * dy);
}

// Douglas-Peucker: the first and last points and every point that lies
// farther than the tolerance from the line kept through its neighbours.
std::vector<QPointF> simplified(const std::vector<QPointF>& in, double tolerance) {
  if (in.size() < 3) return in;
  std::vector<char> keep(in.size(), 0);
  keep.front() = keep.back() = 1;
  std::vector<std::pair<std::size_t, std::size_t>> stack{{0, in.size() - 1}};
  while (!stack.empty()) {
    const auto [i, j] = stack.back();
    stack.pop_back();
    double farthest = -1;
    std::size_t at = i;
    for (std::size_t k = i + 1; k < j; ++k) {
      const double d = distanceToSegment(in[k], in[i], in[j]);
      if (d > farthest) farthest = d, at = k;
    }
    if (farthest > tolerance) {
      keep[at] = 1;
      stack.emplace_back(i, at);
      stack.emplace_back(at, j);
    }
  }
  std::vector<QPointF> out;
  for (std::size_t k = 0; k < in.size(); ++k)
    if (keep[k]) out.push_back(in[k]);
  return out;
}

Line lineOf(const kh::BezierPath::Subpath& sub, double tolerance, double halfWidth,
            double miterLimit) {
  Line line;
  line.closed = sub.closed;
  std::vector<QPointF> points;
  points.reserve(sub.points.size() + 1);
  for (const kh::Point& q : sub.points) points.emplace_back(q.x, q.y);
  if (line.closed) points.push_back(points.front());  // round to the start, which stays
  line.points = simplified(points, tolerance);
  if (line.closed) line.points.pop_back();
  // How far the join at each point reaches: half the width over the cosine
  // of half the turn, up to the miter limit; half the width at an open end.
  const int k = int(line.points.size());
  std::vector<double> atPoint(std::size_t(k), halfWidth);
  for (int i = 0; i < k; ++i) {
    if (!line.closed && (i == 0 || i == k - 1)) continue;
    const QPointF a = line.point(i) - line.point(i - 1), b = line.point(i + 1) - line.point(i);
    const double la = std::hypot(a.x(), a.y()), lb = std::hypot(b.x(), b.y());
    if (!(la > 0) || !(lb > 0)) {
      atPoint[std::size_t(i)] = miterLimit * halfWidth;  // a turn the simple rule can't see
      continue;
    }
    const double cosTurn = (a.x() * b.x() + a.y() * b.y()) / (la * lb);
    const double cosHalf = std::sqrt(std::max(0.0, (1 + cosTurn) / 2));
    atPoint[std::size_t(i)] =
        cosHalf * miterLimit > 1 ? halfWidth / cosHalf : miterLimit * halfWidth;
  }
  for (int s = 0; s < line.segments(); ++s)
    line.reach.push_back(std::max(atPoint[std::size_t(s)], atPoint[std::size_t((s + 1) % k)]));
  line.atPoint = std::move(atPoint);
  return line;
}

struct TileMaker {
  TileMaker(const kh::BezierPath& path, const QPen& pen, double m, double height)
      : path(path), pen(pen), m(m), height(height) {}

  const kh::BezierPath& path;
  const QPen& pen;
  double m, height;

  double side() const { return kTileSide / m; }
  // The tile's square in view units (y up).
  QRectF viewSquare(int column, int row) const {
    const double s = side();
    return QRectF(column * s, height - (row + 1) * s, s, s);
  }
  int column(double x) const { return int(std::floor(x * m / kTileSide)); }
  int row(double y) const { return int(std::floor((height - y) * m / kTileSide)); }

  // The pieces in each tile: a line's segment, or a whole oval (segment -1).
  using Key = std::pair<int, int>;  // column, row
  std::map<Key, std::vector<std::pair<int, int>>> pieces;
  std::size_t count = 0;

  // Segment seg of subpath sub runs from a to b and its stroke reaches
  // `reach` round it; an oval (seg -1) lies in the rect from a to b.
  void addPiece(int sub, int seg, QPointF a, QPointF b, double reach) {
    reach += 0.25 / m;  // a little over, for rounding
    const int c0 = column(std::min(a.x(), b.x()) - reach);
    const int c1 = column(std::max(a.x(), b.x()) + reach);
    const int r0 = row(std::max(a.y(), b.y()) + reach);
    const int r1 = row(std::min(a.y(), b.y()) - reach);
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r)
        if (seg < 0 || segmentNearRect(a, b, viewSquare(c, r), reach)) {
          pieces[{c, r}].emplace_back(sub, seg);
          ++count;
        }
  }

  void strokePoints(QPainterPath& outline, const std::vector<QPointF>& points, bool closed) const {
    QPainterPath run;
    run.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) run.lineTo(points[i]);
    if (closed) run.closeSubpath();
    outline.addPath(QPainterPathStroker(pen).createStroke(run));
  }

  // The stroke of the segments listed (ascending) of one line, clipped to
  // the square, comes out as the whole line's: each run of consecutive
  // segments is stroked by itself. At a run's end whose point's join may
  // reach the square, a short piece of the neighbouring segment goes along,
  // so that the join is made as in the whole line; any other end is cut
  // where the run leaves the square by more than half the width, which
  // changes nothing inside it.
  void strokeSegments(QPainterPath& outline, const Line& line, const std::vector<int>& segments,
                      const QRectF& square) const {
    const int count = line.segments();
    const int k = int(line.points.size());
    if (line.closed && int(segments.size()) == count) {
      strokePoints(outline, line.points, true);
      return;
    }
    std::vector<std::pair<int, int>> runs;  // first, last; a closed line's may go round its end
    for (int s : segments) {
      if (!runs.empty() && runs.back().second + 1 == s) {
        runs.back().second = s;
      } else {
        runs.emplace_back(s, s);
      }
    }
    if (line.closed && runs.size() > 1 && runs.front().first == 0 &&
        runs.back().second == count - 1) {
      runs.front().first = runs.back().first - count;
      runs.pop_back();
    }
    const double halfWidth = pen.widthF() / 2, pixel = 1.0 / m;
    const QRectF grown = square.adjusted(-halfWidth - pixel, -halfWidth - pixel, halfWidth + pixel,
                                         halfWidth + pixel);
    const auto nearSquare = [&](int i) {
      const QPointF& q = line.point(i);
      const double dx = std::max({square.left() - q.x(), 0.0, q.x() - square.right()});
      const double dy = std::max({square.top() - q.y(), 0.0, q.y() - square.bottom()});
      return std::hypot(dx, dy) <= line.atPoint[std::size_t(((i % k) + k) % k)] + pixel;
    };
    // The neighbouring point of i in the direction step, past equal ones; none at an open end.
    const auto neighbour = [&](int i, int step) -> std::optional<QPointF> {
      for (int j = i + step, n = 0; n < k; j += step, ++n) {
        if (!line.closed && (j < 0 || j >= k)) return std::nullopt;
        if (line.point(j) != line.point(i)) return line.point(j);
      }
      return std::nullopt;
    };
    const auto stub = [&](QPointF from, QPointF towards) {
      const QPointF d = towards - from;
      const double length = std::hypot(d.x(), d.y());
      return length > pixel ? from + d * (pixel / length) : towards;
    };
    for (auto [first, last] : runs) {
      std::vector<QPointF> points;
      const QPointF start = line.point(first), end = line.point(last + 1);
      // The start: its join (or cap) as in the whole line, or cut outside.
      const auto enters = clippedSegment(start, line.point(first + 1), grown);
      if (nearSquare(first) || !enters) {
        if (const auto before = neighbour(first, -1)) points.push_back(stub(start, *before));
        points.push_back(start);
      } else {
        const QPointF b = line.point(first + 1);
        points.push_back(start + (b - start) * enters->first);
      }
      for (int i = first + 1; i <= last; ++i) points.push_back(line.point(i));
      const auto leaves = clippedSegment(line.point(last), end, grown);
      if (nearSquare(last + 1) || !leaves) {
        points.push_back(end);
        if (const auto after = neighbour(last + 1, 1)) points.push_back(stub(end, *after));
      } else {
        const QPointF a = line.point(last);
        points.push_back(a + (end - a) * leaves->second);
      }
      strokePoints(outline, points, false);
    }
  }

  std::vector<ZQOutlineTile> make() {
    const auto& subs = path.subpaths();
    const double halfWidth = pen.widthF() / 2;
    const double limit = pen.joinStyle() == Qt::MiterJoin ? std::max(1.0, pen.miterLimit()) : 1.0;
    std::vector<Line> lines(subs.size());
    for (int i = 0; i < int(subs.size()); ++i) {
      const auto& sub = subs[std::size_t(i)];
      if (sub.oval) {
        const QRectF r = qRect(sub.ovalRect);
        addPiece(i, -1, r.topLeft(), r.bottomRight(), limit * halfWidth);
        continue;
      }
      if (sub.points.size() < 2) continue;
      Line& line = lines[std::size_t(i)];
      line = lineOf(sub, 1.0 / 16 / m, halfWidth, limit);
      for (int s = 0; s < line.segments(); ++s)
        addPiece(i, s, line.point(s), line.point(s + 1), line.reach[std::size_t(s)]);
      if (count > kMostTilePieces) return {};
    }
    std::vector<ZQOutlineTile> tiles;
    tiles.reserve(pieces.size());
    for (const auto& [key, list] : pieces) {
      QPainterPath outline;
      outline.setFillRule(Qt::WindingFill);
      for (std::size_t j = 0; j < list.size();) {
        const int sub = list[j].first;
        std::vector<int> segments;
        for (; j < list.size() && list[j].first == sub; ++j) segments.push_back(list[j].second);
        const auto& subpath = subs[std::size_t(sub)];
        if (subpath.oval) {
          QPainterPath oval;
          oval.addEllipse(qRect(subpath.ovalRect));
          outline.addPath(QPainterPathStroker(pen).createStroke(oval));
        } else {
          strokeSegments(outline, lines[std::size_t(sub)], segments,
                         viewSquare(key.first, key.second));
        }
      }
      const QRectF square = viewSquare(key.first, key.second);
      const QRectF meets = square.intersected(outline.boundingRect());
      if (meets.isEmpty()) continue;
      ZQOutlineTile& tile = tiles.emplace_back();
      tile.square = QRect(key.first * kTileSide, key.second * kTileSide, kTileSide, kTileSide);
      tile.bounds = kh::Rect{{float(meets.x()), float(meets.y())},
                             {float(meets.width()), float(meets.height())}};
      tile.outline = std::move(outline);
    }
    return tiles;
  }
};

// The whole outline as one tile, for a line too long to cut up.
std::vector<ZQOutlineTile> wholeOutline(const QPainterPath& path, const QPen& pen,
                                        const kh::ScrollGeometry& g) {
  QPainterPath outline = QPainterPathStroker(pen).createStroke(path);
  outline.setFillRule(Qt::WindingFill);
  const QRectF b = outline.boundingRect();
  const double m = g.magnification(), h = g.documentSize().height;
  const int x0 = int(std::floor(b.left() * m)) - 1, x1 = int(std::ceil(b.right() * m)) + 1;
  const int y0 = int(std::floor((h - b.bottom()) * m)) - 1;
  const int y1 = int(std::ceil((h - b.top()) * m)) + 1;
  std::vector<ZQOutlineTile> tiles(1);
  tiles[0].square = QRect(x0, y0, x1 - x0, y1 - y0);
  tiles[0].bounds = kh::Rect{{float(b.x()), float(b.y())}, {float(b.width()), float(b.height())}};
  tiles[0].outline = std::move(outline);
  return tiles;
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
  rendering->paddedBounds = path.paddedBounds();
  rendering->markerShapes = !path.subpaths().empty();
  for (const auto& sub : path.subpaths()) {
    if (sub.oval) {
      rendering->shapes.push_back({ZQMarkerShape::Kind::oval, qRect(sub.ovalRect)});
    } else if (const auto rect = axisAlignedRect(sub)) {
      rendering->shapes.push_back({ZQMarkerShape::Kind::rect, *rect});
    } else if (const auto arrowhead = triangle(sub)) {
      rendering->shapes.push_back(*arrowhead);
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

ZQMarkerBlits& ZQMarkerBlitsOf(kh::BezierPath& path, bool fill) {
  Rendering& r = renderingOf(path);
  return fill ? r.filled : r.stroked;
}

void ZQFetchRenderingOf(const kh::BezierPath& path) {
  if (!path.rendering()) return;
  const auto* bytes = static_cast<const char*>(path.rendering().get());
  for (std::size_t at = 0; at < sizeof(Rendering); at += 64) __builtin_prefetch(bytes + at);
}

const kh::Rect& ZQPaddedBoundsOf(kh::BezierPath& path) {
  return renderingOf(path).paddedBounds;
}

std::vector<ZQOutlineTile>& ZQTiledStrokeOutlineFor(kh::BezierPath& path, const QPen& pen,
                                                    const kh::ScrollGeometry& geometry) {
  Rendering& r = renderingOf(path);
  const double m = geometry.magnification(), height = geometry.documentSize().height;
  if (r.tilesWidth != pen.widthF() || r.tilesMagnification != m || r.tilesHeight != height) {
    TileMaker maker(path, pen, m, height);
    r.tiles = maker.make();
    if (r.tiles.empty() && maker.count > kMostTilePieces)
      r.tiles = wholeOutline(r.path, pen, geometry);
    r.tilesWidth = pen.widthF();
    r.tilesMagnification = m;
    r.tilesHeight = height;
  }
  return r.tiles;
}

const QImage* ZQPictureOfTile(ZQOutlineTile& tile, const kh::Color& colour,
                              const kh::ScrollGeometry& geometry) {
  if (tile.square.width() > kTileSide || tile.square.height() > kTileSide) return nullptr;
  const QColor c = kh::qColor(colour);
  if (tile.pictureColour == c.rgba()) return &tile.picture;
  QImage image(tile.square.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The layer's transform, moved by whole pixels to the square's corner.
  const double m = geometry.magnification();
  p.setTransform(QTransform(m, 0, 0, -m, -double(tile.square.x()),
                            double(geometry.documentSize().height) * m - tile.square.y()));
  p.fillPath(tile.outline, c);
  p.end();
  QPoint offset;
  tile.picture = ZQCutToTouchedPixels(image, offset);
  tile.pictureAt = tile.square.topLeft() + offset;
  tile.pictureColour = c.rgba();
  return &tile.picture;
}
