// IndexSet.hpp: a sorted set of non-negative integers, kept as disjoint,
// non-adjacent ranges (adding 3 to {1-2, 4-5} gives the one range 1-5). Used
// for table selections and for the chart panels an object is on, and archived
// as the original platform archives its index sets (KeyedArchiver.hpp).
//
// Example:
//   kh::IndexSet s;  s.addRange(10, 3);  s.add(20);   // {10, 11, 12, 20}
//   for (auto r : s.ranges()) ...                       // {10, 3}, {20, 1}
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace kh {

class IndexSet {
 public:
  struct Range {
    std::uint64_t location = 0;
    std::uint64_t length = 0;
    std::uint64_t end() const { return location + length; }  // one past the last index
    friend bool operator==(const Range&, const Range&) = default;
  };

  IndexSet() = default;
  explicit IndexSet(std::uint64_t index) { add(index); }
  IndexSet(std::initializer_list<std::uint64_t> indexes);
  /// An empty range gives an empty set.
  static IndexSet fromRange(std::uint64_t location, std::uint64_t length);

  bool empty() const { return ranges_.empty(); }
  /// Number of indexes (not of ranges).
  std::uint64_t count() const;
  bool contains(std::uint64_t index) const;
  /// True when every index of the range is in the set (an empty range: true).
  bool containsRange(std::uint64_t location, std::uint64_t length) const;
  std::optional<std::uint64_t> firstIndex() const;
  std::optional<std::uint64_t> lastIndex() const;
  /// The smallest index greater than the given one, or nullopt.
  std::optional<std::uint64_t> indexGreaterThan(std::uint64_t index) const;

  void add(std::uint64_t index) { addRange(index, 1); }
  /// A range reaching past the largest uint64 is cut at it.
  void addRange(std::uint64_t location, std::uint64_t length);
  void addIndexes(const IndexSet& other);
  void remove(std::uint64_t index) { removeRange(index, 1); }
  void removeRange(std::uint64_t location, std::uint64_t length);
  void clear() { ranges_.clear(); }

  /// The ranges in increasing order, disjoint and never touching.
  const std::vector<Range>& ranges() const { return ranges_; }
  /// Every index in increasing order (beware of huge sets).
  std::vector<std::uint64_t> indexes() const;
  /// Calls the function for each index in order until it returns false.
  void forEachIndex(const std::function<bool(std::uint64_t)>& visit) const;

  friend bool operator==(const IndexSet&, const IndexSet&) = default;

 private:
  std::vector<Range> ranges_;
};

}  // namespace kh
