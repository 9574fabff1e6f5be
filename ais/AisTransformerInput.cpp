// AisTransformerInput.cpp: input and texts of the AIS display converters.
#include "ais/AisTransformerInput.hpp"

#include "ais/LookoutConstants.hpp"

#include "platform/Numbers.hpp"
#include "platform/StringTable.hpp"

namespace kh {

std::optional<long long> aisIntegerFromValue(const Value& value) {
  if (value.isNumber()) return value.integerValue();
  // string() gives a null pointer for other kinds, which fall through to nullopt.
  if (const std::string* text = value.string()) return lenientInt64(*text);
  return std::nullopt;
}

std::string aisFormatInteger(std::string_view format, long long value) {
  std::string out(format);
  const std::size_t at = out.find("%d");
  // Plain text replacement, not printf: only the first "%d" is filled, and a format without one
  // comes back unchanged.
  if (at != std::string::npos) out.replace(at, 2, std::to_string(value));
  return out;
}

}  // namespace kh
