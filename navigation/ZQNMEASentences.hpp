// ZQNMEASentences.hpp: the NMEA 0183 sentences the passage plan sends to an
// autopilot (APB, RMB, BWC and XTE, talker GP), and the string helpers they
// are made with: waypoint identifiers and checksums.
//
// A sentence is "$GP" and its name, comma-separated fields, "*", two upper-case
// hexadecimal checksum digits and CR LF. Numbers are written in the C locale
// whatever the user's locale, never as "nan" or "inf": a value that is missing
// leaves its field empty. Without a position of the boat or an active leg the
// status fields say "V" (void) instead of "A".
//
// Example (the cross-track error sentence of a boat 0.25 NM to starboard):
//   ZQNMEASentenceData data;
//   data.valid = true;
//   data.crossTrackErrorNM = 0.25;
//   ZQSentenceGPXTE(data) == "$GPXTE,A,A,0.25,L,N*69\r\n"
// Checked against the sentence layouts of NMEA 0183 and with a third-party
// parser (pynmea2) in ZQNMEASentences_test.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Date.hpp"

/// What the four sentences describe, taken from the passage plan at the
/// moment of building. Courses are degrees, distances NM, speeds knots.
struct ZQNMEASentenceData {
  /// The boat has a position and the plan an active leg: status fields "A".
  bool valid = false;
  /// Positive when the boat lies to starboard of the leg (steer left).
  std::optional<double> crossTrackErrorNM;
  bool arrivalCircleEntered = false;        // the plan's nearGotoPosition
  bool perpendicularPassed = false;         // the plan's reachedGotoPosition
  std::optional<double> legCourseMagnetic;  // the active leg, start to end
  std::optional<double> directCourseTrue;   // from the boat to the go-to position
  std::optional<double> directCourseMagnetic;
  std::optional<double> directDistanceNM;
  std::optional<double> closingSpeedKnots;
  std::string originIdentifier;       // NMEAASCIIName of the leg's start
  std::string destinationIdentifier;  // NMEAASCIIName of the go-to position
  /// "ddmm.mmm,N" and "dddmm.mmm,E" (ZQPosition's NMEA texts), two fields each.
  std::optional<std::string> destinationLatitude;
  std::optional<std::string> destinationLongitude;
  kh::Date time;  // written in UTC as hhmmss.ss
};

/// Each sentence with its checksum and CR LF; "" when no checksum can be formed.
std::string ZQSentenceGPAPB(const ZQNMEASentenceData& data);
std::string ZQSentenceGPRMB(const ZQNMEASentenceData& data);
std::string ZQSentenceGPBWC(const ZQNMEASentenceData& data);
std::string ZQSentenceGPXTE(const ZQNMEASentenceData& data);

/// The sentences whose bits are set in the mask (kZQNMEASentenceAPB ...
/// kZQNMEASentenceXTE), always in the order APB, RMB, BWC, XTE.
std::string ZQNMEASentencesOfTypes(int mask, const ZQNMEASentenceData& data);

/// The waypoint identifier of a position's name: "WAYPT" for a name that is
/// not ASCII; otherwise a leading "Point " dropped (names of 7 or more
/// characters), blanks, control characters and the characters NMEA 0183
/// reserves ("," "*" "$" "!" "\" "^" "~") removed, at most 6 characters, upper
/// case. "Point 3 of 7" gives "3OF7"; "StartGoTo" gives "STARTG".
std::string NMEAASCIIName(std::string_view name);

/// The exclusive-or of the bytes after the leading "$" or "!" up to the first
/// "*" (or the end), as two upper-case hex digits. nullopt (and a log line)
/// for text that is not ASCII; nullopt when it doesn't begin with "$" or "!".
std::optional<std::string> NMEAChecksum(std::string_view sentence);

/// The sentence with "*" (unless it already ends with one), its checksum and
/// CR LF; nullopt when NMEAChecksum gives none.
std::optional<std::string> appendNMEAChecksum(std::string_view sentence);

/// Whether a received sentence's checksum is right: white space and line
/// ends trimmed at both ends, at least 9 characters, "*" before the last two,
/// and those two equal (as text, so upper case) to the checksum of the rest.
bool NMEAChecksumValid(std::string_view sentence);
