// CoverageOutline.hpp: one catalogue record's coverage outline, prepared for
// repeated containment tests.
//
// Positions are seconds of arc, x the longitude (east positive). Outline
// arithmetic is in double. An outline whose consecutive vertices jump across
// longitude 180 (one east, one west, more than 180 degrees apart) is taken
// across the antimeridian: its western longitudes, and a western position,
// are moved 360 degrees east before the test. Chart "4000" (the world chart)
// is never taken across it (only the edges between consecutive vertices are
// looked at for that, not the closing one). Containment is by the non-zero
// winding rule over every edge. An outline that runs along its own bounding
// box (a rectangle, perhaps with vertices on its sides) and winds round its
// centre holds every point strictly inside the box without a pass over its
// edges.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Geometry.hpp"

namespace kh {

/// One record's coverage outline, prepared for repeated tests.
class CoverageOutline {
 public:
  CoverageOutline() = default;
  CoverageOutline(const std::vector<Point>& vertices, std::string_view chartNumber);
  bool contains(float lon, float lat) const;
  bool crossesAntimeridian() const { return crossesAntimeridian_; }
  bool empty() const { return polygon_.empty(); }
  /// The bounding box (longitudes moved east for an outline across the
  /// antimeridian); meaningless while empty.
  double minX() const { return minX_; }
  double maxX() const { return maxX_; }
  double minY() const { return minY_; }
  double maxY() const { return maxY_; }

 private:
  struct Vertex {
    double x, y;
  };
  /// The winding number of the outline round the point (moved coordinates).
  int windingAround(double px, double py) const;

  std::vector<Vertex> polygon_;
  bool crossesAntimeridian_ = false;
  bool interiorIsInside_ = false;  // every point strictly inside the box is inside
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

}  // namespace kh
