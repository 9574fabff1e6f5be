// KeyedArchiver.hpp: keyed archives in the original platform's structure, so
// that files written by the original program read here and files written here
// read there. An archive is a property list:
//
//   { $archiver: "NSKeyedArchiver", $version: 100000,
//     $top: { root: UID 1 },
//     $objects: [ "$null", {...object 1...}, ... ] }
//
// Every object is a dictionary in $objects whose values are inline scalars or
// UIDs of other entries, with `$class` pointing to a class entry
// { $classname: "ZQChart", $classes: ["ZQChart", "NSObject"] }. Strings and
// numbers archived as objects are plain entries of $objects. One object
// archived twice is stored once and referenced by UID; on reading it is one
// object again (same pointer).
//
// Our classes take part through kh::Codable (encodeWithCoder) and a factory
// registered by class name (initWithCoder). Decoding needs an allow-list of
// class names: an archive naming any other registered class is refused (null
// result and a log line). The platform's own value classes (strings, numbers,
// dates, data, arrays, dictionaries, index sets, colours, null) decode to plain
// values and are always allowed: they never run our code.
//
// Damaged archives (UIDs out of range, wrong types, missing $class, cycles)
// never crash: the decode fails, the top-level call returns null/nullopt, and
// a line is logged.
//
// Example:
//   class Buoy : public kh::Object, public kh::Codable {
//     std::string archiveClassName() const override { return "ZQBuoy"; }
//     void encodeWithCoder(kh::KeyedArchiver& coder) const override {
//       coder.encodeString(name, "name");
//       coder.encodePoint(position, "position");
//     }
//   };
//   kh::registerArchiveClass("ZQBuoy", [](kh::KeyedUnarchiver& coder) -> kh::ObjectPtr {
//     auto buoy = std::make_shared<Buoy>();
//     buoy->name = coder.decodeStringForKey("name").value_or("");
//     buoy->position = coder.decodePointForKey("position");
//     return buoy;
//   });
//   std::optional<kh::Bytes> bytes = kh::KeyedArchiver::archivedDataWithRootObject(buoy);
//   kh::ObjectPtr back = kh::KeyedUnarchiver::unarchiveObjectWithData(*bytes, {"ZQBuoy"});
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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
#include "platform/Object.hpp"
#include "platform/PropertyList.hpp"
#include "platform/Value.hpp"

namespace kh {

class KeyedArchiver;
class KeyedUnarchiver;

/// Implemented by every object that is archived. The class that derives from
/// kh::Object also derives from Codable.
class Codable {
 public:
  virtual ~Codable() = default;
  /// The name stored as `$classname` ("ZQARCSChart").
  virtual std::string archiveClassName() const = 0;
  /// The class and its superclasses, most derived first, as stored in
  /// `$classes`. By default the class name followed by "NSObject".
  virtual std::vector<std::string> archiveClassHierarchy() const;
  /// Writes the object's keys (the original's encodeWithCoder:).
  virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

/// Builds an object from its archived keys (the original's initWithCoder:).
/// Returning null fails the decode.
using ArchiveFactory = std::function<ObjectPtr(KeyedUnarchiver& coder)>;

/// Class names to factories, for every unarchiver. Safe to use from any thread.
class ArchiveClassRegistry {
 public:
  static ArchiveClassRegistry& shared();
  /// Replaces an earlier factory of the same name.
  void registerClass(std::string className, ArchiveFactory factory);
  std::optional<ArchiveFactory> factoryFor(std::string_view className) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, ArchiveFactory, std::less<>> factories_;
};

/// Shorthand for ArchiveClassRegistry::shared().registerClass(...).
void registerArchiveClass(std::string className, ArchiveFactory factory);

/// The class names a decode accepts besides the platform's value classes.
using AllowedClasses = std::set<std::string, std::less<>>;

/// The key under which the top-level entry points store their root.
inline constexpr std::string_view kArchiveRootKey = "root";

class KeyedArchiver {
 public:
  KeyedArchiver();
  ~KeyedArchiver();
  KeyedArchiver(const KeyedArchiver&) = delete;
  KeyedArchiver& operator=(const KeyedArchiver&) = delete;

  // Objects. A null object is stored as the reference to "$null" (it decodes
  // as absent). An object that is not Codable, or one reached again while it
  // is being encoded (a cycle), fails the archive.
  void encodeObject(const ObjectPtr& object, std::string_view key);
  void encodeObject(const Object* object, std::string_view key);
  /// NSArray of objects (`NS.objects`).
  void encodeArrayOfObjects(const std::vector<ObjectPtr>& objects, std::string_view key);

  /// A plain value as the platform's objects: string → NSString, number →
  /// NSNumber, date → NSDate, data → NSData, array → NSArray, dictionary →
  /// NSDictionary. A null value stores "$null".
  void encodeValue(const Value& value, std::string_view key);
  void encodeString(std::string_view string, std::string_view key);
  void encodeDate(Date date, std::string_view key);
  /// NSData object (a data entry of $objects).
  void encodeData(const Bytes& data, std::string_view key);
  void encodeColor(const Color& color, std::string_view key);
  void encodeIndexSet(const IndexSet& set, std::string_view key);

  // Inline scalars (stored in the object's own dictionary).
  void encodeBool(bool value, std::string_view key);
  void encodeInt32(std::int32_t value, std::string_view key);
  void encodeInt64(std::int64_t value, std::string_view key);
  void encodeInteger(std::int64_t value, std::string_view key) { encodeInt64(value, key); }
  void encodeDouble(double value, std::string_view key);
  void encodeFloat(float value, std::string_view key);
  /// The string "{x, y}" ("{12.5, -3}"), as the original archives a point.
  void encodePoint(Point point, std::string_view key);

  /// False once anything failed to encode (the reason was logged).
  bool ok() const { return ok_; }
  /// The finished archive as a property-list value, or nullopt after a failure.
  std::optional<Value> archiveValue();
  /// The finished archive serialised (binary by default, as the original).
  std::optional<Bytes> encodedData(PlistFormat format = PlistFormat::binary);

  // Top-level entry points: the root under the key "root".
  static std::optional<Bytes> archivedDataWithRootObject(const ObjectPtr& root,
                                                         PlistFormat format = PlistFormat::binary);
  static std::optional<Bytes> archivedDataWithRootObjects(const std::vector<ObjectPtr>& objects,
                                                          PlistFormat format = PlistFormat::binary);
  static std::optional<Bytes> archivedDataWithRootValue(const Value& root,
                                                        PlistFormat format = PlistFormat::binary);
  static std::optional<Bytes> archivedDataWithRootColor(const Color& color,
                                                        PlistFormat format = PlistFormat::binary);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool ok_ = true;
};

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
  std::unique_ptr<Impl> impl_;
  bool ok_ = true;
  std::string error_;
};

/// "{12.5, -3}" for a point, and back; nullopt for text that is not a point.
std::string stringFromPoint(Point point);
std::optional<Point> pointFromString(std::string_view text);

}  // namespace kh
