// PropertyListXml.hpp: the XML form of property lists, behind
// platform/PropertyList.hpp (which is what callers include). Our own writer
// and a reader on expat: libplist 2.2 holds an XML date as 32-bit seconds from
// 2001, so a date outside 1933-2069 (a base station reporting 2100) could be
// neither written nor read, and one such value sank a whole file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Value.hpp"

namespace kh::plistdetail {

/// Parses an XML property list; on failure nullopt and the reason in error.
std::optional<Value> readXml(std::span<const std::uint8_t> bytes, std::string& error);

/// Appends the XML document of the value to *out; with out null only checks
/// that it can be written. False, with the reason in error, for what the XML
/// form cannot hold.
bool writeXml(const Value& value, std::string* out, std::string& error);

/// Writes the XML document to `sink` in pieces of about a megabyte. False when
/// the value can't be written (the reason in error) or the sink refused a
/// piece (error left empty).
bool writeXml(const Value& value, const std::function<bool(std::string_view)>& sink,
              std::string& error);

}  // namespace kh::plistdetail
