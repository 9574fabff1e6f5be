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
}

bool CoverageOutline::contains(float lonIn, float latIn) const {
  if (polygon_.empty()) return false;
  double px = lonIn;
  const double py = latIn;
  if (crossesAntimeridian_ && px < 0) px += kWholeTurnSeconds;
  // NaN fails every comparison, so a NaN position is inside nothing.
  if (!(px >= minX_ && px <= maxX_ && py >= minY_ && py <= maxY_)) return false;
  int winding = 0;
  const std::size_t n = polygon_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vertex& a = polygon_[i];
    const Vertex& b = polygon_[(i + 1) % n];
    if (a.y <= py) {
      if (b.y > py && isLeft(a.x, a.y, b.x, b.y, px, py) > 0) ++winding;
    } else if (b.y <= py && isLeft(a.x, a.y, b.x, b.y, px, py) < 0) {
      --winding;
    }
  }
  return winding != 0;
}

}  // namespace kh
