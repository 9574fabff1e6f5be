// ZQGraticule.cpp: rendering and reading latitudes and longitudes by pattern.
#include "graticule/ZQGraticule.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/Log.hpp"
#include "platform/Numbers.hpp"

namespace {

// Compiles a display pattern into a list of elements that turns decimal degrees into text, and
// reads typed text with a separate scanner that does not use the pattern. setFormat hands the
// pattern to parsePattern, and stringForObjectValue walks the resulting elements, so the list, the
// field count and the hemisphere flag have to come from the same parse. Both directions share the
// longitude flag and conventionSign. getObjectValue first splits the text into numbers, marks,
// letter and sign, then places the numbers in fields, then checks ranges and applies the sign.
constexpr int kMaxFields = 3;    // degrees, minutes, seconds
constexpr int kMaxDecimals = 9;  // keeps the rounded units within 64 bits at 180°
constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 180.0;
constexpr double kFullTurn = 360.0;
constexpr double kSixty = 60.0;
const char* const kDefaultPattern = "#0\u00B0 00.00' L";

std::int64_t powerOfTen(int exponent) {
  std::int64_t result = 1;
  for (int i = 0; i < exponent; ++i) result *= 10;
  return result;
}

// The marks that may follow a number, and the field each one places it in.
struct Mark {
  std::string_view text;
  int field;
};
constexpr std::array<Mark, 8> kMarks = {{
    {"\u00B0", 0},  // degree sign
    {"\u00BA", 0},  // masculine ordinal, often typed for it
    {"'", 1},
    {"\u2032", 1},  // prime
    {"\u2019", 1},  // right single quotation mark
    {"\"", 2},
    {"\u2033", 2},  // double prime
    {"\u201D", 2},  // right double quotation mark
}};

// One number as getObjectValue scans it, before it is settled whether it means degrees, minutes or
// seconds.
struct TypedNumber {
  double value = 0.0;
  bool hasFraction = false;
  int field = -1;  // placed by a mark, or -1 for the next field in order
};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

ZQGraticule::ZQGraticule() {
  setFormat(kDefaultPattern);
}

ZQGraticule::~ZQGraticule() = default;

void ZQGraticule::setFormat(std::string pattern) {
  if (!parsePattern(pattern)) {
    kh::log("ZQGraticule: pattern \"" + pattern + "\" has no number field. Ignoring.");
    if (elements_.empty()) parsePattern(kDefaultPattern);
    return;
  }
  format_ = std::move(pattern);
}

// Builds into locals and sets the members only at the end, so a refused pattern leaves the
// previous elements in use. The pattern "#0° 00.00' L" becomes field, literal, field, literal,
// hemisphere, with 2 decimals on the second field.
bool ZQGraticule::parsePattern(const std::string& pattern) {
  std::vector<Element> elements;
  int fields = 0;
  bool hemisphere = false;
  // Neighbouring literal bytes are merged into one element, which also keeps a multi-byte UTF-8
  // character such as the degree sign whole.
  auto literal = [&elements](char c) {
    if (elements.empty() || elements.back().kind != Element::Kind::literal) {
      elements.push_back(Element{});
    }
    elements.back().text += c;
  };
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    // Once three fields exist, further '#' and '0' fall through to the literal branch, which keeps
    // the field count within the parts array of stringForObjectValue.
    if ((c == '#' || c == '0') && fields < kMaxFields) {
      Element field;
      field.kind = Element::Kind::field;
      for (; i < pattern.size() && (pattern[i] == '#' || pattern[i] == '0'); ++i) {
        if (pattern[i] == '0') ++field.minimumDigits;
      }
      // A point belongs to the field only when a digit place follows it; otherwise, as in "00. L",
      // it becomes literal text.
      if (i + 1 < pattern.size() && pattern[i] == '.' &&
          (pattern[i + 1] == '#' || pattern[i + 1] == '0')) {
        for (++i; i < pattern.size() && (pattern[i] == '#' || pattern[i] == '0'); ++i) {
          ++field.decimals;
          // Counts the run of '#' that ends the decimals, since a '0' resets it: ".0##" gives 3
          // decimals of which 2 are optional, ".#0" gives 2 and none.
          field.optionalDecimals = pattern[i] == '#' ? field.optionalDecimals + 1 : 0;
        }
      }
      elements.push_back(field);
      ++fields;
    } else if (c == 'L' && !hemisphere) {
      elements.push_back(Element{Element::Kind::hemisphere, "", 0, 0, 0});
      hemisphere = true;
      ++i;
    } else {
      literal(c);
      ++i;
    }
  }
  if (fields == 0) return false;
  // Only the last field shows decimals; every value fits 64 bits at the cap.
  int seen = 0;
  for (Element& e : elements) {
    if (e.kind != Element::Kind::field) continue;
    if (++seen < fields) {
      e.decimals = 0;
      e.optionalDecimals = 0;
    } else if (e.decimals > kMaxDecimals) {
      // The cap removes places from the right, so optional ones go first: 11 decimals with 4
      // optional become 9 with 2.
      e.optionalDecimals = std::max(0, e.optionalDecimals - (e.decimals - kMaxDecimals));
      e.decimals = kMaxDecimals;
    }
  }
  elements_ = std::move(elements);
  fieldCount_ = fields;
  hasHemisphere_ = hemisphere;
  return true;
}

double ZQGraticule::conventionSign() const {
  return (longitude_ ? westPositive_ : southPositive_) ? -1.0 : 1.0;
}

double ZQGraticule::foldedLongitude(double degrees) {
  if (!std::isfinite(degrees) || std::fabs(degrees) <= kMaxLongitude) return degrees;
  // fmod keeps the sign of its operand, so the remainder lies between -360 and 360 and one more
  // turn is enough: 181 becomes -179, and 540 becomes 180.
  double folded = std::fmod(degrees, kFullTurn);
  if (folded > kMaxLongitude) folded -= kFullTurn;
  if (folded < -kMaxLongitude) folded += kFullTurn;
  return folded;
}

std::string ZQGraticule::stringForObjectValue(const kh::Value& value) const {
  if (!value.isNumber()) return "";
  double degrees = value.doubleValue();
  if (!std::isfinite(degrees)) return "";
  if (longitude_) degrees = foldedLongitude(degrees);

  int decimals = 0;
  for (const Element& e : elements_) {
    if (e.kind == Element::Kind::field) decimals = e.decimals;  // the last field's
  }
  const std::int64_t fraction = powerOfTen(decimals);
  const double unitsPerDegree = static_cast<double>(fraction) * (fieldCount_ >= 2 ? kSixty : 1.0) *
                                (fieldCount_ >= 3 ? kSixty : 1.0);
  // Rounded before splitting, so carries reach the degrees.
  const std::int64_t units = std::llround(std::fabs(degrees) * unitsPerDegree);
  // With degrees and 2-decimal minutes there are 6000 units per degree. 50° 59.9999' then rounds
  // to 306000 units, so whole is 3060 and rest is 0, and the loop below splits that into 0 minutes
  // and 51 degrees.
  std::int64_t whole = units / fraction;
  const std::int64_t rest = units % fraction;
  std::array<std::int64_t, kMaxFields> parts{};
  for (int f = fieldCount_ - 1; f > 0; --f) {
    parts[f] = whole % 60;
    whole /= 60;
  }
  parts[0] = whole;

  // Both flags need a nonzero rounded value, so a tiny negative angle that rounds to zero shows
  // neither "S" nor "-". The letter follows the real hemisphere, while the minus sign follows the
  // user's convention.
  const bool negative = units != 0 && degrees < 0.0;
  const bool shownNegative = units != 0 && degrees * conventionSign() < 0.0;
  std::string text = (!hasHemisphere_ && shownNegative) ? "-" : "";
  int field = 0;
  for (const Element& e : elements_) {
    switch (e.kind) {
      case Element::Kind::literal:
        text += e.text;
        break;
      case Element::Kind::hemisphere:
        text += longitude_ ? (negative ? 'W' : 'E') : (negative ? 'S' : 'N');
        break;
      case Element::Kind::field: {
        text += kh::formatInteger(parts[field], e.minimumDigits);
        if (++field == fieldCount_ && e.decimals > 0) {
          // The remainder is padded to all its decimals before zeros are dropped, so a rest of 5
          // at 2 decimals reads "05". If every decimal is optional and zero, the point goes too.
          std::string digits = kh::formatInteger(rest, e.decimals);
          int droppable = e.optionalDecimals;
          while (droppable-- > 0 && digits.back() == '0') digits.pop_back();
          if (!digits.empty()) text += "." + digits;
        }
        break;
      }
    }
  }
  return text;
}

bool ZQGraticule::getObjectValue(double* value, std::string_view text,
                                 std::string* errorDescription) const {
  const std::string kind = longitude_ ? "longitude" : "latitude";
  auto fail = [&](const std::string& why) {
    if (errorDescription != nullptr) *errorDescription = "Not a " + kind + ": " + why;
    return false;
  };

  // Numbers are only collected in this loop, because a mark comes after its number and an unmarked
  // one depends on those before it.
  std::vector<TypedNumber> numbers;
  char letter = 0;
  bool letterAfterNumbers = false;
  char sign = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (isBlank(c)) {
      ++i;
      continue;
    }
    if (isDigit(c) || c == '.') {
      if (letterAfterNumbers) return fail("the hemisphere letter must come first or last.");
      const std::size_t start = i;
      bool point = false;
      bool digits = false;
      for (; i < text.size() && (isDigit(text[i]) || text[i] == '.'); ++i) {
        if (text[i] == '.') {
          if (point)
            return fail("\"" + std::string(text.substr(start, i - start + 1)) +
                        "\" is not a number.");
          point = true;
        } else {
          digits = true;
        }
      }
      if (!digits) return fail("\".\" is not a number.");
      const std::string_view token = text.substr(start, i - start);
      TypedNumber number;
      number.value = kh::lenientDouble(token);
      // Judged by value, not by the presence of a point, so "50.0 30" is accepted while "50.5 30"
      // is refused later.
      number.hasFraction = number.value != std::floor(number.value);
      numbers.push_back(number);
      continue;
    }
    if (c == '+' || c == '-') {
      if (!numbers.empty() || sign != 0 || letter != 0) {
        return fail("a sign may only stand first, and not with a hemisphere letter.");
      }
      sign = c;
      ++i;
      continue;
    }
    const char u = upper(c);
    if (u == 'N' || u == 'S' || u == 'E' || u == 'W') {
      if (letter != 0) return fail("give one hemisphere letter.");
      if (sign != 0) return fail("give a hemisphere letter or a sign, not both.");
      const bool fits = longitude_ ? (u == 'E' || u == 'W') : (u == 'N' || u == 'S');
      if (!fits)
        return fail(longitude_ ? "its hemisphere is E or W." : "its hemisphere is N or S.");
      letter = u;
      letterAfterNumbers = !numbers.empty();
      ++i;
      continue;
    }
    const Mark* mark = nullptr;
    for (const Mark& m : kMarks) {
      if (text.substr(i).starts_with(m.text)) {
        mark = &m;
        break;
      }
    }
    if (mark == nullptr) {
      // The whole UTF-8 character, for the message.
      std::size_t length = 1;
      while (i + length < text.size() &&
             (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
        ++length;
      }
      return fail("\"" + std::string(text.substr(i, length)) + "\" is not expected.");
    }
    if (numbers.empty() || numbers.back().field >= 0 || letterAfterNumbers) {
      return fail("a degree, minute or second mark must follow a number.");
    }
    numbers.back().field = mark->field;
    i += mark->text.size();
  }
  if (numbers.empty()) return fail("no degrees given.");

  std::array<std::optional<TypedNumber>, kMaxFields> fields;
  int next = 0;
  int lastField = 0;
  for (const TypedNumber& number : numbers) {
    // An unmarked number takes the field after the previous one; a mark may skip ahead but not go
    // back. "30' 15" fills minutes and seconds, while "50' 10°" fails because field 0 lies before
    // next, which is 2.
    const int field = number.field >= 0 ? number.field : next;
    if (field >= kMaxFields) return fail("more than degrees, minutes and seconds.");
    if (field < next) return fail("degrees, minutes and seconds come in that order.");
    fields[field] = number;
    next = field + 1;
    lastField = field;
  }
  for (int f = 0; f < lastField; ++f) {
    if (fields[f] && fields[f]->hasFraction) {
      return fail("only the last number may have decimals.");
    }
  }
  const double degrees = fields[0] ? fields[0]->value : 0.0;
  const double minutes = fields[1] ? fields[1]->value : 0.0;
  const double seconds = fields[2] ? fields[2]->value : 0.0;
  // The bound holds even for minutes given alone, so "75'" is refused rather than read as 1.25
  // degrees.
  if (minutes >= kSixty) return fail("minutes must be below 60.");
  if (seconds >= kSixty) return fail("seconds must be below 60.");
  // Kept unsigned until the end, so that "-50 30" means -50.5 and not -49.5, and one limit serves
  // both hemispheres.
  const double magnitude = degrees + minutes / kSixty + seconds / (kSixty * kSixty);
  const double limit = longitude_ ? kMaxLongitude : kMaxLatitude;
  if (magnitude > limit) {
    return fail(longitude_ ? "a longitude is at most 180\u00B0."
                           : "a latitude is at most 90\u00B0.");
  }

  double result = 0.0;
  if (letter != 0) {
    result = (letter == 'S' || letter == 'W') ? -magnitude : magnitude;
  } else {
    // The convention applies to signed text as well: with south positive, "50 30" gives -50.5 and
    // "-50 30" gives 50.5.
    result = (sign == '-' ? -magnitude : magnitude) * conventionSign();
  }
  if (value != nullptr) *value = result == 0.0 ? 0.0 : result;  // never -0
  return true;
}
