// HCRFRecords.hpp: the record convention every HCRF text file shares, and the
// bounded field readers built on it.
//
// An HCRF text file is a run of records, each ending with the three bytes
// 0x0B 0x0D 0x0A; fields sit at fixed byte offsets from the start of their
// record. Every reader here checks the offset and width against the data it
// was given: a field that would reach past the end is absent (nullopt), never
// read. Chart numbers that become path components go through
// kh::checkedChartNumber first.
//
// Example:
//   std::int32_t next = ZQOffsetToEOR(data, 0);           // start of record 2
//   auto title = kh::hcrfField(data, next + 9, 100);      // nullopt when cut short
//   if (title) chart.setTitle(std::string(kh::trimBlanks(*title)));
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Geometry.hpp"

/// The offset just behind the first end-of-record marker (0x0B 0x0D 0x0A)
/// that begins at or after start. Only positions where all three marker bytes
/// lie inside the data are examined. A start at or past the end gives
/// start + 3; no marker gives the data's length + 3. A negative start is taken
/// as 0; results that would not fit in 32 bits are clamped to INT32_MAX.
std::int32_t ZQOffsetToEOR(std::span<const std::uint8_t> data, std::int32_t start);

namespace kh {

/// Length of the end-of-record marker 0x0B 0x0D 0x0A.
inline constexpr std::size_t kHCRFMarkerLength = 3;

/// The bytes as text (no copy).
inline std::string_view asText(std::span<const std::uint8_t> data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

/// The field of `width` bytes at `offset`, or nullopt when any of it lies
/// outside the data (offsets are compared without overflow).
std::optional<std::string_view> hcrfField(std::span<const std::uint8_t> data, std::size_t offset,
                                          std::size_t width);

/// The text without spaces and tabs at both ends.
std::string_view trimBlanks(std::string_view text);
/// The text without white space (blank, tab, CR, LF, VT, FF) at both ends.
std::string_view trimWhiteSpace(std::string_view text);

/// One record: [start, end) is its content without the marker, next is where
/// the following record begins. end is clamped to the data, so a last record
/// without a marker runs to the end of the data.
struct HCRFRecord {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t next = 0;
  std::size_t length() const { return end - start; }
};

/// The record that begins at `start`, or nullopt when start is at or past the
/// end of the data.
std::optional<HCRFRecord> hcrfRecordAt(std::span<const std::uint8_t> data, std::size_t start);

/// A count field of digits only (blanks at both ends allowed): the inset-plan
/// counts, which decide how many panel files are read. nullopt for a field
/// without digits or with any other character ("-1", " 1x").
std::optional<int> digitsOnlyCount(std::string_view field);

/// Longest chart number that may become a path component.
inline constexpr std::size_t kMaxChartNumberLength = 8;

/// The chart number trimmed of white space when it is 1 to 8 ASCII letters
/// and digits; nullopt otherwise ("..", ".", "a/b", a blank), with a log line
/// naming the refused text. Every place that turns a chart number read from
/// outside (HDR, CHART.CAT, CHART.PTR, an archive) into a path component
/// calls this first.
std::optional<std::string> checkedChartNumber(std::string_view text);

/// The same test without logging.
bool isValidChartNumber(std::string_view text);

/// Where a fixed-width field lies in its record: offset and width in bytes.
struct HCRFFieldPlace {
  std::size_t offset;
  std::size_t width;
};

/// A vertex's position from its 17 bytes, as panel files and catalogue
/// records write it: sign ('-' south), two digits of degrees and five of
/// thousandths of minutes of latitude, then sign ('-' west), three digits of
/// degrees and five of thousandths of minutes of longitude. (longitude,
/// latitude) in seconds of arc; fields that lie beyond the text read as 0.
Point positionFromVertexText(std::string_view text);

/// The text made printable for a log line: bytes outside 0x20-0x7E become
/// \xNN and the result is cut at 64 characters.
std::string printableForLog(std::string_view text);

}  // namespace kh
