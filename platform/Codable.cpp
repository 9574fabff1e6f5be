/*
 * Supplies the default two-name hierarchy for classes that don't override it.
 */
#include "platform/Codable.hpp"

namespace kh {

std::vector<std::string> Codable::archiveClassHierarchy() const {
  return {archiveClassName(), "NSObject"};
}

}  // namespace kh
