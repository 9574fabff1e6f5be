// BezierPath.cpp: containment and bounds of straight-line paths.
#include "charts/model/BezierPath.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kh {

BezierPath BezierPath::withRect(Rect rect) {
  BezierPath path;
  path.appendRect(rect);
  return path;
}

void BezierPath::moveTo(Point point) {
  subpaths_.push_back(Subpath{{point}, false});
}

void BezierPath::lineTo(Point point) {
  if (subpaths_.empty() || subpaths_.back().closed) {
    // After a close the next segment starts from the closed subpath's first point.
    Point start = subpaths_.empty() ? point : subpaths_.back().points.front();
    subpaths_.push_back(Subpath{{start}, false});
  }
  subpaths_.back().points.push_back(point);
}

void BezierPath::closePath() {
  if (!subpaths_.empty()) subpaths_.back().closed = true;
}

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
    const std::size_t n = sub.points.size();
    if (n < 3) continue;
    for (std::size_t i = 0; i < n; ++i) {
      const Point a = sub.points[i];
      const Point b = sub.points[(i + 1) % n];
      const double cross = (double(b.x) - a.x) * (py - a.y) - (px - a.x) * (double(b.y) - a.y);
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
  return windingRule == WindingRule::evenOdd ? (crossings % 2) != 0 : winding != 0;
}

void BezierPath::rotateByDegrees(double degrees) {
  const double radians = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  for (Subpath& sub : subpaths_) {
    for (Point& q : sub.points) {
      const double x = q.x;
      const double y = q.y;
      q = Point{static_cast<float>(x * c - y * s), static_cast<float>(x * s + y * c)};
    }
  }
}

void BezierPath::translateBy(float dx, float dy) {
  for (Subpath& sub : subpaths_) {
    for (Point& q : sub.points) q = Point{q.x + dx, q.y + dy};
  }
}

Rect BezierPath::bounds() const {
  bool any = false;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const Subpath& sub : subpaths_) {
    for (const Point& q : sub.points) {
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
  Rect r = bounds();
  return Rect{{r.origin.x - kPadding, r.origin.y - kPadding},
              {r.size.width + 2 * kPadding, r.size.height + 2 * kPadding}};
}

}  // namespace kh
