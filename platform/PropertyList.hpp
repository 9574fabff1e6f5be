// PropertyList.hpp: reading and writing property lists. Reading takes XML or
// binary (the format is detected) and refuses damaged input with an error
// text: bad XML, elements and values that are not a property list's,
// truncated binary, offsets or references outside the data, containers that
// hold themselves, nesting deeper than kMaxPropertyListDepth, counts that
// cannot fit in the data, and entity declarations in XML. Writing gives XML
// (files people may read) or binary (keyed archives). Both readers and
// writers are our own (XML reading on expat).
//
// Dates: binary plists keep a date as a double of seconds since 2001, and a
// round trip keeps it exactly. The XML format writes whole seconds
// ("2024-05-01T12:00:00Z"), the second the moment falls in, for every date of
// the years 1 to 9999; a date outside them can't be written in XML.
//
// Null values cannot be written (the format has none), nor in XML strings
// with control characters other than tab, line feed and carriage return, nor
// reals that are not finite. isWritableAsXmlPropertyList says beforehand
// whether a value can be written, so a save can leave out one bad entry and
// keep the rest. Uid values are written as the binary UID type, and in XML as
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
/// for too deep nesting and for strings that are not valid UTF-8; in XML also
/// for what isWritableAsXmlPropertyList refuses.
std::optional<Bytes> writePropertyList(const Value& value, PlistFormat format,
                                       std::string* error = nullptr);

/// The value can be written as an XML property list: no null, strings and
/// keys in UTF-8 without the characters XML 1.0 excludes, finite reals, dates
/// of the years 1 to 9999, nesting within kMaxPropertyListDepth. The writer's
/// own check, without writing.
bool isWritableAsXmlPropertyList(const Value& value, std::string* error = nullptr);

/// Reads the whole file and parses it.
std::optional<Value> readPropertyListFile(const std::filesystem::path& path,
                                          std::string* error = nullptr);

/// Serialises and writes the file atomically (platform/Files.hpp): on failure
/// the old file is left as it was.
bool writePropertyListFile(const std::filesystem::path& path, const Value& value,
                           PlistFormat format = PlistFormat::xml, std::string* error = nullptr);

}  // namespace kh
