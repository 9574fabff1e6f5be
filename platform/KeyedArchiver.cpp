/*
 * Flattens a graph of objects and plain values into one list of entries that refer to each other
 * by position. Each encode call stores a scalar, or a reference to an entry it has added or found,
 * under a key in the dictionary on top of a stack of frames. Encoding an object pushes a frame,
 * calls the object back with this same archiver, and turns the collected keys into the object's
 * entry. A failure only sets a flag and puts a null reference in place, so encoding runs on, and
 * the finished archive is then refused.
 */
#include "platform/KeyedArchiver.hpp"

#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/Codable.hpp"
#include "platform/KeyedArchiveFormat.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"
#include "platform/PointStrings.hpp"

namespace kh {

using namespace keyed_archive;

namespace {

// Unsigned LEB128, as NSRangeData holds the locations and lengths.
void appendVarint(Bytes& out, std::uint64_t v) {
  // The body runs at least once, so 0 is written as one zero byte. Seven bits go out at a time,
  // lowest first, with the high bit set while more follow: 300 becomes AC 02.
  do {
    std::uint8_t byte = v & 0x7F;
    v >>= 7;
    if (v != 0) byte |= 0x80;
    out.push_back(byte);
  } while (v != 0);
}

}  // namespace

struct KeyedArchiver::Impl {
  KeyedArchiver& owner;
  // A Uid is an index into this array. The null entry must stay first, because Uid{0} is used as
  // the null reference throughout.
  Array objects{Value(std::string(kNullEntry))};
  // Objects are known by address and not kept alive here. They must outlive the encoding, or a new
  // object at a reused address would be taken for the old one.
  std::unordered_map<const Object*, Uid> objectUids;
  std::unordered_set<const Object*> inProgress;
  std::map<std::vector<std::string>, Uid> classUids;
  std::unordered_map<std::string, Uid> stringUids;
  // The last frame receives the keys being encoded; each object in progress has its own.
  std::vector<Dictionary> frames{Dictionary()};  // frames[0] is $top

  explicit Impl(KeyedArchiver& o) : owner(o) {}

  // Only the first failure is logged; ok_ never goes back to true.
  void fail(std::string_view why) {
    if (owner.ok_) log("Failed to archive: " + std::string(why));
    owner.ok_ = false;
  }

  Uid add(Value entry) {
    objects.push_back(std::move(entry));
    return Uid{objects.size() - 1};
  }

  // Objects with the same whole hierarchy share one class entry. The hierarchy must not be empty,
  // as its first name becomes the class name.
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

  // Equal strings share one entry, whether they are values or dictionary keys.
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
  // The slot is an index, so it stays good while the contents and the class entry are appended to
  // objects.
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
    // This has to come before the lookup in objectUids. An object is registered there before its
    // contents are encoded, so a cycle would otherwise be found as an ordinary shared object.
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
    // The $top frame counts as one, so a root object sees a size of 1 and exactly
    // kMaxPropertyListDepth objects can be nested. This bounds the recursion through
    // encodeWithCoder.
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
    // Objects met in here come back into objectUid and push and pop their own frames, so
    // afterwards the last frame is this object's again.
    codable->encodeWithCoder(owner);
    Dictionary keys = std::move(frames.back());
    frames.pop_back();
    inProgress.erase(object);
    Dictionary entry{{std::string(kClassKey), Value(classUid(hierarchy))}};
    for (auto e : keys) entry.set(e.key, e.value);
    objects[slot.index] = Value(std::move(entry));
    return slot;
  }

  // Gives the reference for a plain value, adding entries for it and, recursively, for its
  // contents. The depth starts at 0 for the outermost value and grows by one per container.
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
        // Unlike strings, these are not shared: the same number twice makes two entries.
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
        // Keys and values are parallel arrays, so each pass must append exactly one to both.
        for (auto e : *value.dictionary()) {
          keys.push_back(stringUid(e.key));
          values.push_back(valueUid(e.value, depth + 1));
        }
        return fill(slot, kDictionaryClasses,
                    Dictionary{{std::string(kKeysKey), std::move(keys)},
                               {std::string(kObjectsKey), std::move(values)}});
      }
      case Value::Type::uid:
        // Stored as it is, a Uid would read as a link to whatever entry has that number.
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
  // The reference is worked out before set looks up the last frame, so the key lands in the
  // caller's frame and not in the nested object's.
  impl_->set(key, impl_->objectUid(object));
}

void KeyedArchiver::encodeArrayOfObjects(const std::vector<ObjectPtr>& objects,
                                         std::string_view key) {
  // The array gets a new entry on every call, while its elements are still shared by address. A
  // null element becomes a reference to the null entry.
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
  const std::string text =
      formatDoubleShortest(color.red) + " " + formatDoubleShortest(color.green) + " " +
      formatDoubleShortest(color.blue) + " " + formatDoubleShortest(color.alpha);
  Bytes rgb(text.begin(), text.end());
  rgb.push_back(0);  // the original stores the components as a C string
  // The components are stored inline as bytes in the colour's own entry, in the order red, green,
  // blue, alpha with spaces between.
  impl_->set(key, impl_->addClassed(kColorClasses,
                                    Dictionary{{std::string(kColorSpaceKey), kCalibratedRgbSpace},
                                               {std::string(kRgbKey), std::move(rgb)}}));
}

// The form depends on the number of ranges: none stores just the count, one adds its location and
// length inline, and more go as varint pairs into a separate data entry. {10, 3} and {20, 1} give
// the bytes 0A 03 14 01.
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

// Call this only after the outermost encode call has returned. Until then, containers and objects
// in progress still have a null value in their slots.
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
  // A failure to serialise is reported here and leaves ok() as it was; a failure to encode was
  // logged when it happened.
  if (!bytes) log("Failed to archive: " + error);
  return bytes;
}

std::optional<Bytes> KeyedArchiver::archivedDataWithRootObject(const ObjectPtr& root,
                                                               PlistFormat format) {
  KeyedArchiver archiver;
  // A null root is not a failure: the archive is written with a root that refers to the null
  // entry.
  archiver.encodeObject(root, kArchiveRootKey);
  return archiver.encodedData(format);
}

std::optional<Bytes> KeyedArchiver::archivedDataWithRootObjects(
    const std::vector<ObjectPtr>& objects, PlistFormat format) {
  KeyedArchiver archiver;
  // The root is the array itself, and an empty list still gives an archive with an empty array.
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

}  // namespace kh
