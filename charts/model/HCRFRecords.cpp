// HCRFRecords.cpp: end-of-record search and bounded field reading of HCRF
// text files.
#include "charts/model/HCRFRecords.hpp"

#include <cstdint>
#include <limits>

#include "platform/Log.hpp"
#include "platform/Numbers.hpp"

namespace {

constexpr std::uint8_t kMarker0 = 0x0B;
constexpr std::uint8_t kMarker1 = 0x0D;
constexpr std::uint8_t kMarker2 = 0x0A;

// Saturates instead of wrapping, so a huge offset never turns negative; hcrfRecordAt casts the
// result back to an unsigned size.
std::int32_t clampToInt32(std::size_t value) {
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  return value > kMax ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(value);
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
// Compares against literal ranges, so the answer does not depend on the locale and bytes above
// 0x7F are refused.
bool isAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::int32_t ZQOffsetToEOR(std::span<const std::uint8_t> data, std::int32_t start) {
  const std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
  const std::size_t size = data.size();
  if (from >= size) return clampToInt32(from + kh::kHCRFMarkerLength);
  // A marker must lie wholly inside the data: its first byte at most size - 3.
  for (std::size_t k = from; k + kh::kHCRFMarkerLength <= size; ++k) {
    if (data[k] == kMarker0 && data[k + 1] == kMarker1 && data[k + 2] == kMarker2)
      return clampToInt32(k + kh::kHCRFMarkerLength);
  }
  // Counts a missing marker as if it stood just behind the data, so that taking the marker length
  // off again gives the end of the data: 10 bytes without a marker give 13, and hcrfRecordAt makes
  // that end 10, next 13.
  return clampToInt32(size + kh::kHCRFMarkerLength);
}

namespace kh {

std::optional<std::string_view> hcrfField(std::span<const std::uint8_t> data, std::size_t offset,
                                          std::size_t width) {
  // The offset is checked first so the subtraction cannot wrap, as offset + width could. With 10
  // bytes, offset 8 and width 3 fail because 3 > 2.
  if (offset > data.size() || width > data.size() - offset) return std::nullopt;
  return asText(data).substr(offset, width);
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trimWhiteSpace(std::string_view text) {
  while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && isWhite(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<HCRFRecord> hcrfRecordAt(std::span<const std::uint8_t> data, std::size_t start) {
  if (start >= data.size()) return std::nullopt;
  // ZQOffsetToEOR takes a 32-bit start; larger files are not HCRF text files.
  if (start > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  HCRFRecord record;
  record.start = start;
  record.next = static_cast<std::size_t>(ZQOffsetToEOR(data, static_cast<std::int32_t>(start)));
  // Cannot underflow, since ZQOffsetToEOR returns at least 3. A last record cut off inside its
  // marker keeps the partial marker bytes as content.
  record.end = record.next - kHCRFMarkerLength;
  if (record.end > data.size()) record.end = data.size();
  return record;
}

std::optional<int> digitsOnlyCount(std::string_view field) {
  const std::string_view digits = trimBlanks(field);
  // Leading zeros count towards the nine digits. Only spaces and tabs were trimmed, so a trailing
  // CR makes the field nullopt.
  if (digits.empty() || digits.size() > 9) return std::nullopt;  // nine digits fit an int
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool isValidChartNumber(std::string_view text) {
  // The length limit applies after trimming. The caller's text stays untrimmed, which is why
  // checkedChartNumber trims again before returning it.
  const std::string_view trimmed = trimWhiteSpace(text);
  if (trimmed.empty() || trimmed.size() > kMaxChartNumberLength) return false;
  for (char c : trimmed)
    if (!isAsciiAlnum(c)) return false;
  return true;
}

std::optional<std::string> checkedChartNumber(std::string_view text) {
  if (!isValidChartNumber(text)) {
    log("Refused chart number '" + printableForLog(text) +
        "': a chart number is 1 to 8 letters and digits. Ignoring.");
    return std::nullopt;
  }
  return std::string(trimWhiteSpace(text));
}

std::string printableForLog(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  constexpr std::size_t kMaxShown = 64;
  std::string out;
  for (char c : text) {
    if (out.size() >= kMaxShown) {
      out += "...";
      break;
    }
    // char may be signed; without the conversion a byte such as 0xE9 could give a negative index
    // into kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte <= 0x7E) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

Point positionFromVertexText(std::string_view text) {
  // substr throws when the offset lies past the end, hence the test; a field cut short yields the
  // characters that are left.
  const auto field = [text](std::size_t offset, std::size_t width) {
    return offset < text.size() ? text.substr(offset, width) : std::string_view();
  };
  const auto seconds = [](std::string_view sign, std::string_view degrees,
                          std::string_view minutes) {
    // Degrees 51 and minutes 30500 (30.5 minutes) give 183600 + 1830 = 185430 seconds.
    const double value =
        double(lenientInt(degrees)) * 3600.0 + double(lenientInt(minutes)) * 60.0 / 1000.0;
    // The sign is applied to the whole sum, so it also holds at zero degrees: '-', 00, 30000 gives
    // -1800.
    return !sign.empty() && sign[0] == '-' ? -value : value;
  };
  const double lat = seconds(field(0, 1), field(1, 2), field(3, 5));
  const double lon = seconds(field(8, 1), field(9, 3), field(12, 5));
  // The text has latitude first, but Point takes longitude as x. Narrowing to float waits until
  // the arithmetic is done.
  return {float(lon), float(lat)};
}

}  // namespace kh
