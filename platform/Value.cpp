/*
 * Keeps a dictionary's entries in two parallel vectors, in insertion order, and finds keys by
 * scanning them while there are few. Past 16 keys a hash table of positions takes over, and set,
 * remove and clear must keep it in step with the vectors, since look-ups trust it whenever it is
 * not empty. The accessors of Value read the variant by its type and answer a mismatch with a
 * fallback, an empty optional or the shared null, so that chained look-ups need no checks in
 * between.
 */
#include "platform/Value.hpp"

#include "platform/SipHash.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>

namespace kh {
namespace {
// Dictionaries up to this size are searched in order; larger ones keep a hash index.
constexpr std::size_t kIndexedDictionarySize = 16;
// All bits set, which stays clear of real positions because those count up from 0.
constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
// Keys spread by a fair hash seldom form a run of filled slots this long. A
// longer one means the keys were chosen to collide under the standard hash
// (whose function anyone can know), and the index is built again under the
// run's secret key, so that a file of crafted keys never makes each look-up
// walk the whole dictionary.
constexpr std::size_t kLongestRun = 64;
}  // namespace

// Adding and looking up must hash alike, so keyedHash_ changes only together with a rebuild or an
// emptying of the table.
std::size_t Dictionary::slotHash(std::string_view key) const {
  return keyedHash_ ? static_cast<std::size_t>(sipHashOfRun(key))
                    : std::hash<std::string_view>{}(key);
}

// Expects a filled slot, counts it as 1 and walks both ways from it, wrapping at the ends.
// Counting stops just past the limit, so a check costs few steps even in a large table.
bool Dictionary::runTooLongAt(std::size_t slot) const {
  const std::size_t mask = index_.size() - 1;
  std::size_t run = 1;
  for (std::size_t s = (slot + 1) & mask; index_[s] != kNoEntry && run <= kLongestRun;
       s = (s + 1) & mask)
    ++run;
  for (std::size_t s = (slot - 1) & mask; index_[s] != kNoEntry && run <= kLongestRun;
       s = (s - 1) & mask)
    ++run;
  return run > kLongestRun;
}

void Dictionary::useKeyedHashIfRunTooLong(std::size_t slot) {
  if (keyedHash_ || !runTooLongAt(slot)) return;
  keyedHash_ = true;
  rebuildIndex();
}

// Defined here because Value is still an incomplete type where the header declares Dictionary, and
// these members must copy, move or destroy values.
Dictionary::Dictionary() = default;
Dictionary::Dictionary(const Dictionary&) = default;
Dictionary::Dictionary(Dictionary&&) noexcept = default;
Dictionary& Dictionary::operator=(const Dictionary&) = default;
Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;
Dictionary::~Dictionary() = default;

// Going through set means that a key listed twice keeps its first place and takes the last value.
Dictionary::Dictionary(std::initializer_list<std::pair<std::string, Value>> entries) {
  for (const auto& [key, value] : entries) set(key, value);
}

std::optional<std::size_t> Dictionary::indexOf(std::string_view key) const {
  if (!index_.empty()) {
    const std::size_t mask = index_.size() - 1;
    // The loop has no bound of its own. It ends because at least half of the slots are free, so an
    // absent key runs into one.
    for (std::size_t slot = slotHash(key) & mask;; slot = (slot + 1) & mask) {
      const std::uint32_t position = index_[slot];
      if (position == kNoEntry) return std::nullopt;
      // Different keys can share a slot or a run, so the key itself must be compared.
      if (keys_[position] == key) return position;
    }
  }
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == key) return i;
  }
  return std::nullopt;
}

// Does not look for duplicates: the key must not be in the table yet, and a free slot must exist.
void Dictionary::addToIndex(std::size_t position) {
  const std::size_t mask = index_.size() - 1;
  std::size_t slot = slotHash(keys_[position]) & mask;
  while (index_[slot] != kNoEntry) slot = (slot + 1) & mask;
  index_[slot] = static_cast<std::uint32_t>(position);
}

void Dictionary::rebuildIndex() {
  index_.clear();
  // An empty index sends look-ups back to the scan in order.
  if (keys_.size() <= kIndexedDictionarySize) return;
  // 17 keys ask for 34 slots and get 64. The power of two lets a mask stand in for the modulo.
  index_.assign(std::bit_ceil(keys_.size() * 2), kNoEntry);
  for (std::size_t i = 0; i < keys_.size(); ++i) addToIndex(i);
  if (!keyedHash_ && longestRunOfIndex() > kLongestRun) {
    keyedHash_ = true;
    // Goes one level deep at most, as keyedHash_ is now set and the test above fails the second
    // time.
    rebuildIndex();
  }
}

void Dictionary::reserve(std::size_t entries) {
  keys_.reserve(entries);
  values_.reserve(entries);
}

bool Dictionary::contains(std::string_view key) const {
  return indexOf(key).has_value();
}

const Value* Dictionary::find(std::string_view key) const {
  auto i = indexOf(key);
  return i ? &values_[*i] : nullptr;
}

// The pointer leads into values_, so it holds only until an entry is added or removed: adding may
// reallocate the vector and removing shifts the later values.
Value* Dictionary::find(std::string_view key) {
  auto i = indexOf(key);
  return i ? &values_[*i] : nullptr;
}

const Value& Dictionary::get(std::string_view key) const {
  const Value* v = find(key);
  return v != nullptr ? *v : Value::null();
}

void Dictionary::set(std::string key, Value value) {
  if (!index_.empty()) {
    // One probe finds the key or the free slot it goes to.
    const std::size_t mask = index_.size() - 1;
    std::size_t slot = slotHash(key) & mask;
    for (; index_[slot] != kNoEntry; slot = (slot + 1) & mask) {
      if (keys_[index_[slot]] == key) {
        values_[index_[slot]] = std::move(value);
        return;
      }
    }
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
    // With 64 slots the 32nd key still fits, while the 33rd makes 66 > 64 and brings a rebuild to
    // 128 slots. The rebuild reads keys_, so it places the new key as well, and the slot found
    // above no longer counts.
    if (keys_.size() * 2 > index_.size()) {
      rebuildIndex();
    } else {
      index_[slot] = static_cast<std::uint32_t>(keys_.size() - 1);
      // Only the run around the new slot can have grown, so checking there is enough.
      useKeyedHashIfRunTooLong(slot);
    }
    return;
  }
  if (auto i = indexOf(key)) {
    values_[*i] = std::move(value);
    return;
  }
  keys_.push_back(std::move(key));
  values_.push_back(std::move(value));
  // The 17th key builds the first index.
  if (keys_.size() > kIndexedDictionarySize) rebuildIndex();
}

bool Dictionary::remove(std::string_view key) {
  auto i = indexOf(key);
  if (!i) return false;
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(*i));
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(*i));
  // Every later entry has moved down by one, which leaves the stored positions stale. Removing
  // therefore costs time in proportion to the size, and drops the index once 16 keys or fewer
  // remain.
  rebuildIndex();
  return true;
}

void Dictionary::clear() {
  keys_.clear();
  values_.clear();
  index_.clear();
  // An emptied dictionary starts again with the standard hash, whereas remove leaves the keyed one
  // in use.
  keyedHash_ = false;
}

std::size_t Dictionary::longestRunOfIndex() const {
  std::size_t longest = 0;
  std::size_t run = 0;
  const std::size_t mask = index_.size() - 1;
  // Twice round, so that a run wrapping past the end is counted whole (the
  // table is never full, so no run is longer than it).
  for (std::size_t i = 0; i < index_.size() * 2; ++i) {
    // With slots 62, 63, 0 and 1 of 64 filled, the first round sees two runs of 2 and the second
    // joins them into 4. Without an index the loop does not run and the result is 0.
    run = index_[i & mask] != kNoEntry ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

const Value& Dictionary::valueAt(std::size_t i) const {
  return values_[i];
}
Value& Dictionary::valueAt(std::size_t i) {
  return values_[i];
}

// Keys are unique within a dictionary, so with equal sizes it is enough to find each key of a in
// b.
bool operator==(const Dictionary& a, const Dictionary& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Value* other = b.find(a.keys_[i]);
    if (other == nullptr || !(*other == a.values_[i])) return false;
  }
  return true;
}

Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

// One shared object that lasts until exit, so get, at and operator[] can return a reference even
// when they find nothing.
const Value& Value::null() {
  static const Value kNull;
  return kNull;
}

bool Value::boolValue(bool fallback) const {
  switch (type()) {
    case Type::boolean:
      return std::get<bool>(storage_);
    case Type::integer:
      return std::get<std::int64_t>(storage_) != 0;
    case Type::real: {
      const double d = std::get<double>(storage_);
      // NaN compares unequal to 0.0 and would otherwise read as true.
      return d != 0.0 && !std::isnan(d);
    }
    default:
      return fallback;
  }
}

std::int64_t Value::integerValue(std::int64_t fallback) const {
  switch (type()) {
    case Type::boolean:
      return std::get<bool>(storage_) ? 1 : 0;
    case Type::integer:
      return std::get<std::int64_t>(storage_);
    case Type::real: {
      const double d = std::get<double>(storage_);
      if (std::isnan(d)) return 0;
      // 2^63 is exactly representable; anything at or beyond it clamps.
      if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
      if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
      // The clamps come first because casting a double outside the int64 range is undefined. The
      // cast drops the fraction, so -2.9 gives -2.
      return static_cast<std::int64_t>(d);
    }
    default:
      return fallback;
  }
}

double Value::doubleValue(double fallback) const {
  switch (type()) {
    case Type::boolean:
      return std::get<bool>(storage_) ? 1.0 : 0.0;
    case Type::integer:
      // Integers beyond 2^53 may be rounded, as a double has 53 bits of precision.
      return static_cast<double>(std::get<std::int64_t>(storage_));
    case Type::real:
      return std::get<double>(storage_);
    default:
      return fallback;
  }
}

float Value::floatValue(float fallback) const {
  // Tested first because doubleValue() would give its own default of 0.0 instead of this fallback.
  if (!isNumber()) return fallback;
  return static_cast<float>(doubleValue());
}

std::optional<Date> Value::date() const {
  if (const Date* d = std::get_if<Date>(&storage_)) return *d;
  return std::nullopt;
}

std::optional<Uid> Value::uid() const {
  if (const Uid* u = std::get_if<Uid>(&storage_)) return *u;
  return std::nullopt;
}

std::string Value::stringValue(std::string_view fallback) const {
  if (const std::string* s = string()) return *s;
  return std::string(fallback);
}

Date Value::dateValue(Date fallback) const {
  return date().value_or(fallback);
}

const Value& Value::operator[](std::string_view key) const {
  if (const Dictionary* d = dictionary()) return d->get(key);
  return null();
}

const Value& Value::at(std::size_t index) const {
  if (const Array* a = array()) {
    if (index < a->size()) return (*a)[index];
  }
  return null();
}

std::size_t Value::count() const {
  if (const Array* a = array()) return a->size();
  if (const Dictionary* d = dictionary()) return d->size();
  return 0;
}

namespace {
// Writes containers by calling itself for each element, one level deeper, and cuts off below level
// 32 to bound the recursion. A dictionary of a = 1 and b = 2.5 comes out as {a: 1, b: 2.5r}.
void describe(const Value& v, std::ostream& os, int depth) {
  if (depth > 32) {
    os << "...";
    return;
  }
  switch (v.type()) {
    case Value::Type::null:
      os << "null";
      break;
    case Value::Type::boolean:
      os << (v.boolValue() ? "true" : "false");
      break;
    case Value::Type::integer:
      os << v.integerValue();
      break;
    case Value::Type::real:
      // The r tells a real from an integer, since 1.0 prints as 1r.
      os << v.doubleValue() << "r";
      break;
    case Value::Type::string:
      os << '"' << *v.string() << '"';
      break;
    case Value::Type::data:
      os << "<" << v.data()->size() << " bytes>";
      break;
    case Value::Type::date:
      os << "@" << v.date()->secondsSinceReference;
      break;
    case Value::Type::uid:
      os << "UID(" << v.uid()->index << ")";
      break;
    case Value::Type::array: {
      os << "[";
      bool first = true;
      for (const Value& e : *v.array()) {
        if (!first) os << ", ";
        first = false;
        describe(e, os, depth + 1);
      }
      os << "]";
      break;
    }
    case Value::Type::dictionary: {
      os << "{";
      bool first = true;
      for (auto entry : *v.dictionary()) {
        if (!first) os << ", ";
        first = false;
        os << entry.key << ": ";
        describe(entry.value, os, depth + 1);
      }
      os << "}";
      break;
    }
  }
}
}  // namespace

std::string Value::debugDescription() const {
  std::ostringstream os;
  // 17 significant digits keep any two different doubles apart in the text; 0.1 shows as
  // 0.10000000000000001r.
  os.precision(17);
  describe(*this, os, 0);
  return os.str();
}

void PrintTo(const Value& value, std::ostream* os) {
  *os << value.debugDescription();
}

}  // namespace kh
