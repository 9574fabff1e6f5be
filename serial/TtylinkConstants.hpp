// TtylinkConstants.hpp: the names, keys and return codes the serial-device
// library exports. The notification names and the user-information key are
// strings whose value is their own name, as observers and archives expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// Posted at every poll of a present device (object: the Ttylink). User
/// information {ZQKTtylinkData: the bytes read} when bytes were waiting, none
/// when nothing was.
inline constexpr std::string_view ZQNTtylinkDidRead = "ZQNTtylinkDidRead";
/// Posted when a polled device has been missing for more than
/// kh::kTtylinkMissingSecondsLimit seconds of polls (object: the Ttylink).
inline constexpr std::string_view ZQNTtylinkDisappeared = "ZQNTtylinkDisappeared";
/// User-information key of ZQNTtylinkDidRead: data, 1 to kh::kTtylinkReadLimit bytes.
inline constexpr std::string_view ZQKTtylinkData = "ZQKTtylinkData";

namespace kh {

// Return codes of Ttylink::openPort, connect and configurePort. Any positive
// value is the system error number of the failed open or configuration
// (13 permission denied, 16 device busy, ...).
inline constexpr int kTtylinkOpened = 0;
inline constexpr int kTtylinkAlreadyOpen = -4;
inline constexpr int kTtylinkNoPath = -5;
/// Ttylink::writeData on a device that is not open.
inline constexpr int kTtylinkNotOpen = -6;

/// Most bytes one poll reads; more waiting bytes stay for the following polls.
inline constexpr std::size_t kTtylinkReadLimit = 2048;
/// A device missing for more than this many seconds of polls is announced as
/// gone (ZQNTtylinkDisappeared).
inline constexpr double kTtylinkMissingSecondsLimit = 20.0;
/// Closing waits at most this long for unsent output before it discards it.
inline constexpr double kTtylinkDrainSecondsLimit = 0.5;

// Defaults of a new device's line settings.
inline constexpr std::int32_t kTtylinkDefaultBaudRate = 4800;  // NMEA 0183's speed
inline constexpr std::int32_t kTtylinkDefaultDataBits = 8;

// Setting codes as the configuration applies them.
inline constexpr std::int32_t kTtylinkParityNone = 0;
inline constexpr std::int32_t kTtylinkParityEven = 1;
inline constexpr std::int32_t kTtylinkParityOdd = 2;
/// Stop bits: 0 leaves the device's setting, 1 one stop bit, 2 two.
inline constexpr std::int32_t kTtylinkStopBitsAsFound = 0;
inline constexpr std::int32_t kTtylinkStopBitsOne = 1;
inline constexpr std::int32_t kTtylinkStopBitsTwo = 2;
inline constexpr std::int32_t kTtylinkFlowControlNone = 0;
inline constexpr std::int32_t kTtylinkFlowControlSoftware = 1;
inline constexpr std::int32_t kTtylinkFlowControlHardware = 2;

}  // namespace kh
