/*
 * Checks the index set mostly through its stored ranges, so that a wrong merge or split shows even
 * where the members would be right. A table covers the ways a new range can meet existing ones,
 * one set then goes through removals and queries in sequence, and the last test works at the top
 * of the uint64 range.
 */
#include "platform/IndexSet.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace kh {
namespace {

using Ranges = std::vector<IndexSet::Range>;

TEST(IndexSet, AddingMergesOverlappingAndTouchingRanges) {
  struct Case {
    const char* name;
    Ranges added;  // added in this order
    Ranges expected;
  };
  const Case cases[] = {
      {"disjoint stay apart, sorted", {{10, 2}, {1, 2}}, {{1, 2}, {10, 2}}},
      {"touching on the right", {{1, 2}, {3, 2}}, {{1, 4}}},
      {"touching on the left", {{3, 2}, {1, 2}}, {{1, 4}}},
      {"a gap filled joins three", {{1, 2}, {6, 2}, {3, 3}}, {{1, 7}}},
      {"inside an existing range", {{1, 10}, {4, 2}}, {{1, 10}}},
      {"covering several", {{2, 1}, {5, 1}, {9, 1}, {0, 20}}, {{0, 20}}},
      {"empty range adds nothing", {{5, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IndexSet s;
    for (const auto& r : c.added) s.addRange(r.location, r.length);
    EXPECT_EQ(s.ranges(), c.expected);
  }
}

// The steps share one set, so each expectation depends on the removals before it.
TEST(IndexSet, RemovingSplitsAndQueriesFollowTheRanges) {
  IndexSet s = IndexSet::fromRange(10, 10);  // 10..19
  s.removeRange(12, 3);                      // 10, 11, 15..19
  s.remove(19);
  EXPECT_EQ(s.ranges(), (Ranges{{10, 2}, {15, 4}}));
  EXPECT_EQ(s.count(), 6u);
  EXPECT_TRUE(s.contains(11));
  EXPECT_FALSE(s.contains(12));
  EXPECT_FALSE(s.contains(19));
  EXPECT_TRUE(s.containsRange(15, 4));
  // 11 is in the set, but its range ends before 12, so the rest of 11 to 15 is not covered.
  EXPECT_FALSE(s.containsRange(11, 5));
  EXPECT_EQ(s.firstIndex(), 10u);
  EXPECT_EQ(s.lastIndex(), 18u);
  EXPECT_EQ(s.indexGreaterThan(11), 15u);
  EXPECT_EQ(s.indexGreaterThan(15), 16u);
  EXPECT_EQ(s.indexGreaterThan(18), std::nullopt);
  EXPECT_EQ(s.indexes(), (std::vector<std::uint64_t>{10, 11, 15, 16, 17, 18}));
  // Built from single indexes in falling order, the set still merges into the same two ranges,
  // which is what equality compares.
  EXPECT_EQ(s, (IndexSet{18, 17, 16, 15, 11, 10}));

  // The removed range reaches beyond the set on both sides.
  s.removeRange(0, 100);
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.firstIndex(), std::nullopt);
  EXPECT_EQ(s.lastIndex(), std::nullopt);
}

TEST(IndexSet, TheLargestIndexesDoNotOverflow) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  IndexSet s;
  s.addRange(kMax - 2, 10);  // cut at the largest uint64
  // The exclusive end can be at most kMax, so of the ten indexes asked for only kMax - 2 and kMax
  // - 1 are kept.
  EXPECT_EQ(s.ranges(), (Ranges{{kMax - 2, 2}}));
  EXPECT_TRUE(s.contains(kMax - 1));
  EXPECT_EQ(s.indexGreaterThan(kMax), std::nullopt);
  // The end of the removed range is cut in the same way and doesn't wrap round to a small number.
  s.removeRange(kMax - 1, 5);
  EXPECT_EQ(s.ranges(), (Ranges{{kMax - 2, 1}}));
}

}  // namespace
}  // namespace kh
