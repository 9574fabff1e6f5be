/*
 * Answers code lookups by stepping through nested dictionaries, giving nothing when the value
 * reached is not a string. The dictionary is held by reference, so it must outlive the lookup.
 * Note texts lie one level deeper than the others, under "types" or "categories".
 */
#include "charts/model/ValueChartCodeLookup.hpp"

#include "charts/model/PortolanConstants.hpp"

namespace kh {

std::optional<std::string> ValueChartCodeLookup::textForCode(std::string_view table,
                                                             std::string_view code) const {
  const Value& text = codes_[table][code];
  if (!text.isString()) return std::nullopt;
  return *text.string();
}

std::optional<std::string> ValueChartCodeLookup::noteTypeText(std::string_view type) const {
  const Value& text = codes_[ZQDnoteCodes]["types"][type];
  if (!text.isString()) return std::nullopt;
  return *text.string();
}

std::optional<std::string> ValueChartCodeLookup::noteCategoryText(std::string_view letter) const {
  const Value& text = codes_[ZQDnoteCodes]["categories"][letter];
  if (!text.isString()) return std::nullopt;
  return *text.string();
}

}  // namespace kh
