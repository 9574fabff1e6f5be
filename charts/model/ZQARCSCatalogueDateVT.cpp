#include "charts/model/ZQARCSCatalogueDateVT.hpp"

#include "charts/model/ZQARCSDateTransformer.hpp"
#include "platform/Dates.hpp"
kh::Value ZQARCSCatalogueDateVT::transformedValue(const kh::Value& value) const {
  if (const std::string* text = value.string(); text && *text == "Never") return "Never";
  auto date = ZQARCSDateTransformer().transformedValue(value).date();
  if (!date) return nullptr;
  return kh::formatDate(*date, "%e %B %Y", kh::TimeZone::gmt());
}
