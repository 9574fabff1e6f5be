// AisValues.hpp: values as the targets keep them: an MMSI as its text, and
// which values count as empty (left out of the sightings and of the AIS
// database file).
#pragma once

#include <cstdint>
#include <string>

#include "platform/Value.hpp"

namespace kh {

/// The MMSI as nine digits, zero-padded ("002320001"); an MMSI over nine
/// digits (a damaged message) is written whole.
std::string aisMmsiText(std::uint32_t mmsi);

/// Null, an empty string and an empty array are empty; anything else is not.
bool aisIsEmptyValue(const Value& value);

}  // namespace kh
