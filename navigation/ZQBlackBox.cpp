// ZQBlackBox.cpp: display texts of positions, bearings, durations and times.
#include "navigation/ZQBlackBox.hpp"

#include <cmath>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQVessel.hpp"
#include "platform/Dates.hpp"
#include "platform/Numbers.hpp"
#include "platform/RunLoop.hpp"
#include "platform/UserDefaults.hpp"

namespace {

// Turns positions, bearings, durations and dates into display text, giving an empty string for
// input it cannot show. Positions go to the two formatters, which take degrees, while bearings
// pass through bearingText and threeDigits. The paired bearing texts are joined from the single
// ones, with the compass value worked out for the position. The formatting methods change no
// members; the chart is taken again only by the observer that lives as long as the object.
constexpr double kSecondsPerDegree = 3600.0;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kSecondsPerMinute = 60.0;
constexpr int kBearingDigits = 3;
const char* const kDegreeSign = "\u00B0";

// printf's "%03.0f": whole degrees, zero-padded to three characters with any sign.
std::string threeDigits(double degrees) {
  // The sign counts towards the three characters, so zeros go in after it: 5 gives "005" and -5
  // gives "-05". Rounding comes first and nothing wraps, so 359.6 gives "360", not "000".
  std::string digits = kh::formatDouble(degrees, 0);
  const bool negative = !digits.empty() && digits.front() == '-';
  const std::size_t width = kBearingDigits - (negative ? 1 : 0);
  std::size_t length = digits.size() - (negative ? 1 : 0);
  if (length < width) digits.insert(negative ? 1 : 0, width - length, '0');
  return digits;
}

std::string bearingText(double degrees, char reference) {
  if (!std::isfinite(degrees)) return "";
  return threeDigits(degrees) + kDegreeSign + reference;
}

// A whole count as "%d" (counts beyond int's range still print whole).
std::string count(double value) {
  return kh::formatDouble(value, 0);
}

}  // namespace

ZQBlackBox& ZQBlackBox::sharedBlackBox() {
  // Never destroyed: callers may format while the program's statics go.
  static ZQBlackBox* box = new ZQBlackBox(
      kh::UserDefaults::standard(), kh::NotificationCenter::defaultCenter(), kh::RunLoop::main());
  return *box;
}

ZQBlackBox::ZQBlackBox(kh::UserDefaults& defaults, kh::NotificationCenter& center,
                       kh::RunLoop& runLoop)
    : chart_(ZQChart::sharedChart()),
      geoFormatterLat_(defaults, center),
      geoFormatterLon_(defaults, center),
      center_(center),
      runLoop_(runLoop) {
  geoFormatterLon_.setLongitude(true);
  geoFormatterLat_.awakeFromNib();
  geoFormatterLon_.awakeFromNib();
  // The handler captures this, so the object must stay where it is and the token must be kept for
  // the destructor. chart_ is a weak pointer: it does not keep a replaced chart alive, and chart()
  // returns null once that chart is gone.
  token_ = center_.addObserver(this, kZQNNewMainChart, nullptr, [this](const kh::Notification&) {
    chart_ = ZQChart::sharedChart();
  });
}

ZQBlackBox::~ZQBlackBox() {
  // Without this the centre would keep a handler pointing at a dead object. The centre must
  // therefore outlive this object.
  center_.removeObserver(token_);
}

std::string ZQBlackBox::positionAsString(const ZQPosition* position) const {
  if (position == nullptr) return "";
  return geoFormatterLat_.stringForObjectValue(position->lat() / kSecondsPerDegree) + "  " +
         geoFormatterLon_.stringForObjectValue(position->lon() / kSecondsPerDegree);
}

std::string ZQBlackBox::lonLatAsString(kh::Point lonLat) const {
  // The pair holds longitude in x and latitude in y, but the text puts latitude first, so y is
  // read before x.
  return geoFormatterLat_.stringForObjectValue(lonLat.y / kSecondsPerDegree) + "  " +
         geoFormatterLon_.stringForObjectValue(lonLat.x / kSecondsPerDegree);
}

std::string ZQBlackBox::trueBearingAsString(double degrees) const {
  return bearingText(degrees, 'T');
}

std::string ZQBlackBox::magBearingAsString(double degrees) const {
  return bearingText(degrees, 'M');
}

std::string ZQBlackBox::compassText(double trueBearing, const ZQPosition* position) const {
  return magBearingAsString(ZQCompassForTrue(trueBearing, position));
}

std::string ZQBlackBox::trueMagStringForTrueBearing(double trueBearing,
                                                    const ZQPosition* position) const {
  // Tested before joining, because bearingText returns "" for a NaN and the brackets would still
  // be added around it.
  if (position == nullptr || !std::isfinite(trueBearing)) return "";
  return trueBearingAsString(trueBearing) + " (" + compassText(trueBearing, position) + ")";
}

std::string ZQBlackBox::magTrueStringForTrueBearing(double trueBearing,
                                                    const ZQPosition* position) const {
  if (position == nullptr || !std::isfinite(trueBearing)) return "";
  return compassText(trueBearing, position) + " (" + trueBearingAsString(trueBearing) + ")";
}

std::string ZQBlackBox::durationAsString(double seconds) const {
  if (!std::isfinite(seconds)) return "";
  const double t = std::trunc(seconds) + 0.0;  // + 0.0: -0.5 truncates to -0, shown as 0
  if (t < 0.0) return "";
  // 90061 seconds give 1 day; the 3661 left over give 1 hour, and 61 seconds past that hour give 1
  // minute, so the text is "1d 1h 1m". The last second is dropped, as seconds appear only below
  // one hour.
  const double days = std::floor(t / kSecondsPerDay);
  const double hours = std::floor(std::fmod(t, kSecondsPerDay) / kSecondsPerHour);
  const double minutes = std::floor(std::fmod(t, kSecondsPerHour) / kSecondsPerMinute);
  const double rest = std::fmod(t, kSecondsPerMinute);
  if (days > 0) return count(days) + "d " + count(hours) + "h " + count(minutes) + "m";
  if (hours > 0) return count(hours) + "h " + count(minutes) + "m";
  if (minutes > 0) return count(minutes) + "m " + count(rest) + "s";
  return count(rest) + "s";
}

std::string ZQBlackBox::upcomingDateAsString(std::optional<kh::Date> date) const {
  if (!date) return "";
  // Exactly 86400 seconds ahead already shows the date. A past date gives a negative difference
  // and so shows the time alone.
  const bool dayOrMoreAhead = date->secondsSince(runLoop_.now()) >= kSecondsPerDay;
  return kh::formatDate(*date, dayOrMoreAhead ? "%d %b %Y %H%M" : "%H%M", kh::TimeZone::local());
}
