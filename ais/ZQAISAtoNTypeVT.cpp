// ZQAISAtoNTypeVT.cpp: aid-to-navigation type texts.
#include "ais/ZQAISAtoNTypeVT.hpp"

#include <iterator>
#include <optional>

#include "ais/AisTransformerInput.hpp"

namespace {

// Aid types 0 to 31, in code order; type 4 has no text of its own.
constexpr const char* kAidTexts[] = {
    "Nav aid",
    "Reference point",
    "RACON",
    "Oil rig, wind farm, etc",
    nullptr,
    "Light without sectors",
    "Light with sectors",
    "Leading light: front",
    "Leading light: rear",
    "Beacon: cardinal N ",  // the trailing blank is part of the key
    "Beacon: cardinal E",
    "Beacon: cardinal S",
    "Beacon: cardinal W",
    "Beacon: port hand",
    "Beacon: starboard hand",
    "Beacon: preferred channel port",
    "Beacon: preferred channel starboard",
    "Beacon: isolated danger",
    "Beacon: safe water",
    "Beacon: special mark",
    "Cardinal mark N",
    "Cardinal mark E",
    "Cardinal mark S",
    "Cardinal mark W",
    "Port hand mark",
    "Starboard hand mark",
    "Preferred channel: port hand",
    "Preferred channel: starboard hand",
    "Isolated danger",
    "Safe water",
    "Special mark",
    "Light vessel / LANBY/ Rigs",
};

}  // namespace

// A code from 0 to 31 that has a table entry gives that text through kh::aisText; negative codes,
// codes past the table and the null entry at 4 get a numbered text instead. So 5 gives "Light
// without sectors", and 4 gives "Nav Aid Type %d" filled with 4.
std::string ZQAISAtoNTypeVT::textForValue(long long value) {
  // Both range checks must come before the lookup, since value is used as the index unchanged.
  if (value >= 0 && value < static_cast<long long>(std::size(kAidTexts)) &&
      kAidTexts[value] != nullptr)
    return kh::aisText(kAidTexts[value]);
  return kh::aisFormatInteger("Nav Aid Type %d", value);
}

std::shared_ptr<ZQAISAtoNTypeVT> ZQAISAtoNTypeVT::shared() {
  // Built on the first call and kept for the life of the program, so callers share one instance.
  static const std::shared_ptr<ZQAISAtoNTypeVT> instance = std::make_shared<ZQAISAtoNTypeVT>();
  return instance;
}

kh::Value ZQAISAtoNTypeVT::transformedValue(const kh::Value& value) const {
  const std::optional<long long> code = kh::aisIntegerFromValue(value);
  // Without an integer the result is null, not the text of code 0.
  if (!code) return kh::Value();
  return kh::Value(textForValue(*code));
}
