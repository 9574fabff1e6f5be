/*
 * Builds GPX texts in memory by appending to a string; neither function touches files or shared
 * state, so equal calls give equal text.
 */
#include "testing/GpxFixtures.hpp"

#include <cstdio>

namespace kh::testing {

std::string largeGPXTrack(std::size_t points) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"fixture\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
      " <trk>\n  <name>Large track</name>\n  <trkseg>\n";
  // A point's line takes at most 100 characters, so the reserve spares the loop any reallocation.
  text.reserve(text.size() + points * 110 + 64);
  char line[160];
  constexpr long kStartUnix = 1590969600;  // 2020-06-01T00:00:00Z
  for (std::size_t i = 0; i < points; ++i) {
    // Computed from the index, not accumulated, so rounding errors don't build up.
    double lon = -1.0 + 0.0001 * static_cast<double>(i);
    while (lon >= 180.0) lon -= 360.0;
    const long t = kStartUnix + static_cast<long>(i);
    // Whole days since the start: point 90061 gives day 1 and s 3661, written as
    // 2020-06-02T01:01:01Z.
    const long day = t / 86400 - kStartUnix / 86400;
    const long s = t % 86400;
    std::snprintf(line, sizeof line,
                  "   <trkpt lat=\"50.000000\" lon=\"%.6f\"><ele>%.1f</ele>"
                  "<time>2020-06-%02ldT%02ld:%02ld:%02ldZ</time></trkpt>\n",
                  lon, static_cast<double>(i % 100) / 10.0, 1 + day % 28, s / 3600, s / 60 % 60,
                  s % 60);
    text += line;
  }
  text += "  </trkseg>\n </trk>\n</gpx>\n";
  return text;
}

std::string billionLaughsGPX() {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n <!ENTITY lol \"lol\">\n";
  for (int level = 1; level <= 9; ++level) {
    text += " <!ENTITY lol" + std::to_string(level) + " \"";
    // Each level refers ten times to the one below, so &lol9; would expand to 10^9 copies of
    // "lol".
    const std::string previous = level == 1 ? "lol" : "lol" + std::to_string(level - 1);
    for (int i = 0; i < 10; ++i) text += "&" + previous + ";";
    text += "\">\n";
  }
  text +=
      "]>\n<gpx version=\"1.1\" creator=\"fixture\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
      " <wpt lat=\"50\" lon=\"-1\"><name>&lol9;</name></wpt>\n</gpx>\n";
  return text;
}

}  // namespace kh::testing
