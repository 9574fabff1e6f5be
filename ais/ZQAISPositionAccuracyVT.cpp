// ZQAISPositionAccuracyVT.cpp: position accuracy texts.
#include "ais/ZQAISPositionAccuracyVT.hpp"

#include <optional>

#include "ais/AisTransformerInput.hpp"

std::string ZQAISPositionAccuracyVT::textForValue(long long value) {
  // Only 1 reads as high and only -1 as unknown; the other numbers, 0 among them, fall through to
  // the low text.
  if (value == 1) return kh::aisText("High (<10m)");
  if (value == -1) return "?";
  return kh::aisText("Low (>10m)");
}

std::shared_ptr<ZQAISPositionAccuracyVT> ZQAISPositionAccuracyVT::shared() {
  // A function-local static is built once, even when two threads make the first call together.
  static const std::shared_ptr<ZQAISPositionAccuracyVT> instance =
      std::make_shared<ZQAISPositionAccuracyVT>();
  return instance;
}

kh::Value ZQAISPositionAccuracyVT::transformedValue(const kh::Value& value) const {
  const std::optional<long long> code = kh::aisIntegerFromValue(value);
  // Without an integer there is no code to judge, so the result is null and not the low text.
  if (!code) return kh::Value();
  return kh::Value(textForValue(*code));
}
