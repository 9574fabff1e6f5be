// Tests of the rect grid: every rect holding a point is a candidate (checked
// against a scan of all rects), removal takes exactly one listing, and rects
// that are wide, far out or not finite stay findable without costing cells.
#include "platform/RectGrid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>

namespace {

std::set<int> holding(const kh::RectGrid& grid, const std::map<int, kh::Rect>& rects, kh::Point p) {
  std::set<int> found;
  grid.forEachCandidate(p, [&](int id) {
    if (rects.at(id).contains(p)) found.insert(id);
  });
  return found;
}

std::set<int> scan(const std::map<int, kh::Rect>& rects, kh::Point p) {
  std::set<int> found;
  for (const auto& [id, r] : rects)
    if (r.contains(p)) found.insert(id);
  return found;
}

TEST(RectGrid, FindsWhatAScanFindsAcrossCellEdgesAndNegativeCoordinates) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> at(-300, 300), side(0.5f, 90);
  kh::RectGrid grid(32);
  std::map<int, kh::Rect> rects;
  for (int id = 0; id < 400; ++id) {
    const kh::Rect r{{at(random), at(random)}, {side(random), side(random)}};
    rects[id] = r;
    grid.insert(id, r);
  }
  // Points on cell edges and rect edges as well as random ones.
  std::vector<kh::Point> probes = {{0, 0}, {32, 32}, {-32, 0}, {31.999f, -0.001f}};
  for (const auto& [id, r] : rects)
    if (id % 10 == 0) probes.insert(probes.end(), {r.origin, {r.maxX(), r.maxY()}});
  for (int i = 0; i < 2000; ++i) probes.push_back({at(random), at(random)});
  for (kh::Point p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    ASSERT_EQ(holding(grid, rects, p), scan(rects, p));
  }

  // Removing half leaves exactly the others findable.
  for (int id = 0; id < 400; id += 2) {
    grid.remove(id, rects[id]);
    rects.erase(id);
  }
  EXPECT_EQ(grid.size(), 200u);
  for (int i = 0; i < 500; ++i) {
    const kh::Point p{at(random), at(random)};
    ASSERT_EQ(holding(grid, rects, p), scan(rects, p));
  }
}

TEST(RectGrid, WideFarAndBrokenRectsGoOnTheListEveryQuerySees) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  kh::RectGrid grid(10);
  const std::map<int, kh::Rect> rects = {
      {1, {{-1000, -1000}, {2000, 2000}}},  // 40,000 cells' worth
      {2, {{1e12f, 0}, {1e6f, 5}}},         // beyond any cell index
      {3, {{nan, 0}, {5, 5}}},
      {4, {{0, 0}, {inf, 5}}},
      {5, {{5, 5}, {-3, -3}}},  // holds no point
      {6, {{2, 2}, {3, 3}}},
  };
  for (const auto& [id, r] : rects) grid.insert(id, r);
  EXPECT_EQ(holding(grid, rects, {3, 3}), (std::set<int>{1, 4, 6}));
  EXPECT_EQ(holding(grid, rects, {1e12f + 5e5f, 1}), (std::set<int>{2, 4}));
  EXPECT_EQ(holding(grid, rects, {nan, 1}), (std::set<int>{}));
  grid.remove(1, rects.at(1));
  grid.remove(4, rects.at(4));
  EXPECT_EQ(holding(grid, rects, {3, 3}), (std::set<int>{6}));
  grid.clear();
  EXPECT_EQ(grid.size(), 0u);
  EXPECT_EQ(holding(grid, rects, {3, 3}), (std::set<int>{}));
}

}  // namespace
