// ZQAISNavigationStatusVT.cpp: navigational status texts.
#include "ais/ZQAISNavigationStatusVT.hpp"

#include <iterator>
#include <optional>

#include "ais/AisTransformerInput.hpp"

namespace {

// Navigational status 0 to 8, in code order.
constexpr const char* kStatusTexts[] = {
    "Under way using engine", "At anchor", "Not under command", "Restricted manoeuvrability",
    "Constrained by draught", "Moored",    "Aground",           "Fishing",
    "Under way sailing",
};

}  // namespace

// Codes index kStatusTexts directly, so the order of the table is part of the result: 3 gives
// "Restricted manoeuvrability", while 9 lies past the end and gives the unknown text.
std::string ZQAISNavigationStatusVT::textForValue(long long value) {
  // The "?" skips the string table, so it reads the same in each language.
  if (value == -1) return "?";
  // The upper bound follows the length of the table, so a text appended there extends the accepted
  // range.
  if (value >= 0 && value < static_cast<long long>(std::size(kStatusTexts)))
    return kh::aisText(kStatusTexts[value]);
  return kh::aisText("Unknown navigation status");
}

std::shared_ptr<ZQAISNavigationStatusVT> ZQAISNavigationStatusVT::shared() {
  static const std::shared_ptr<ZQAISNavigationStatusVT> instance =
      std::make_shared<ZQAISNavigationStatusVT>();
  return instance;
}

kh::Value ZQAISNavigationStatusVT::transformedValue(const kh::Value& value) const {
  const std::optional<long long> code = kh::aisIntegerFromValue(value);
  // Input that yields no integer gives a null value, which stays distinct from the "?" of -1.
  if (!code) return kh::Value();
  return kh::Value(textForValue(*code));
}
