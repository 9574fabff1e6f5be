/*
 * Keeps a set of integers as a sorted vector of half-open ranges that neither overlap nor touch,
 * so two equal sets hold equal vectors. Everything added goes through addRange, which merges, and
 * everything removed through removeRange, which trims or splits. The queries depend on the order
 * those two maintain and don't check it. Range ends are cut at the largest uint64, so that
 * location + length can't wrap.
 */
#include "platform/IndexSet.hpp"

#include <algorithm>
#include <limits>

namespace kh {
namespace {
constexpr std::uint64_t kMaxIndex = std::numeric_limits<std::uint64_t>::max();
}  // namespace

IndexSet::IndexSet(std::initializer_list<std::uint64_t> indexes) {
  for (auto i : indexes) add(i);
}

IndexSet IndexSet::fromRange(std::uint64_t location, std::uint64_t length) {
  IndexSet s;
  s.addRange(location, length);
  return s;
}

std::uint64_t IndexSet::count() const {
  std::uint64_t n = 0;
  for (const Range& r : ranges_) n += r.length;
  return n;
}

bool IndexSet::contains(std::uint64_t index) const {
  return containsRange(index, 1);
}

bool IndexSet::containsRange(std::uint64_t location, std::uint64_t length) const {
  if (length == 0) return true;
  const std::uint64_t end = length > kMaxIndex - location ? kMaxIndex : location + length;
  // The last range starting at or before the location must cover it all.
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), location,
                             [](std::uint64_t v, const Range& r) { return v < r.location; });
  if (it == ranges_.begin()) return false;
  --it;
  return it->end() >= end;
}

std::optional<std::uint64_t> IndexSet::firstIndex() const {
  if (ranges_.empty()) return std::nullopt;
  return ranges_.front().location;
}

std::optional<std::uint64_t> IndexSet::lastIndex() const {
  if (ranges_.empty()) return std::nullopt;
  // No stored range is empty, so the end is at least 1 and the subtraction can't wrap.
  return ranges_.back().end() - 1;
}

std::optional<std::uint64_t> IndexSet::indexGreaterThan(std::uint64_t index) const {
  // Without this, index + 1 would wrap to 0 and the search would return the first index.
  if (index == kMaxIndex) return std::nullopt;
  const std::uint64_t next = index + 1;
  for (const Range& r : ranges_) {
    // The first range ending after next holds the answer: next itself if the range covers it, else
    // the range's start. With {10, 2} and {15, 4}, asking after 11 gives next = 12 and the answer
    // 15.
    if (r.end() > next) return std::max(r.location, next);
  }
  return std::nullopt;
}

void IndexSet::addRange(std::uint64_t location, std::uint64_t length) {
  if (length == 0) return;
  if (length > kMaxIndex - location) length = kMaxIndex - location;  // end stays representable
  // A range starting at the largest uint64 has just been cut to nothing, and an empty range must
  // not be stored.
  if (length == 0) return;
  std::uint64_t start = location;
  std::uint64_t end = location + length;
  // Ranges that overlap or touch the new one merge with it.
  auto first = std::lower_bound(ranges_.begin(), ranges_.end(), start,
                                [](const Range& r, std::uint64_t v) { return r.end() < v; });
  auto last = first;
  // The <= also takes in a range that starts right at the end. Adding {3, 3} to {1, 2} and {6, 2}
  // widens 3..6 to 1..6 and then to 1..8, stored as {1, 7}.
  while (last != ranges_.end() && last->location <= end) {
    start = std::min(start, last->location);
    end = std::max(end, last->end());
    ++last;
  }
  // erase returns the place where the merged range belongs, which keeps the vector sorted; the old
  // iterators are no longer valid.
  first = ranges_.erase(first, last);
  ranges_.insert(first, Range{start, end - start});
}

void IndexSet::addIndexes(const IndexSet& other) {
  for (const Range& r : other.ranges_) addRange(r.location, r.length);
}

void IndexSet::removeRange(std::uint64_t location, std::uint64_t length) {
  if (length == 0) return;
  const std::uint64_t end = length > kMaxIndex - location ? kMaxIndex : location + length;
  std::vector<Range> kept;
  // At most one range can stick out on both sides of the removed part and become two, hence the
  // one extra place.
  kept.reserve(ranges_.size() + 1);
  for (const Range& r : ranges_) {
    if (r.end() <= location || r.location >= end) {
      kept.push_back(r);
      continue;
    }
    // Both lines can apply to one range: removing 12 to 14 from {10, 10} keeps {10, 2} and {15,
    // 5}.
    if (r.location < location) kept.push_back(Range{r.location, location - r.location});
    if (r.end() > end) kept.push_back(Range{end, r.end() - end});
  }
  ranges_ = std::move(kept);
}

std::vector<std::uint64_t> IndexSet::indexes() const {
  std::vector<std::uint64_t> out;
  forEachIndex([&](std::uint64_t i) {
    out.push_back(i);
    return true;
  });
  return out;
}

// A false from the visitor ends the whole walk, not just the current range. The visitor must not
// change this set, since the loop holds references into its ranges.
void IndexSet::forEachIndex(const std::function<bool(std::uint64_t)>& visit) const {
  for (const Range& r : ranges_) {
    for (std::uint64_t i = r.location; i < r.end(); ++i) {
      if (!visit(i)) return;
    }
  }
}

}  // namespace kh
