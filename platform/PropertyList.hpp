// PropertyList.hpp: reading and writing property lists, through libplist.
// Reading takes XML or binary (the format is detected) and refuses damaged
// input with an error text: bad XML, truncated binary, offsets or references
// outside the data, containers that hold themselves, nesting deeper than
// kMaxPropertyListDepth, and counts that cannot fit in the data. The binary
// reader and writer are our own; XML goes through libplist, whose reader is
// lenient about element contents (<integer>abc</integer> reads as 0). Writing gives XML (files
// people may read) or binary (keyed archives).
//
// Dates: binary plists keep a date as a double of seconds since 2001; libplist
// holds microseconds, so a round trip keeps dates to the microsecond. The XML
// format itself writes whole seconds ("2024-05-01T12:00:00Z"); the XML writer
// (libplist 2.2) holds them as 32-bit seconds from 2001, so an XML date outside
// 1933-2069 fails to write rather than being changed.
//
// Null values cannot be written (the format has none): writing one fails.
// Uid values are written as the binary UID type, and in XML as
// <dict><key>CF$UID</key><integer>N</integer></dict>, which reads back as a Uid.
//
// Example:
//   std::string error;
//   if (auto plist = kh::readPropertyList(bytes, &error)) use(*plist);
//   else kh::log("Could not read the waypoints: " + error);
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/Value.hpp"

namespace kh {

enum class PlistFormat { xml, binary };

/// Containers nested deeper than this are refused when reading and writing.
inline constexpr std::size_t kMaxPropertyListDepth = 256;

/// Parses XML or binary property-list bytes. On failure: nullopt, and the
/// reason in *error when error is given. *format, when given, receives the
/// detected format.
std::optional<Value> readPropertyList(std::span<const std::uint8_t> bytes,
                                      std::string* error = nullptr, PlistFormat* format = nullptr);

/// Serialises the value. Fails (nullopt, reason in *error) for null values,
/// for too deep nesting and for strings that are not valid UTF-8.
std::optional<Bytes> writePropertyList(const Value& value, PlistFormat format,
                                       std::string* error = nullptr);

/// Reads the whole file and parses it.
std::optional<Value> readPropertyListFile(const std::filesystem::path& path,
                                          std::string* error = nullptr);

/// Serialises and writes the file atomically (platform/Files.hpp): on failure
/// the old file is left as it was.
bool writePropertyListFile(const std::filesystem::path& path, const Value& value,
                           PlistFormat format = PlistFormat::xml, std::string* error = nullptr);

}  // namespace kh
