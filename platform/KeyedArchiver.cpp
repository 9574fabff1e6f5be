#include "platform/KeyedArchiver.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "platform/Log.hpp"

namespace kh {
namespace {

constexpr std::string_view kArchiverName = "NSKeyedArchiver";
constexpr std::int64_t kArchiveVersion = 100000;
constexpr std::string_view kNullEntry = "$null";

// Keys and class names of the platform's own value classes.
constexpr std::string_view kClassKey = "$class";
constexpr std::string_view kClassNameKey = "$classname";
constexpr std::string_view kClassesKey = "$classes";
constexpr std::string_view kObjectsKey = "NS.objects";
constexpr std::string_view kKeysKey = "NS.keys";
constexpr std::string_view kTimeKey = "NS.time";
constexpr std::string_view kStringKey = "NS.string";
constexpr std::string_view kDataKey = "NS.data";
constexpr std::string_view kColorSpaceKey = "NSColorSpace";
constexpr std::string_view kRgbKey = "NSRGB";
constexpr std::string_view kWhiteKey = "NSWhite";
constexpr std::string_view kRangeCountKey = "NSRangeCount";
constexpr std::string_view kLocationKey = "NSLocation";
constexpr std::string_view kLengthKey = "NSLength";
constexpr std::string_view kRangeDataKey = "NSRangeData";

// NSColorSpace values: calibrated RGB, device RGB, calibrated white, device white.
constexpr std::int64_t kCalibratedRgbSpace = 1;
constexpr std::int64_t kDeviceRgbSpace = 2;
constexpr std::int64_t kCalibratedWhiteSpace = 3;
constexpr std::int64_t kDeviceWhiteSpace = 4;

const std::vector<std::string> kArrayClasses{"NSArray", "NSObject"};
const std::vector<std::string> kDictionaryClasses{"NSDictionary", "NSObject"};
const std::vector<std::string> kDateClasses{"NSDate", "NSObject"};
const std::vector<std::string> kColorClasses{"NSColor", "NSObject"};
const std::vector<std::string> kIndexSetClasses{"NSIndexSet", "NSObject"};

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}
bool isArrayClass(std::string_view n) {
  return isOneOf(n, {"NSArray", "NSMutableArray", "NSSet", "NSMutableSet", "NSOrderedSet",
                     "NSMutableOrderedSet"});
}
bool isDictionaryClass(std::string_view n) {
  return isOneOf(n, {"NSDictionary", "NSMutableDictionary"});
}
bool isStringClass(std::string_view n) {
  return isOneOf(n, {"NSString", "NSMutableString"});
}
bool isDataClass(std::string_view n) {
  return isOneOf(n, {"NSData", "NSMutableData"});
}
// A calendar date of older archives is a date with a zone and a format: its
// moment (NS.time) is what is read.
bool isDateClass(std::string_view n) {
  return isOneOf(n, {"NSDate", "NSCalendarDate"});
}
bool isIndexSetClass(std::string_view n) {
  return isOneOf(n, {"NSIndexSet", "NSMutableIndexSet"});
}
// Classes that decode to plain values and run none of our code.
bool isPlatformValueClass(std::string_view n) {
  return isArrayClass(n) || isDictionaryClass(n) || isStringClass(n) || isDataClass(n) ||
         isIndexSetClass(n) || isDateClass(n) || isOneOf(n, {"NSNumber", "NSNull", "NSColor"});
}

std::string formatNumber(double v) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

std::string formatNumber(float v) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

std::string_view trimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<double> parseNumber(std::string_view s) {
  s = trimSpaces(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto result = std::from_chars(s.data(), s.data() + s.size(), v);
  if (result.ec != std::errc() || result.ptr != s.data() + s.size() || s.empty()) {
    return std::nullopt;
  }
  return v;
}

// "0.5 0.25 1 1" with an optional terminating NUL, as NSRGB and NSWhite hold.
std::vector<double> parseComponents(const Bytes& data) {
  std::string text(data.begin(), data.end());
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  std::vector<double> out;
  std::size_t i = 0;
  while (i < text.size() && out.size() < 8) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\n') ++j;
    if (j == i) break;
    auto v = parseNumber(std::string_view(text).substr(i, j - i));
    if (!v) return {};
    out.push_back(*v);
    i = j;
  }
  return out;
}

// Unsigned LEB128, as NSRangeData holds the locations and lengths.
void appendVarint(Bytes& out, std::uint64_t v) {
  do {
    std::uint8_t byte = v & 0x7F;
    v >>= 7;
    if (v != 0) byte |= 0x80;
    out.push_back(byte);
  } while (v != 0);
}

std::optional<std::uint64_t> readVarint(const Bytes& in, std::size_t& at) {
  std::uint64_t v = 0;
  for (unsigned shift = 0; shift < 64; shift += 7) {
    if (at >= in.size()) return std::nullopt;
    const std::uint8_t byte = in[at++];
    v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return v;
  }
  return std::nullopt;  // more than ten bytes: not a 64-bit number
}

}  // namespace

// ---- points ------------------------------------------------------------------

std::string stringFromPoint(Point point) {
  return "{" + formatNumber(point.x) + ", " + formatNumber(point.y) + "}";
}

std::optional<Point> pointFromString(std::string_view text) {
  text = trimSpaces(text);
  if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
  text = text.substr(1, text.size() - 2);
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto x = parseNumber(text.substr(0, comma));
  auto y = parseNumber(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Point{static_cast<float>(*x), static_cast<float>(*y)};
}

// ---- registry ----------------------------------------------------------------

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

// ---- archiver ----------------------------------------------------------------

struct KeyedArchiver::Impl {
  KeyedArchiver& owner;
  Array objects{Value(std::string(kNullEntry))};
  std::unordered_map<const Object*, Uid> objectUids;
  std::unordered_set<const Object*> inProgress;
  std::map<std::vector<std::string>, Uid> classUids;
  std::unordered_map<std::string, Uid> stringUids;
  std::vector<Dictionary> frames{Dictionary()};  // frames[0] is $top

  explicit Impl(KeyedArchiver& o) : owner(o) {}

  void fail(std::string_view why) {
    if (owner.ok_) log("Failed to archive: " + std::string(why));
    owner.ok_ = false;
  }

  Uid add(Value entry) {
    objects.push_back(std::move(entry));
    return Uid{objects.size() - 1};
  }

  Uid classUid(const std::vector<std::string>& hierarchy) {
    auto it = classUids.find(hierarchy);
    if (it != classUids.end()) return it->second;
    Array classes;
    for (const std::string& name : hierarchy) classes.push_back(Value(name));
    const Uid uid = add(Dictionary{{std::string(kClassesKey), Value(std::move(classes))},
                                   {std::string(kClassNameKey), Value(hierarchy.front())}});
    classUids.emplace(hierarchy, uid);
    return uid;
  }

  Uid stringUid(const std::string& s) {
    auto it = stringUids.find(s);
    if (it != stringUids.end()) return it->second;
    const Uid uid = add(Value(s));
    stringUids.emplace(s, uid);
    return uid;
  }

  // An object entry: $class first, then the keys in the order given. A
  // container takes its place before its contents, as the original's do.
  Uid reserve() { return add(Value()); }
  Uid fill(Uid slot, const std::vector<std::string>& hierarchy, const Dictionary& keys) {
    Dictionary entry{{std::string(kClassKey), Value(classUid(hierarchy))}};
    for (auto e : keys) entry.set(e.key, e.value);
    objects[slot.index] = Value(std::move(entry));
    return slot;
  }
  Uid addClassed(const std::vector<std::string>& hierarchy, const Dictionary& keys) {
    return fill(reserve(), hierarchy, keys);
  }

  Uid objectUid(const Object* object) {
    if (object == nullptr) return Uid{0};
    if (inProgress.count(object) != 0) {
      fail("the object graph has a cycle through " + object->className());
      return Uid{0};
    }
    if (auto it = objectUids.find(object); it != objectUids.end()) return it->second;
    const auto* codable = dynamic_cast<const Codable*>(object);
    if (codable == nullptr) {
      fail(object->className() + " can't be archived");
      return Uid{0};
    }
    if (frames.size() > kMaxPropertyListDepth) {
      fail("the object graph is nested too deeply");
      return Uid{0};
    }
    std::vector<std::string> hierarchy = codable->archiveClassHierarchy();
    if (hierarchy.empty()) hierarchy.push_back(codable->archiveClassName());
    const Uid slot = add(Value());  // the object's place, before the objects it holds
    objectUids.emplace(object, slot);
    inProgress.insert(object);
    frames.emplace_back();
    codable->encodeWithCoder(owner);
    Dictionary keys = std::move(frames.back());
    frames.pop_back();
    inProgress.erase(object);
    Dictionary entry{{std::string(kClassKey), Value(classUid(hierarchy))}};
    for (auto e : keys) entry.set(e.key, e.value);
    objects[slot.index] = Value(std::move(entry));
    return slot;
  }

  Uid valueUid(const Value& value, std::size_t depth) {
    if (depth > kMaxPropertyListDepth) {
      fail("a value nested too deeply");
      return Uid{0};
    }
    switch (value.type()) {
      case Value::Type::null:
        return Uid{0};
      case Value::Type::string:
        return stringUid(*value.string());
      case Value::Type::boolean:
      case Value::Type::integer:
      case Value::Type::real:
      case Value::Type::data:
        return add(value);
      case Value::Type::date:
        return addClassed(kDateClasses,
                          Dictionary{{std::string(kTimeKey), value.date()->secondsSinceReference}});
      case Value::Type::array: {
        const Uid slot = reserve();
        Array uids;
        for (const Value& element : *value.array()) uids.push_back(valueUid(element, depth + 1));
        return fill(slot, kArrayClasses, Dictionary{{std::string(kObjectsKey), std::move(uids)}});
      }
      case Value::Type::dictionary: {
        const Uid slot = reserve();
        Array keys, values;
        for (auto e : *value.dictionary()) {
          keys.push_back(stringUid(e.key));
          values.push_back(valueUid(e.value, depth + 1));
        }
        return fill(slot, kDictionaryClasses,
                    Dictionary{{std::string(kKeysKey), std::move(keys)},
                               {std::string(kObjectsKey), std::move(values)}});
      }
      case Value::Type::uid:
        fail("an archive reference is not a value");
        return Uid{0};
    }
    return Uid{0};
  }

  void set(std::string_view key, Value value) {
    frames.back().set(std::string(key), std::move(value));
  }
};

KeyedArchiver::KeyedArchiver() : impl_(std::make_unique<Impl>(*this)) {}
KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::encodeObject(const ObjectPtr& object, std::string_view key) {
  encodeObject(object.get(), key);
}

void KeyedArchiver::encodeObject(const Object* object, std::string_view key) {
  impl_->set(key, impl_->objectUid(object));
}

void KeyedArchiver::encodeArrayOfObjects(const std::vector<ObjectPtr>& objects,
                                         std::string_view key) {
  const Uid slot = impl_->reserve();
  Array uids;
  for (const ObjectPtr& object : objects) uids.push_back(impl_->objectUid(object.get()));
  impl_->set(key, impl_->fill(slot, kArrayClasses,
                              Dictionary{{std::string(kObjectsKey), std::move(uids)}}));
}

void KeyedArchiver::encodeValue(const Value& value, std::string_view key) {
  impl_->set(key, impl_->valueUid(value, 0));
}

void KeyedArchiver::encodeString(std::string_view string, std::string_view key) {
  impl_->set(key, impl_->stringUid(std::string(string)));
}

void KeyedArchiver::encodeDate(Date date, std::string_view key) {
  encodeValue(Value(date), key);
}

void KeyedArchiver::encodeData(const Bytes& data, std::string_view key) {
  impl_->set(key, impl_->add(Value(data)));
}

void KeyedArchiver::encodeColor(const Color& color, std::string_view key) {
  const std::string text = formatNumber(color.red) + " " + formatNumber(color.green) + " " +
                           formatNumber(color.blue) + " " + formatNumber(color.alpha);
  Bytes rgb(text.begin(), text.end());
  rgb.push_back(0);  // the original stores the components as a C string
  impl_->set(key, impl_->addClassed(kColorClasses,
                                    Dictionary{{std::string(kColorSpaceKey), kCalibratedRgbSpace},
                                               {std::string(kRgbKey), std::move(rgb)}}));
}

void KeyedArchiver::encodeIndexSet(const IndexSet& set, std::string_view key) {
  const Uid slot = impl_->reserve();
  const auto& ranges = set.ranges();
  Dictionary keys{{std::string(kRangeCountKey), Value(ranges.size())}};
  if (ranges.size() == 1) {
    keys.set(std::string(kLocationKey), Value(ranges[0].location));
    keys.set(std::string(kLengthKey), Value(ranges[0].length));
  } else if (ranges.size() > 1) {
    Bytes data;
    for (const IndexSet::Range& r : ranges) {
      appendVarint(data, r.location);
      appendVarint(data, r.length);
    }
    keys.set(std::string(kRangeDataKey), impl_->add(Value(std::move(data))));
  }
  impl_->set(key, impl_->fill(slot, kIndexSetClasses, keys));
}

void KeyedArchiver::encodeBool(bool value, std::string_view key) {
  impl_->set(key, value);
}
void KeyedArchiver::encodeInt32(std::int32_t value, std::string_view key) {
  impl_->set(key, value);
}
void KeyedArchiver::encodeInt64(std::int64_t value, std::string_view key) {
  impl_->set(key, value);
}
void KeyedArchiver::encodeDouble(double value, std::string_view key) {
  impl_->set(key, value);
}
void KeyedArchiver::encodeFloat(float value, std::string_view key) {
  impl_->set(key, value);
}
void KeyedArchiver::encodePoint(Point point, std::string_view key) {
  impl_->set(key, stringFromPoint(point));
}

std::optional<Value> KeyedArchiver::archiveValue() {
  if (!ok_) return std::nullopt;
  return Value(Dictionary{{"$version", kArchiveVersion},
                          {"$archiver", std::string(kArchiverName)},
                          {"$top", impl_->frames.front()},
                          {"$objects", impl_->objects}});
}

std::optional<Bytes> KeyedArchiver::encodedData(PlistFormat format) {
  auto archive = archiveValue();
  if (!archive) return std::nullopt;
  std::string error;
  auto bytes = writePropertyList(*archive, format, &error);
  if (!bytes) log("Failed to archive: " + error);
  return bytes;
}

std::optional<Bytes> KeyedArchiver::archivedDataWithRootObject(const ObjectPtr& root,
                                                               PlistFormat format) {
  KeyedArchiver archiver;
  archiver.encodeObject(root, kArchiveRootKey);
  return archiver.encodedData(format);
}

std::optional<Bytes> KeyedArchiver::archivedDataWithRootObjects(
    const std::vector<ObjectPtr>& objects, PlistFormat format) {
  KeyedArchiver archiver;
  archiver.encodeArrayOfObjects(objects, kArchiveRootKey);
  return archiver.encodedData(format);
}

std::optional<Bytes> KeyedArchiver::archivedDataWithRootValue(const Value& root,
                                                              PlistFormat format) {
  KeyedArchiver archiver;
  archiver.encodeValue(root, kArchiveRootKey);
  return archiver.encodedData(format);
}

std::optional<Bytes> KeyedArchiver::archivedDataWithRootColor(const Color& color,
                                                              PlistFormat format) {
  KeyedArchiver archiver;
  archiver.encodeColor(color, kArchiveRootKey);
  return archiver.encodedData(format);
}

// ---- unarchiver --------------------------------------------------------------

struct KeyedUnarchiver::Impl {
  KeyedUnarchiver& owner;
  AllowedClasses allowed;
  Array objects;
  Dictionary top;
  std::vector<const Dictionary*> frames;  // frames[0] is $top
  std::vector<ObjectPtr> decoded;         // by entry index
  std::vector<bool> decoding;             // entries on the path being decoded

  Impl(KeyedUnarchiver& o, AllowedClasses a) : owner(o), allowed(std::move(a)) {}

  void fail(std::string_view why) {
    if (owner.ok_) {
      owner.error_ = std::string(why);
      log("Failed to unarchive: " + owner.error_);
    }
    owner.ok_ = false;
  }

  void load(const Value& archive) {
    const Dictionary* root = archive.dictionary();
    if (root == nullptr) return fail("the archive is not a dictionary");
    if (root->get("$archiver").stringValue() != kArchiverName) {
      return fail("the archive was not made by NSKeyedArchiver");
    }
    if (!root->get("$version").isInteger()) return fail("the archive has no version");
    const Dictionary* t = root->get("$top").dictionary();
    const Array* o = root->get("$objects").array();
    if (t == nullptr || o == nullptr) return fail("the archive has no $top or $objects");
    if (o->empty() || o->front().stringValue() != kNullEntry) {
      return fail("the archive's $objects does not start with $null");
    }
    top = *t;
    objects = *o;
    decoded.assign(objects.size(), nullptr);
    decoding.assign(objects.size(), false);
    frames.push_back(&top);
  }

  const Dictionary* frame() const { return frames.empty() ? nullptr : frames.back(); }

  const Value* raw(std::string_view key) const {
    const Dictionary* f = frame();
    return f != nullptr ? f->find(key) : nullptr;
  }

  // The entry a reference points to; nullptr (and a failure) when out of range.
  const Value* entry(Uid uid) {
    if (uid.index >= objects.size()) {
      fail("a reference to object " + std::to_string(uid.index) + " of " +
           std::to_string(objects.size()));
      return nullptr;
    }
    return &objects[static_cast<std::size_t>(uid.index)];
  }

  // The class names of an object entry, most derived first; empty on damage.
  std::vector<std::string> classesOf(const Dictionary& object) {
    const Value& ref = object.get(kClassKey);
    if (!ref.isUid()) {
      fail("an object without $class");
      return {};
    }
    const Value* cls = entry(*ref.uid());
    if (cls == nullptr) return {};
    const Dictionary* d = cls->dictionary();
    const std::string* name = d != nullptr ? d->get(kClassNameKey).string() : nullptr;
    if (name == nullptr || name->empty()) {
      fail("a class entry without $classname");
      return {};
    }
    std::vector<std::string> names{*name};
    if (const Array* classes = d->get(kClassesKey).array()) {
      for (const Value& c : *classes) {
        if (c.isString() && *c.string() != *name) names.push_back(*c.string());
      }
    }
    return names;
  }

  // The class name of the entry, if it is an object entry.
  std::string classNameOf(const Value& e) {
    const Dictionary* d = e.dictionary();
    if (d == nullptr) return {};
    auto names = classesOf(*d);
    return names.empty() ? std::string() : names.front();
  }

  std::optional<ArchiveFactory> factoryFor(std::string_view name) const {
    return ArchiveClassRegistry::shared().factoryFor(name);
  }

  // An object of our classes; nullptr for "$null", plain values and failures.
  ObjectPtr object(Uid uid) {
    if (uid.index == 0) return nullptr;
    const Value* e = entry(uid);
    if (e == nullptr) return nullptr;
    const auto index = static_cast<std::size_t>(uid.index);
    if (decoded[index]) return decoded[index];
    const Dictionary* d = e->dictionary();
    if (d == nullptr) return nullptr;  // a string or number: a plain value
    const std::vector<std::string> names = classesOf(*d);
    if (names.empty()) return nullptr;
    if (isPlatformValueClass(names.front())) return nullptr;
    // The archived class, or failing that the nearest superclass we know.
    std::optional<ArchiveFactory> factory;
    std::string chosen;
    for (const std::string& name : names) {
      if (name == "NSObject") break;
      if ((factory = factoryFor(name))) {
        chosen = name;
        break;
      }
    }
    if (!factory) {
      fail("the archive holds an object of the unknown class " + names.front());
      return nullptr;
    }
    if (allowed.count(chosen) == 0) {
      fail("the archive holds an object of the class " + chosen + ", which is not allowed here");
      return nullptr;
    }
    if (decoding[index]) {
      fail("the archive has a cycle through an object of " + chosen);
      return nullptr;
    }
    if (frames.size() > kMaxPropertyListDepth) {
      fail("the archive is nested too deeply");
      return nullptr;
    }
    decoding[index] = true;
    frames.push_back(d);
    ObjectPtr result = (*factory)(owner);
    frames.pop_back();
    decoding[index] = false;
    if (!owner.ok_) return nullptr;
    if (!result) {
      fail("an object of " + chosen + " could not be read");
      return nullptr;
    }
    decoded[index] = result;
    return result;
  }

  // Uids of an NS.objects / NS.keys array.
  const Array* uidArray(const Dictionary& d, std::string_view key) {
    const Array* a = d.get(key).array();
    if (a == nullptr) {
      fail("a collection without " + std::string(key));
      return nullptr;
    }
    for (const Value& v : *a) {
      if (!v.isUid()) {
        fail("a collection whose " + std::string(key) + " holds something else than references");
        return nullptr;
      }
    }
    return a;
  }

  // A plain value; nullopt for "$null" and for anything that is not plain.
  std::optional<Value> value(Uid uid, std::size_t depth) {
    if (uid.index == 0) return std::nullopt;
    const Value* e = entry(uid);
    if (e == nullptr) return std::nullopt;
    if (!e->isDictionary()) {
      if (e->isUid()) {
        fail("an entry of $objects that is a bare reference");
        return std::nullopt;
      }
      return *e;
    }
    const auto index = static_cast<std::size_t>(uid.index);
    if (depth > kMaxPropertyListDepth) {
      fail("the archive is nested too deeply");
      return std::nullopt;
    }
    if (decoding[index]) {
      fail("the archive has a collection that contains itself");
      return std::nullopt;
    }
    const Dictionary& d = *e->dictionary();
    const std::vector<std::string> names = classesOf(d);
    if (names.empty()) return std::nullopt;
    const std::string& name = names.front();
    struct Guard {
      std::vector<bool>& flags;
      std::size_t i;
      ~Guard() { flags[i] = false; }
    } guard{decoding, index};
    decoding[index] = true;
    if (isStringClass(name)) {
      const Value& s = d.get(kStringKey);
      if (s.isString()) return s;
      if (s.isUid()) {
        auto inner = value(*s.uid(), depth + 1);
        if (inner && inner->isString()) return inner;
      }
      fail("a string object without its text");
      return std::nullopt;
    }
    if (isDateClass(name)) {
      const Value& t = d.get(kTimeKey);
      if (!t.isInteger() && !t.isReal()) {
        fail("a date without NS.time");
        return std::nullopt;
      }
      return Value(Date{t.doubleValue()});
    }
    if (isDataClass(name)) {
      const Value& b = d.get(kDataKey);
      if (b.isData()) return b;
      if (b.isUid()) {
        auto inner = value(*b.uid(), depth + 1);
        if (inner && inner->isData()) return inner;
      }
      fail("a data object without its bytes");
      return std::nullopt;
    }
    if (name == "NSNull") return Value();
    if (isArrayClass(name)) {
      const Array* uids = uidArray(d, kObjectsKey);
      if (uids == nullptr) return std::nullopt;
      Array out;
      out.reserve(uids->size());
      for (const Value& u : *uids) {
        auto element = value(*u.uid(), depth + 1);
        if (!element) {
          if (owner.ok_) log("Failed to unarchive: an array holds something that is not a value");
          return std::nullopt;
        }
        out.push_back(std::move(*element));
      }
      return Value(std::move(out));
    }
    if (isDictionaryClass(name)) {
      const Array* keys = uidArray(d, kKeysKey);
      const Array* values = keys != nullptr ? uidArray(d, kObjectsKey) : nullptr;
      if (values == nullptr) return std::nullopt;
      if (keys->size() != values->size()) {
        fail("a dictionary with unequal numbers of keys and values");
        return std::nullopt;
      }
      Dictionary out;
      for (std::size_t i = 0; i < keys->size(); ++i) {
        auto k = value(*(*keys)[i].uid(), depth + 1);
        if (!k || !k->isString()) {
          fail("a dictionary with a key that is not a string");
          return std::nullopt;
        }
        auto v = value(*(*values)[i].uid(), depth + 1);
        if (!v) {
          if (owner.ok_)
            log("Failed to unarchive: a dictionary holds something that is not a value");
          return std::nullopt;
        }
        out.set(*k->string(), std::move(*v));
      }
      return Value(std::move(out));
    }
    return std::nullopt;  // a colour, an index set or one of our objects
  }

  // The object entry a key refers to, with its class, for the colour and
  // index-set readers.
  const Dictionary* classedEntry(std::string_view key, std::string& className) {
    const Value* r = raw(key);
    if (r == nullptr || !r->isUid() || r->uid()->index == 0) return nullptr;
    const Value* e = entry(*r->uid());
    if (e == nullptr || !e->isDictionary()) return nullptr;
    className = classNameOf(*e);
    return className.empty() ? nullptr : e->dictionary();
  }

  // A scalar under the key: inline, or a number entry referred to.
  std::optional<Value> scalar(std::string_view key) {
    const Value* r = raw(key);
    if (r == nullptr) return std::nullopt;
    if (r->isUid()) {
      if (r->uid()->index == 0) return std::nullopt;
      const Value* e = entry(*r->uid());
      if (e == nullptr || !e->isNumber()) return std::nullopt;
      return *e;
    }
    if (!r->isNumber()) {
      log("Failed to unarchive: the value under " + std::string(key) + " is not a number");
      return std::nullopt;
    }
    return *r;
  }
};

KeyedUnarchiver::KeyedUnarchiver(std::span<const std::uint8_t> bytes, AllowedClasses allowedClasses)
    : impl_(std::make_unique<Impl>(*this, std::move(allowedClasses))) {
  std::string error;
  auto plist = readPropertyList(bytes, &error);
  if (!plist) {
    impl_->fail("the archive is not a property list (" + error + ")");
    return;
  }
  impl_->load(*plist);
}

KeyedUnarchiver::KeyedUnarchiver(const Value& archive, AllowedClasses allowedClasses)
    : impl_(std::make_unique<Impl>(*this, std::move(allowedClasses))) {
  impl_->load(archive);
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

bool KeyedUnarchiver::containsValueForKey(std::string_view key) const {
  return impl_->raw(key) != nullptr;
}

ObjectPtr KeyedUnarchiver::decodeObjectForKey(std::string_view key) {
  const Value* r = impl_->raw(key);
  if (r == nullptr || !ok_) return nullptr;
  if (!r->isUid()) {
    log("Failed to unarchive: the value under " + std::string(key) + " is not an object");
    return nullptr;
  }
  return impl_->object(*r->uid());
}

std::optional<std::vector<ObjectPtr>> KeyedUnarchiver::decodeArrayOfObjectsForKey(
    std::string_view key) {
  std::string name;
  const Dictionary* d = ok_ ? impl_->classedEntry(key, name) : nullptr;
  if (d == nullptr) return std::nullopt;
  if (!isArrayClass(name)) {
    log("Failed to unarchive: the value under " + std::string(key) + " is not an array");
    return std::nullopt;
  }
  const Array* uids = impl_->uidArray(*d, kObjectsKey);
  if (uids == nullptr) return std::nullopt;
  std::vector<ObjectPtr> out;
  out.reserve(uids->size());
  for (const Value& u : *uids) {
    ObjectPtr object = impl_->object(*u.uid());
    if (!object) {
      if (ok_)
        log("Failed to unarchive: the array under " + std::string(key) + " holds a non-object");
      return std::nullopt;
    }
    out.push_back(std::move(object));
  }
  return out;
}

std::optional<Value> KeyedUnarchiver::decodeValueForKey(std::string_view key) {
  const Value* r = impl_->raw(key);
  if (r == nullptr || !ok_) return std::nullopt;
  if (!r->isUid()) return *r;
  return impl_->value(*r->uid(), 0);
}

std::optional<std::string> KeyedUnarchiver::decodeStringForKey(std::string_view key) {
  auto v = decodeValueForKey(key);
  if (!v || !v->isString()) return std::nullopt;
  return *v->string();
}

std::optional<Date> KeyedUnarchiver::decodeDateForKey(std::string_view key) {
  auto v = decodeValueForKey(key);
  if (!v) return std::nullopt;
  return v->date();
}

std::optional<Bytes> KeyedUnarchiver::decodeDataForKey(std::string_view key) {
  auto v = decodeValueForKey(key);
  if (!v || !v->isData()) return std::nullopt;
  return *v->data();
}

std::optional<Color> KeyedUnarchiver::decodeColorForKey(std::string_view key) {
  std::string name;
  const Dictionary* d = ok_ ? impl_->classedEntry(key, name) : nullptr;
  if (d == nullptr) return std::nullopt;
  if (name != "NSColor") {
    log("Failed to unarchive: the value under " + std::string(key) + " is not a colour");
    return std::nullopt;
  }
  const std::int64_t space = d->get(kColorSpaceKey).integerValue();
  auto components = [&](std::string_view k) -> std::vector<double> {
    const Value& v = d->get(k);
    if (v.isData()) return parseComponents(*v.data());
    if (v.isUid()) {
      auto inner = impl_->value(*v.uid(), 1);
      if (inner && inner->isData()) return parseComponents(*inner->data());
    }
    return {};
  };
  if (space == kCalibratedRgbSpace || space == kDeviceRgbSpace) {
    auto c = components(kRgbKey);
    if (c.size() >= 3) return Color{c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0};
  } else if (space == kCalibratedWhiteSpace || space == kDeviceWhiteSpace) {
    auto c = components(kWhiteKey);
    if (!c.empty()) return Color::grey(c[0], c.size() > 1 ? c[1] : 1.0);
  }
  log("Failed to unarchive: a colour in colour space " + std::to_string(space) +
      " that can't be read");
  return std::nullopt;
}

std::optional<IndexSet> KeyedUnarchiver::decodeIndexSetForKey(std::string_view key) {
  std::string name;
  const Dictionary* d = ok_ ? impl_->classedEntry(key, name) : nullptr;
  if (d == nullptr) return std::nullopt;
  if (!isIndexSetClass(name)) {
    log("Failed to unarchive: the value under " + std::string(key) + " is not an index set");
    return std::nullopt;
  }
  const Value& countValue = d->get(kRangeCountKey);
  const std::int64_t count = countValue.integerValue(-1);
  IndexSet set;
  if (count < 0) {
    log("Failed to unarchive: an index set without NSRangeCount");
    return std::nullopt;
  }
  if (count == 0) return set;
  if (count == 1) {
    const std::int64_t location = d->get(kLocationKey).integerValue(-1);
    const std::int64_t length = d->get(kLengthKey).integerValue(-1);
    if (location < 0 || length < 0) {
      log("Failed to unarchive: an index set with a bad range");
      return std::nullopt;
    }
    set.addRange(static_cast<std::uint64_t>(location), static_cast<std::uint64_t>(length));
    return set;
  }
  const Value& dataValue = d->get(kRangeDataKey);
  std::optional<Value> data = dataValue.isUid() ? impl_->value(*dataValue.uid(), 1) : dataValue;
  if (!data || !data->isData()) {
    log("Failed to unarchive: an index set without NSRangeData");
    return std::nullopt;
  }
  std::size_t at = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    auto location = readVarint(*data->data(), at);
    auto length = location ? readVarint(*data->data(), at) : std::nullopt;
    if (!length) {
      log("Failed to unarchive: an index set whose NSRangeData is shorter than NSRangeCount");
      return std::nullopt;
    }
    set.addRange(*location, *length);
  }
  return set;
}

bool KeyedUnarchiver::decodeBoolForKey(std::string_view key) {
  auto v = impl_->scalar(key);
  return v ? v->boolValue() : false;
}

std::int32_t KeyedUnarchiver::decodeInt32ForKey(std::string_view key) {
  auto v = impl_->scalar(key);
  if (!v) return 0;
  const std::int64_t i = v->integerValue();
  if (i < std::numeric_limits<std::int32_t>::min() ||
      i > std::numeric_limits<std::int32_t>::max()) {
    log("Failed to unarchive: the value under " + std::string(key) + " is too large for 32 bits");
    return 0;
  }
  return static_cast<std::int32_t>(i);
}

std::int64_t KeyedUnarchiver::decodeInt64ForKey(std::string_view key) {
  auto v = impl_->scalar(key);
  return v ? v->integerValue() : 0;
}

double KeyedUnarchiver::decodeDoubleForKey(std::string_view key) {
  auto v = impl_->scalar(key);
  return v ? v->doubleValue() : 0.0;
}

float KeyedUnarchiver::decodeFloatForKey(std::string_view key) {
  auto v = impl_->scalar(key);
  return v ? v->floatValue() : 0.0f;
}

Point KeyedUnarchiver::decodePointForKey(std::string_view key) {
  auto s = decodeStringForKey(key);
  if (!s) return Point{};
  auto p = pointFromString(*s);
  if (!p) {
    log("Failed to unarchive: \"" + *s + "\" under " + std::string(key) + " is not a point");
    return Point{};
  }
  return *p;
}

ObjectPtr KeyedUnarchiver::unarchiveObjectWithData(std::span<const std::uint8_t> bytes,
                                                   const AllowedClasses& allowedClasses) {
  KeyedUnarchiver unarchiver(bytes, allowedClasses);
  ObjectPtr root = unarchiver.decodeObjectForKey(kArchiveRootKey);
  return unarchiver.ok() ? root : nullptr;
}

std::optional<std::vector<ObjectPtr>> KeyedUnarchiver::unarchiveArrayOfObjectsWithData(
    std::span<const std::uint8_t> bytes, const AllowedClasses& allowedClasses) {
  KeyedUnarchiver unarchiver(bytes, allowedClasses);
  auto root = unarchiver.decodeArrayOfObjectsForKey(kArchiveRootKey);
  if (!unarchiver.ok()) return std::nullopt;
  return root;
}

std::optional<Value> KeyedUnarchiver::unarchiveValueWithData(std::span<const std::uint8_t> bytes) {
  KeyedUnarchiver unarchiver(bytes);
  auto root = unarchiver.decodeValueForKey(kArchiveRootKey);
  if (!unarchiver.ok()) return std::nullopt;
  return root;
}

std::optional<Color> KeyedUnarchiver::unarchiveColorWithData(std::span<const std::uint8_t> bytes) {
  KeyedUnarchiver unarchiver(bytes);
  auto root = unarchiver.decodeColorForKey(kArchiveRootKey);
  if (!unarchiver.ok()) return std::nullopt;
  return root;
}

}  // namespace kh
