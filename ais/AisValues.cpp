/*
 * Writes an MMSI as fixed-width text and tests whether a value holds nothing.
 */
#include "ais/AisValues.hpp"

#include "platform/Numbers.hpp"

namespace kh {

std::string aisMmsiText(std::uint32_t mmsi) {
  return formatInteger(mmsi, 9);
}

bool aisIsEmptyValue(const Value& value) {
  if (value.isNull()) return true;
  if (const std::string* s = value.string()) return s->empty();
  if (const Array* a = value.array()) return a->empty();
  // A number is never empty, not even 0.
  return false;
}

}  // namespace kh
