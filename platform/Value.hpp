// Value.hpp: the value type of property lists, user defaults and notification
// user info. A Value is null, a bool, an integer (64-bit), a real (double), a
// UTF-8 string, data (bytes), a date, an array of values or a dictionary of
// values under string keys. Dictionaries keep their keys in insertion order;
// setting an existing key replaces its value in place.
//
// A sixth kind, Uid, exists only for keyed archives (the object references of
// the archive format); nothing else produces it and plain code can ignore it.
//
// Example:
//   kh::Dictionary d{{"name", "Solent"}, {"scale", 25000}, {"shown", true}};
//   kh::Value v(d);
//   std::int64_t scale = v["scale"].integerValue();   // 25000
//   const std::string* name = v["name"].string();     // nullptr if not a string
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Date.hpp"

namespace kh {

using Bytes = std::vector<std::uint8_t>;

class Value;
using Array = std::vector<Value>;

/// A reference to an object of a keyed archive (index into its `$objects`).
struct Uid {
  std::uint64_t index = 0;
  friend bool operator==(const Uid&, const Uid&) = default;
};

/// String keys to values, in insertion order. Lookup is by exact key.
class Dictionary {
 public:
  Dictionary();
  Dictionary(std::initializer_list<std::pair<std::string, Value>> entries);
  Dictionary(const Dictionary&);
  Dictionary(Dictionary&&) noexcept;
  Dictionary& operator=(const Dictionary&);
  Dictionary& operator=(Dictionary&&) noexcept;
  ~Dictionary();

  std::size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  bool contains(std::string_view key) const;
  /// The key's position (for keyAt and valueAt), or nullopt.
  std::optional<std::size_t> positionOf(std::string_view key) const { return indexOf(key); }
  /// The value under the key, or nullptr.
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  /// The value under the key, or a null Value.
  const Value& get(std::string_view key) const;
  const Value& operator[](std::string_view key) const { return get(key); }
  /// Adds the key at the end, or replaces its value where it stands.
  void set(std::string key, Value value);
  /// Room for this many entries without moving them again.
  void reserve(std::size_t entries);
  /// False when the key was not there.
  bool remove(std::string_view key);
  void clear();

  /// Keys in order; keyAt(i) and valueAt(i) walk the entries by position.
  const std::vector<std::string>& keys() const { return keys_; }
  const std::string& keyAt(std::size_t i) const { return keys_[i]; }
  const Value& valueAt(std::size_t i) const;
  Value& valueAt(std::size_t i);

  struct Entry {
    const std::string& key;
    const Value& value;
  };
  class const_iterator {
   public:
    const_iterator(const Dictionary* d, std::size_t i) : d_(d), i_(i) {}
    Entry operator*() const { return Entry{d_->keyAt(i_), d_->valueAt(i_)}; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_; }
    bool operator!=(const const_iterator& other) const { return i_ != other.i_; }

   private:
    const Dictionary* d_;
    std::size_t i_;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, keys_.size()); }

  /// Same keys with equal values; the order of the keys does not matter.
  friend bool operator==(const Dictionary& a, const Dictionary& b);

  /// The longest run of filled slots in the look-up index (0 when the
  /// dictionary is small enough to be searched in order): the most slots
  /// any look-up visits.
  std::size_t longestRunOfIndex() const;

 private:
  std::optional<std::size_t> indexOf(std::string_view key) const;
  void rebuildIndex();
  void addToIndex(std::size_t position);
  std::size_t slotHash(std::string_view key) const;
  bool runTooLongAt(std::size_t slot) const;
  void useKeyedHashIfRunTooLong(std::size_t slot);

  std::vector<std::string> keys_;
  std::vector<Value> values_;
  // Built only for larger dictionaries, small ones being searched in order:
  // the positions of the keys in a table of open addressing (a power of two
  // of slots, at least twice as many as keys; kNoEntry marks a free slot).
  std::vector<std::uint32_t> index_;
  // Whether the index is built under the run's secret key rather than the
  // standard hash (after keys that crowded one part of the table).
  bool keyedHash_ = false;
};

class Value {
 public:
  enum class Type { null, boolean, integer, real, string, data, date, array, dictionary, uid };

  Value() = default;
  // Out of line: inlined copies of the variant give GCC 12 false
  // maybe-uninitialized warnings in the code that builds values.
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();
  Value(std::nullptr_t) {}
  Value(bool b) : storage_(b) {}
  template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) Value(T i)
      : storage_(static_cast<std::int64_t>(i)) {}
  Value(double d) : storage_(d) {}
  Value(float f) : storage_(static_cast<double>(f)) {}
  Value(const char* s) : storage_(std::string(s != nullptr ? s : "")) {}
  Value(std::string s) : storage_(std::move(s)) {}
  Value(std::string_view s) : storage_(std::string(s)) {}
  Value(Bytes b) : storage_(std::move(b)) {}
  Value(Date d) : storage_(d) {}
  Value(Array a) : storage_(std::move(a)) {}
  Value(Dictionary d) : storage_(std::move(d)) {}
  Value(Uid u) : storage_(u) {}

  Type type() const { return static_cast<Type>(storage_.index()); }
  bool isNull() const { return type() == Type::null; }
  bool isBool() const { return type() == Type::boolean; }
  bool isInteger() const { return type() == Type::integer; }
  bool isReal() const { return type() == Type::real; }
  /// Bool, integer or real.
  bool isNumber() const { return isBool() || isInteger() || isReal(); }
  bool isString() const { return type() == Type::string; }
  bool isData() const { return type() == Type::data; }
  bool isDate() const { return type() == Type::date; }
  bool isArray() const { return type() == Type::array; }
  bool isDictionary() const { return type() == Type::dictionary; }
  bool isUid() const { return type() == Type::uid; }

  /// Numbers convert among bool, integer and real (a real is truncated toward
  /// zero and clamped to the int64 range; NaN reads as 0). Anything else gives
  /// the fallback.
  bool boolValue(bool fallback = false) const;
  std::int64_t integerValue(std::int64_t fallback = 0) const;
  double doubleValue(double fallback = 0.0) const;
  float floatValue(float fallback = 0.0f) const;

  /// nullptr when the value is of another type.
  const std::string* string() const { return std::get_if<std::string>(&storage_); }
  const Bytes* data() const { return std::get_if<Bytes>(&storage_); }
  const Array* array() const { return std::get_if<Array>(&storage_); }
  Array* array() { return std::get_if<Array>(&storage_); }
  const Dictionary* dictionary() const { return std::get_if<Dictionary>(&storage_); }
  Dictionary* dictionary() { return std::get_if<Dictionary>(&storage_); }
  std::optional<Date> date() const;
  std::optional<Uid> uid() const;

  /// The string, or the fallback when the value is not a string.
  std::string stringValue(std::string_view fallback = {}) const;
  Date dateValue(Date fallback = {}) const;

  /// A dictionary's value under the key; a null Value for a missing key or
  /// when this is not a dictionary.
  const Value& operator[](std::string_view key) const;
  /// An array's element; a null Value out of range or when not an array.
  const Value& at(std::size_t index) const;
  /// Element count of an array or dictionary, 0 otherwise.
  std::size_t count() const;

  /// Same type and equal contents (an integer 1 is not equal to a real 1.0
  /// nor to true). Reals compare as doubles: NaN is not equal to itself.
  friend bool operator==(const Value& a, const Value& b) { return a.storage_ == b.storage_; }

  /// A short readable form for logs and test failures.
  std::string debugDescription() const;

  static const Value& null();

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, Date, Array,
               Dictionary, Uid>
      storage_;
};

/// For GoogleTest failure messages.
void PrintTo(const Value& value, std::ostream* os);

}  // namespace kh
