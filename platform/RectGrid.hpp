// RectGrid.hpp: a spatial index of rectangles by integer id, for finding the
// rects that may hold a point without looking at all of them (the chart's
// tracking rects: thousands of small squares, one query per pointer move).
//
// The plane is cut into square cells; a rect is listed in every cell it
// touches. A query returns the ids listed in the point's cell: every rect
// holding the point is among them, and the caller tests containment itself.
// Rects that would touch very many cells, and rects with coordinates that are
// not finite or lie far out, go on one list that every query returns, so no
// rect costs more than a bounded number of cells.
//
// Example:
//   kh::RectGrid grid;
//   grid.insert(7, {{10, 10}, {8, 8}});
//   grid.forEachCandidate({12, 12}, [&](int id) { if (rects[id].contains(p)) ... });
//   grid.remove(7, {{10, 10}, {8, 8}});   // the rect it was inserted with
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Geometry.hpp"

namespace kh {

class RectGrid {
 public:
  /// Cells of cellSize x cellSize units (a value that is not finite and
  /// above 0 gives 64).
  explicit RectGrid(float cellSize = 64.0f);

  /// Lists the id for the rect. An id inserted twice is listed twice.
  void insert(int id, Rect rect);
  /// Takes the id off the cells of the rect it was inserted with.
  void remove(int id, Rect rect);
  void clear();
  /// How many insertions are listed.
  std::size_t size() const { return count_; }

  /// Calls f(id) once for each insertion listed in the point's cell or on
  /// the list every query returns.
  template <class F>
  void forEachCandidate(Point p, F&& f) const {
    for (int id : wide_) f(id);
    std::int64_t cx = 0, cy = 0;
    if (!cellOf(p, cx, cy)) return;
    const auto it = cells_.find(key(cx, cy));
    if (it == cells_.end()) return;
    for (int id : it->second) f(id);
  }

 private:
  struct Span {
    std::int64_t x0, y0, x1, y1;
    bool wide;
  };
  Span spanOf(Rect rect) const;
  bool cellOf(Point p, std::int64_t& cx, std::int64_t& cy) const;
  static std::uint64_t key(std::int64_t cx, std::int64_t cy) {
    return (std::uint64_t(std::uint32_t(cx)) << 32) | std::uint32_t(cy);
  }

  float cellSize_;
  std::unordered_map<std::uint64_t, std::vector<int>> cells_;
  std::vector<int> wide_;
  std::size_t count_ = 0;
};

}  // namespace kh
