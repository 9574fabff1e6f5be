// BezierPath.hpp: a plain path of straight-line subpaths in chart pixels or
// view coordinates: panel outlines, the SDD inset's outline, note rectangles.
// It answers containment (non-zero winding, as the original platform's paths
// fill, or even-odd where a path asks for it) and bounds without any drawing
// library, so chart lookups are tested headless; the Qt side turns it into a
// QPainterPath to draw it.
//
// Example:
//   kh::BezierPath border;
//   border.moveTo({0, 0}); border.lineTo({100, 0}); border.lineTo({100, 50});
//   border.closePath();
//   border.containsPoint({10, 10});   // true
#pragma once

#include <vector>

#include "platform/Geometry.hpp"

namespace kh {

class BezierPath {
 public:
  struct Subpath {
    std::vector<Point> points;
    bool closed = false;
  };
  /// How filling and containment count overlapping subpaths.
  enum class WindingRule { nonZero, evenOdd };

  BezierPath() = default;
  static BezierPath withRect(Rect rect);

  void moveTo(Point point);
  /// A line from the current point; a lineTo with no current point starts a subpath.
  void lineTo(Point point);
  void closePath();
  void appendRect(Rect rect);

  bool isEmpty() const { return subpaths_.empty(); }
  const std::vector<Subpath>& subpaths() const { return subpaths_; }

  /// Containment by the path's winding rule; every subpath counts as closed.
  bool containsPoint(Point point) const;
  /// Turns every point about (0, 0) by the angle in degrees, counter-clockwise
  /// with y up (a negative angle turns clockwise, as a compass bearing).
  void rotateByDegrees(double degrees);
  /// Moves every point by (dx, dy).
  void translateBy(float dx, float dy);
  /// The smallest rectangle holding every point; the zero rectangle when empty.
  Rect bounds() const;
  /// bounds() grown by 5 on each side (what redrawing marks and tests).
  Rect paddedBounds() const;

  double lineWidth = 1.0;
  WindingRule windingRule = WindingRule::nonZero;

 private:
  std::vector<Subpath> subpaths_;
};

}  // namespace kh
