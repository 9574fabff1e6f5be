// CoverageOutline.hpp: one catalogue record's coverage outline, prepared for
// repeated containment tests.
//
// Positions are seconds of arc, x the longitude (east positive). Outline
// arithmetic is in double. An outline whose consecutive vertices jump across
// longitude 180 (one east, one west, more than 180 degrees apart) is taken
// across the antimeridian: its western longitudes, and a western position,
// are moved 360 degrees east before the test. Chart "4000" (the world chart)
// is never taken across it. Containment is by the non-zero winding rule; only
// the edges between consecutive vertices count, the closing edge does not.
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
  std::vector<Vertex> polygon_;
  bool crossesAntimeridian_ = false;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

}  // namespace kh
