// Numbers.cpp: lenient reading by hand (the grammar is small and the bounds
// are the view's), conversion through std::from_chars / std::to_chars.
#include "platform/Numbers.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <system_error>

namespace kh {
namespace {

// A fixed set of characters, so the result depends on no locale and a negative char is harmless,
// unlike with std::isspace.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Skips white space and one sign; returns true for '-'.
bool skipBlanksAndSign(std::string_view text, std::size_t& i) {
  while (i < text.size() && isSpace(text[i])) ++i;
  // Steps past either sign but takes only one: in "--5" the second '-' stops the digit loop and
  // the result is 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return text[i++] == '-';
  return false;
}

// Accumulates digits of the base as a magnitude, clamped to the int64 range of
// the sign (the magnitude of INT64_MIN is one more than INT64_MAX).
std::int64_t readInteger(std::string_view text, int base) {
  std::size_t i = 0;
  const bool negative = skipBlanksAndSign(text, i);
  if (base == 16 && i + 2 < text.size() && text[i] == '0' &&
      (text[i + 1] == 'x' || text[i + 1] == 'X') && hexDigitValue(text[i + 2]) >= 0) {
    i += 2;  // "0x" only counts as a prefix when a digit follows it
  }
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t magnitude = 0;
  bool clamped = false;
  for (; i < text.size(); ++i) {
    const int digit = base == 16 ? hexDigitValue(text[i]) : (isDigit(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) break;
    if (clamped) continue;
    // Compares by division because magnitude * base + digit could wrap. With limit
    // 9223372036854775807 and magnitude 922337203685477580, a digit 7 gives a bound of
    // 922337203685477580 and is accepted, while 8 gives 922337203685477579 and clamps.
    if (magnitude >
        (limit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) {
      magnitude = limit;
      clamped = true;
    } else {
      magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
  }
  if (!negative) return static_cast<std::int64_t>(magnitude);
  // This magnitude has no positive int64 counterpart, so negating it as below would overflow.
  // Clamped negative input ends here too.
  if (magnitude == std::uint64_t{1} << 63) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(magnitude);
}

// The shortest text that reads back as the same value of its type.
template <typename Real>
std::string shortestText(Real value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Ample room: the shortest form of a double needs at most 24 characters, as in
  // "-2.2250738585072014e-308".
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (result.ec != std::errc()) return "nan";
  return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::int64_t lenientInt64(std::string_view text) {
  return readInteger(text, 10);
}

int lenientInt(std::string_view text) {
  const std::int64_t value = readInteger(text, 10);
  // Clamped a second time, to the range of int: "3000000000" gives 2147483647 instead of wrapping
  // to a negative number.
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

std::int64_t lenientHex(std::string_view text) {
  return readInteger(text, 16);
}

// Scans by hand for the longest prefix that is a number, then converts just that part, so trailing
// text is ignored. The sign is kept apart and applied at the end, as from_chars accepts no '+'.
// Text without a digit, "inf" and "nan" included, gives 0.
double lenientDouble(std::string_view text) {
  std::size_t i = 0;
  const bool negative = skipBlanksAndSign(text, i);
  const std::size_t start = i;
  // The decimal position of the first significant digit, to tell overflow from
  // underflow when from_chars reports the value out of range.
  long long magnitude = 0;
  bool seenSignificant = false;
  bool anyDigit = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    anyDigit = true;
    if (text[i] != '0') seenSignificant = true;
    if (seenSignificant) ++magnitude;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && isDigit(text[i]); ++i) {
      anyDigit = true;
      // Zeros between the point and the first significant digit lower the position: "12.5" gives
      // 2, "0.5" gives 0 and "0.001" gives -2.
      if (!seenSignificant) {
        if (text[i] != '0')
          seenSignificant = true;
        else
          --magnitude;
      }
    }
  }
  if (!anyDigit) return 0.0;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool exponentNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponentNegative = text[j++] == '-';
    // An exponent counts only if it has a digit. In "2e+" end stays before the 'e' and the result
    // is 2.
    if (j < text.size() && isDigit(text[j])) {
      long long exponent = 0;
      for (; j < text.size() && isDigit(text[j]); ++j) {
        // The cap keeps a long run of exponent digits from overflowing the counter; it lies far
        // beyond the exponents a double can hold.
        exponent = std::min<long long>(exponent * 10 + (text[j] - '0'), 1'000'000'000LL);
      }
      magnitude += exponentNegative ? -exponent : exponent;
      end = j;
    }
  }
  // Zero is settled here, with its sign kept, so the range check below deals with nonzero numbers
  // only.
  if (!seenSignificant) return negative ? -0.0 : 0.0;
  double value = 0.0;
  const auto result =
      std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves value untouched when out of range, so it is chosen here. "1e400" has
    // magnitude 401 and becomes the largest finite double, not infinity; "1e-400" has -399 and
    // becomes 0.
    value = magnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
  } else if (result.ec != std::errc()) {
    value = 0.0;  // cannot happen for the text scanned above
  }
  return negative ? -value : value;
}

std::optional<double> strictDouble(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars takes a leading '-' but not a '+'.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12kn" stops at the 'k' and gives nullopt, as does a number
  // out of range.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string formatDouble(double value, int decimals) {
  // The upper bound is what makes the buffer below large enough: 309 digits, a point, 30 decimals
  // and a sign make 341 characters.
  decimals = std::clamp(decimals, 0, 30);
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The largest double has 309 integer digits; 30 decimals and a sign fit.
  std::array<char, 350> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "nan";
  return std::string(buffer.data(), result.ptr);
}

std::string formatDoubleShortest(double value) {
  return shortestText(value);
}

std::string formatFloatShortest(float value) {
  return shortestText(value);
}

std::string formatInteger(std::int64_t value, int minimumDigits) {
  // The longest int64 takes 20 characters with its sign, so the conversion cannot run out of room.
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), result.ptr);
  const bool negative = value < 0;
  // The sign is not counted as a digit, and the zeros go in after it: -7 with three digits becomes
  // "-007".
  const std::size_t digits = text.size() - (negative ? 1 : 0);
  minimumDigits = std::clamp(minimumDigits, 0, 64);
  if (digits < static_cast<std::size_t>(minimumDigits)) {
    text.insert(negative ? 1 : 0, static_cast<std::size_t>(minimumDigits) - digits, '0');
  }
  return text;
}

}  // namespace kh
