// Log.hpp: the program's log. One line to standard error per call, in the
// program's own wording ("Failed to initialise chart properly. Returning nil.").
// Tests read the lines back with a LogCapture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kh {

/// Writes one line to standard error: "Keelhaven: <text>". A newline inside
/// the text is written as a blank so one call is always one line.
void log(std::string_view text);

/// While alive, every logged line is also kept here (outermost capture first
/// gets nothing: the newest capture receives them). For tests only.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  /// True when some line contains the text.
  bool contains(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  friend void log(std::string_view text);
  std::vector<std::string> lines_;
  LogCapture* previous_ = nullptr;
  bool echo_ = true;

 public:
  /// Keep captured lines off standard error (quiet tests).
  void setEcho(bool echo) { echo_ = echo; }
};

}  // namespace kh
