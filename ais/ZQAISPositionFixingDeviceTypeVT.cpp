// ZQAISPositionFixingDeviceTypeVT.cpp: type-of-position-fixing-device texts.
#include "ais/ZQAISPositionFixingDeviceTypeVT.hpp"

#include <optional>

#include "ais/AisTransformerInput.hpp"

namespace {

// Device types 1 to 8, in code order; 0 is "undefined".
constexpr const char* kDeviceTexts[] = {
    "GPS",      "GLONASS", "GPS & GLONASS", "Loran C", "Chayka", "Integrated Navigation System",
    "Surveyed", "Galileo",
};

}  // namespace

std::string ZQAISPositionFixingDeviceTypeVT::textForValue(long long value) {
  // The table starts at code 1, hence the shift: 1 reads index 0, "GPS", and 8 reads index 7,
  // "Galileo". The bound 8 is written out and must change together with the table, or the index
  // leaves it.
  if (value >= 1 && value <= 8) return kh::aisText(kDeviceTexts[value - 1]);
  // Code 0 and those outside the table share this untranslated mark.
  return "?";
}

std::shared_ptr<ZQAISPositionFixingDeviceTypeVT> ZQAISPositionFixingDeviceTypeVT::shared() {
  static const std::shared_ptr<ZQAISPositionFixingDeviceTypeVT> instance =
      std::make_shared<ZQAISPositionFixingDeviceTypeVT>();
  return instance;
}

kh::Value ZQAISPositionFixingDeviceTypeVT::transformedValue(const kh::Value& value) const {
  const std::optional<long long> code = kh::aisIntegerFromValue(value);
  // Null means that no number came in; "?" means that a number came in but has no device text.
  if (!code) return kh::Value();
  return kh::Value(textForValue(*code));
}
