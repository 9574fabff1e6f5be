#include "charts/model/ZQARCSDateTransformer.hpp"

#include "platform/Dates.hpp"
kh::Value ZQARCSDateTransformer::transformedValue(const kh::Value& value) const {
  const std::string* text = value.string();
  if (!text) return nullptr;
  auto date = kh::dateFromYYYYMMDD(*text);
  return date ? kh::Value(*date) : kh::Value();
}
