/*
 * Passes a status code through ZQSerialStatusText and wraps the text it returns.
 */
#include "live/ZQSerialStatusTextTransformer.hpp"

#include "live/ZQSerialStatus.hpp"

kh::Value ZQSerialStatusTextTransformer::transformedValue(const kh::Value& value) const {
  return kh::Value(ZQSerialStatusText(static_cast<int>(value.integerValue())));
}
