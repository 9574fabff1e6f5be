// Geometry.hpp: points, sizes and rectangles as the original 32-bit platform
// had them (two floats each), used for chart pixels and compact lon/lat pairs
// (x the longitude, y the latitude, both in seconds of arc), and the
// rectangle arithmetic the display marks and tests its redraws with.
//
// A rectangle whose width or height is not above zero is empty: it meets
// nothing, a union ignores it and an intersection that leaves no area gives
// the zero rectangle, as the original platform's rectangle functions do.
//
// Example:
//   kh::Rect dirty = a.paddedBounds().unionWith(b.paddedBounds());
//   if (dirty.intersects(visible)) mark(dirty.intersection(visible));
#pragma once

#include <algorithm>

namespace kh {

struct Point {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  float width = 0.0f;
  float height = 0.0f;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  Point origin;
  Size size;
  friend bool operator==(const Rect&, const Rect&) = default;

  float minX() const { return origin.x; }
  float minY() const { return origin.y; }
  float midX() const { return origin.x + size.width / 2; }
  float midY() const { return origin.y + size.height / 2; }
  float maxX() const { return origin.x + size.width; }
  float maxY() const { return origin.y + size.height; }
  bool isEmpty() const { return !(size.width > 0.0f) || !(size.height > 0.0f); }
  /// Half-open containment, as the original platform's mouse-in-rect test.
  bool contains(Point p) const {
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  /// Whether the two share some area; an empty rectangle meets nothing, and
  /// rectangles that only touch along an edge do not meet.
  bool intersects(const Rect& other) const {
    return !isEmpty() && !other.isEmpty() && minX() < other.maxX() && other.minX() < maxX() &&
           minY() < other.maxY() && other.minY() < maxY();
  }
  /// The common area; the zero rectangle when there is none.
  Rect intersection(const Rect& other) const {
    if (!intersects(other)) return Rect{};
    const float x0 = std::max(minX(), other.minX());
    const float y0 = std::max(minY(), other.minY());
    return Rect{{x0, y0},
                {std::min(maxX(), other.maxX()) - x0, std::min(maxY(), other.maxY()) - y0}};
  }
  /// The smallest rectangle holding both; an empty one counts for nothing
  /// (both empty: the zero rectangle).
  Rect unionWith(const Rect& other) const {
    if (isEmpty()) return other.isEmpty() ? Rect{} : other;
    if (other.isEmpty()) return *this;
    const float x0 = std::min(minX(), other.minX());
    const float y0 = std::min(minY(), other.minY());
    return Rect{{x0, y0},
                {std::max(maxX(), other.maxX()) - x0, std::max(maxY(), other.maxY()) - y0}};
  }
  /// Moved in by dx on the left and right and dy at the bottom and top
  /// (negative values grow it). The result may be empty.
  Rect insetBy(float dx, float dy) const {
    return Rect{{origin.x + dx, origin.y + dy}, {size.width - 2 * dx, size.height - 2 * dy}};
  }
  Rect offsetBy(float dx, float dy) const { return Rect{{origin.x + dx, origin.y + dy}, size}; }
  /// Whether the other lies wholly inside (an empty other is inside nothing).
  bool containsRect(const Rect& other) const {
    return !isEmpty() && !other.isEmpty() && other.minX() >= minX() && other.maxX() <= maxX() &&
           other.minY() >= minY() && other.maxY() <= maxY();
  }
};

}  // namespace kh
