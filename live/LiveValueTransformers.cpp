/*
 * Makes one instance of each of the live side's converters and hands it to ValueTransformer's
 * registry under its class name. Instances and names sit in two parallel arrays joined only by
 * index, so an entry's place decides the name it gets.
 */
#include "live/LiveValueTransformers.hpp"

#include <memory>
#include <type_traits>

#include "live/ZQAISReceivingStatusImageVT.hpp"
#include "live/ZQAISReceivingStatusTextVT.hpp"
#include "live/ZQAISSightingDateVT.hpp"
#include "live/ZQAISSightingETAVT.hpp"
#include "live/ZQDegreesSecondsVT.hpp"
#include "live/ZQHDOPSliderVT.hpp"
#include "live/ZQOnChartImageVT.hpp"
#include "live/ZQSerialStatusLightTransformer.hpp"
#include "live/ZQSerialStatusTextTransformer.hpp"
#include "live/ZQSpecificTimeZoneVT.hpp"

namespace kh {

// The registry is given shared pointers, so the converters outlive the local array that is dropped
// on return.
void registerLiveValueTransformers() {
  const std::shared_ptr<ValueTransformer> transformers[] = {
      std::make_shared<ZQSerialStatusLightTransformer>(),
      std::make_shared<ZQSerialStatusTextTransformer>(),
      std::make_shared<ZQDegreesSecondsVT>(),
      std::make_shared<ZQSpecificTimeZoneVT>(),
      std::make_shared<ZQAISReceivingStatusImageVT>(),
      std::make_shared<ZQAISReceivingStatusTextVT>(),
      std::make_shared<ZQAISSightingDateVT>(),
      std::make_shared<ZQAISSightingETAVT>(),
      std::make_shared<ZQOnChartImageVT>(),
      std::make_shared<ZQHDOPSliderVT>(),
  };
  // Compares only the lengths: two entries swapped in one array would still compile, and each
  // would be registered under the other's name.
  static_assert(std::extent_v<decltype(transformers)> == kLiveValueTransformerNames.size());
  for (std::size_t i = 0; i < kLiveValueTransformerNames.size(); ++i)
    ValueTransformer::setValueTransformerForName(transformers[i], kLiveValueTransformerNames[i]);
}

}  // namespace kh
