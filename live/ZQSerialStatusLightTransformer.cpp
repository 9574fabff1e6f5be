/*
 * Turns a status code into its light's resource name, with null where the name is empty.
 */
#include "live/ZQSerialStatusLightTransformer.hpp"

#include "live/ZQSerialStatus.hpp"

kh::Value ZQSerialStatusLightTransformer::transformedValue(const kh::Value& value) const {
  const std::string_view light = ZQSerialStatusLight(static_cast<int>(value.integerValue()));
  return light.empty() ? kh::Value() : kh::Value(light);
}
