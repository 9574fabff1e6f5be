// AisText.cpp: see AisText.hpp.
#include "ais/AisText.hpp"

#include "ais/LookoutConstants.hpp"
#include "platform/StringTable.hpp"

namespace kh {

std::string aisText(std::string_view key) {
  return localizedString(key, kAisStringTable);
}

}  // namespace kh
