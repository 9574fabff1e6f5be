/*
 * Turns one ZQNMEASentenceData snapshot into autopilot sentences, and computes and checks their
 * checksums. Small formatters make the text of each field, the four ZQSentence functions join the
 * fields in a fixed order, and finish adds checksum and line end. A missing value still leaves its
 * commas, so the fields after it keep their places. Identifiers go in as they are given, so they
 * must already have been through NMEAASCIIName. No state is kept between calls.
 */
#include "navigation/ZQNMEASentences.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "navigation/NavigationConstants.hpp"
#include "platform/Dates.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"

namespace {

constexpr std::string_view kNonASCIIIdentifier = "WAYPT";
constexpr std::string_view kPointPrefix = "Point ";
constexpr std::size_t kMaxIdentifierLength = 6;
// Shorter than "$GPXTE*hh" cannot be a sentence with a checksum.
constexpr std::size_t kShortestCheckedSentence = 9;

bool isASCII(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  }
  return true;
}

// NMEA 0183's reserved characters, and everything that is not printable ASCII
// (CR and LF among them), would break the sentence an identifier sits in.
bool keptInIdentifier(char c) {
  // Where char is signed, bytes above 0x7F are negative and fail the first test; where it is
  // unsigned, the second test catches them.
  if (c <= ' ' || c >= 0x7F) return false;
  switch (c) {
    case ',':
    case '*':
    case '$':
    case '!':
    case '\\':
    case '^':
    case '~':
      return false;
    default:
      return true;
  }
}

// "%0<width>.<decimals>f" of a value that is never negative here.
std::string zeroPadded(double value, int decimals, std::size_t width) {
  std::string text = kh::formatDouble(value, decimals);
  // Zeros go in at the front, so 88.6 becomes "088.6" at width 5. A minus sign would end up behind
  // them, which is why the value must not be negative.
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// A finite value with the decimals, else the empty field.
std::string number(const std::optional<double>& value, int decimals) {
  if (!value || !std::isfinite(*value)) return "";
  return kh::formatDouble(*value, decimals);
}

// A course "%05.1f" in [0, 360): one that rounds to 360.0 is 000.0.
std::string course(const std::optional<double>& value) {
  if (!value || !std::isfinite(*value)) return "";
  std::string text = zeroPadded(std::fabs(*value), 1, 5);
  // The rounded text is compared, not the value: 359.96 is below 360 and becomes "360.0" only when
  // formatted.
  if (text == "360.0") text = "000.0";
  return text;
}

std::string status(bool valid) {
  return valid ? "A" : "V";
}
std::string yesNo(bool flag) {
  return flag ? "A" : "V";
}

// Magnitude and direction to steer: "L" when the boat lies to starboard.
std::string crossTrack(const ZQNMEASentenceData& data) {
  const std::optional<double>& xte = data.crossTrackErrorNM;
  // The lone comma stands for two empty fields, magnitude and direction.
  if (!xte || !std::isfinite(*xte)) return ",";
  return kh::formatDouble(std::fabs(*xte), 2) + (*xte >= 0.0 ? ",L" : ",R");
}

std::string latLon(const ZQNMEASentenceData& data) {
  // Each text brings its own comma between value and hemisphere, so a missing one is replaced by a
  // comma and the result has four fields either way.
  return data.destinationLatitude.value_or(",") + "," + data.destinationLongitude.value_or(",");
}

// hhmmss.ss in UTC, hundredths cut (never rounded up to a 60th second).
std::string utcTime(kh::Date time) {
  // Floor, unlike a plain cast, keeps the fraction within 0 to 99 for times before the reference
  // date too: -0.25 s gives -25 hundredths, whole second -1 and fraction 75.
  const double hundredths = std::floor(time.secondsSinceReference * 100.0);
  const double whole = std::floor(hundredths / 100.0);
  const int fraction = static_cast<int>(hundredths - whole * 100.0);
  const kh::CalendarDate c = kh::calendarDate(kh::Date{whole}, kh::TimeZone::gmt());
  return kh::formatInteger(c.hour, 2) + kh::formatInteger(c.minute, 2) +
         kh::formatInteger(c.second, 2) + "." + kh::formatInteger(fraction, 2);
}

std::string finish(const std::string& sentence) {
  // A text that is not ASCII has no checksum, so one bad identifier empties the whole sentence.
  return appendNMEAChecksum(sentence).value_or("");
}

}  // namespace

std::string ZQSentenceGPAPB(const ZQNMEASentenceData& d) {
  // The same text fills two fields, the bearing from the boat to the destination and the heading
  // to steer.
  const std::string direct = course(d.directCourseMagnetic);
  return finish("$GPAPB," + status(d.valid) + "," + status(d.valid) + "," + crossTrack(d) + ",N," +
                yesNo(d.arrivalCircleEntered) + "," + yesNo(d.perpendicularPassed) + "," +
                course(d.legCourseMagnetic) + ",M," + d.destinationIdentifier + "," + direct +
                ",M," + direct + ",M");
}

std::string ZQSentenceGPRMB(const ZQNMEASentenceData& d) {
  return finish("$GPRMB," + status(d.valid) + "," + crossTrack(d) + "," + d.originIdentifier + "," +
                d.destinationIdentifier + "," + latLon(d) + "," + number(d.directDistanceNM, 2) +
                "," + course(d.directCourseTrue) + "," + number(d.closingSpeedKnots, 1) + "," +
                yesNo(d.arrivalCircleEntered));
}

std::string ZQSentenceGPBWC(const ZQNMEASentenceData& d) {
  // This sentence has no status field; without a position or leg only its empty fields show it.
  return finish("$GPBWC," + utcTime(d.time) + "," + latLon(d) + "," + course(d.directCourseTrue) +
                ",T," + course(d.directCourseMagnetic) + ",M," + number(d.directDistanceNM, 2) +
                ",N," + d.destinationIdentifier);
}

std::string ZQSentenceGPXTE(const ZQNMEASentenceData& d) {
  return finish("$GPXTE," + status(d.valid) + "," + status(d.valid) + "," + crossTrack(d) + ",N");
}

std::string ZQNMEASentencesOfTypes(int mask, const ZQNMEASentenceData& data) {
  std::string text;
  // The order comes from these tests, not from the mask. A sentence that came out empty adds
  // nothing.
  if (mask & kZQNMEASentenceAPB) text += ZQSentenceGPAPB(data);
  if (mask & kZQNMEASentenceRMB) text += ZQSentenceGPRMB(data);
  if (mask & kZQNMEASentenceBWC) text += ZQSentenceGPBWC(data);
  if (mask & kZQNMEASentenceXTE) text += ZQSentenceGPXTE(data);
  return text;
}

std::string NMEAASCIIName(std::string_view name) {
  if (!isASCII(name)) return std::string(kNonASCIIIdentifier);
  // The strict comparison leaves a name that is just the prefix alone, so it becomes "POINT" and
  // not an empty identifier.
  if (name.size() > kPointPrefix.size() && name.substr(0, kPointPrefix.size()) == kPointPrefix) {
    name.remove_prefix(kPointPrefix.size());
  }
  std::string identifier;
  for (const char c : name) {
    // Dropped characters don't count towards the limit: "a,b*c$d" has seven characters and still
    // gives all of "ABCD".
    if (!keptInIdentifier(c)) continue;
    identifier += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (identifier.size() == kMaxIdentifierLength) break;
  }
  return identifier;
}

std::optional<std::string> NMEAChecksum(std::string_view sentence) {
  if (!isASCII(sentence)) {
    kh::log("Invalid NMEA: '" + std::string(sentence) + "'. Couldn't convert to ASCII.");
    return std::nullopt;
  }
  if (sentence.empty() || (sentence[0] != '$' && sentence[0] != '!')) return std::nullopt;
  std::uint8_t sum = 0;
  // Starts after the "$" or "!" and stops at "*", so a sentence gives the same sum with or without
  // its checksum. For "$AB" it is 0x41 ^ 0x42 = 0x03, written "03".
  for (std::size_t i = 1; i < sentence.size() && sentence[i] != '*'; ++i) {
    sum ^= static_cast<std::uint8_t>(sentence[i]);
  }
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(sum));
  return std::string(digits, 2);
}

std::optional<std::string> appendNMEAChecksum(std::string_view sentence) {
  const std::optional<std::string> checksum = NMEAChecksum(sentence);
  if (!checksum) return std::nullopt;
  std::string finished(sentence);
  if (finished.empty() || finished.back() != '*') finished += '*';
  return finished + *checksum + "\r\n";
}

bool NMEAChecksumValid(std::string_view sentence) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const std::size_t first = sentence.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return false;
  sentence = sentence.substr(first, sentence.find_last_not_of(kSpace) - first + 1);
  // Also keeps the indexes below within the text.
  if (sentence.size() < kShortestCheckedSentence) return false;
  const std::size_t digits = sentence.size() - 2;
  if (sentence[digits - 1] != '*') return false;
  // The part passed on still ends in "*", where the sum stops.
  const std::optional<std::string> checksum = NMEAChecksum(sentence.substr(0, digits));
  return checksum && *checksum == sentence.substr(digits);
}
