// ZQTidalStream.cpp: the time of a stream relative to high water.
#include "navigation/ZQTidalStream.hpp"

#include <cmath>

namespace {
// Times come from seconds / 3600, so a whole number of minutes can land a hair
// below itself (9.9999999999 minutes); that hair is not a lost minute.
constexpr double kMinuteTolerance = 1e-6;
}  // namespace

bool ZQTidalStream::timeRelativeToHWHours(int& hours, int& minutes) const {
  const double absolute = std::fabs(hoursSinceHW_);
  if (!std::isfinite(absolute)) {
    hours = 0;
    minutes = 0;
    return hoursSinceHW_ >= 0.0;
  }
  double totalMinutes = std::floor(absolute * 60.0 + kMinuteTolerance);
  hours = static_cast<int>(totalMinutes / 60.0);
  minutes = static_cast<int>(totalMinutes - 60.0 * hours);
  return hoursSinceHW_ >= 0.0;
}
