// ZQAISShipTypeVT.cpp: ship-and-cargo type texts.
#include "ais/ZQAISShipTypeVT.hpp"

#include <optional>

#include "ais/AisTransformerInput.hpp"

// Looks for an exact code first and falls back to the tens digit only when none matches. The order
// matters for the thirties and fifties, where each code has its own meaning and the units digit
// says nothing about cargo.
std::string ZQAISShipTypeVT::textForValue(long long value) {
  // Types 20-99: the tens give the kind of ship, units 1-4 a hazardous cargo.
  const auto withHazard = [value](const char* plain, const char* hazardous) {
    // For 71 the unit is 1, giving "Cargo vessel: hazardous"; 70 and 79 give plain "Cargo vessel".
    const long long unit = value % 10;
    return kh::aisText(unit >= 1 && unit <= 4 ? hazardous : plain);
  };
  switch (value) {
    case 0:
      return kh::aisText("Unknown type");
    case 30:
      return kh::aisText("Fishing");
    case 31:
      return kh::aisText("Towing");
    case 32:
      return kh::aisText("Towing long");
    case 33:
      return kh::aisText("Dredging");
    case 34:
      return kh::aisText("Diving");
    case 35:
      return kh::aisText("Military");
    case 36:
      return kh::aisText("Sailing");
    case 37:
      return kh::aisText("Pleasure craft");
    case 50:
      return kh::aisText("Pilot vessel");
    case 51:
      return kh::aisText("Search and rescue vessel");
    case 52:
      return kh::aisText("Tug");
    case 53:
      return kh::aisText("Port tender");
    case 54:
      return kh::aisText("Vessel with anti-pollution facilities");
    case 55:
      return kh::aisText("Law enforcement vessel");
    case 56:
    case 57:
      return kh::aisText("Local vessel");
    case 58:
      return kh::aisText("Medical transport");
    case 59:
      return kh::aisText("RR Res 18 vessel");
    default:
      break;
  }
  // Tens 3 and 5 have no case: 50 to 59 are all answered above, and 38 and 39 drop to the numbered
  // text below.
  switch (value / 10) {
    case 2:
      return withHazard("WIG", "WIG: hazardous");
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
  // Codes without a text keep their number, so 38, 100 and negative values can still be told
  // apart.
  return kh::aisFormatInteger("Ship Type %d", value);
}

std::shared_ptr<ZQAISShipTypeVT> ZQAISShipTypeVT::shared() {
  // Created on the first call and then shared by every caller.
  static const std::shared_ptr<ZQAISShipTypeVT> instance = std::make_shared<ZQAISShipTypeVT>();
  return instance;
}

kh::Value ZQAISShipTypeVT::transformedValue(const kh::Value& value) const {
  const std::optional<long long> code = kh::aisIntegerFromValue(value);
  // Input that yields no integer gives an empty value, unlike code 0, which has the text "Unknown
  // type".
  if (!code) return kh::Value();
  return kh::Value(textForValue(*code));
}
