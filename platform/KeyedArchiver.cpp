#include "platform/KeyedArchiver.hpp"

namespace kh {

std::vector<std::string> Codable::archiveClassHierarchy() const {
  return {archiveClassName(), "NSObject"};
}

ArchiveClassRegistry& ArchiveClassRegistry::shared() {
  static ArchiveClassRegistry registry;
  return registry;
}
void ArchiveClassRegistry::registerClass(std::string className, ArchiveFactory factory) {
  std::lock_guard lock(mutex_);
  factories_[std::move(className)] = std::move(factory);
}
std::optional<ArchiveFactory> ArchiveClassRegistry::factoryFor(std::string_view className) const {
  std::lock_guard lock(mutex_);
  auto it = factories_.find(className);
  if (it == factories_.end()) return std::nullopt;
  return it->second;
}
void registerArchiveClass(std::string className, ArchiveFactory factory) {
  ArchiveClassRegistry::shared().registerClass(std::move(className), std::move(factory));
}

struct KeyedArchiver::Impl {};
KeyedArchiver::KeyedArchiver() : impl_(std::make_unique<Impl>()) {}
KeyedArchiver::~KeyedArchiver() = default;
void KeyedArchiver::encodeObject(const ObjectPtr&, std::string_view) {}
void KeyedArchiver::encodeObject(const Object*, std::string_view) {}
void KeyedArchiver::encodeArrayOfObjects(const std::vector<ObjectPtr>&, std::string_view) {}
void KeyedArchiver::encodeDictionaryOfObjects(const std::vector<std::pair<std::string, ObjectPtr>>&,
                                              std::string_view) {}
void KeyedArchiver::encodeValue(const Value&, std::string_view) {}
void KeyedArchiver::encodeString(std::string_view, std::string_view) {}
void KeyedArchiver::encodeDate(Date, std::string_view) {}
void KeyedArchiver::encodeData(const Bytes&, std::string_view) {}
void KeyedArchiver::encodeColor(const Color&, std::string_view) {}
void KeyedArchiver::encodeIndexSet(const IndexSet&, std::string_view) {}
void KeyedArchiver::encodeBool(bool, std::string_view) {}
void KeyedArchiver::encodeInt32(std::int32_t, std::string_view) {}
void KeyedArchiver::encodeInt64(std::int64_t, std::string_view) {}
void KeyedArchiver::encodeDouble(double, std::string_view) {}
void KeyedArchiver::encodeFloat(float, std::string_view) {}
void KeyedArchiver::encodePoint(Point, std::string_view) {}
void KeyedArchiver::encodeBytes(const Bytes&, std::string_view) {}
std::optional<Value> KeyedArchiver::archiveValue() {
  return std::nullopt;
}
std::optional<Bytes> KeyedArchiver::encodedData(PlistFormat) {
  return std::nullopt;
}
std::optional<Bytes> KeyedArchiver::archivedDataWithRootObject(const ObjectPtr&, PlistFormat) {
  return std::nullopt;
}
std::optional<Bytes> KeyedArchiver::archivedDataWithRootObjects(const std::vector<ObjectPtr>&,
                                                                PlistFormat) {
  return std::nullopt;
}
std::optional<Bytes> KeyedArchiver::archivedDataWithRootValue(const Value&, PlistFormat) {
  return std::nullopt;
}
std::optional<Bytes> KeyedArchiver::archivedDataWithRootColor(const Color&, PlistFormat) {
  return std::nullopt;
}

struct KeyedUnarchiver::Impl {};
KeyedUnarchiver::KeyedUnarchiver(std::span<const std::uint8_t>, AllowedClasses)
    : impl_(std::make_unique<Impl>()), ok_(false) {}
KeyedUnarchiver::KeyedUnarchiver(const Value&, AllowedClasses)
    : impl_(std::make_unique<Impl>()), ok_(false) {}
KeyedUnarchiver::~KeyedUnarchiver() = default;
void KeyedUnarchiver::setClassFactory(std::string, ArchiveFactory) {}
bool KeyedUnarchiver::containsValueForKey(std::string_view) const {
  return false;
}
ObjectPtr KeyedUnarchiver::decodeObjectForKey(std::string_view) {
  return nullptr;
}
std::optional<std::vector<ObjectPtr>> KeyedUnarchiver::decodeArrayOfObjectsForKey(
    std::string_view) {
  return std::nullopt;
}
std::optional<std::vector<std::pair<std::string, ObjectPtr>>>
KeyedUnarchiver::decodeDictionaryOfObjectsForKey(std::string_view) {
  return std::nullopt;
}
std::optional<Value> KeyedUnarchiver::decodeValueForKey(std::string_view) {
  return std::nullopt;
}
std::optional<std::string> KeyedUnarchiver::decodeStringForKey(std::string_view) {
  return std::nullopt;
}
std::optional<Date> KeyedUnarchiver::decodeDateForKey(std::string_view) {
  return std::nullopt;
}
std::optional<Bytes> KeyedUnarchiver::decodeDataForKey(std::string_view) {
  return std::nullopt;
}
std::optional<Color> KeyedUnarchiver::decodeColorForKey(std::string_view) {
  return std::nullopt;
}
std::optional<IndexSet> KeyedUnarchiver::decodeIndexSetForKey(std::string_view) {
  return std::nullopt;
}
bool KeyedUnarchiver::decodeBoolForKey(std::string_view) {
  return false;
}
std::int32_t KeyedUnarchiver::decodeInt32ForKey(std::string_view) {
  return 0;
}
std::int64_t KeyedUnarchiver::decodeInt64ForKey(std::string_view) {
  return 0;
}
double KeyedUnarchiver::decodeDoubleForKey(std::string_view) {
  return 0;
}
float KeyedUnarchiver::decodeFloatForKey(std::string_view) {
  return 0;
}
Point KeyedUnarchiver::decodePointForKey(std::string_view) {
  return {};
}
std::optional<Bytes> KeyedUnarchiver::decodeBytesForKey(std::string_view) {
  return std::nullopt;
}
ObjectPtr KeyedUnarchiver::unarchiveObjectWithData(std::span<const std::uint8_t>,
                                                   const AllowedClasses&) {
  return nullptr;
}
std::optional<std::vector<ObjectPtr>> KeyedUnarchiver::unarchiveArrayOfObjectsWithData(
    std::span<const std::uint8_t>, const AllowedClasses&) {
  return std::nullopt;
}
std::optional<Value> KeyedUnarchiver::unarchiveValueWithData(std::span<const std::uint8_t>) {
  return std::nullopt;
}
std::optional<Color> KeyedUnarchiver::unarchiveColorWithData(std::span<const std::uint8_t>) {
  return std::nullopt;
}
std::string stringFromPoint(Point) {
  return {};
}
std::optional<Point> pointFromString(std::string_view) {
  return std::nullopt;
}

}  // namespace kh
