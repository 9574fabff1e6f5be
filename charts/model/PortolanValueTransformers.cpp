/*
 * Creates one instance of each of the eight converters and registers it under the name at the same
 * position in kPortolanValueTransformerNames, so that other code can find a converter by name.
 */
#include "charts/model/PortolanValueTransformers.hpp"

#include <memory>

#include "charts/model/ZQARCSCatalogueDateVT.hpp"
#include "charts/model/ZQARCSDateTransformer.hpp"
#include "charts/model/ZQARCSNMTransformer.hpp"
#include "charts/model/ZQARCSStatusCanOpenTransformer.hpp"
#include "charts/model/ZQARCSStatusTextTransformer.hpp"
#include "charts/model/ZQHCRFChartServiceStatusVT.hpp"
#include "charts/model/ZQHCRFOperationStatusVT.hpp"
#include "charts/model/ZQHCRFStatusImageVT.hpp"

namespace kh {

void registerPortolanValueTransformers() {
  // The order must match the names array, since the two are paired by index alone: a swap here
  // would register a converter under another's name. A new converter needs an entry in both.
  const std::shared_ptr<ValueTransformer> transformers[] = {
      std::make_shared<ZQARCSStatusTextTransformer>(),
      std::make_shared<ZQHCRFStatusImageVT>(),
      std::make_shared<ZQARCSStatusCanOpenTransformer>(),
      std::make_shared<ZQHCRFChartServiceStatusVT>(),
      std::make_shared<ZQHCRFOperationStatusVT>(),
      std::make_shared<ZQARCSDateTransformer>(),
      std::make_shared<ZQARCSNMTransformer>(),
      std::make_shared<ZQARCSCatalogueDateVT>(),
  };
  for (std::size_t i = 0; i < kPortolanValueTransformerNames.size(); ++i)
    ValueTransformer::setValueTransformerForName(transformers[i],
                                                 kPortolanValueTransformerNames[i]);
}

}  // namespace kh
