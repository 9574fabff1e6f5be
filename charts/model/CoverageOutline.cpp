#include "charts/model/CoverageOutline.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kHalfTurnSeconds = 648000.0;    // 180 degrees
constexpr double kWholeTurnSeconds = 1296000.0;  // 360 degrees
/// The world chart, whose outline spans every longitude: never taken across
/// the antimeridian.
constexpr std::string_view kWorldChartNumber = "4000";

// > 0 when p lies left of the directed line a -> b.
double isLeft(double ax, double ay, double bx, double by, double px, double py) {
  return (bx - ax) * (py - ay) - (px - ax) * (by - ay);
}

}  // namespace

namespace kh {

CoverageOutline::CoverageOutline(const std::vector<Point>& vertices, std::string_view chartNumber) {
  if (vertices.empty()) return;
  // Only the edges between consecutive vertices are looked at; the closing
  // edge back to the first vertex is not.
  if (chartNumber != kWorldChartNumber) {
    for (std::size_t i = 1; i < vertices.size(); ++i) {
      const double a = vertices[i - 1].x;
      const double b = vertices[i].x;
      if (((a > 0 && b < 0) || (a < 0 && b > 0)) && std::fabs(a - b) > kHalfTurnSeconds) {
        crossesAntimeridian_ = true;
        break;
      }
    }
  }
  polygon_.reserve(vertices.size());
  minX_ = minY_ = std::numeric_limits<double>::infinity();
  maxX_ = maxY_ = -std::numeric_limits<double>::infinity();
  for (const Point& v : vertices) {
    double x = v.x;
    const double y = v.y;
    if (crossesAntimeridian_ && x < 0) x += kWholeTurnSeconds;
    polygon_.push_back({x, y});
    minX_ = std::min(minX_, x);
    maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
  }
  // An outline running along its own bounding box (a rectangle, with any
  // vertices on its sides) winds the same way round every point strictly
  // inside the box: those points need no pass over the edges.
  bool onBox = minX_ < maxX_ && minY_ < maxY_;
  const Vertex* previous = &polygon_.back();
  for (const Vertex& v : polygon_) {
    const Vertex& from = *previous;
    previous = &v;
    const bool vertical = from.x == v.x && (v.x == minX_ || v.x == maxX_);
    const bool horizontal = from.y == v.y && (v.y == minY_ || v.y == maxY_);
    onBox = onBox && (vertical || horizontal);
  }
  interiorIsInside_ = onBox && windingAround((minX_ + maxX_) / 2, (minY_ + maxY_) / 2) != 0;
}

int CoverageOutline::windingAround(double px, double py) const {
  // Every edge, the closing one (last vertex to first) first.
  int winding = 0;
  const Vertex* previous = &polygon_.back();
  for (const Vertex& b : polygon_) {
    const Vertex& from = *previous;
    previous = &b;
    if (from.y <= py) {
      if (b.y > py && isLeft(from.x, from.y, b.x, b.y, px, py) > 0) ++winding;
    } else if (b.y <= py && isLeft(from.x, from.y, b.x, b.y, px, py) < 0) {
      --winding;
    }
  }
  return winding;
}

bool CoverageOutline::contains(float lonIn, float latIn) const {
  if (polygon_.empty()) return false;
  double px = lonIn;
  const double py = latIn;
  if (crossesAntimeridian_ && px < 0) px += kWholeTurnSeconds;
  // NaN fails every comparison, so a NaN position is inside nothing.
  if (!(px >= minX_ && px <= maxX_ && py >= minY_ && py <= maxY_)) return false;
  if (interiorIsInside_ && px > minX_ && px < maxX_ && py > minY_ && py < maxY_) return true;
  return windingAround(px, py) != 0;
}

}  // namespace kh
