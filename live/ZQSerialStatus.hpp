// ZQSerialStatus.hpp: the link status codes of the GPS (100-109), AIS
// (200-206) and NMEA output (300-304) links, as text and as a coloured light.
// The codes are in live/LiveConstants.hpp; two value converters show them
// (ZQSerialStatusTextTransformer, ZQSerialStatusLightTransformer).
//
// Example:
//   ZQSerialStatusText(kZQGPSStatusFix);    // "GPS unit operating normally"
//   ZQSerialStatusLight(kZQGPSStatusFix);   // "MedGreenTick"
#pragma once

#include <string_view>

/// A link status code: 1xx GPS, 2xx AIS, 3xx NMEA output; xx0 the link is off.
using ZQSerialStatus = int;

/// The code's text; "" for any code outside the table.
std::string_view ZQSerialStatusText(ZQSerialStatus code);

/// The resource name of the code's light (red "MedRedExclamation", yellow
/// "MedYellowTriangle", green "MedGreenTick"), or empty for none: the off
/// codes, 202 (a text without a light), and every code outside the table,
/// negative ones included.
std::string_view ZQSerialStatusLight(ZQSerialStatus code);
