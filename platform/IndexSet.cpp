#include "platform/IndexSet.hpp"

namespace kh {

IndexSet::IndexSet(std::initializer_list<std::uint64_t> indexes) {
  for (auto i : indexes) add(i);
}
IndexSet IndexSet::fromRange(std::uint64_t location, std::uint64_t length) {
  IndexSet s;
  s.addRange(location, length);
  return s;
}
std::uint64_t IndexSet::count() const {
  return 0;
}
bool IndexSet::contains(std::uint64_t) const {
  return false;
}
bool IndexSet::containsRange(std::uint64_t, std::uint64_t) const {
  return false;
}
std::optional<std::uint64_t> IndexSet::firstIndex() const {
  return std::nullopt;
}
std::optional<std::uint64_t> IndexSet::lastIndex() const {
  return std::nullopt;
}
std::optional<std::uint64_t> IndexSet::indexGreaterThan(std::uint64_t) const {
  return std::nullopt;
}
void IndexSet::addRange(std::uint64_t, std::uint64_t) {}
void IndexSet::addIndexes(const IndexSet&) {}
void IndexSet::removeRange(std::uint64_t, std::uint64_t) {}
std::vector<std::uint64_t> IndexSet::indexes() const {
  return {};
}
void IndexSet::forEachIndex(const std::function<bool(std::uint64_t)>&) const {}

}  // namespace kh
