// RectGrid.cpp: cells of a uniform grid, and the list of wide rects.
#include "platform/RectGrid.hpp"

#include <algorithm>
#include <cmath>

namespace kh {

namespace {

// A rect touching more cells than this goes on the list every query returns.
constexpr std::int64_t kMostCellsPerRect = 64;
// Cell indexes stay within 32 bits (the cell key packs two of them); points
// further out than this many cells go on the wide list or find no cell.
constexpr double kFarthestCell = 1e9;

void eraseOne(std::vector<int>& ids, int id) {
  const auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end()) return;
  *it = ids.back();
  ids.pop_back();
}

}  // namespace

RectGrid::RectGrid(float cellSize)
    : cellSize_(std::isfinite(cellSize) && cellSize > 0 ? cellSize : 64.0f) {}

bool RectGrid::cellOf(Point p, std::int64_t& cx, std::int64_t& cy) const {
  const double x = std::floor(double(p.x) / cellSize_);
  const double y = std::floor(double(p.y) / cellSize_);
  if (!(std::fabs(x) <= kFarthestCell) || !(std::fabs(y) <= kFarthestCell)) return false;
  cx = std::int64_t(x);
  cy = std::int64_t(y);
  return true;
}

RectGrid::Span RectGrid::spanOf(Rect rect) const {
  std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!cellOf(Point{rect.minX(), rect.minY()}, x0, y0) ||
      !cellOf(Point{rect.maxX(), rect.maxY()}, x1, y1))
    return Span{0, 0, 0, 0, true};
  if (x1 < x0 || y1 < y0) return Span{0, 0, -1, -1, false};  // holds no point: no cell
  const bool wide = (x1 - x0 + 1) * (y1 - y0 + 1) > kMostCellsPerRect;
  return Span{x0, y0, x1, y1, wide};
}

void RectGrid::insert(int id, Rect rect) {
  const Span s = spanOf(rect);
  ++count_;
  if (s.wide) {
    wide_.push_back(id);
    return;
  }
  for (std::int64_t cx = s.x0; cx <= s.x1; ++cx)
    for (std::int64_t cy = s.y0; cy <= s.y1; ++cy) cells_[key(cx, cy)].push_back(id);
}

void RectGrid::remove(int id, Rect rect) {
  const Span s = spanOf(rect);
  if (count_ > 0) --count_;
  if (s.wide) {
    eraseOne(wide_, id);
    return;
  }
  for (std::int64_t cx = s.x0; cx <= s.x1; ++cx) {
    for (std::int64_t cy = s.y0; cy <= s.y1; ++cy) {
      const auto it = cells_.find(key(cx, cy));
      if (it == cells_.end()) continue;
      eraseOne(it->second, id);
      if (it->second.empty()) cells_.erase(it);
    }
  }
}

void RectGrid::clear() {
  cells_.clear();
  wide_.clear();
  count_ = 0;
}

}  // namespace kh
