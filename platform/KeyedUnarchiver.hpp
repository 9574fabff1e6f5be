// KeyedUnarchiver.hpp: reading keyed archives (their structure is described
// in platform/KeyedArchiver.hpp), binary or XML.
//
// Our objects are rebuilt by the factories registered under their class names
// (platform/ArchiveClassRegistry.hpp). Decoding needs an allow-list of class
// names. The platform's own value classes (strings, numbers, dates, data,
// arrays, dictionaries, index sets, colours, null) decode to plain values and
// are always allowed: they never run our code. Every object entry's class is
// checked when the archive is loaded, before anything is read: an archive
// with an entry of any other class, or of one nobody registered, is refused
// whole (ok() false, a log line), wherever that entry stands.
//
// Damaged archives (UIDs out of range, wrong types, missing $class, cycles)
// never crash: the decode fails, the top-level call returns null/nullopt, and
// a line is logged. A decode has a work budget linear in the number of
// entries: an archive whose shared collections would expand to far more than
// its size (nested arrays each holding the next twice) is refused in
// milliseconds.
//
// Example:
//   kh::ObjectPtr back = kh::KeyedUnarchiver::unarchiveObjectWithData(bytes, {"ZQBuoy"});
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Color.hpp"
#include "platform/Geometry.hpp"
#include "platform/IndexSet.hpp"
#include "platform/KeyedArchiveFormat.hpp"
#include "platform/Object.hpp"
#include "platform/Value.hpp"

namespace kh {

/// The class names a decode accepts besides the platform's value classes.
using AllowedClasses = std::set<std::string, std::less<>>;

class KeyedUnarchiver {
 public:
  /// Parses the archive (binary or XML). ok() tells whether it has the
  /// keyed-archive structure; decode calls on a bad archive give nothing.
  KeyedUnarchiver(std::span<const std::uint8_t> bytes, AllowedClasses allowedClasses = {});
  /// The same for bytes held in a vector (picks this over the Value form).
  KeyedUnarchiver(const Bytes& bytes, AllowedClasses allowedClasses = {})
      : KeyedUnarchiver(std::span<const std::uint8_t>(bytes), std::move(allowedClasses)) {}
  /// From an already parsed property list.
  KeyedUnarchiver(const Value& archive, AllowedClasses allowedClasses = {});
  ~KeyedUnarchiver();
  KeyedUnarchiver(const KeyedUnarchiver&) = delete;
  KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

  /// False once the archive was found damaged or a decode failed.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  // Everything below reads the keys of the object being decoded (at first,
  // the top level: the key "root").
  bool containsValueForKey(std::string_view key) const;

  /// An object of a registered, allowed class; null if absent, "$null", a
  /// plain value, refused or damaged.
  ObjectPtr decodeObjectForKey(std::string_view key);
  /// Elements of an NSArray/NSSet that are objects; nullopt if absent or if
  /// any element is not an allowed object.
  std::optional<std::vector<ObjectPtr>> decodeArrayOfObjectsForKey(std::string_view key);
  /// A plain value: an inline scalar, or a tree of NSString, NSNumber, NSDate (or NSCalendarDate),
  /// NSData, NSNull, NSArray/NSSet and NSDictionary. nullopt if absent, "$null",
  /// or if it holds anything else (a colour, an index set, one of our objects).
  std::optional<Value> decodeValueForKey(std::string_view key);

  std::optional<std::string> decodeStringForKey(std::string_view key);
  std::optional<Date> decodeDateForKey(std::string_view key);
  /// NSData object or inline data.
  std::optional<Bytes> decodeDataForKey(std::string_view key);
  std::optional<Color> decodeColorForKey(std::string_view key);
  std::optional<IndexSet> decodeIndexSetForKey(std::string_view key);

  // Scalars: 0/false when absent or not a number; numbers convert (a stored
  // double read as an integer is truncated; out of range for 32 bits gives 0
  // and a log line, as a damaged value).
  bool decodeBoolForKey(std::string_view key);
  std::int32_t decodeInt32ForKey(std::string_view key);
  std::int64_t decodeInt64ForKey(std::string_view key);
  std::int64_t decodeIntegerForKey(std::string_view key) { return decodeInt64ForKey(key); }
  double decodeDoubleForKey(std::string_view key);
  float decodeFloatForKey(std::string_view key);
  /// The "{x, y}" string; the zero point when absent or unreadable.
  Point decodePointForKey(std::string_view key);

  // Top-level entry points (the root under "root"). Null/nullopt on any
  // failure, with a log line.
  static ObjectPtr unarchiveObjectWithData(std::span<const std::uint8_t> bytes,
                                           const AllowedClasses& allowedClasses);
  static std::optional<std::vector<ObjectPtr>> unarchiveArrayOfObjectsWithData(
      std::span<const std::uint8_t> bytes, const AllowedClasses& allowedClasses);
  static std::optional<Value> unarchiveValueWithData(std::span<const std::uint8_t> bytes);
  static std::optional<Color> unarchiveColorWithData(std::span<const std::uint8_t> bytes);

 private:
  struct Impl;
  struct Parts;
  // A decoder of one part of the root array, reading the archive `whole` holds.
  KeyedUnarchiver(const Impl& whole, Parts& parts, std::uint8_t part);
  std::unique_ptr<Impl> impl_;
  bool ok_ = true;
  std::string error_;
};

}  // namespace kh
