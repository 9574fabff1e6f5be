// LookoutConstants.hpp: the exported constants of the Lookout AIS library:
// the "not available" values of the decoded records (ais/Lookout.h) in their
// raw radio units, and the result codes of sentence assembly and decoding.
//
// Example:
//   if (report.trueHeading != kh::kAisHeadingNotAvailable) drawHeading(report.trueHeading);
#pragma once

#include <cstdint>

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
