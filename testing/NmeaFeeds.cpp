// NmeaFeeds.cpp: receiver sentences and the recorded logs. See NmeaFeeds.hpp.
#include "testing/NmeaFeeds.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/Dates.hpp"
#include "platform/Files.hpp"

namespace kh {
namespace {

constexpr double kMinutesPerDegree = 60.0;

// ddmm.mmmm,N or dddmm.mmmm,E
std::string angle(double degrees, int degreeDigits, char positive, char negative) {
  // The sign leaves the digits here and comes back as the letter: -1.5 with three degree digits
  // gives 00130.0000,W.
  const double a = std::fabs(degrees);
  int whole = static_cast<int>(a);
  double minutes = (a - whole) * kMinutesPerDegree;
  // Minutes that would print as 60.0000 carry into the degrees: 50.9999999 leaves 59.999994
  // minutes, which rounds to 600000 ten-thousandths, so the text is 5100.0000 and not 5060.0000.
  if (std::round(minutes * 10000.0) >= 600000.0) {
    ++whole;
    minutes = 0.0;
  }
  char text[32];
  // Width 7 holds two digits, the point and four decimals, so 5.5 minutes keep their leading zero
  // as 05.5000.
  std::snprintf(text, sizeof text, "%0*d%07.4f,%c", degreeDigits, whole, minutes,
                degrees < 0 ? negative : positive);
  return text;
}

std::string timeOf(Date date) {
  return formatDate(date, "%H%M%S.00", TimeZone::gmt());
}

}  // namespace

std::string nmeaSentence(std::string_view body) {
  // Exclusive or of the body alone, without "$" and "*": "AB" gives 41 xor 42 = 03 in hex. The
  // cast keeps a char above 127 from sign-extending past the two hex digits.
  unsigned checksum = 0;
  for (char c : body) checksum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", checksum);
  return "$" + std::string(body) + tail;
}

std::string nmeaRMC(const NmeaFix& fix) {
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "%.1f,%.1f", fix.speedKnots, fix.courseDegrees);
  return nmeaSentence("GPRMC," + timeOf(fix.date) + ",A," + angle(fix.latDegrees, 2, 'N', 'S') +
                      "," + angle(fix.lonDegrees, 3, 'E', 'W') + "," + numbers + "," +
                      formatDate(fix.date, "%d%m%y", TimeZone::gmt()) + ",1.1,W,A");
}

std::string nmeaGGA(const NmeaFix& fix) {
  return nmeaSentence("GPGGA," + timeOf(fix.date) + "," + angle(fix.latDegrees, 2, 'N', 'S') + "," +
                      angle(fix.lonDegrees, 3, 'E', 'W') + ",1,09,0.9,12.3,M,47.1,M,,");
}

std::string nmeaGSV() {
  return nmeaSentence("GPGSV,3,1,10,02,35,120,42,05,62,275,45,07,12,041,33,13,48,180,44") +
         nmeaSentence("GPGSV,3,2,10,15,22,310,38,20,71,088,47,24,05,233,,29,17,160,36") +
         nmeaSentence("GPGSV,3,3,10,30,40,061,41,36,30,150,40");
}

std::string nmeaCycle(const NmeaFix& fix) {
  return nmeaRMC(fix) + nmeaGGA(fix) + nmeaGSV();
}

NmeaFix nmeaFixAfter(const NmeaFix& fix, double seconds) {
  constexpr double kPi = 3.14159265358979323846;
  // Knots times hours gives nautical miles, and one mile is a minute of latitude. At 6 knots, 600
  // seconds make 1 mile; on course 90 from latitude 60 the cosine of 0.5 doubles that to 2 minutes
  // of longitude.
  const double nm = fix.speedKnots * seconds / 3600.0;
  const double course = fix.courseDegrees * kPi / 180.0;
  NmeaFix next = fix;
  next.date = fix.date.addingSeconds(seconds);
  next.latDegrees += nm / kMinutesPerDegree * std::cos(course);
  next.lonDegrees +=
      nm / kMinutesPerDegree * std::sin(course) / std::cos(fix.latDegrees * kPi / 180.0);
  return next;
}

Bytes nmeaLog(std::string_view name) {
  // A log that can't be read comes back as empty bytes, so a misspelt name looks like a silent
  // receiver.
  return readFile(std::filesystem::path(KH_NMEA_LOGS) / std::string(name)).value_or(Bytes{});
}

}  // namespace kh
