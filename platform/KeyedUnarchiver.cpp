#include "platform/KeyedUnarchiver.hpp"

#include <atomic>
#include <iterator>
#include <limits>
#include <map>
#include <unordered_map>

#include "platform/ArchiveClassRegistry.hpp"
#include "platform/KeyedArchiveFormat.hpp"
#include "platform/Log.hpp"
#include "platform/LogDeferral.hpp"
#include "platform/Numbers.hpp"
#include "platform/PointStrings.hpp"
#include "platform/PropertyList.hpp"
#include "platform/SideBySide.hpp"

namespace kh {

using namespace keyed_archive;

namespace {

// The work budget of one archive: entries expanded, in all, at most this many
// per entry of $objects, plus a fixed allowance. Real archives expand each
// entry a few times (a shared string, once per object that refers to it).
constexpr std::size_t kWorkPerEntry = 64;
constexpr std::size_t kWorkBase = 1 << 14;
// The bytes of strings and data copied out of the entries, in all: at most
// this many times the archive's footprint (below), plus a fixed allowance.
constexpr std::size_t kCopiesPerByte = 8;
constexpr std::size_t kCopyBase = std::size_t{8} << 20;

// A long root array of objects (a database of charts) is decoded in up to
// this many parts side by side, each of at least this many objects.
constexpr std::size_t kMostParts = 4;
constexpr std::size_t kLeastObjectsPerPart = 256;
constexpr std::size_t kLeastEntriesPerRelease = 2048;
// The shares of the budgets a part takes at a time.
constexpr std::size_t kWorkShare = 1024;
constexpr std::size_t kCopyShare = std::size_t{64} << 10;

// The bytes a string or data value holds; 0 for the rest.
std::size_t payloadOf(const Value& v) {
  if (const std::string* s = v.string()) return s->size();
  if (const Bytes* b = v.data()) return b->size();
  return 0;
}

// What an entry of $objects stands for: its text or bytes, and for an object
// its values' texts and bytes and eight for each reference or other value.
std::size_t footprintOf(const Value& entry) {
  std::size_t size = 16 + payloadOf(entry);
  if (const Dictionary* d = entry.dictionary()) {
    for (std::size_t i = 0; i < d->size(); ++i) {
      const Value& v = d->valueAt(i);
      size += 8 + payloadOf(v) + (v.array() != nullptr ? 8 * v.array()->size() : 0);
    }
  }
  return size;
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
    auto v = strictDouble(std::string_view(text).substr(i, j - i));
    if (!v) return {};
    out.push_back(*v);
    i = j;
  }
  return out;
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

// What the decoders of the parts of a root array share: the budgets, drawn
// on by shares, and which part decodes each object entry, so that an object
// two parts refer to is noticed (one pass would make it once, for both).
struct KeyedUnarchiver::Parts {
  SharedAllowance work;
  SharedAllowance copies;
  std::vector<std::atomic<std::uint8_t>> claims;  // by entry: 0, or its part + 1
  std::atomic<bool> stop{false};                  // a part failed: the rest give up
};

struct KeyedUnarchiver::Impl {
  // The factory of an object entry's class: the archived class, or failing
  // that the nearest superclass we know (chosen names it; no factory when
  // none is known).
  struct Factory {
    std::optional<ArchiveFactory> make;
    std::string chosen;
  };
  // The archive as loaded, and what is learnt of its classes. Decoders of the
  // parts of a root array only read it.
  struct Archive {
    AllowedClasses allowed;
    Array objects;
    Dictionary top;
    std::vector<std::vector<std::string>> classNames;      // by class entry index, once read
    std::unordered_map<std::uint64_t, Factory> factories;  // by class entry index
  };

  KeyedUnarchiver& owner;
  std::shared_ptr<Archive> archive;
  AllowedClasses& allowed;
  Array& objects;
  Dictionary& top;
  std::vector<std::vector<std::string>>& classNames;
  std::unordered_map<std::uint64_t, Factory>& factories;
  // Set in the decoder of one part of a root array: what the parts share,
  // and this part's mark in the claims.
  Parts* parts = nullptr;
  std::uint8_t partMark = 0;
  // The objects being decoded, frames[0] being $top, each with the position
  // after the key last read: factories read keys in the order the archiver
  // wrote them, so the next key is usually found there at once.
  struct Frame {
    const Dictionary* keys;
    std::size_t next = 0;
  };
  std::vector<Frame> frames;
  std::vector<ObjectPtr> decoded;  // by entry index
  std::vector<bool> decoding;      // entries on the path being decoded
  // Entries expanded so far may not pass this: a plain value is expanded
  // afresh wherever it is referred to, so an archive of nested collections
  // each holding the next twice would otherwise expand exponentially in its size.
  std::size_t workLeft = 0;
  // A string or data entry referred to over and over is copied each time:
  // the bytes copied may not pass this.
  std::size_t copyLeft = 0;
  bool footprintCounted = false;  // copyLeft holds the footprint's share too

  Impl(KeyedUnarchiver& o, std::shared_ptr<Archive> a)
      : owner(o),
        archive(std::move(a)),
        allowed(archive->allowed),
        objects(archive->objects),
        top(archive->top),
        classNames(archive->classNames),
        factories(archive->factories) {}
  Impl(KeyedUnarchiver& o, AllowedClasses a) : Impl(o, std::make_shared<Archive>()) {
    allowed = std::move(a);
  }

  void fail(std::string_view why) {
    if (owner.ok_) {
      owner.error_ = std::string(why);
      log("Failed to unarchive: " + owner.error_);
    }
    owner.ok_ = false;
  }

  // Takes $top and $objects out of the archive, which is left damaged.
  void load(Value& archive) {
    Dictionary* root = archive.dictionary();
    if (root == nullptr) return fail("the archive is not a dictionary");
    if (root->get("$archiver").stringValue() != kArchiverName) {
      return fail("the archive was not made by NSKeyedArchiver");
    }
    if (!root->get("$version").isInteger()) return fail("the archive has no version");
    Value* topValue = root->find("$top");
    Value* objectsValue = root->find("$objects");
    Dictionary* t = topValue != nullptr ? topValue->dictionary() : nullptr;
    Array* o = objectsValue != nullptr ? objectsValue->array() : nullptr;
    if (t == nullptr || o == nullptr) return fail("the archive has no $top or $objects");
    if (o->empty() || o->front().stringValue() != kNullEntry) {
      return fail("the archive's $objects does not start with $null");
    }
    top = std::move(*t);
    objects = std::move(*o);
    decoded.assign(objects.size(), nullptr);
    decoding.assign(objects.size(), false);
    workLeft = kWorkPerEntry * objects.size() + kWorkBase;
    // The footprint's share of the budget is counted only once the fixed
    // allowance runs short: most archives never need it, and the pass over
    // every entry is a noticeable part of reading a large one.
    copyLeft = kCopyBase;
    footprintCounted = false;
    if (!classesAllowed()) return;
    frames.push_back({&top});
  }

  // Every object entry's class is one the decode may make (a platform value
  // class, or an allowed class with a factory) before anything is expanded:
  // an archive naming any other class is refused whole at once.
  bool classesAllowed() {
    for (const Value& e : objects) {
      const Dictionary* d = e.dictionary();
      if (d == nullptr || d->find(kClassKey) == nullptr) continue;
      const std::vector<std::string>& names = classesOf(*d);
      if (names.empty()) return false;
      if (isPlatformValueClass(names.front())) continue;
      const std::string& chosen = factoryOf(*d, names).chosen;
      if (chosen.empty()) {
        fail("the archive holds an object of the unknown class " + names.front());
        return false;
      }
      if (allowed.count(chosen) == 0) {
        fail("the archive holds an object of the class " + chosen + ", which is not allowed here");
        return false;
      }
    }
    return true;
  }

  // One entry expanded; false (and a failure) when the work budget is spent.
  bool spend() {
    if (workLeft == 0 && parts != nullptr) workLeft = parts->work.draw(kWorkShare);
    if (workLeft == 0) {
      fail("the archive expands to more than its size allows");
      return false;
    }
    --workLeft;
    return true;
  }

  // The value is about to be copied out; false (and a failure) when the
  // copies would pass their budget.
  bool copying(const Value& v) {
    const std::size_t bytes = payloadOf(v);
    while (bytes > copyLeft && parts != nullptr) {
      const std::size_t more = parts->copies.draw(kCopyShare);
      if (more == 0) break;
      copyLeft += more;
    }
    if (bytes > copyLeft && !footprintCounted) {
      footprintCounted = true;
      std::size_t footprint = 0;
      for (const Value& e : objects) footprint += footprintOf(e);
      copyLeft += kCopiesPerByte * footprint;
    }
    if (bytes > copyLeft) {
      fail("the archive expands to more than its size allows");
      return false;
    }
    copyLeft -= bytes;
    return true;
  }

  const Value* raw(std::string_view key) {
    if (frames.empty()) return nullptr;
    Frame& f = frames.back();
    if (f.next < f.keys->size() && f.keys->keyAt(f.next) == key) return &f.keys->valueAt(f.next++);
    const auto position = f.keys->positionOf(key);
    if (!position) return nullptr;
    f.next = *position + 1;
    return &f.keys->valueAt(*position);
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
  // Read once per class entry: many objects share one.
  const std::vector<std::string>& classesOf(const Dictionary& object) {
    static const std::vector<std::string> kNone;
    const Value& ref = object.get(kClassKey);
    if (!ref.isUid()) {
      fail("an object without $class");
      return kNone;
    }
    const Value* cls = entry(*ref.uid());
    if (cls == nullptr) return kNone;
    const auto index = static_cast<std::size_t>(ref.uid()->index);
    if (parts != nullptr) {
      // A part only reads what loading learnt, which is every object's class.
      if (!classNames[index].empty()) return classNames[index];
      fail("a class entry not read when the archive was loaded");
      return kNone;
    }
    if (classNames.size() != objects.size()) classNames.assign(objects.size(), {});
    if (!classNames[index].empty()) return classNames[index];
    const Dictionary* d = cls->dictionary();
    const std::string* name = d != nullptr ? d->get(kClassNameKey).string() : nullptr;
    if (name == nullptr || name->empty()) {
      fail("a class entry without $classname");
      return kNone;
    }
    std::vector<std::string> names{*name};
    if (const Array* classes = d->get(kClassesKey).array()) {
      for (const Value& c : *classes) {
        if (c.isString() && *c.string() != *name) names.push_back(*c.string());
      }
    }
    classNames[index] = std::move(names);
    return classNames[index];
  }

  // The class name of the entry, if it is an object entry.
  std::string classNameOf(const Value& e) {
    const Dictionary* d = e.dictionary();
    if (d == nullptr) return {};
    const auto& names = classesOf(*d);
    return names.empty() ? std::string() : names.front();
  }

  // The factory of an object entry's class (see Factory). Looked up once per
  // class entry, as thousands of objects share one.
  const Factory& factoryOf(const Dictionary& object, const std::vector<std::string>& names) {
    const std::uint64_t index = object.get(kClassKey).uid()->index;  // classesOf checked it
    if (parts != nullptr) {
      // A part only reads what loading learnt: the factory of every object's
      // class (none found here means no factory, and a failure).
      static const Factory kNoFactory;
      const auto known = factories.find(index);
      return known != factories.end() ? known->second : kNoFactory;
    }
    auto [found, added] = factories.try_emplace(index);
    if (added) {
      for (const std::string& name : names) {
        if (name == "NSObject") break;
        if ((found->second.make = ArchiveClassRegistry::shared().factoryFor(name))) {
          found->second.chosen = name;
          break;
        }
      }
    }
    return found->second;
  }

  // An object of our classes; nullptr for "$null", plain values and failures.
  ObjectPtr object(Uid uid) {
    if (uid.index == 0) return nullptr;
    if (!spend()) return nullptr;
    const Value* e = entry(uid);
    if (e == nullptr) return nullptr;
    const auto index = static_cast<std::size_t>(uid.index);
    if (decoded[index]) return decoded[index];
    const Dictionary* d = e->dictionary();
    if (d == nullptr) return nullptr;  // a string or number: a plain value
    const std::vector<std::string>& names = classesOf(*d);
    if (names.empty()) return nullptr;
    if (isPlatformValueClass(names.front())) return nullptr;
    const Factory& found = factoryOf(*d, names);
    const std::optional<ArchiveFactory>& factory = found.make;
    const std::string& chosen = found.chosen;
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
    if (parts != nullptr && !claim(index)) return nullptr;
    decoding[index] = true;
    frames.push_back({d});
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

  // In a part: the object entry is decoded here, in no other part.
  bool claim(std::size_t index) {
    std::uint8_t holder = 0;
    if (parts->claims[index].compare_exchange_strong(holder, partMark, std::memory_order_relaxed) ||
        holder == partMark)
      return true;
    fail("an object referred to from two parts");
    return false;
  }

  std::optional<std::vector<ObjectPtr>> decodeRootInParts();

  // The loaded archive let go of in parts side by side, once nothing more is
  // decoded from it: freeing its thousands of entries is a good part of a
  // large decode.
  void releaseInParts() {
    const std::size_t count = objects.size();
    const std::size_t partCount =
        std::min({kMostParts, count / kLeastEntriesPerRelease, machineThreads()});
    if (partCount < 2) return;
    runSideBySide(partCount, [this, count, partCount](std::size_t p) {
      for (std::size_t i = count * p / partCount; i < count * (p + 1) / partCount; ++i)
        objects[i] = Value();
    });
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
    if (!spend()) return std::nullopt;
    const Value* e = entry(uid);
    if (e == nullptr) return std::nullopt;
    if (!e->isDictionary()) {
      if (e->isUid()) {
        fail("an entry of $objects that is a bare reference");
        return std::nullopt;
      }
      if (!copying(*e)) return std::nullopt;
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
    const std::vector<std::string>& names = classesOf(d);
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
      if (s.isString()) return copying(s) ? std::optional<Value>(s) : std::nullopt;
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
      if (b.isData()) return copying(b) ? std::optional<Value>(b) : std::nullopt;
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
  Value copy = archive;
  impl_->load(copy);
}

KeyedUnarchiver::KeyedUnarchiver(const Impl& whole, Parts& parts, std::uint8_t part)
    : impl_(std::make_unique<Impl>(*this, whole.archive)) {
  impl_->parts = &parts;
  impl_->partMark = static_cast<std::uint8_t>(part + 1);
  // A part draws only on what the whole has. Where that runs short before the
  // footprint is counted, the part fails and the whole decodes in one pass,
  // which counts it.
  impl_->footprintCounted = true;
  impl_->decoded.assign(impl_->objects.size(), nullptr);
  impl_->decoding.assign(impl_->objects.size(), false);
  impl_->frames.push_back({&impl_->top});
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

// The root array of a loaded archive decoded in parts side by side, each by a
// decoder of its own, the objects and the lines each part logs kept in the
// array's order. When every part succeeds, that is what decoding the array in
// one pass gives: the same objects, the same lines, the same budgets spent.
// On anything else (a damaged archive, budgets nearly spent, an object two
// parts refer to, a short array) nothing is kept and nullopt is returned, and
// the caller decodes in one pass: errors and refusals are exactly its own.
std::optional<std::vector<ObjectPtr>> KeyedUnarchiver::Impl::decodeRootInParts() {
  if (!owner.ok_ || frames.size() != 1 || classNames.size() != objects.size()) return std::nullopt;
  const auto rootAt = top.positionOf(kArchiveRootKey);
  const std::optional<Uid> root = rootAt ? top.valueAt(*rootAt).uid() : std::nullopt;
  if (!root || root->index == 0 || root->index >= objects.size()) return std::nullopt;
  const Dictionary* array = objects[root->index].dictionary();
  const std::optional<Uid> cls = array ? array->get(kClassKey).uid() : std::nullopt;
  if (!cls || cls->index >= objects.size()) return std::nullopt;
  const std::vector<std::string>& names = classNames[cls->index];
  if (names.empty() || !isArrayClass(names.front())) return std::nullopt;
  const Array* uids = array->get(kObjectsKey).array();
  if (uids == nullptr) return std::nullopt;
  for (const Value& u : *uids)
    if (!u.isUid()) return std::nullopt;
  const std::size_t count = uids->size();
  const std::size_t partCount =
      std::min({kMostParts, count / kLeastObjectsPerPart, machineThreads()});
  if (partCount < 2) return std::nullopt;

  Parts shared{SharedAllowance(workLeft), SharedAllowance(copyLeft),
               std::vector<std::atomic<std::uint8_t>>(objects.size())};
  struct Part {
    std::unique_ptr<KeyedUnarchiver> decoder;
    std::vector<ObjectPtr> objects;
    std::vector<std::string> lines;
    bool ok = false;
  };
  std::vector<Part> parts(partCount);
  for (std::size_t p = 0; p < partCount; ++p)
    parts[p].decoder.reset(new KeyedUnarchiver(*this, shared, static_cast<std::uint8_t>(p)));
  runSideBySide(partCount, [&](std::size_t p) {
    Part& part = parts[p];
    Impl& impl = *part.decoder->impl_;
    const std::size_t from = count * p / partCount;
    const std::size_t to = count * (p + 1) / partCount;
    LogDeferral deferral;
    part.objects.reserve(to - from);
    for (std::size_t i = from; i < to && !shared.stop.load(std::memory_order_relaxed); ++i) {
      ObjectPtr object = impl.object(*(*uids)[i].uid());
      if (!object) break;
      part.objects.push_back(std::move(object));
    }
    part.ok = part.decoder->ok_ && part.objects.size() == to - from;
    if (!part.ok) shared.stop.store(true, std::memory_order_relaxed);
    part.lines = deferral.take();
  });
  for (const Part& part : parts)
    if (!part.ok) return std::nullopt;

  workLeft = shared.work.left();
  copyLeft = shared.copies.left();
  std::vector<ObjectPtr> result;
  result.reserve(count);
  for (Part& part : parts) {
    for (const std::string& line : part.lines) log(line);
    workLeft += part.decoder->impl_->workLeft;
    copyLeft += part.decoder->impl_->copyLeft;
    std::move(part.objects.begin(), part.objects.end(), std::back_inserter(result));
  }
  return result;
}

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
  // An archived string is usually an entry of $objects of its own: taken from
  // there whole, without a copy of its value first.
  const Value* r = impl_->raw(key);
  if (r == nullptr || !ok_) return std::nullopt;
  if (const std::optional<Uid> uid = r->uid();
      uid && uid->index != 0 && uid->index < impl_->objects.size()) {
    if (const std::string* text = impl_->objects[uid->index].string()) {
      if (!impl_->spend() || !impl_->copying(impl_->objects[uid->index])) return std::nullopt;
      return *text;
    }
  }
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
    if (v.isData()) return impl_->copying(v) ? parseComponents(*v.data()) : std::vector<double>{};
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
  std::optional<Value> data = dataValue.isUid()           ? impl_->value(*dataValue.uid(), 1)
                              : impl_->copying(dataValue) ? std::optional<Value>(dataValue)
                                                          : std::nullopt;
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
  if (auto parted = unarchiver.impl_->decodeRootInParts()) {
    unarchiver.impl_->releaseInParts();
    return parted;
  }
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
