// ZQAISShipTypeVT.cpp: ship-and-cargo type texts.
#include "ais/ZQAISShipTypeVT.hpp"

#include <optional>

#include "ais/AisTransformerInput.hpp"

std::string ZQAISShipTypeVT::textForValue(long long value) {
  // Types 20-99: the tens give the kind of ship, units 1-4 a hazardous cargo.
  const auto withHazard = [value](const char* plain, const char* hazardous) {
    const long long unit = value % 10;
    return kh::aisLocalizedText(unit >= 1 && unit <= 4 ? hazardous : plain);
  };
  switch (value) {
    case 0:
      return kh::aisLocalizedText("Unknown type");
    case 30:
      return kh::aisLocalizedText("Fishing");
    case 31:
      return kh::aisLocalizedText("Towing");
    case 32:
      return kh::aisLocalizedText("Towing long");
    case 33:
      return kh::aisLocalizedText("Dredging");
    case 34:
      return kh::aisLocalizedText("Diving");
    case 35:
      return kh::aisLocalizedText("Military");
    case 36:
      return kh::aisLocalizedText("Sailing");
    case 37:
      return kh::aisLocalizedText("Pleasure craft");
    case 50:
      return kh::aisLocalizedText("Pilot vessel");
    case 51:
      return kh::aisLocalizedText("Search and rescue vessel");
    case 52:
      return kh::aisLocalizedText("Tug");
    case 53:
      return kh::aisLocalizedText("Port tender");
    case 54:
      return kh::aisLocalizedText("Vessel with anti-pollution facilities");
    case 55:
      return kh::aisLocalizedText("Law enforcement vessel");
    case 56:
    case 57:
      return kh::aisLocalizedText("Local vessel");
    case 58:
      return kh::aisLocalizedText("Medical transport");
    case 59:
      return kh::aisLocalizedText("RR Res 18 vessel");
    default:
      break;
  }
  switch (value / 10) {
    case 2: return withHazard("WIG", "WIG: hazardous");
    case 4:
      return withHazard("High speed craft", "High speed craft: hazardous");
    case 6:
      return withHazard("Passenger vessel", "Passenger vessel: hazardous");
    case 7:
      return withHazard("Cargo vessel", "Cargo vessel: hazardous");
    case 8:
      return withHazard("Tanker", "Tanker: hazardous");
    case 9:
      return withHazard("Other vessel", "Other vessel: hazardous");
    default:
      break;
  }
  return kh::aisFormatInteger("Ship Type %d", value);
}

std::shared_ptr<ZQAISShipTypeVT> ZQAISShipTypeVT::shared() {
  static const std::shared_ptr<ZQAISShipTypeVT> instance = std::make_shared<ZQAISShipTypeVT>();
  return instance;
}

kh::Value ZQAISShipTypeVT::transformedValue(const kh::Value& value) const {
  const std::optional<long long> code = kh::aisIntegerFromValue(value);
  if (!code) return kh::Value();
  return kh::Value(textForValue(*code));
}
