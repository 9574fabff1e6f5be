// QuietLog.hpp: the fuzz targets' log lines, kept in memory (never written
// out) and dropped at each input, so millions of inputs neither flood the
// terminal nor grow the capture.
//
// Example:
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//     kh::fuzz::quietLog();
//     ...
#pragma once

#include "platform/Log.hpp"

namespace kh::fuzz {

inline void quietLog() {
  static LogCapture* const capture = [] {
    auto* made = new LogCapture;  // lives as long as the process
    made->setEcho(false);
    return made;
  }();
  capture->clear();
}

}  // namespace kh::fuzz
