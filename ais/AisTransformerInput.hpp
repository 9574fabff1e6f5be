// AisTransformerInput.hpp: what the AIS display converters share: reading
// their input as an integer, as the targets hand it over (a number, or a
// string of digits such as an MMSI prefix), and their texts (ais/AisText.hpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ais/AisText.hpp"
#include "platform/Value.hpp"

namespace kh {

/// The integer value of a number or of a string (leading digits, as "232"
/// or " 12abc"; a string without digits is 0); nothing for a null value or
/// any other kind.
std::optional<long long> aisIntegerFromValue(const Value& value);

/// The format with one "%d" replaced by the value ("Ship Type %d", 38).
std::string aisFormatInteger(std::string_view format, long long value);

}  // namespace kh
