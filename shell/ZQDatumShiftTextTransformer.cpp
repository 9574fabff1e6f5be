/*
 * Turns a shift in seconds of arc into display text, testing for the unknown case first, then for
 * zero, and only then formatting minutes.
 */
#include "shell/ZQDatumShiftTextTransformer.hpp"

#include <cmath>
#include <string>

#include "navigation/ZQChart.hpp"
#include "platform/Numbers.hpp"

namespace {
constexpr double kZeroShiftSeconds = 0.01;  // below this a shift reads as none
constexpr std::size_t kMinutesWidth = 5;    // "%5.3f"
}  // namespace

kh::Value ZQDatumShiftTextTransformer::transformedValue(const kh::Value& value) const {
  const double seconds = value.doubleValue(NAN);
  if (!ZQChart::sharedChart()->shiftKnownForCurrentPanel() || !value.isNumber() ||
      !std::isfinite(seconds))
    return kh::Value(texts_.unknown);
  if (std::fabs(seconds) < kZeroShiftSeconds) return kh::Value(texts_.zero);
  // The sign goes into the letter alone: -90 gives "1.500", then the apostrophe and the negative
  // text.
  std::string minutes = kh::formatDouble(std::fabs(seconds) / 60.0, 3);
  if (minutes.size() < kMinutesWidth) minutes.insert(0, kMinutesWidth - minutes.size(), ' ');
  return kh::Value(minutes + "'" + std::string(seconds < 0 ? texts_.negative : texts_.positive));
}
