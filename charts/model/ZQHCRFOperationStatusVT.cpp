/*
 * Looks up a status code's text in one slot shared by all instances, read at each conversion, so
 * newly installed texts apply from the next conversion onward.
 */
#include "charts/model/ZQHCRFOperationStatusVT.hpp"

#include <utility>

namespace {
ZQHCRFOperationStatusVT::Texts& texts() {
  static ZQHCRFOperationStatusVT::Texts slot;
  return slot;
}
}  // namespace

void ZQHCRFOperationStatusVT::setTexts(Texts value) {
  texts() = std::move(value);
}

kh::Value ZQHCRFOperationStatusVT::transformedValue(const kh::Value& value) const {
  const auto code = static_cast<std::int32_t>(value.integerValue());
  if (texts())
    if (auto text = texts()(code)) return *text;
  return "Status unknown. [" + std::to_string(code) + "]";
}
