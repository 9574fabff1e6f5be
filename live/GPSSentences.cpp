// GPSSentences.cpp: finding, checking and reading RMC and GSA sentences.
#include "live/GPSSentences.hpp"

#include <string.h>  // memrchr (GNU)
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/Dates.hpp"

namespace kh::gps {

namespace {

// A sentence's address field: "$", two talker characters, the type, ",".
constexpr std::size_t kTalkerLength = 2;

bool isTalkerCharacter(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

unsigned char upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(static_cast<unsigned char>(a[i])) != upper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int hexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes that end a sentence's checksummed span: "*" (its end), and what
// no sentence holds: control characters, "$", "!", DEL and bytes above 127.
constexpr std::array<bool, 256> kEndsSpan = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = c < 0x20 || c > 0x7E || c == '*' || c == '$' || c == '!';
  return table;
}();

bool isNMEAText(std::string_view text) {
  const bool start = std::memchr(text.data(), '$', text.size()) != nullptr ||
                     std::memchr(text.data(), '!', text.size()) != nullptr;
  return start && std::memchr(text.data(), '*', text.size()) != nullptr;
}

// The last "$" in text[0, end), or npos.
std::size_t lastDollarBefore(std::string_view text, std::size_t end) {
  const void* found = ::memrchr(text.data(), '$', end);
  return found == nullptr ? std::string_view::npos
                          : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

// --- Fields --------------------------------------------------------------------

// The comma-separated fields of a sentence's body ("$" up to, not including,
// the "*"). The first kKept are kept; count is the total.
template <std::size_t kKept>
struct Fields {
  std::array<std::string_view, kKept> field{};
  std::size_t count = 0;

  explicit Fields(std::string_view body) {
    std::size_t from = 0;
    for (std::size_t i = 0; i <= body.size(); ++i) {
      if (i < body.size() && body[i] != ',') continue;
      if (count < kKept) field[count] = body.substr(from, i - from);
      ++count;
      from = i + 1;
    }
  }
  std::string_view operator[](std::size_t i) const { return field[i]; }
};

// The sentence without its "*hh".
std::string_view bodyOf(std::string_view sentence) {
  return sentence.substr(0, sentence.size() - 3);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool allDigits(std::string_view s) {
  for (char c : s)
    if (!isDigit(c)) return false;
  return true;
}

int twoDigits(std::string_view s, std::size_t at) {
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// Exact powers of ten: a mantissa below 2^53 divided by one of them is the
// correctly rounded double of the decimal text.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr std::size_t kExactDigits = 15;

// An unsigned decimal: digits, optionally "." and more digits, at least one
// digit in all. Exponents, signs, blanks, "inf" and "nan" are not numbers here.
std::optional<double> unsignedDecimal(std::string_view s) {
  std::uint64_t mantissa = 0;
  std::size_t digits = 0;
  std::size_t fractionDigits = 0;
  bool point = false;
  for (char c : s) {
    if (isDigit(c)) {
      // Past 15 digits the mantissa may wrap; from_chars reads those below.
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
      fractionDigits += point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  if (digits <= kExactDigits) return static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
  double value = 0.0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// An empty field reads as 0; otherwise an unsigned decimal.
std::optional<double> decimalOrZero(std::string_view s) {
  if (s.empty()) return 0.0;
  return unsignedDecimal(s);
}

// "ddmm.m" (latitude, 2 degree digits) or "dddmm.m" (longitude, 3): the
// whole degrees, then minutes below 60 with an optional fraction. The value
// in seconds of arc (unsigned), and in *asSent the field's number (ddmm.m),
// which the range checks divide by 100.
std::optional<double> angleField(std::string_view s, std::size_t degreeDigits, double* asSent) {
  if (s.size() < degreeDigits + 2 || !allDigits(s.substr(0, degreeDigits + 2))) return std::nullopt;
  int degrees = 0;
  for (std::size_t i = 0; i < degreeDigits; ++i) degrees = degrees * 10 + (s[i] - '0');
  const std::optional<double> minutes = unsignedDecimal(s.substr(degreeDigits));
  if (!minutes || *minutes >= 60.0) return std::nullopt;
  *asSent = degrees * 100.0 + *minutes;
  return degrees * 3600.0 + *minutes * 60.0;
}

struct TimeOfDay {
  int hour, minute, second;
};

// "hhmmss" with an optional fraction (dropped); second 60 (a leap second) reads as 59.
std::optional<TimeOfDay> timeField(std::string_view s) {
  if (s.size() < 6 || !allDigits(s.substr(0, 6))) return std::nullopt;
  if (s.size() > 6 && (s[6] != '.' || !allDigits(s.substr(7)))) return std::nullopt;
  TimeOfDay t{twoDigits(s, 0), twoDigits(s, 2), twoDigits(s, 4)};
  if (t.hour > 23 || t.minute > 59 || t.second > 60) return std::nullopt;
  if (t.second == 60) t.second = 59;
  return t;
}

struct Day {
  int year, month, day;
};

// Two-digit years: 80-99 are 1980-1999, 00-79 are 2000-2079.
constexpr int kFirstTwoDigitYear = 1980;

// "ddmmyy", a real date.
std::optional<Day> dateField(std::string_view s) {
  if (s.size() != 6 || !allDigits(s)) return std::nullopt;
  const int yy = twoDigits(s, 4);
  Day d{yy + (yy >= kFirstTwoDigitYear % 100 ? 1900 : 2000), twoDigits(s, 2), twoDigits(s, 0)};
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > kh::daysInMonth(d.year, d.month))
    return std::nullopt;
  return d;
}

// The date moved on by whole rollover periods until it is not before notBefore.
kh::Date afterRollovers(kh::Date date, kh::Date notBefore) {
  const double behind = notBefore.secondsSince(date);
  if (!(behind > 0.0)) return date;
  return date.addingSeconds(std::ceil(behind / kGPSWeekRolloverSeconds) * kGPSWeekRolloverSeconds);
}

// GSA field positions (NMEA 0183: mode, fix type, 12 satellites, PDOP, HDOP, VDOP).
constexpr std::size_t kGSAFixType = 2;
constexpr std::size_t kGSAFirstSatellite = 3;
constexpr std::size_t kGSALastSatellite = 14;
constexpr std::size_t kGSAPDOP = 15;
constexpr std::size_t kGSAHDOP = 16;
constexpr std::size_t kGSAVDOP = 17;
constexpr std::size_t kGSAFieldsNeeded = 18;
constexpr std::size_t kGSAFieldsForFixType = 3;

// RMC field positions.
constexpr std::size_t kRMCTime = 1;
constexpr std::size_t kRMCStatus = 2;
constexpr std::size_t kRMCLatitude = 3;
constexpr std::size_t kRMCNorthSouth = 4;
constexpr std::size_t kRMCLongitude = 5;
constexpr std::size_t kRMCEastWest = 6;
constexpr std::size_t kRMCSpeed = 7;
constexpr std::size_t kRMCCourse = 8;
constexpr std::size_t kRMCDate = 9;
constexpr std::size_t kRMCVariation = 10;
constexpr std::size_t kRMCVariationEastWest = 11;
constexpr std::size_t kRMCFieldsNeeded = 10;
constexpr std::size_t kRMCFieldsWithVariation = 12;

// Below this (degrees, both together) a position is the receiver's "nothing yet".
constexpr double kZeroPositionDegrees = 0.00001;

}  // namespace

int parseString(std::string_view text, std::string_view* sentence, std::string_view type) {
  if (sentence != nullptr) *sentence = {};
  if (text.empty()) return kZQSentenceEmptyText;
  if (!isNMEAText(text)) return kZQSentenceNotNMEA;
  const std::size_t addressLength = 1 + kTalkerLength + type.size() + 1;
  std::size_t end = text.size();
  while (true) {
    const std::size_t start = lastDollarBefore(text, end);
    if (start == std::string_view::npos) return kZQSentenceNotFound;
    end = start;
    if (text.size() - start < addressLength) continue;
    if (!isTalkerCharacter(static_cast<unsigned char>(text[start + 1])) ||
        !isTalkerCharacter(static_cast<unsigned char>(text[start + 2])) ||
        !equalsIgnoringCase(text.substr(start + 1 + kTalkerLength, type.size()), type) ||
        text[start + addressLength - 1] != ',')
      continue;
    // The checksummed span, checked as it is summed. It stops at the next "$"
    // at the latest, so the scans of all candidates together stay linear.
    unsigned char sum = 0;
    std::size_t i = start + 1;
    for (; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (kEndsSpan[c]) break;
      sum ^= c;
    }
    if (i + 2 >= text.size() || text[i] != '*') continue;
    const int high = hexDigit(static_cast<unsigned char>(text[i + 1]));
    const int low = hexDigit(static_cast<unsigned char>(text[i + 2]));
    if (high < 0 || low < 0) continue;
    if (high * 16 + low != sum) return kZQSentenceChecksumFault;
    if (sentence != nullptr) *sentence = text.substr(start, i + 3 - start);
    return kZQSentenceFound;
  }
}

kh::Dictionary decodeGSAinNMEAString(std::string_view text) {
  std::string_view sentence;
  const int found = parseString(text, &sentence, "GSA");
  if (found != kZQSentenceFound) return kh::Dictionary{{"parseResult", found}};
  const Fields<kGSAFieldsNeeded> fields(bodyOf(sentence));
  if (fields.count < kGSAFieldsForFixType) return {{"parseResult", kZQGPSStatusTooFewFields}};
  const std::string_view fixType = fields[kGSAFixType];
  if (fixType == "1") return {{"parseResult", kZQGPSStatusNoFix}};
  if (fields.count < kGSAFieldsNeeded) return {{"parseResult", kZQGPSStatusTooFewFields}};

  const kh::Dictionary uninterpretable{{"parseResult", kZQGPSStatusUninterpretable}};
  if (fixType != "2" && fixType != "3") return uninterpretable;
  int satellites = 0;
  for (std::size_t i = kGSAFirstSatellite; i <= kGSALastSatellite; ++i) {
    if (fields[i].empty()) continue;
    if (!allDigits(fields[i])) return uninterpretable;
    ++satellites;
  }
  for (std::size_t i : {kGSAPDOP, kGSAHDOP, kGSAVDOP})
    if (!fields[i].empty() && !unsignedDecimal(fields[i])) return uninterpretable;

  return kh::Dictionary{
      {"parseResult", kZQSentenceFound}, {"fix2D3D", std::string(fixType) + "D Fix"},
      {"nSatellites", satellites},       {"pdop", fields[kGSAPDOP]},
      {"hdop", fields[kGSAHDOP]},        {"vdop", fields[kGSAVDOP]}};
}

RMCReading readRMCinNMEAString(std::string_view text, kh::Date notBefore) {
  RMCReading reading;
  std::string_view sentence;
  const int found = parseString(text, &sentence, "RMC");
  if (found != kZQSentenceFound) {
    // 1-4 become 101-104.
    reading.status = kZQGPSStatusOff + found;
    return reading;
  }
  const Fields<kRMCFieldsWithVariation> fields(bodyOf(sentence));
  if (fields.count < kRMCFieldsNeeded) {
    reading.status = kZQGPSStatusTooFewFields;
    return reading;
  }
  if (fields[kRMCStatus] != "A") {
    reading.status = kZQGPSStatusNoFix;
    return reading;
  }

  reading.status = kZQGPSStatusUninterpretable;  // until every field has been read
  double latAsSent = 0.0;
  double lonAsSent = 0.0;
  const std::optional<double> lat = angleField(fields[kRMCLatitude], 2, &latAsSent);
  const std::optional<double> lon = angleField(fields[kRMCLongitude], 3, &lonAsSent);
  const std::string_view ns = fields[kRMCNorthSouth];
  const std::string_view ew = fields[kRMCEastWest];
  const std::optional<double> speed = decimalOrZero(fields[kRMCSpeed]);
  const std::optional<double> course = decimalOrZero(fields[kRMCCourse]);
  const std::optional<Day> day = dateField(fields[kRMCDate]);
  const std::optional<TimeOfDay> time = timeField(fields[kRMCTime]);
  if (!lat || !lon || (ns != "N" && ns != "S") || (ew != "E" && ew != "W") || !speed || !course ||
      !day || !time)
    return reading;

  double variation = kZQMagVariationUnknown;
  if (fields.count >= kRMCFieldsWithVariation && !fields[kRMCVariation].empty()) {
    const std::optional<double> sent = unsignedDecimal(fields[kRMCVariation]);
    const std::string_view side = fields[kRMCVariationEastWest];
    if (!sent || (side != "E" && side != "W")) return reading;
    variation = side == "W" ? -*sent : *sent;
  }

  const std::optional<kh::Date> date = kh::dateFromCalendar(
      day->year, day->month, day->day, time->hour, time->minute, time->second, kh::TimeZone::gmt());
  if (!date) return reading;

  // The range checks on the numbers as sent, divided by 100 (degrees and a
  // hundredth of the minutes).
  const double a = latAsSent / 100.0;
  const double o = lonAsSent / 100.0;
  if (a > 90.0 || o > 180.0 || (a < kZeroPositionDegrees && o < kZeroPositionDegrees)) {
    reading.status = kZQGPSStatusSpuriousPosition;
    return reading;
  }

  reading.status = kZQGPSStatusFix;
  reading.fix.lat = ns == "S" ? -*lat : *lat;
  reading.fix.lon = ew == "W" ? -*lon : *lon;
  reading.fix.date = afterRollovers(*date, notBefore);
  reading.fix.speedOverGround = *speed;
  reading.fix.courseOverGround = *course;
  reading.fix.magVariation = variation;
  return reading;
}

}  // namespace kh::gps
