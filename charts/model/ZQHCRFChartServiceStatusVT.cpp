/*
 * Turns a status code into display text through one lookup function shared by all instances;
 * without a match, code 7 gives "Status unknown. [7]".
 */
#include "charts/model/ZQHCRFChartServiceStatusVT.hpp"

#include <utility>

namespace {
ZQHCRFChartServiceStatusVT::Texts& texts() {
  static ZQHCRFChartServiceStatusVT::Texts slot;
  return slot;
}
}  // namespace

void ZQHCRFChartServiceStatusVT::setTexts(Texts value) {
  texts() = std::move(value);
}

kh::Value ZQHCRFChartServiceStatusVT::transformedValue(const kh::Value& value) const {
  const auto code = static_cast<std::int32_t>(value.integerValue());
  if (texts())
    if (auto text = texts()(code)) return *text;
  return "Status unknown. [" + std::to_string(code) + "]";
}
