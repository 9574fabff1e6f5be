// LookoutConstants.hpp: the exported constants of the Lookout AIS library:
// the "not available" values of the decoded records (ais/Lookout.h) in their
// raw radio units, the result codes of sentence assembly and decoding; and for
// the targets, safety messages and AIS controller: notification names, the
// result codes of decoding a chunk of serial text, the "not available" values
// in display units, and the class names of the AIS database file.
//
// Example:
//   if (report.trueHeading != kh::kAisHeadingNotAvailable) drawHeading(report.trueHeading);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kh {

inline constexpr std::uint32_t kAisHeadingNotAvailable = 511;  // true heading, whole degrees
inline constexpr std::uint32_t kAisSpeedNotAvailable =
    1023;  // speed over ground, 0.1 kn (aircraft: kn)
inline constexpr std::uint32_t kAisCourseNotAvailable = 3600;  // course over ground, 0.1 degree
inline constexpr std::int32_t kAisLongitudeNotAvailable = 108600000;  // 181 degrees in 1/10000 min
inline constexpr std::int32_t kAisLatitudeNotAvailable = 54600000;    // 91 degrees in 1/10000 min
inline constexpr std::int8_t kAisRateOfTurnNotAvailable = -128;  // the rate-of-turn byte as int8_t
inline constexpr std::int8_t kAisRateOfTurnFastStarboard =
    127;  // turning faster than 10 degrees/min
inline constexpr std::int8_t kAisRateOfTurnFastPort = -127;
inline constexpr std::uint32_t kAisAltitudeNotAvailable = 4095;  // aircraft altitude, metres
inline constexpr std::uint8_t kAisUtcSecondNotAvailable = 60;
inline constexpr std::uint8_t kAisEtaHourNotAvailable = 24;

/// Results of assemble_vdm.
enum AisAssembleResult : int {
  kAisAssembleComplete = 0,
  kAisAssembleNeedMore = 1,
  kAisAssembleChecksumFault = 2,
  kAisAssembleNotVdm = 3,
  kAisAssembleFieldMissing = 4,
  kAisAssembleOutOfSequence = 5,
};

/// Results of the parse_ais_N decoders.
enum AisDecodeResult : int {
  kAisDecoded = 0,
  kAisDecodeArgumentMissing = 1,
  kAisDecodeLengthRefused = 2,
  kAisDecodePartRefused = 3,  // type 24 parts 2 and 3
};

}  // namespace kh

// --- Targets, safety messages and the AIS controller ---

// Notification names; each value is the constant's own name.
inline constexpr std::string_view ZQNAISSenderAdded = "ZQNAISSenderAdded";
inline constexpr std::string_view ZQNAISSenderUpdated = "ZQNAISSenderUpdated";
inline constexpr std::string_view ZQNAISSignalReceived = "ZQNAISSignalReceived";
inline constexpr std::string_view ZQNAISSightingsNeedRebuilding = "ZQNAISSightingsNeedRebuilding";
inline constexpr std::string_view ZQNAISSightingsEdited = "ZQNAISSightingsEdited";

namespace kh {

/// Results of ZQAISController::decodeAISStuffInNMEAString.
enum AisChunkResult : int {
  kAisChunkEmpty = 201,      // the text was empty
  kAisChunkNotNMEA = 202,    // no "$" or "!", or no "*"
  kAisChunkNoMessage = 203,  // no complete AIS message in the text
  kAisChunkHandled = 206,    // at least one complete message was handled
};

// Targets' values in display units, with their "not available" markers.
inline constexpr double kAisLatitudeNotAvailableSeconds = 327600.0;   // 91 degrees
inline constexpr double kAisLongitudeNotAvailableSeconds = 651600.0;  // 181 degrees
inline constexpr double kAisCourseNotAvailableDegrees = 360.0;
inline constexpr int kAisTrueHeadingNotAvailable = 511;  // degrees
/// Speed over ground not reported (raw 1023), in knots; never a real speed.
inline constexpr double kAisSpeedNotAvailableKnots = -1.0;
inline constexpr int kAisRateOfTurnNotAvailableDegrees = -900;  // degrees per minute
/// Turning faster than 10 degrees a minute (to starboard; negative to port).
inline constexpr int kAisRateOfTurnFastDegrees = 720;
inline constexpr int kAisPositionAccuracyNotReported = -1;
inline constexpr int kAisNavigationStatusNotReported = -1;
inline constexpr int kAisAltitudeNotAvailableMetres = 4095;

/// receivingStatus of a target the controller is hearing now.
inline constexpr int kAisReceivingStatusReceived = 3;

/// safety messages: signalType of an addressed (type 12) and a broadcast (type 14) one.
inline constexpr int kAisSignalTypeAddressed = 3;
inline constexpr int kAisSignalTypeBroadcast = 4;

/// The longest NMEA 0183 sentence, "!" to the line end included: the most a
/// chunk's unfinished last sentence may hold to be kept for the next chunk.
inline constexpr std::size_t kNmeaMaxSentenceLength = 82;

// The AIS database file: the "Class" key of each target and its values.
inline constexpr std::string_view kAisDatabaseClassKey = "Class";
inline constexpr std::string_view kAisDatabaseClassShip = "Ship";
inline constexpr std::string_view kAisDatabaseClassAidToNavigation = "AidToNavigation";
inline constexpr std::string_view kAisDatabaseClassBaseStation = "BaseStation";
inline constexpr std::string_view kAisDatabaseClassSearchAndRescueAircraft =
    "SearchAndRescueAircraft";

/// The string table of every user-facing text of Lookout.
inline constexpr std::string_view kAisStringTable = "AIS";

}  // namespace kh
