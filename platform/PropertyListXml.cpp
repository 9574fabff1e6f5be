// The XML form of property lists. The writer gives what the original
// platform writes (its header and DOCTYPE, a tab per level, <array/> and
// <dict/> when empty); the reader takes any XML property list, in any
// encoding expat knows, and refuses what is not one with a reason: unknown
// elements, text outside values, keys without values, numbers, dates and
// data that don't parse, nesting deeper than kMaxPropertyListDepth, and any
// entity declaration (no document of ours has one, and they are the way to
// make a small file expand without bound).
//
// Dates are whole seconds, "2024-05-01T12:00:00Z", for every second of the
// years 1 to 9999.
#include "platform/PropertyListXml.hpp"

#include <expat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/Dates.hpp"
#include "platform/Numbers.hpp"
#include "platform/PropertyList.hpp"
#include "platform/Utf8.hpp"

namespace kh::plistdetail {
namespace {

// The key of the one-entry dictionary that stands for a Uid. end() compares against this constant
// while XmlWriter::value() spells the same text out in its own line, so the two must change
// together.
constexpr std::string_view kUidKey = "CF$UID";
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Used in both directions: date() copies it for its separators and writes digits over the letters,
// and dateOf() takes the letters as places for a digit and the other characters as they stand. The
// field positions 0, 5, 8, 11, 14 and 17 in both functions depend on this layout.
constexpr std::string_view kDateForm = "YYYY-MM-DDTHH:MM:SSZ";

// The first and last second an XML date can name.
double firstXmlSecond() {
  // Worked out on the first call and kept, as date() asks for it with every date written.
  static const double first =
      dateFromCalendar(1, 1, 1, 0, 0, 0, TimeZone::gmt())->secondsSinceReference;
  return first;
}
double lastXmlSecond() {
  static const double last =
      dateFromCalendar(9999, 12, 31, 23, 59, 59, TimeZone::gmt())->secondsSinceReference;
  return last;
}

bool isXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The result is a view into the same characters, so it is valid only as long as they are. Text of
// nothing but white space gives an empty view.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

// ---- Writing ----------------------------------------------------------------

// What the writer does with each byte of a string.
enum class ByteClass : std::uint8_t { plain, escaped, control, high };
// Built at compile time, so text() classifies a byte with one lookup.
constexpr std::array<ByteClass, 256> kByteClasses = [] {
  std::array<ByteClass, 256> classes{};
  for (std::size_t c = 0; c < 256; ++c) {
    // Bytes from 0x80 up are parts of multi-byte characters. They can't be judged one at a time,
    // so they only tell text() to check the whole string as UTF-8.
    if (c >= 0x80) {
      classes[c] = ByteClass::high;
    } else if (c == '&' || c == '<' || c == '>' || c == '\r') {
      // The carriage return has to be caught here, ahead of the control branch; there it would
      // count as a character to refuse instead of one to write as a reference.
      classes[c] = ByteClass::escaped;
    } else if (c < 0x20 && c != '\t' && c != '\n') {
      classes[c] = ByteClass::control;
    } else {
      classes[c] = ByteClass::plain;
    }
  }
  return classes;
}();

// Writes a value by recursion, one value() call for each value in the tree, appending to *out_.
// With out_ null the same calls run and only the checks have an effect, so checking and writing
// refuse the same values for the same reasons. With a sink, out_ is a buffer that is emptied each
// time the sink accepts a piece. Output, error text and sink belong to the caller and must outlive
// the writer.
class XmlWriter {
 public:
  XmlWriter(std::string* out, std::string& error) : out_(out), error_(error) {}
  /// Hands the text written so far to the sink whenever it reaches a piece.
  void setSink(const std::function<bool(std::string_view)>* sink) { sink_ = sink; }
  bool flush() {
    // The sink is tested first because out_ may be null when there is none. Without a sink the
    // text simply stays in *out_.
    if (sink_ == nullptr || out_->empty()) return true;
    if (!(*sink_)(*out_)) {
      // value() returns false for a refused value and for a refused piece alike; this flag lets
      // writeXml tell them apart.
      sinkFailed_ = true;
      return false;
    }
    out_->clear();
    return true;
  }
  bool sinkFailed() const { return sinkFailed_; }

  // The depth is both the number of tabs and the count of containers around the value, 0 for the
  // top one. The first refusal ends the whole walk, and text already appended stays where it is.
  bool value(const Value& v, std::size_t depth) {
    // A value inside 256 containers has depth 256 and passes; one at depth 257 is refused. This
    // also bounds the recursion.
    if (depth > kMaxPropertyListDepth) return fail("property list nested too deeply");
    switch (v.type()) {
      case Value::Type::null:
        return fail("a null value has no property-list form");
      case Value::Type::boolean:
        line(depth, v.boolValue() ? "<true/>" : "<false/>");
        return true;
      case Value::Type::integer:
        number(depth, "integer", v.integerValue());
        return true;
      case Value::Type::real:
        // Has to come before number(), since std::to_chars would turn these into words such as
        // "inf" or "nan" without reporting an error.
        if (!std::isfinite(v.doubleValue())) return fail("real that is not a finite number");
        number(depth, "real", v.doubleValue());
        return true;
      case Value::Type::date:
        return date(*v.date(), depth);
      case Value::Type::data:
        // Any bytes can be held as base64, so there is nothing to refuse here.
        element(depth, "data", base64(*v.data()));
        return true;
      case Value::Type::string:
        return text(depth, "string", *v.string());
      case Value::Type::uid:
        line(depth, "<dict>");
        line(depth + 1, "<key>CF$UID</key>");
        number(depth + 1, "integer", v.uid()->index);
        line(depth, "</dict>");
        return true;
      case Value::Type::array: {
        const Array& array = *v.array();
        if (array.empty()) {
          line(depth, "<array/>");
          return true;
        }
        line(depth, "<array>");
        for (const Value& element : array) {
          // Flushing between elements keeps memory near one piece however long the array is. An
          // element is not split by this: a single long string stays whole in the buffer and makes
          // its piece larger.
          if (!value(element, depth + 1) || !flushWhenFull()) return false;
        }
        line(depth, "</array>");
        return true;
      }
      case Value::Type::dictionary: {
        const Dictionary& dict = *v.dictionary();
        if (dict.empty()) {
          line(depth, "<dict/>");
          return true;
        }
        line(depth, "<dict>");
        for (const auto& entry : dict) {
          // A key goes through the same checks and escaping as a string value, and must come out
          // directly before its value, as the reader pairs them by order.
          if (!text(depth + 1, "key", entry.key) || !value(entry.value, depth + 1) ||
              !flushWhenFull()) {
            return false;
          }
        }
        line(depth, "</dict>");
        return true;
      }
    }
    return fail("a value of an unknown kind");
  }

 private:
  // Returns false so that a caller can record the reason and give up in one statement.
  bool fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  bool flushWhenFull() {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    // True when there is nothing to do yet. The order of the tests matters: without a sink out_
    // may be null and must not be asked for its size.
    return sink_ == nullptr || out_->size() < kPiece || flush();
  }

  void indent(std::size_t depth) {
    if (out_ != nullptr) out_->append(depth, '\t');
  }
  void line(std::size_t depth, std::string_view text) {
    if (out_ == nullptr) return;
    indent(depth);
    out_->append(text).push_back('\n');
  }
  // The content is written without escaping, which suits the digits, base64 and date text passed
  // here. Strings and keys must go through text() instead.
  void element(std::size_t depth, std::string_view name, std::string_view content) {
    if (out_ == nullptr) return;
    indent(depth);
    out_->append("<").append(name).append(">").append(content);
    out_->append("</").append(name).append(">\n");
  }

  // A number in the shortest text that reads back as the same value.
  template <typename Number>
  void number(std::size_t depth, std::string_view name, Number n) {
    if (out_ == nullptr) return;
    std::array<char, 64> buffer{};
    // The result's error code needs no look: the longest 64-bit integer takes 20 characters and
    // the longest shortest-form double 24, well within 64.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n);
    element(depth, name, std::string_view(buffer.data(), result.ptr));
  }

  // A string or key: valid UTF-8 with no character XML 1.0 excludes (the
  // controls other than tab, line feed and carriage return; U+FFFE, U+FFFF).
  // ASCII is checked and escaped in one pass; text with other characters is
  // checked as UTF-8 first.
  bool text(std::size_t depth, std::string_view name, std::string_view s) {
    bool ascii = true;
    for (const char ch : s) {
      // The cast is needed because a plain char may be signed, and a byte such as 0xC3 would then
      // give an index outside the table.
      const ByteClass kind = kByteClasses[static_cast<unsigned char>(ch)];
      if (kind == ByteClass::plain || kind == ByteClass::escaped) continue;
      if (kind == ByteClass::control) {
        return fail("string with a control character that XML cannot hold (" +
                    std::to_string(static_cast<unsigned char>(ch)) + ")");
      }
      ascii = false;
    }
    if (!ascii) {
      if (!isValidUtf8(s)) return fail("string that is not valid UTF-8");
      // U+FFFE is EF BF BE and U+FFFF is EF BF BF; masking off the last bit matches both. The text
      // is known to be valid UTF-8 by now, so EF can only begin a character and a match can't
      // straddle two. Writing the bound as i + 2 keeps it from wrapping round for strings shorter
      // than two bytes.
      for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        if (static_cast<unsigned char>(s[i]) == 0xEF &&
            static_cast<unsigned char>(s[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE) {
          return fail("string with a character that XML cannot hold (U+FFFE or U+FFFF)");
        }
      }
    }
    // All checks are done before the first byte is written, so a refused string leaves no
    // half-written element.
    if (out_ == nullptr) return true;
    indent(depth);
    out_->append("<").append(name).append(">");
    std::size_t run = 0;  // the start of the characters not yet copied
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (kByteClasses[static_cast<unsigned char>(s[i])] != ByteClass::escaped) continue;
      // Copies the plain stretch before the escaped character in one go. For "a<b" this appends
      // "a", then "&lt;", and run becomes 2, so the append after the loop adds "b".
      out_->append(s.substr(run, i - run));
      switch (s[i]) {
        case '&':
          out_->append("&amp;");
          break;
        case '<':
          out_->append("&lt;");
          break;
        case '>':
          out_->append("&gt;");
          break;
        default:
          // A carriage return: a reader turns a bare one into a line feed;
          // the reference keeps it.
          out_->append("&#13;");
      }
      run = i + 1;
    }
    // When the last character was escaped, run equals the size, and substr gives an empty view.
    out_->append(s.substr(run));
    out_->append("</").append(name).append(">\n");
    return true;
  }

  // The second the moment falls in, "YYYY-MM-DDTHH:MM:SSZ".
  bool date(Date d, std::size_t depth) {
    // Rounds down and not towards zero: -0.5 becomes -1, the last second of 2000, where truncation
    // would give the first second of 2001.
    const double second = std::floor(d.secondsSinceReference);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. As the seconds are already rounded down, a moment half a second after the last one
    // still passes.
    if (!(second >= firstXmlSecond() && second <= lastXmlSecond())) {
      return fail("date outside the years 1 to 9999");
    }
    if (out_ == nullptr) return true;
    const CalendarDate c = calendarDate(Date{second}, TimeZone::gmt());
    std::array<char, kDateForm.size()> text{};
    // Fills a field from its last digit to its first, so short numbers get leading zeros: year 1
    // becomes "0001". The range check above ensures that the year fits its four places.
    auto digits = [&text](std::size_t at, std::size_t count, int value) {
      for (std::size_t i = count; i-- > 0; value /= 10)
        text[at + i] = static_cast<char>('0' + value % 10);
    };
    std::copy(kDateForm.begin(), kDateForm.end(), text.begin());
    digits(0, 4, c.year);
    digits(5, 2, c.month);
    digits(8, 2, c.day);
    digits(11, 2, c.hour);
    digits(14, 2, c.minute);
    digits(17, 2, c.second);
    element(depth, "date", std::string_view(text.data(), text.size()));
    return true;
  }

  std::string base64(const Bytes& bytes) const {
    std::string text;
    if (out_ == nullptr) return text;
    // The exact length, padding included: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
      // Three bytes make 24 bits, taken out as four 6-bit digits from the top. The bytes 4D 61 6E
      // give 19, 22, 5 and 46, which is "TWFu".
      const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
      for (int shift = 18; shift >= 0; shift -= 6)
        text.push_back(kBase64Alphabet[(group >> shift) & 63]);
    }
    if (i < bytes.size()) {
      // One or two bytes are left over. One gives two digits and "==", two give three digits and
      // "=": the single byte 01 becomes "AQ==".
      const bool two = i + 1 < bytes.size();
      const std::uint32_t group = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
      text.push_back(kBase64Alphabet[(group >> 18) & 63]);
      text.push_back(kBase64Alphabet[(group >> 12) & 63]);
      text.push_back(two ? kBase64Alphabet[(group >> 6) & 63] : '=');
      text.push_back('=');
    }
    return text;
  }

  std::string* out_;
  std::string& error_;
  const std::function<bool(std::string_view)>* sink_ = nullptr;
  bool sinkFailed_ = false;
};

constexpr std::string_view kXmlHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
constexpr std::string_view kXmlFooter = "</plist>\n";

// ---- Reading ----------------------------------------------------------------

std::optional<std::int64_t> integerOf(std::string_view text) {
  text = trimmed(text);
  bool negative = false;
  // The sign is taken off by hand because std::from_chars accepts no plus and, for an unsigned
  // type, no minus. A second sign is therefore refused below.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // Reaching the end of the text is required, so "12x" is refused. A magnitude past 64 bits is
  // reported through ec.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    // The negative range reaches one further than the positive: -9223372036854775808 is accepted,
    // -9223372036854775809 is not.
    if (magnitude > kMax + 1) return std::nullopt;
    // Negated while still unsigned, as negating the smallest value in the signed type would
    // overflow.
    return static_cast<std::int64_t>(0 - magnitude);
  }
  // Unsigned values past the signed range are kept as their two's
  // complement, as the binary form stores 64-bit integers.
  return static_cast<std::int64_t>(magnitude);
}

std::optional<double> realOf(std::string_view text) {
  // "nan", "+infinity" and "-infinity", as other writers give the values that
  // are not numbers, read too.
  return strictDouble(trimmed(text));
}

std::optional<Date> dateOf(std::string_view text) {
  text = trimmed(text);
  // The length comes first, since the loop below indexes the form with positions in the text. It
  // also rules out fractions of a second and a missing Z.
  if (text.size() != kDateForm.size()) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (std::string_view("YMDHS").find(kDateForm[i]) != std::string_view::npos) {
      if (!digit) return std::nullopt;
    } else if (text[i] != kDateForm[i]) {
      return std::nullopt;
    }
  }
  // Runs only after the loop has found a digit in each of these places, so the subtraction gives 0
  // to 9.
  auto field = [&](std::size_t at, std::size_t length) {
    int n = 0;
    for (std::size_t i = at; i < at + length; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  // The loop checked only the shape; whether the day exists is decided here, so 30 February comes
  // back as nullopt.
  return dateFromCalendar(field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2),
                          field(17, 2), TimeZone::gmt());
}

std::optional<Bytes> dataOf(std::string_view text) {
  Bytes bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int count = 0;
  int padding = 0;
  for (char c : text) {
    // White space may stand anywhere in the data, as writers break it into indented lines.
    if (isXmlSpace(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const std::size_t digit = kBase64Alphabet.find(c);
    // A digit after padding is refused like a character outside the alphabet, since padding may
    // only end the data.
    if (digit == std::string_view::npos || padding > 0) return std::nullopt;
    group = (group << 6) | static_cast<std::uint32_t>(digit);
    if (++count == 4) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 16));
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
      bytes.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      count = 0;
    }
  }
  // A single digit left over carries 6 bits, too few for a byte.
  if (count == 1 || padding > 2) return std::nullopt;
  // Two digits hold 12 bits, of which the top 8 are the byte: "AQ" gives a group of 16, and 16 >>
  // 4 is 1.
  if (count == 2) bytes.push_back(static_cast<std::uint8_t>(group >> 4));
  if (count == 3) {
    // Three digits hold 18 bits: two bytes and two spare bits at the bottom. The casts drop what
    // lies above each byte.
    bytes.push_back(static_cast<std::uint8_t>(group >> 10));
    bytes.push_back(static_cast<std::uint8_t>(group >> 2));
  }
  return bytes;
}

// Builds the value while expat calls back. Each open element has a Frame on stack_: start() checks
// that the element may stand there and pushes it, characters() gathers text, and end() pops the
// frame and hands the finished value to the parent through deliver(). The first reason given to
// fail() ends the reading. The state is not reset, so one reader serves one document.
class XmlReader {
 public:
  std::optional<Value> read(std::span<const std::uint8_t> bytes, std::string& error) {
    // Freed on every way out of read(); parser_ is only a borrowed copy for fail() and must not be
    // used afterwards.
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                        XML_ParserFree);
    if (!parser) {
      error = "the XML reader could not start";
      return std::nullopt;
    }
    parser_ = parser.get();
    // Gives the static callbacks the reader they cast back from their first argument.
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &XmlReader::onStart, &XmlReader::onEnd);
    XML_SetCharacterDataHandler(parser_, &XmlReader::onText);
    // Entity declarations stand in the document type, ahead of the elements, so the reading stops
    // before a reference in the content is expanded.
    XML_SetEntityDeclHandler(parser_, &XmlReader::onEntity);

    // Fed in pieces: the reader's length is an int.
    constexpr std::size_t kPiece = 1 << 20;
    std::size_t at = 0;
    // The body runs at least once, so empty input still gets its final call and expat can report
    // that there is no element.
    do {
      const std::size_t length = std::min(kPiece, bytes.size() - at);
      // Only with the final piece does expat know that the input is over and can complain of
      // elements left open.
      const bool last = at + length == bytes.size();
      if (XML_Parse(parser_, reinterpret_cast<const char*>(bytes.data() + at),
                    static_cast<int>(length), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
        // A reason recorded by fail() is kept; after XML_StopParser expat itself would only report
        // that parsing was aborted.
        if (error_.empty()) {
          error_ = "not a readable XML property list (line " +
                   std::to_string(XML_GetCurrentLineNumber(parser_)) + ": " +
                   XML_ErrorString(XML_GetErrorCode(parser_)) + ")";
        }
        error = error_;
        return std::nullopt;
      }
      at += length;
    } while (at < bytes.size());
    if (!result_) {
      error = "XML property list without a value";
      return std::nullopt;
    }
    return std::move(result_);
  }

 private:
  enum class Kind { plist, array, dict, key, scalar };
  // One open element. The kind decides which fields are in use: array and dict collect children,
  // text collects characters, and key and hasValue track what has been seen so far.
  struct Frame {
    Kind kind;
    std::string name;  // the element's name
    Array array;
    Dictionary dict;
    std::string text;  // a key's or scalar's characters
    // The key of a dictionary still waiting for its value. It is optional because an empty string
    // is a valid key and could not mark "none".
    std::optional<std::string> key;
    bool hasValue = false;  // <plist> holds its one value
  };

  // Keeps the first reason only. Expat may still make a few calls after being stopped, such as the
  // end of an empty element whose start was refused, which is why start(), characters() and end()
  // return at once when error_ is set.
  void fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    XML_StopParser(parser_, XML_FALSE);
  }

  // Attributes are ignored, so the version on <plist> is not looked at.
  static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char**) {
    static_cast<XmlReader*>(self)->start(name);
  }
  static void XMLCALL onEnd(void* self, const XML_Char* name) {
    static_cast<XmlReader*>(self)->end(name);
  }
  // The text from expat has no terminating zero, so the length must be carried along.
  static void XMLCALL onText(void* self, const XML_Char* text, int length) {
    static_cast<XmlReader*>(self)->characters(
        std::string_view(text, static_cast<std::size_t>(length)));
  }
  static void XMLCALL onEntity(void* self, const XML_Char*, int, const XML_Char*, int,
                               const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<XmlReader*>(self)->fail("XML property list with an entity declaration");
  }

  void start(std::string_view name) {
    if (!error_.empty()) return;
    // A <plist> wrapper is not required: another element at the top goes on to the checks below
    // and becomes the result by itself.
    if (stack_.empty()) {
      if (result_) return fail("XML property list with more than one value");
      if (name == "plist") {
        stack_.push_back(Frame{Kind::plist, std::string(name), {}, {}, {}, {}, false});
        return;
      }
    } else {
      Frame& parent = stack_.back();
      // Keys and scalars hold text alone. deliver() relies on this to never find one of them as a
      // parent.
      if (parent.kind == Kind::key || parent.kind == Kind::scalar) {
        return fail("XML property list with <" + std::string(name) + "> inside <" + parent.name +
                    ">");
      }
      if (parent.kind == Kind::plist && parent.hasValue) {
        return fail("XML property list with more than one value");
      }
      if (parent.kind == Kind::dict) {
        // Key frames are opened only here, directly inside a dictionary. A <key> anywhere else
        // falls through and is refused as an unknown element.
        if (name == "key") {
          if (parent.key) return fail("XML property list with two keys in a row");
          stack_.push_back(Frame{Kind::key, std::string(name), {}, {}, {}, {}, false});
          return;
        }
        if (!parent.key) return fail("XML property list with a value without a key");
      }
    }
    Kind kind = Kind::scalar;
    if (name == "array") {
      kind = Kind::array;
    } else if (name == "dict") {
      kind = Kind::dict;
    } else if (name != "string" && name != "integer" && name != "real" && name != "date" &&
               name != "data" && name != "true" && name != "false") {
      return fail("property list with an unknown element <" + std::string(name) + ">");
    }
    // Only containers are counted, as the first test skips the increment for scalars. The 256th
    // open container passes and the 257th is refused; end() counts down again.
    if (kind != Kind::scalar && ++containers_ > kMaxPropertyListDepth) {
      return fail("property list nested too deeply");
    }
    stack_.push_back(Frame{kind, std::string(name), {}, {}, {}, {}, false});
  }

  void characters(std::string_view text) {
    if (!error_.empty()) return;
    if (!stack_.empty() &&
        (stack_.back().kind == Kind::key || stack_.back().kind == Kind::scalar)) {
      // Expat may give one run of text in several calls, so the pieces are joined here and read as
      // a value only in end().
      stack_.back().text.append(text);
      return;
    }
    // Between elements the indentation and line breaks of the file arrive here too and are
    // dropped.
    if (!trimmed(text).empty()) fail("XML property list with text outside a value");
  }

  void end(std::string_view) {
    if (!error_.empty() || stack_.empty()) return;
    // The frame is taken off before it is handled, so that stack_.back() is the parent for both
    // the key below and deliver().
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    switch (frame.kind) {
      case Kind::plist:
        if (!frame.hasValue) fail("XML property list without a value");
        return;
      case Kind::key:
        // The parent is certain to be a dictionary, because start() opens a key nowhere else.
        stack_.back().key = std::move(frame.text);
        return;
      case Kind::array:
        --containers_;
        return deliver(Value(std::move(frame.array)));
      case Kind::dict:
        --containers_;
        // A key is still pending only if no value followed it, since deliver() clears it.
        if (frame.key) return fail("XML property list with a key without a value");
        // The XML form of an archive's object reference.
        if (frame.dict.size() == 1 && frame.dict.keyAt(0) == kUidKey &&
            frame.dict.valueAt(0).isInteger() && frame.dict.valueAt(0).integerValue() >= 0) {
          return deliver(
              Value(Uid{static_cast<std::uint64_t>(frame.dict.valueAt(0).integerValue())}));
        }
        return deliver(Value(std::move(frame.dict)));
      case Kind::scalar:
        if (std::optional<Value> value = scalar(frame)) deliver(std::move(*value));
        return;
    }
  }

  // Reads the gathered text by the element's name. A conversion that fails drops out of the chain
  // to the common error at the end.
  std::optional<Value> scalar(const Frame& frame) {
    const std::string& name = frame.name;
    // Not trimmed: white space in a string is part of its value.
    if (name == "string") return Value(frame.text);
    if (name == "true" || name == "false") return Value(name == "true");
    if (name == "integer") {
      if (auto n = integerOf(frame.text)) return Value(*n);
    } else if (name == "real") {
      if (auto d = realOf(frame.text)) return Value(*d);
    } else if (name == "date") {
      if (auto d = dateOf(frame.text)) return Value(*d);
    } else if (name == "data") {
      if (auto b = dataOf(frame.text)) return Value(std::move(*b));
    }
    // Cut to 40 bytes so that a large damaged data element doesn't fill the error text.
    std::string shown(trimmed(frame.text).substr(0, 40));
    fail("XML property list with <" + name + "> \"" + shown + "\" that does not read as one");
    return std::nullopt;
  }

  void deliver(Value value) {
    // No parent is left when the document's top element was itself the value.
    if (stack_.empty()) {
      result_ = std::move(value);
      return;
    }
    Frame& parent = stack_.back();
    switch (parent.kind) {
      case Kind::plist:
        result_ = std::move(value);
        // Makes start() refuse a second value, and end() accept the closing </plist>.
        parent.hasValue = true;
        return;
      case Kind::array:
        parent.array.push_back(std::move(value));
        return;
      case Kind::dict:
        // The key is present, as start() refuses a value without one.
        parent.dict.set(std::move(*parent.key), std::move(value));
        // Needed although the key was moved from: the optional would still count as set, and the
        // next <key> would be refused as a second one in a row.
        parent.key.reset();
        return;
      case Kind::key:
      case Kind::scalar:
        return;  // start() lets no value begin inside these
    }
  }

  XML_Parser parser_ = nullptr;
  std::vector<Frame> stack_;
  // Arrays and dictionaries now open; <plist>, keys and scalars don't count.
  std::size_t containers_ = 0;
  std::optional<Value> result_;
  std::string error_;
};

}  // namespace

std::optional<Value> readXml(std::span<const std::uint8_t> bytes, std::string& error) {
  return XmlReader().read(bytes, error);
}

// Text already in *out is kept in front. After a failure the header and whatever was written
// before the refused value remain there, so the caller has to discard them.
bool writeXml(const Value& value, std::string* out, std::string& error) {
  if (out != nullptr) out->append(kXmlHeader);
  if (!XmlWriter(out, error).value(value, 0)) return false;
  if (out != nullptr) out->append(kXmlFooter);
  return true;
}

bool writeXml(const Value& value, const std::function<bool(std::string_view)>& sink,
              std::string& error) {
  // The header waits in the buffer and goes out with the first piece. A value can be refused after
  // earlier pieces have reached the sink, so whoever supplies it must be able to drop what it
  // received.
  std::string buffer(kXmlHeader);
  XmlWriter writer(&buffer, error);
  writer.setSink(&sink);
  if (!writer.value(value, 0)) {
    // Only a refusal by the sink leaves the error empty; for a refused value the writer's reason
    // stays.
    if (writer.sinkFailed()) error.clear();
    return false;
  }
  buffer.append(kXmlFooter);
  // Sends what is left with the footer. A document smaller than a piece reaches the sink here, in
  // a single call.
  if (!writer.flush()) {
    error.clear();
    return false;
  }
  return true;
}

}  // namespace kh::plistdetail
