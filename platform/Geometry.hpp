// Geometry.hpp: points, sizes and rectangles as the original 32-bit platform
// had them (two floats each), used for chart pixels and compact lon/lat pairs
// (x the longitude, y the latitude, both in seconds of arc).
#pragma once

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
  float maxX() const { return origin.x + size.width; }
  float maxY() const { return origin.y + size.height; }
  bool isEmpty() const { return !(size.width > 0.0f) || !(size.height > 0.0f); }
  /// Half-open containment, as the original platform's mouse-in-rect test.
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
};

}  // namespace kh
