/*
 * Compares the code with one threshold: 2240 gives false, 2241 gives true.
 */
#include "charts/model/ZQARCSStatusCanOpenTransformer.hpp"

#include "charts/model/PortolanConstants.hpp"
kh::Value ZQARCSStatusCanOpenTransformer::transformedValue(const kh::Value& value) const {
  return value.integerValue() >= kh::kChartStatusOpenable;
}
