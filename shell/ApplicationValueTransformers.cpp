#include "shell/ApplicationValueTransformers.hpp"

#include <memory>

#include "live/LiveValueTransformers.hpp"
#include "platform/ValueTransformer.hpp"
#include "shell/ZQNavPanelTitleTransformer.hpp"

namespace kh {

void registerShellValueTransformers() {
  ValueTransformer::setValueTransformerForName(std::make_shared<ZQNavPanelTitleTransformer>(),
                                               "ZQNavPanelTitleTransformer");
}

std::size_t registerApplicationValueTransformers() {
  // One call per part that builds converters; a part added later adds its line.
  registerShellValueTransformers();
  registerLiveValueTransformers();
  std::size_t registered = 0;
  for (const NamedValueTransformer& entry : kApplicationValueTransformers)
    if (ValueTransformer::valueTransformerForName(entry.name)) ++registered;
  return registered;
}

}  // namespace kh
