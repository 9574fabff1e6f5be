// Property lists. The binary format is read and written here (the XML form
// in PropertyListXml.cpp): the format holds a date as a double, and archives
// carry dates to the full double, which libplist 2.2 cuts to whole
// microseconds. Owning the binary reader also lets it check every offset,
// count and reference against the buffer before it is used.
#include "platform/PropertyList.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/Files.hpp"
#include "platform/PropertyListXml.hpp"
#include "platform/SideBySide.hpp"
#include "platform/Utf8.hpp"

namespace kh {

namespace {

constexpr char kBinaryMagic[] = "bplist00";
constexpr std::size_t kBinaryMagicSize = 8;
constexpr std::size_t kBinaryTrailerSize = 32;
constexpr std::string_view kUidKey = "CF$UID";

void setError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// ---- UTF-16 ---------------------------------------------------------------

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Valid UTF-8 in; UTF-16 code units out.
std::u16string utf16FromUtf8(std::string_view s) {
  std::u16string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp;
    std::size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
    cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k <= extra; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// ---- reading binary ---------------------------------------------------------

// A long array (an archive's $objects) is read in parts side by side: at most
// this many, each of at least this many elements.
constexpr std::size_t kMostParts = 4;
constexpr std::size_t kLeastPartLength = 2048;

class BinaryReader {
 public:
  explicit BinaryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<Value> read(std::string* error) {
    if (!readTrailer()) {
      setError(error, error_);
      return std::nullopt;
    }
    // Every node costs at least a reference byte, so an honest file never
    // yields many more nodes than it has bytes; shared containers referenced
    // over and over (a "billion laughs" file) would.
    nodeBudget_ = bytes_.size() * 8 + 1024;
    // A string, data or key object referred to over and over is copied each
    // time: the bytes copied are bounded by the file's size too.
    copyBudget_ = bytes_.size() * 16 + (std::size_t{8} << 20);
    onPath_.assign(objectCount_, false);
    Value value;
    if (readObject(topObject_, 0, value)) return value;
    setError(error, error_);
    return std::nullopt;
  }

 private:
  bool fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
  }

  std::uint64_t readUnsigned(std::size_t at, std::size_t size) const {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v = (v << 8) | bytes_[at + i];
    return v;
  }

  bool readTrailer() {
    if (bytes_.size() < kBinaryMagicSize + kBinaryTrailerSize + 1) {
      return fail("binary property list too short");
    }
    const std::size_t t = bytes_.size() - kBinaryTrailerSize;
    offsetSize_ = bytes_[t + 6];
    refSize_ = bytes_[t + 7];
    objectCount_ = readUnsigned(t + 8, 8);
    topObject_ = readUnsigned(t + 16, 8);
    const std::uint64_t tableOffset = readUnsigned(t + 24, 8);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) {
      return fail("binary property list with bad integer sizes in its trailer");
    }
    if (objectCount_ == 0 || topObject_ >= objectCount_) {
      return fail("binary property list with a bad object count or top object");
    }
    if (tableOffset < kBinaryMagicSize || tableOffset >= t ||
        objectCount_ > (t - tableOffset) / offsetSize_) {
      return fail("binary property list whose offset table lies outside the data");
    }
    tableOffset_ = static_cast<std::size_t>(tableOffset);
    return true;
  }

  // The object's start, checked to lie in the object area.
  std::optional<std::size_t> offsetOf(std::uint64_t index) {
    if (index >= objectCount_) {
      fail("binary property list referring to object " + std::to_string(index) + " of " +
           std::to_string(objectCount_));
      return std::nullopt;
    }
    const std::uint64_t offset =
        readUnsigned(tableOffset_ + static_cast<std::size_t>(index) * offsetSize_, offsetSize_);
    if (offset < kBinaryMagicSize || offset >= tableOffset_) {
      fail("binary property list with an object offset outside the data");
      return std::nullopt;
    }
    return static_cast<std::size_t>(offset);
  }

  // Bytes from `at` to the offset table, where every object must end.
  std::size_t room(std::size_t at) const { return tableOffset_ - at; }

  // The length in the marker's low nibble, or the integer object after it.
  std::optional<std::uint64_t> readLength(std::size_t& at, std::uint8_t marker) {
    const std::uint8_t low = marker & 0x0F;
    ++at;
    if (low != 0x0F) return low;
    if (room(at) < 1) return fail("binary property list truncated in a length"), std::nullopt;
    const std::uint8_t intMarker = bytes_[at];
    if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3) {
      fail("binary property list with a bad length");
      return std::nullopt;
    }
    const std::size_t size = std::size_t{1} << (intMarker & 0x0F);
    ++at;
    if (room(at) < size) return fail("binary property list truncated in a length"), std::nullopt;
    const std::uint64_t length = readUnsigned(at, size);
    at += size;
    return length;
  }

  // Reads the object into `out`; false (the reason kept) when it can't.
  bool readObject(std::uint64_t index, std::size_t depth, Value& out) {
    if (depth > kMaxPropertyListDepth) {
      fail("property list nested too deeply");
      return false;
    }
    if (nodeBudget_ == 0 && shared_ != nullptr) nodeBudget_ = shared_->nodes.draw(kNodeShare);
    if (nodeBudget_ == 0) {
      fail("binary property list expands to too many objects");
      return false;
    }
    --nodeBudget_;
    auto start = offsetOf(index);
    if (!start) return false;
    std::size_t at = *start;
    const std::uint8_t marker = bytes_[at];
    switch (marker >> 4) {
      case 0x0:
        if (marker == 0x00) {
          out = Value();
          return true;
        }
        if (marker == 0x08) {
          out = Value(false);
          return true;
        }
        if (marker == 0x09) {
          out = Value(true);
          return true;
        }
        break;
      case 0x1: {  // integer of 1, 2, 4, 8 (signed) or 16 bytes
        const std::size_t size = std::size_t{1} << (marker & 0x0F);
        if ((marker & 0x0F) > 4) break;
        if (room(at + 1) < size) return truncated();
        // Of a 16-byte integer the low 8 bytes carry any value we can hold.
        const std::uint64_t u = readUnsigned(at + 1 + (size == 16 ? 8 : 0), size == 16 ? 8 : size);
        out = Value(static_cast<std::int64_t>(u));
        return true;
      }
      case 0x2: {  // real of 4 or 8 bytes
        const std::uint8_t n = marker & 0x0F;
        if (n != 2 && n != 3) break;
        const std::size_t size = std::size_t{1} << n;
        if (room(at + 1) < size) return truncated();
        const std::uint64_t u = readUnsigned(at + 1, size);
        out = size == 4
                  ? Value(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(u))))
                  : Value(std::bit_cast<double>(u));
        return true;
      }
      case 0x3: {
        if (marker != 0x33) break;
        if (room(at + 1) < 8) return truncated();
        out = Value(Date{std::bit_cast<double>(readUnsigned(at + 1, 8))});
        return true;
      }
      case 0x4: {
        auto length = readLength(at, marker);
        if (!length) return false;
        if (room(at) < *length) return truncated();
        if (!copy(*length)) return false;
        const auto* p = bytes_.data() + at;
        out = Value(Bytes(p, p + *length));
        return true;
      }
      case 0x5: {  // ASCII; bytes past 0x7F are taken as Latin-1
        auto length = readLength(at, marker);
        if (!length) return false;
        if (room(at) < *length) return truncated();
        if (!copy(*length)) return false;
        const auto* p = bytes_.data() + at;
        const auto* end = p + *length;
        if (std::all_of(p, end, [](std::uint8_t c) { return c < 0x80; })) {
          out = Value(std::string(p, end));
          return true;
        }
        std::string s;
        s.reserve(static_cast<std::size_t>(*length));
        for (; p != end; ++p) appendUtf8(s, *p);
        out = Value(std::move(s));
        return true;
      }
      case 0x6: {  // UTF-16 big-endian, length in code units
        auto length = readLength(at, marker);
        if (!length) return false;
        if (room(at) / 2 < *length) return truncated();
        if (!copy(2 * *length)) return false;
        std::string s;
        for (std::size_t i = 0; i < *length; ++i) {
          std::uint32_t unit = static_cast<std::uint32_t>(readUnsigned(at + 2 * i, 2));
          if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < *length) {
            const auto low = static_cast<std::uint32_t>(readUnsigned(at + 2 * (i + 1), 2));
            if (low >= 0xDC00 && low <= 0xDFFF) {
              unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
              ++i;
            }
          }
          // A lone surrogate is not text: it reads as the replacement character.
          if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
          appendUtf8(s, unit);
        }
        out = Value(std::move(s));
        return true;
      }
      case 0x8: {  // UID of 1 to 8 bytes
        const std::size_t size = (marker & 0x0F) + 1u;
        if (size > 8) break;
        if (room(at + 1) < size) return truncated();
        out = Value(Uid{readUnsigned(at + 1, size)});
        return true;
      }
      case 0xA:
      case 0xC: {  // array, or set (read as an array)
        auto count = readLength(at, marker);
        if (!count) return false;
        if (room(at) / refSize_ < *count) return truncated();
        if (onPath_[index]) return cycle();
        onPath_[index] = true;
        // Filled in place: the elements are read straight into the array.
        out = Value(Array());
        Array& array = *out.array();
        array.reserve(static_cast<std::size_t>(*count));
        if (readElementsInParts(at, static_cast<std::size_t>(*count), depth + 1, array)) {
          onPath_[index] = false;
          return true;
        }
        for (std::size_t i = 0; i < *count; ++i) {
          array.emplace_back();
          if (!readObject(readUnsigned(at + i * refSize_, refSize_), depth + 1, array.back()))
            return false;
        }
        onPath_[index] = false;
        return true;
      }
      case 0xD: {
        auto count = readLength(at, marker);
        if (!count) return false;
        if (room(at) / refSize_ / 2 < *count) return truncated();
        if (onPath_[index]) return cycle();
        onPath_[index] = true;
        out = Value(Dictionary());
        Dictionary& dict = *out.dictionary();
        dict.reserve(static_cast<std::size_t>(*count));
        const std::size_t valuesAt = at + static_cast<std::size_t>(*count) * refSize_;
        for (std::size_t i = 0; i < *count; ++i) {
          const std::string* key = readKey(readUnsigned(at + i * refSize_, refSize_), depth + 1);
          if (key == nullptr || !copy(key->size())) return false;
          Value value;
          if (!readObject(readUnsigned(valuesAt + i * refSize_, refSize_), depth + 1, value))
            return false;
          dict.set(*key, std::move(value));
        }
        onPath_[index] = false;
        return true;
      }
      default:
        break;
    }
    fail("binary property list with an unknown object type");
    return false;
  }

  // A dictionary key. The same few keys stand in thousands of dictionaries
  // of an archive, so each key object is read once and kept.
  const std::string* readKey(std::uint64_t index, std::size_t depth) {
    if (auto found = keys_.find(index); found != keys_.end()) return &found->second.text;
    Value key;
    const std::size_t copiedBefore = copied_;
    if (!readObject(index, depth, key)) return nullptr;
    if (!key.isString()) {
      fail("binary property list with a dictionary key that is not a string");
      return nullptr;
    }
    return &keys_.emplace(index, Key{std::move(*key.string()), copied_ - copiedBefore})
                .first->second.text;
  }

  // Charges the bytes about to be copied out of the file.
  bool copy(std::uint64_t bytes) {
    while (bytes > copyBudget_ && shared_ != nullptr) {
      const std::size_t more = shared_->copies.draw(kCopyShare);
      if (more == 0) break;
      copyBudget_ += more;
    }
    if (bytes > copyBudget_)
      return fail("binary property list expands to more data than its size allows");
    copyBudget_ -= static_cast<std::size_t>(bytes);
    copied_ += static_cast<std::size_t>(bytes);
    return true;
  }

  // The elements of a long array read in parts, side by side, each part by a
  // reader of its own drawing on this reader's budgets. On success the array,
  // the budgets left and the keys kept are what reading the elements here in
  // turn gives. On any failure (a damaged file, or budgets nearly spent)
  // nothing is kept and false is returned: the caller then reads them in
  // turn, so errors and refusals stay exactly those of that one pass, and the
  // parts together never spent more than the budgets.
  bool readElementsInParts(std::size_t at, std::size_t count, std::size_t depth, Array& array) {
    if (shared_ != nullptr) return false;  // a part is read here in turn
    const std::size_t parts = std::min({kMostParts, count / kLeastPartLength, machineThreads()});
    if (parts < 2) return false;
    Shared shared{SharedAllowance(nodeBudget_), SharedAllowance(copyBudget_)};
    std::vector<BinaryReader> readers(parts, *this);
    for (BinaryReader& reader : readers) {
      reader.shared_ = &shared;
      reader.nodeBudget_ = 0;
      reader.copyBudget_ = 0;
    }
    array.resize(count);
    std::vector<char> read(parts, 0);
    runSideBySide(parts, [&](std::size_t part) {
      BinaryReader& reader = readers[part];
      for (std::size_t i = count * part / parts; i < count * (part + 1) / parts; ++i) {
        if (!reader.readObject(readUnsigned(at + i * refSize_, refSize_), depth, array[i])) return;
      }
      read[part] = 1;
    });
    if (std::find(read.begin(), read.end(), 0) != read.end()) {
      array.clear();
      return false;
    }
    nodeBudget_ = shared.nodes.left();
    copyBudget_ = shared.copies.left();
    const std::size_t copiedBefore = copied_;
    for (BinaryReader& reader : readers) {
      nodeBudget_ += reader.nodeBudget_;
      copyBudget_ += reader.copyBudget_;
      copied_ += reader.copied_ - copiedBefore;
    }
    // A key first read by several parts would have been read once: each
    // further read (one object, its bytes) is given back. The keys are added
    // in place: a dictionary being read holds pointers to those it has.
    std::unordered_set<std::uint64_t> added;
    for (BinaryReader& reader : readers) {
      for (auto& [index, key] : reader.keys_) {
        const std::size_t charged = key.charged;
        if (keys_.try_emplace(index, std::move(key)).second) {
          added.insert(index);
        } else if (added.count(index) != 0) {
          nodeBudget_ += 1;
          copyBudget_ += charged;
          copied_ -= charged;
        }
      }
    }
    return true;
  }

  bool truncated() { return fail("binary property list with an object running past its data"); }
  bool cycle() { return fail("binary property list with a container that contains itself"); }

  std::span<const std::uint8_t> bytes_;
  std::size_t offsetSize_ = 0;
  std::size_t refSize_ = 0;
  std::uint64_t objectCount_ = 0;
  std::uint64_t topObject_ = 0;
  std::size_t tableOffset_ = 0;
  std::size_t nodeBudget_ = 0;
  std::size_t copyBudget_ = 0;
  std::size_t copied_ = 0;  // bytes charged in all
  // The budgets a reader of one part of a long array draws on, by shares.
  struct Shared {
    SharedAllowance nodes;
    SharedAllowance copies;
  };
  static constexpr std::size_t kNodeShare = 1024;
  static constexpr std::size_t kCopyShare = 64 << 10;
  Shared* shared_ = nullptr;
  std::vector<bool> onPath_;
  struct Key {
    std::string text;
    std::size_t charged;  // the bytes its reading charged
  };
  std::unordered_map<std::uint64_t, Key> keys_;  // key objects read so far
  std::string error_;
};

// ---- writing binary ---------------------------------------------------------

class BinaryWriter {
 public:
  std::optional<Bytes> write(const Value& root, std::string* error) {
    if (!collect(root, 0)) {
      setError(error, error_);
      return std::nullopt;
    }
    refSize_ = sizeFor(objects_.size());
    out_.assign(kBinaryMagic, kBinaryMagic + kBinaryMagicSize);
    std::vector<std::uint64_t> offsets;
    offsets.reserve(objects_.size());
    for (const Object& object : objects_) {
      offsets.push_back(out_.size());
      emit(object);
    }
    const std::uint64_t tableOffset = out_.size();
    const std::size_t offsetSize = sizeFor(tableOffset);
    for (std::uint64_t offset : offsets) appendUnsigned(offset, offsetSize);
    out_.insert(out_.end(), 6, 0);
    out_.push_back(static_cast<std::uint8_t>(offsetSize));
    out_.push_back(static_cast<std::uint8_t>(refSize_));
    appendUnsigned(objects_.size(), 8);
    appendUnsigned(0, 8);  // the top object is always the first
    appendUnsigned(tableOffset, 8);
    return std::move(out_);
  }

 private:
  // One object of the file: the value it stands for and, for containers,
  // the indexes of its elements (a dictionary's keys first, then its values).
  struct Object {
    const Value* value;
    std::vector<std::uint64_t> refs;
  };

  bool fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
  }

  static std::size_t sizeFor(std::uint64_t max) {
    if (max <= 0xFF) return 1;
    if (max <= 0xFFFF) return 2;
    if (max <= 0xFFFFFFFFu) return 4;
    return 8;
  }

  std::optional<std::uint64_t> addString(const std::string& s, const Value* value) {
    if (!isValidUtf8(s)) {
      fail("string that is not valid UTF-8");
      return std::nullopt;
    }
    auto it = strings_.find(s);
    if (it != strings_.end()) return it->second;
    const std::uint64_t index = objects_.size();
    if (value == nullptr) {
      keyValues_.push_back(std::make_unique<Value>(s));
      value = keyValues_.back().get();
    }
    objects_.push_back(Object{value, {}});
    strings_.emplace(s, index);
    return index;
  }

  // Appends the value's objects; returns the value's index.
  std::optional<std::uint64_t> collect(const Value& value, std::size_t depth) {
    if (depth > kMaxPropertyListDepth) {
      fail("property list nested too deeply");
      return std::nullopt;
    }
    switch (value.type()) {
      case Value::Type::null:
        fail("a null value has no property-list form");
        return std::nullopt;
      case Value::Type::string:
        return addString(*value.string(), &value);
      case Value::Type::array: {
        const std::uint64_t index = objects_.size();
        objects_.push_back(Object{&value, {}});
        std::vector<std::uint64_t> refs;
        for (const Value& element : *value.array()) {
          auto ref = collect(element, depth + 1);
          if (!ref) return std::nullopt;
          refs.push_back(*ref);
        }
        objects_[index].refs = std::move(refs);
        return index;
      }
      case Value::Type::dictionary: {
        const std::uint64_t index = objects_.size();
        objects_.push_back(Object{&value, {}});
        const Dictionary& dict = *value.dictionary();
        std::vector<std::uint64_t> refs(dict.size() * 2);
        for (std::size_t i = 0; i < dict.size(); ++i) {
          auto key = addString(dict.keyAt(i), nullptr);
          if (!key) return std::nullopt;
          auto ref = collect(dict.valueAt(i), depth + 1);
          if (!ref) return std::nullopt;
          refs[i] = *key;
          refs[dict.size() + i] = *ref;
        }
        objects_[index].refs = std::move(refs);
        return index;
      }
      default: {
        const std::uint64_t index = objects_.size();
        objects_.push_back(Object{&value, {}});
        return index;
      }
    }
  }

  void appendUnsigned(std::uint64_t v, std::size_t size) {
    for (std::size_t i = size; i-- > 0;) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  void appendMarker(std::uint8_t type, std::uint64_t length) {
    if (length < 15) {
      out_.push_back(static_cast<std::uint8_t>(type | length));
      return;
    }
    out_.push_back(static_cast<std::uint8_t>(type | 0x0F));
    const std::size_t size = sizeFor(length);
    out_.push_back(static_cast<std::uint8_t>(0x10 | std::countr_zero(size)));
    appendUnsigned(length, size);
  }

  void emit(const Object& object) {
    const Value& v = *object.value;
    switch (v.type()) {
      case Value::Type::null:
        break;  // refused in collect
      case Value::Type::boolean:
        out_.push_back(v.boolValue() ? 0x09 : 0x08);
        break;
      case Value::Type::integer: {
        const std::int64_t i = v.integerValue();
        // Only the 8-byte form is signed; smaller ones hold non-negative values.
        const std::size_t size = i < 0 ? 8 : sizeFor(static_cast<std::uint64_t>(i));
        out_.push_back(static_cast<std::uint8_t>(0x10 | std::countr_zero(size)));
        appendUnsigned(static_cast<std::uint64_t>(i), size);
        break;
      }
      case Value::Type::real:
        out_.push_back(0x23);
        appendUnsigned(std::bit_cast<std::uint64_t>(v.doubleValue()), 8);
        break;
      case Value::Type::date:
        out_.push_back(0x33);
        appendUnsigned(std::bit_cast<std::uint64_t>(v.date()->secondsSinceReference), 8);
        break;
      case Value::Type::data:
        appendMarker(0x40, v.data()->size());
        out_.insert(out_.end(), v.data()->begin(), v.data()->end());
        break;
      case Value::Type::string: {
        const std::string& s = *v.string();
        bool ascii = true;
        for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
          appendMarker(0x50, s.size());
          out_.insert(out_.end(), s.begin(), s.end());
        } else {
          const std::u16string units = utf16FromUtf8(s);
          appendMarker(0x60, units.size());
          for (char16_t u : units) appendUnsigned(u, 2);
        }
        break;
      }
      case Value::Type::uid: {
        const std::size_t size = sizeFor(v.uid()->index);
        out_.push_back(static_cast<std::uint8_t>(0x80 | (size - 1)));
        appendUnsigned(v.uid()->index, size);
        break;
      }
      case Value::Type::array:
        appendMarker(0xA0, object.refs.size());
        for (std::uint64_t ref : object.refs) appendUnsigned(ref, refSize_);
        break;
      case Value::Type::dictionary:
        appendMarker(0xD0, object.refs.size() / 2);
        for (std::uint64_t ref : object.refs) appendUnsigned(ref, refSize_);
        break;
    }
  }

  std::vector<Object> objects_;
  std::unordered_map<std::string, std::uint64_t> strings_;
  std::vector<std::unique_ptr<Value>> keyValues_;  // dictionary keys as string values
  std::size_t refSize_ = 1;
  Bytes out_;
  std::string error_;
};

bool startsWithBinaryMagic(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 6 && std::memcmp(bytes.data(), kBinaryMagic, 6) == 0;
}

}  // namespace

std::optional<Value> readPropertyList(std::span<const std::uint8_t> bytes, std::string* error,
                                      PlistFormat* format) {
  if (startsWithBinaryMagic(bytes)) {
    if (format != nullptr) *format = PlistFormat::binary;
    if (bytes.size() < kBinaryMagicSize ||
        std::memcmp(bytes.data(), kBinaryMagic, kBinaryMagicSize) != 0) {
      setError(error, "binary property list of an unknown version");
      return std::nullopt;
    }
    return BinaryReader(bytes).read(error);
  }
  if (format != nullptr) *format = PlistFormat::xml;
  if (bytes.empty()) {
    setError(error, "empty property list");
    return std::nullopt;
  }
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
    setError(error, "property list too large");
    return std::nullopt;
  }
  std::string why;
  auto value = plistdetail::readXml(bytes, why);
  if (!value) setError(error, why);
  return value;
}

std::optional<Bytes> writePropertyList(const Value& value, PlistFormat format, std::string* error) {
  if (format == PlistFormat::binary) return BinaryWriter().write(value, error);
  std::string why;
  std::string xml;
  if (!plistdetail::writeXml(value, &xml, why)) {
    setError(error, why);
    return std::nullopt;
  }
  return Bytes(xml.begin(), xml.end());
}

bool isWritableAsXmlPropertyList(const Value& value, std::string* error) {
  std::string why;
  if (plistdetail::writeXml(value, nullptr, why)) return true;
  setError(error, why);
  return false;
}

std::optional<Value> readPropertyListFile(const std::filesystem::path& path, std::string* error) {
  auto bytes = readFile(path, error);
  if (!bytes) return std::nullopt;
  std::string why;
  auto value = readPropertyList(*bytes, &why);
  if (!value) setError(error, path.string() + ": " + why);
  return value;
}

bool writePropertyListFile(const std::filesystem::path& path, const Value& value,
                           PlistFormat format, std::string* error) {
  if (format == PlistFormat::xml) {
    // Written in pieces as the text is made: a long track's XML is tens of
    // megabytes, never held whole.
    std::string why;
    const bool written = writeFileAtomicallyInPieces(
        path,
        [&](const std::function<bool(std::span<const std::uint8_t>)>& write) {
          return plistdetail::writeXml(
              value,
              [&write](std::string_view piece) {
                return write({reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()});
              },
              why);
        },
        error);
    if (!written && !why.empty()) setError(error, why);
    return written;
  }
  auto bytes = writePropertyList(value, format, error);
  if (!bytes) return false;
  return writeFileAtomically(path, *bytes, error);
}

}  // namespace kh
