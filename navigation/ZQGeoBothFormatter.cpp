// ZQGeoBothFormatter.cpp: positions shown in the chosen datum.
#include "navigation/ZQGeoBothFormatter.hpp"

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "platform/UserDefaults.hpp"

namespace {
constexpr double kSecondsPerDegree = 3600.0;
constexpr long long kDatumDisplayLocal = 0;
constexpr long long kDatumDisplayWGS84 = 1;
}  // namespace

// Both the setting and the chart's shift are looked up on each call, so a change to either shows
// the next time a value is formatted, with no notification needed.
std::string ZQGeoBothFormatter::stringForObjectValue(const kh::Value& value) const {
  const ZQChart& chart = *ZQChart::sharedChart();
  const bool known = chart.shiftKnownForCurrentPanel();
  switch (defaults().integerForKey(kZQDDatumDisplay)) {
    case kDatumDisplayWGS84:
      return known ? ZQGraticule::stringForObjectValue(value) : "WGS84 Unknown";
    case kDatumDisplayLocal:
      // The number test guards doubleValue(); a value that isn't a number goes to the base
      // formatter as it is.
      if (known && value.isNumber()) {
        const double shift = longitude() ? chart.shiftToLocalSecsE() : chart.shiftToLocalSecsN();
        // The shift is in seconds of arc and the value in degrees: 6 s adds 6 / 3600 degrees,
        // which is 0.1'.
        return ZQGraticule::stringForObjectValue(value.doubleValue() + shift / kSecondsPerDegree);
      }
      return ZQGraticule::stringForObjectValue(value);
    default:
      return "Unknown datum";
  }
}
