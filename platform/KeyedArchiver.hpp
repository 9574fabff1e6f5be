// KeyedArchiver.hpp: writing keyed archives in the original platform's structure, so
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
// Our classes take part through kh::Codable (encodeWithCoder, Codable.hpp)
// and a factory registered by class name (initWithCoder,
// ArchiveClassRegistry.hpp). Reading is KeyedUnarchiver's work
// (KeyedUnarchiver.hpp), with an allow-list of class names.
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
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Color.hpp"
#include "platform/Geometry.hpp"
#include "platform/IndexSet.hpp"
#include "platform/KeyedArchiveFormat.hpp"
#include "platform/Object.hpp"
#include "platform/PropertyList.hpp"
#include "platform/Value.hpp"

namespace kh {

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

}  // namespace kh
