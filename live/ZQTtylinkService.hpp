// ZQTtylinkService.hpp: the services the live layer runs over serial ports,
// and the word for each that its alerts use ("Select a serial port for GPS").
//
// Example:
//   descriptionForTtylinkService(kZQTtylinkServiceGPSAndAIS);   // "GPS and AIS"
#pragma once

#include <string_view>

using ZQTtylinkService = int;

inline constexpr ZQTtylinkService kZQTtylinkServiceNone = 0;
inline constexpr ZQTtylinkService kZQTtylinkServiceGPS = 1;
inline constexpr ZQTtylinkService kZQTtylinkServiceAIS = 2;
inline constexpr ZQTtylinkService kZQTtylinkServiceGPSAndAIS = 3;
inline constexpr ZQTtylinkService kZQTtylinkServiceNMEAOutput = 4;

/// "None", "GPS", "AIS", "GPS and AIS", "NMEA output"; "Unknown" for any other value.
constexpr std::string_view descriptionForTtylinkService(ZQTtylinkService service) {
  switch (service) {
    case kZQTtylinkServiceNone:
      return "None";
    case kZQTtylinkServiceGPS:
      return "GPS";
    case kZQTtylinkServiceAIS:
      return "AIS";
    case kZQTtylinkServiceGPSAndAIS:
      return "GPS and AIS";
    case kZQTtylinkServiceNMEAOutput:
      return "NMEA output";
    default:
      return "Unknown";
  }
}
