#include "platform/StringTable.hpp"

namespace kh {
std::string localizedString(std::string_view key, std::string_view) {
  return std::string(key);
}
void clearStringTableCache() {}
}  // namespace kh
