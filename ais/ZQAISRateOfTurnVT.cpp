// ZQAISRateOfTurnVT.cpp: rate-of-turn texts.
#include "ais/ZQAISRateOfTurnVT.hpp"

#include <optional>

#include "ais/AisTransformerInput.hpp"

namespace {

constexpr const char* kDegreeSign = "\u00B0";  // written as UTF-8
constexpr long long kFastTurn = 720;           // faster than 10 degrees a minute
constexpr long long kNotAvailable = -900;

// Joins the amount, the unit and the side: "5" and "starboard" give "5°/min starboard". Only the
// side goes through the string table, so it must be one of that table's keys.
std::string perMinute(const std::string& amount, const char* side) {
  return amount + kDegreeSign + "/min " + kh::aisText(side);
}

}  // namespace

std::string ZQAISRateOfTurnVT::textForValue(long long value) {
  if (value == 0) return kh::aisText("Zero");
  // The special values are tested ahead of the general cases; otherwise the last return would
  // print -900 as a turn to port.
  if (value == kNotAvailable) return "?";
  // 720 is a marker and not a measured rate, so it shows as "> 10" and never as its own number.
  if (value == kFastTurn) return perMinute("> 10", "starboard");
  if (value == -kFastTurn) return perMinute("> 10", "port");
  if (value >= 1 && value < kFastTurn) return perMinute(std::to_string(value), "starboard");
  return perMinute(std::to_string(value), "port");
}

std::shared_ptr<ZQAISRateOfTurnVT> ZQAISRateOfTurnVT::shared() {
  static const std::shared_ptr<ZQAISRateOfTurnVT> instance = std::make_shared<ZQAISRateOfTurnVT>();
  return instance;
}

kh::Value ZQAISRateOfTurnVT::transformedValue(const kh::Value& value) const {
  const std::optional<long long> code = kh::aisIntegerFromValue(value);
  if (!code) return kh::Value();
  return kh::Value(textForValue(*code));
}
