/*
 * Puts "1:" before the integer read from the value, 0 being the fallback.
 */
#include "shell/ZQChartScaleTransformer.hpp"

#include <string>

#include "platform/Numbers.hpp"

kh::Value ZQChartScaleTransformer::transformedValue(const kh::Value& value) const {
  return kh::Value("1:" + kh::formatInteger(value.integerValue(0)));
}
