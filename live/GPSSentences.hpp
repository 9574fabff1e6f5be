// GPSSentences.hpp: the GPS sentences of a serial read (NMEA 0183 RMC and
// GSA), found and read as plain functions over bytes. The live layer hands
// every read of the GPS port to decodeGSAinNMEAString and readRMCinNMEAString
// and applies what they give.
//
// The text comes from outside and may hold any bytes (NUL, bytes above 127);
// nothing past the view is read and no terminator is needed. A sentence is
// taken only whole:
//   - it starts at an address field: "$", a two-character talker (letters or
//     digits, any talker: GP, GN, II, ...), the type in any case, ",";
//   - it ends at its first "*" and two hexadecimal digits (either case), with
//     only printable ASCII (0x20-0x7E) and no "$" or "!" between;
//   - its checksum (exclusive or of the characters between "$" and "*") always
//     matches, as Lookout's check_nmea_checksum reckons it.
// So an RMC cut short and glued to the next sentence, or "RMC" inside an AIS
// payload, is no sentence; of the whole sentences of a type in a read, the
// last one counts.
//
// Fields are checked before they are read: latitude ddmm.m and longitude
// dddmm.m with minutes below 60, hemispheres exactly N/S and E/W, the date
// ddmmyy a real date, the time hhmmss with an optional fraction (second 60
// reads as 59), unsigned decimal numbers where numbers go. A field that fails
// gives status 105. Empty speed and course fields read as 0 (receivers at
// rest send them so); an empty variation field gives 999 (take it from the
// magnetic model).
//
// Dates: two-digit years are 1980-2079; a date before the notBefore date
// (the build date in the program, a parameter so tests replay old logs) moves
// on by 1024 weeks until it isn't: the GPS week number of older receivers
// rolls over every 1024 weeks. Date and time come from one sentence.
//
// Checked against hand-made logs of our own (live/GPSSentences_test.cpp),
// each mend a row of one table; fuzzed by fuzz/gps_sentences_fuzz.cpp.
//
// Example:
//   std::string_view sentence;
//   kh::gps::parseString(read, &sentence, "RMC");          // 0: found and checked
//   kh::gps::RMCReading r = kh::gps::readRMCinNMEAString(read, kh::gps::buildDate());
//   if (r.status == kZQGPSStatusFix) ourBoat.updateWith(r.fix.lat, r.fix.lon, ...);
#pragma once

#include <string_view>

#include "live/LiveConstants.hpp"
#include "platform/Date.hpp"
#include "platform/Value.hpp"

namespace kh::gps {

/// The last whole sentence of the type ("RMC", "GSA"; matched in any case) in
/// the text, into *sentence ("$" to the checksum's second digit; a view into
/// the text; set empty first; may be null). Results (live/LiveConstants.hpp):
/// 0 found and its checksum matches; 1 the text is empty; 2 it holds no "$"
/// or "!", or no "*"; 3 no whole sentence of the type; 4 the last whole one
/// fails its checksum (earlier ones are not looked at).
int parseString(std::string_view text, std::string_view* sentence, std::string_view type);

/// The last GSA sentence of the text as a dictionary: "parseResult" is 0 when
/// decoded, else the parseString result (1-4), 105 (a field that fails: fix
/// type not 2 or 3, a satellite number that isn't digits, a DOP that is
/// neither empty nor a number), 106 (fewer than 18 fields, or fewer than 3)
/// or 107 (fix type "1", no fix). Decoded, it also holds "fix2D3D" ("2D Fix"
/// or "3D Fix"), "nSatellites" (the non-empty satellite fields 3-14) and
/// "pdop", "hdop", "vdop" (the texts of fields 15-17, possibly empty).
kh::Dictionary decodeGSAinNMEAString(std::string_view text);

/// A fix read from an RMC sentence.
struct RMCFix {
  double lat = 0.0;                              // seconds of arc, north positive
  double lon = 0.0;                              // seconds of arc, east positive
  kh::Date date;                                 // the fix's moment (GMT fields), whole seconds
  double courseOverGround = 0.0;                 // degrees true, as sent
  double speedOverGround = 0.0;                  // knots
  double magVariation = kZQMagVariationUnknown;  // degrees East; 999 not sent
};

struct RMCReading {
  /// GPS status: 101-104 from parseString's 1-4, 105 a field that fails, 106
  /// fewer than 10 fields, 107 status not "A", 108 latitude above 90 or
  /// longitude above 180 degrees, or both within 0.00001 of 0; 109 a fix.
  int status = kZQGPSStatusNoData;
  RMCFix fix;  // only with status 109
};

/// The last RMC sentence of the text read into a fix. notBefore: the earliest
/// date a receiver can truly give (the build date); earlier dates are moved on
/// by 1024 weeks until they are not before it.
RMCReading readRMCinNMEAString(std::string_view text, kh::Date notBefore);

/// 00:00 GMT of the day this build was configured (SOURCE_DATE_EPOCH honoured).
kh::Date buildDate();

/// 1024 weeks in seconds: the span of the GPS week number of older receivers.
inline constexpr double kGPSWeekRolloverSeconds = 1024.0 * 7.0 * 86400.0;

}  // namespace kh::gps
