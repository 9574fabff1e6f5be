// BezierPath.hpp: a plain path of straight-line subpaths and ovals in chart
// pixels or view coordinates: panel outlines, the SDD inset's outline, note
// rectangles, and the layer view's drawing caches (lines, markers, rings,
// arrowheads, range circles). It answers containment (non-zero winding, as
// the original platform's paths fill, or even-odd where a path asks for it)
// and bounds without any drawing library, so chart lookups and the caches'
// geometry are tested headless. It carries the stroke it is drawn with (line
// width, dash pattern and phase, in the path's own units); the Qt side turns
// it into a QPainterPath to draw it and may keep that with the path
// (rendering()).
//
// Example:
//   kh::BezierPath border;
//   border.moveTo({0, 0}); border.lineTo({100, 0}); border.lineTo({100, 50});
//   border.closePath();
//   border.containsPoint({10, 10});   // true
#pragma once

#include <memory>
#include <vector>

#include "platform/Geometry.hpp"

namespace kh {

class BezierPath {
 public:
  struct Subpath {
    std::vector<Point> points;
    bool closed = false;
    /// An oval subpath is the ellipse inscribed in ovalRect (points empty,
    /// closed): a marker ring or a circle, drawn as a true curve.
    bool oval = false;
    Rect ovalRect{};
  };
  /// How filling and containment count overlapping subpaths.
  enum class WindingRule { nonZero, evenOdd };

  BezierPath() = default;
  static BezierPath withRect(Rect rect);

  void moveTo(Point point);
  /// A line from the current point; a lineTo with no current point starts a subpath.
  void lineTo(Point point);
  void closePath();
  /// A line from the current point by (dx, dy); from (0, 0) without one.
  void relativeLineTo(Point delta);
  void appendRect(Rect rect);
  /// The ellipse inscribed in the rect as a closed subpath of its own; the
  /// current point is left undefined, so a lineTo after it starts afresh.
  void appendOvalInRect(Rect rect);
  /// Every subpath of the other path, after this one's (its stroke is not taken).
  void appendPath(const BezierPath& other);

  bool isEmpty() const { return subpaths_.empty(); }
  const std::vector<Subpath>& subpaths() const { return subpaths_; }

  /// Containment by the path's winding rule; every subpath counts as closed.
  bool containsPoint(Point point) const;
  /// Turns every point about (0, 0) by the angle in degrees, counter-clockwise
  /// with y up (a negative angle turns clockwise, as a compass bearing); an
  /// oval turns about its centre's new place, keeping its size (exact for circles).
  void rotateByDegrees(double degrees);
  /// Moves every point by (dx, dy).
  void translateBy(float dx, float dy);
  /// The smallest rectangle holding every point; the zero rectangle when empty.
  Rect bounds() const;
  /// bounds() grown by 5 on each side (what redrawing marks and tests).
  Rect paddedBounds() const;

  /// The stroke's dashes: lengths on, off, on, ... (empty: a solid line) and
  /// how far into the pattern the line starts, in the path's units.
  void setLineDash(std::vector<double> pattern, double phase);
  const std::vector<double>& dashPattern() const { return dashPattern_; }
  double dashPhase() const { return dashPhase_; }

  /// What a drawing layer made of this path (a Qt painter path), kept with
  /// it so that painting never converts it again; null until set. Every
  /// change to the geometry drops it; stroke settings leave it.
  const std::shared_ptr<const void>& rendering() const { return rendering_; }
  void setRendering(std::shared_ptr<const void> rendering) { rendering_ = std::move(rendering); }

  double lineWidth = 1.0;
  WindingRule windingRule = WindingRule::nonZero;

 private:
  std::vector<Subpath> subpaths_;
  std::vector<double> dashPattern_;
  double dashPhase_ = 0.0;
  std::shared_ptr<const void> rendering_;
};

}  // namespace kh
