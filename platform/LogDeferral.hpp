// LogDeferral.hpp: holding back the log lines of one thread (platform/Log.hpp).
//
// Work split across threads keeps each part's lines and logs them in order
// afterwards, so the log reads as one pass would have written it.
//
// Example:
//   std::vector<std::string> lines;
//   { kh::LogDeferral deferral; decodePart(); lines = deferral.take(); }
//   for (const std::string& line : lines) kh::log(line);   // in the parts' order
#pragma once

#include <string>
#include <vector>

namespace kh {

/// While alive, the lines logged on the thread that made it are kept here
/// instead of being written.
class LogDeferral {
 public:
  LogDeferral();
  ~LogDeferral();
  LogDeferral(const LogDeferral&) = delete;
  LogDeferral& operator=(const LogDeferral&) = delete;

  /// The lines kept so far, in order; they are no longer kept here.
  std::vector<std::string> take();

  /// For kh::log: true when a deferral on this thread kept the line.
  static bool keep(std::string& line);

 private:
  std::vector<std::string> lines_;
  LogDeferral* previous_ = nullptr;
};

}  // namespace kh
