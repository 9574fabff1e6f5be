/*
 * Converts slider values with log2 and back with exp2, so 8 becomes 3 and 3 becomes 8 again.
 */
#include "shell/ZQLogarithmicSliderTransformer.hpp"

#include <cmath>

kh::Value ZQLogarithmicSliderTransformer::transformedValue(const kh::Value& value) const {
  if (!value.isNumber() || value.isBool()) return kh::Value();
  const double x = value.doubleValue();
  // Written as !(x > 0.0) so that NaN fails too.
  if (!(x > 0.0) || !std::isfinite(x)) return kh::Value();
  return kh::Value(static_cast<float>(std::log2(x)));
}

kh::Value ZQLogarithmicSliderTransformer::reverseTransformedValue(const kh::Value& value) const {
  if (!value.isNumber() || value.isBool()) return kh::Value();
  const double power = std::exp2(value.doubleValue());
  if (!std::isfinite(power)) return kh::Value();
  return kh::Value(power);
}
