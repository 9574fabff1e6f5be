// NmeaFeeds.hpp: what a GPS receiver sends, for tests of the live side:
// sentences built with their checksums, a 10 Hz receiver's cycle, and our own
// small recorded logs (testing/nmea), each made for one case:
//   passage.nmea          twelve fixes a second apart out of a harbour at 6 kn
//                         (GGA, GSA, GSV, RMC and an AIS line now and then);
//                         the last RMC is 50 44.9984 N 001 19.9711 W at 10:00:11
//   no-fix.nmea           a receiver without a fix (RMC status V, GSA fix 1)
//   checksum-damage.nmea  the last RMC changed on the line: its checksum fails
//   field-damage.nmea     the last RMC has a latitude of 61 minutes
//   line-noise.nmea       a receiver at another speed than the port's: bytes
//                         above 127, NUL, and neither "$" nor "*"
//   clock-1h-off.nmea     25 fixes from 12:00:00 on 1 September 2026; the tests
//                         run the computer's clock an hour behind them
//   midnight.nmea         23:59:57 on 30 June 2026 to 00:00:02, talker GN
//   year-end.nmea         23:59:57 on 31 December 2026 to 00:00:02, talker II,
//                         south and east of Greenwich
// Lines end with CR LF, as receivers send them.
#pragma once

#include <string>
#include <string_view>

#include "platform/Date.hpp"
#include "platform/Value.hpp"

namespace kh {

/// "$" + body + "*hh" + CR LF, hh the checksum of the body.
std::string nmeaSentence(std::string_view body);

/// One fix of a receiver.
struct NmeaFix {
  Date date;
  double latDegrees = 0.0;  // north positive
  double lonDegrees = 0.0;  // east positive
  double speedKnots = 0.0;
  double courseDegrees = 0.0;
};

/// RMC (status A, variation 1.1 W) and GGA of the fix, talker GP.
std::string nmeaRMC(const NmeaFix& fix);
std::string nmeaGGA(const NmeaFix& fix);
/// The three GSV sentences of ten satellites.
std::string nmeaGSV();
/// What a 10 Hz receiver sends for one fix: RMC, GGA and the three GSV (355
/// to 360 bytes, so ten a second fit 38400 baud).
std::string nmeaCycle(const NmeaFix& fix);
/// The fix moved on along its course at its speed for the seconds (flat
/// earth; for feeds, not for navigation).
NmeaFix nmeaFixAfter(const NmeaFix& fix, double seconds);

/// The bytes of a log of testing/nmea ("passage.nmea").
Bytes nmeaLog(std::string_view name);

}  // namespace kh
