/*
 * Passes "Never" through before any date parsing; other strings go to the shared day formatter,
 * and values that are not strings become null.
 */
#include "charts/model/ZQARCSCatalogueDateVT.hpp"

#include "charts/model/ZQARCSDateTransformer.hpp"
kh::Value ZQARCSCatalogueDateVT::transformedValue(const kh::Value& value) const {
  if (const std::string* never = value.string(); never && *never == "Never") return "Never";
  const std::string* text = value.string();
  auto day = text ? ZQARCSDateTransformer::dayText(*text) : std::nullopt;
  return day ? kh::Value(std::move(*day)) : kh::Value();
}
