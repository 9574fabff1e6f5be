// AisText.hpp: Lookout's user-facing texts, looked up in the "AIS" string
// table of the bundle (the English text is the key, so the key shows wherever
// the table has no entry).
#pragma once

#include <string>
#include <string_view>

namespace kh {

/// The text for the key in the "AIS" string table, or the key itself.
std::string aisText(std::string_view key);

}  // namespace kh
