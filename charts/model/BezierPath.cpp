// BezierPath.cpp: building, containment and bounds of paths of straight-line
// subpaths and ovals.
#include "charts/model/BezierPath.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kh {

// Builds paths as a list of subpaths, each either a run of points or an oval held only as its
// rectangle, and answers containment and bounds from that list. Rectangles go through the same
// move, line and close steps as hand-drawn outlines, so only ovals need separate handling in the
// queries and transforms. Each change to the geometry also drops rendering_, so nothing derived
// from the old shape outlives it.
BezierPath BezierPath::withRect(Rect rect) {
  BezierPath path;
  path.appendRect(rect);
  return path;
}

void BezierPath::moveTo(Point point) {
  rendering_.reset();
  subpaths_.push_back(Subpath{{point}, false});
}

// On an empty path the new point serves as its own start, so the subpath begins with that point
// twice.
void BezierPath::lineTo(Point point) {
  rendering_.reset();
  if (subpaths_.empty() || subpaths_.back().closed) {
    // After a close the next segment starts from the closed subpath's first
    // point; after an oval (no points) from the new point itself.
    const bool hasStart = !subpaths_.empty() && !subpaths_.back().points.empty();
    Point start = hasStart ? subpaths_.back().points.front() : point;
    subpaths_.push_back(Subpath{{start}, false});
  }
  subpaths_.back().points.push_back(point);
}

// The offset counts from the current point: the first point of a closed subpath, otherwise the
// last one. With no subpath, or after an oval, it counts from the origin.
void BezierPath::relativeLineTo(Point delta) {
  Point from{};
  if (!subpaths_.empty() && !subpaths_.back().points.empty())
    from =
        subpaths_.back().closed ? subpaths_.back().points.front() : subpaths_.back().points.back();
  lineTo({from.x + delta.x, from.y + delta.y});
}

// Only the flag is set and no point is added; containsPoint joins last to first itself, and the
// next lineTo opens a new subpath.
void BezierPath::closePath() {
  rendering_.reset();
  if (!subpaths_.empty()) subpaths_.back().closed = true;
}

void BezierPath::appendOvalInRect(Rect rect) {
  rendering_.reset();
  Subpath oval;
  oval.closed = true;
  oval.oval = true;
  // A rect given with a negative width or height means the same ellipse.
  if (rect.size.width < 0)
    rect = Rect{{rect.origin.x + rect.size.width, rect.origin.y},
                {-rect.size.width, rect.size.height}};
  // For example, y 10 with height -4 becomes y 6 with height 4.
  if (rect.size.height < 0)
    rect = Rect{{rect.origin.x, rect.origin.y + rect.size.height},
                {rect.size.width, -rect.size.height}};
  oval.ovalRect = rect;
  subpaths_.push_back(std::move(oval));
}

void BezierPath::appendPath(const BezierPath& other) {
  rendering_.reset();
  subpaths_.insert(subpaths_.end(), other.subpaths_.begin(), other.subpaths_.end());
}

void BezierPath::setLineDash(std::vector<double> pattern, double phase) {
  dashPattern_ = std::move(pattern);
  dashPhase_ = phase;
}

// With a positive size the corners run in the direction containsPoint counts as +1, the same as an
// oval.
void BezierPath::appendRect(Rect rect) {
  moveTo(rect.origin);
  lineTo({rect.maxX(), rect.minY()});
  lineTo({rect.maxX(), rect.maxY()});
  lineTo({rect.minX(), rect.maxY()});
  closePath();
}

bool BezierPath::containsPoint(Point p) const {
  int winding = 0;
  int crossings = 0;
  const double px = p.x;
  const double py = p.y;
  for (const Subpath& sub : subpaths_) {
    if (sub.oval) {
      // An oval winds once, counter-clockwise, as the original platform appends it.
      const Rect& r = sub.ovalRect;
      if (r.isEmpty()) continue;
      const double dx = (px - (r.origin.x + r.size.width / 2.0)) / (r.size.width / 2.0);
      const double dy = (py - (r.origin.y + r.size.height / 2.0)) / (r.size.height / 2.0);
      if (dx * dx + dy * dy < 1.0) {
        ++winding;
        ++crossings;
      }
      continue;
    }
    const std::size_t n = sub.points.size();
    // Fewer than three points enclose no area.
    if (n < 3) continue;
    for (std::size_t i = 0; i < n; ++i) {
      const Point a = sub.points[i];
      // The modulo adds the edge from last point to first, so an open subpath is tested as if
      // closed.
      const Point b = sub.points[(i + 1) % n];
      const double cross = (double(b.x) - a.x) * (py - a.y) - (px - a.x) * (double(b.y) - a.y);
      // Each edge includes its lower end and excludes its upper one, so a vertex shared by two
      // rising edges counts once and horizontal edges never count. For a 10 by 10 rectangle at the
      // origin, (5, 5) meets only the right edge, cross 50, winding 1; (-5, 5) meets the right
      // edge for +1 and the left for -1, winding 0.
      if (a.y <= py) {
        if (b.y > py && cross > 0) {
          ++winding;
          ++crossings;
        }
      } else if (b.y <= py && cross < 0) {
        --winding;
        ++crossings;
      }
    }
  }
  // Two nested rectangles drawn the same way give winding 2 and 2 crossings inside the inner one:
  // a hole under even-odd, filled otherwise.
  return windingRule == WindingRule::evenOdd ? (crossings % 2) != 0 : winding != 0;
}

void BezierPath::rotateByDegrees(double degrees) {
  rendering_.reset();
  const double radians = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const auto turned = [c, s](Point q) {
    const double x = q.x;
    const double y = q.y;
    return Point{static_cast<float>(x * c - y * s), static_cast<float>(x * s + y * c)};
  };
  for (Subpath& sub : subpaths_) {
    for (Point& q : sub.points) q = turned(q);
    if (sub.oval) {
      // An oval has no points to turn, so its centre is turned about the origin and the rectangle
      // keeps its size, upright around the new centre.
      const Point centre = turned({sub.ovalRect.origin.x + sub.ovalRect.size.width / 2,
                                   sub.ovalRect.origin.y + sub.ovalRect.size.height / 2});
      sub.ovalRect.origin = {centre.x - sub.ovalRect.size.width / 2,
                             centre.y - sub.ovalRect.size.height / 2};
    }
  }
}

void BezierPath::translateBy(float dx, float dy) {
  rendering_.reset();
  for (Subpath& sub : subpaths_) {
    for (Point& q : sub.points) q = Point{q.x + dx, q.y + dy};
    if (sub.oval) sub.ovalRect.origin = {sub.ovalRect.origin.x + dx, sub.ovalRect.origin.y + dy};
  }
}

Rect BezierPath::bounds() const {
  bool any = false;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const Subpath& sub : subpaths_) {
    const Point corners[2] = {sub.ovalRect.origin, {sub.ovalRect.maxX(), sub.ovalRect.maxY()}};
    const Point* begin = sub.oval ? corners : sub.points.data();
    const Point* end = sub.oval ? corners + 2 : sub.points.data() + sub.points.size();
    for (const Point* it = begin; it != end; ++it) {
      const Point& q = *it;
      // The first point seeds the extremes; starting from the zeros would pull the origin into the
      // bounds of a path far from it.
      if (!any) {
        minX = maxX = q.x;
        minY = maxY = q.y;
        any = true;
      } else {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
      }
    }
  }
  if (!any) return Rect{};
  return Rect{{minX, minY}, {maxX - minX, maxY - minY}};
}

Rect BezierPath::paddedBounds() const {
  constexpr float kPadding = 5.0f;  // points on each side, as the chart display marks redraws
  // A negative inset grows the rectangle, so 10 by 10 becomes 20 by 20.
  return bounds().insetBy(-kPadding, -kPadding);
}

}  // namespace kh
