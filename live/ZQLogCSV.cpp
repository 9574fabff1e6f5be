// ZQLogCSV.cpp: the CSV form of log books. See ZQLogCSV.hpp.
#include "live/ZQLogCSV.hpp"

#include <cmath>
#include <optional>

#include "live/ZQLog.hpp"
#include "navigation/ZQGeoBothFormatter.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/Dates.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"

namespace {

// CR LF is written out in full, so the line end is the same on every platform as long as the text
// is saved in binary mode.
constexpr std::string_view kLineEnd = "\r\n";
constexpr double kSecondsPerDegree = 3600.0;
// Decimals written: a millionth of a degree of position (about 0.1 m), a
// tenth of a degree of angle, a hundredth of a knot.
constexpr int kPositionDecimals = 6;
constexpr int kAngleDecimals = 1;
constexpr int kSpeedDecimals = 2;

std::string number(double value, int decimals) {
  // Not a number can't be a value in a spreadsheet: an empty field.
  return std::isfinite(value) ? kh::formatDouble(value, decimals) : std::string();
}

// Building the pair of formatters once lets an export pass the same two to all its rows instead of
// setting up new ones for each entry.
struct Formatters {
  ZQGeoBothFormatter lat;
  ZQGeoBothFormatter lon;
  Formatters() {
    lat.awakeFromNib();
    lon.setLongitude(true);
    lon.awakeFromNib();
  }
};

std::string row(const ZQLeg& entry, const Formatters& formatters) {
  const std::shared_ptr<ZQPosition>& end = entry.endPosition();
  std::string line;
  // The comma depends on the line already holding text. A first field that came out empty would
  // lose its comma and shift the columns, so the first field is assigned directly below and only
  // later ones come through here.
  const auto add = [&line](std::string_view field) {
    if (!line.empty()) line += ',';
    line += ZQCSVField(field);
  };
  // An entry without an end position still gets a full row: a default date, position 0, 0 and an
  // empty comment.
  const kh::Date date = end ? end->dateCreated() : kh::Date();
  const kh::TimeZone zone = kh::TimeZone::local();
  // The first field may be empty only where it can't be told from no field.
  line = ZQCSVField(kh::formatDate(date, "%Y/%m/%d", zone));
  add(kh::formatDate(date, "%H:%M:%S", zone));
  add(kh::formatDate(date, "%z", zone));
  const double lat = end ? end->lat() / kSecondsPerDegree : 0.0;
  const double lon = end ? end->lon() / kSecondsPerDegree : 0.0;
  add(formatters.lat.stringForObjectValue(kh::Value(lat)));
  add(formatters.lon.stringForObjectValue(kh::Value(lon)));
  add(number(lat, kPositionDecimals));
  add(number(lon, kPositionDecimals));
  // An unknown heading is still added as an empty field, since leaving it out would move the later
  // values one column to the left.
  add(entry.magHeading() ? number(*entry.magHeading(), kAngleDecimals) : std::string());
  add(number(entry.courseOverGround(), kAngleDecimals));
  add(number(entry.speedThroughWater(), kSpeedDecimals));
  add(number(entry.speedOverGround(), kSpeedDecimals));
  add(number(entry.tideDirection(), kAngleDecimals));
  add(number(entry.tideRate(), kSpeedDecimals));
  add(number(entry.leeway(), kAngleDecimals));
  add(number(entry.magVariation(), kAngleDecimals));
  add(end && end->comments() ? *end->comments() : std::string());
  return line;
}

}  // namespace

std::string ZQCSVField(std::string_view text) {
  // Text with none of these four characters, the empty string included, is returned without
  // quotes.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    // An inner quote is written twice, so say "hi" becomes "say ""hi""" with the outer quotes.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string ZQLogCSVRow(const ZQLeg& entry) {
  const Formatters formatters;
  return row(entry, formatters);
}

std::string ZQLogCSVText(const std::vector<std::shared_ptr<kh::Object>>& objects, kh::Date now) {
  const Formatters formatters;
  std::string text = "LOG EXPORTED FROM KEELHAVEN " +
                     kh::formatDate(now, "%-e %B %Y at %H:%M", kh::TimeZone::local());
  text += kLineEnd;
  text += kLineEnd;
  for (const std::shared_ptr<kh::Object>& object : objects) {
    // The cast gives null for a null pointer as well as for another type, so both are logged and
    // skipped while the export goes on.
    const auto* log = dynamic_cast<const ZQLog*>(object.get());
    if (log == nullptr) {
      kh::log("Export logs: attempted to export something other than a ZQLog");
      continue;
    }
    // Label and name are quoted together as one field, so the comma in "Solent, day one" does not
    // split the line into two columns.
    text += ZQCSVField("LOG NAME: " + log->name());
    text += kLineEnd;
    text += kZQLogCSVHeader;
    text += kLineEnd;
    for (const std::shared_ptr<ZQLeg>& entry : log->logEntries()) {
      // A null entry leaves no row at all, not an empty one, because an empty line marks the end
      // of a log.
      if (!entry) continue;
      text += row(*entry, formatters);
      text += kLineEnd;
    }
    text += kLineEnd;
  }
  return text;
}
