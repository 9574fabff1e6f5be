/*
 * Builds the shell's converters, hands them to the process-wide ValueTransformer registry under
 * their names, then has the live side do the same and checks the shared name table against that
 * registry.
 */
#include "shell/ApplicationValueTransformers.hpp"

#include <memory>
#include <utility>

#include "live/LiveValueTransformers.hpp"
#include "platform/ValueTransformer.hpp"
#include "shell/ZQChartScaleTransformer.hpp"
#include "shell/ZQColourWellTransformer.hpp"
#include "shell/ZQLatShiftTransformer.hpp"
#include "shell/ZQLogIntervalTransformer.hpp"
#include "shell/ZQLogarithmicSliderTransformer.hpp"
#include "shell/ZQLonShiftTransformer.hpp"
#include "shell/ZQNavPanelTitleTransformer.hpp"
#include "shell/ZQPositionUpdateIntervalTransformer.hpp"
#include "shell/ZQRectangularImageVT.hpp"
#include "shell/ZQTrackIntervalTransformer.hpp"

namespace kh {

// Each name is typed here and again in kApplicationValueTransformers, and nothing ties the two at
// compile time. A spelling that differs still registers, but the table's lookup misses it and the
// count drops by one.
void registerShellValueTransformers() {
  // In the table's order.
  const std::pair<std::shared_ptr<ValueTransformer>, std::string_view> shell[] = {
      {std::make_shared<ZQLogarithmicSliderTransformer>(), "ZQLogarithmicSliderTransformer"},
      {std::make_shared<ZQColourWellTransformer>(), "ZQColourWellTransformer"},
      {std::make_shared<ZQLonShiftTransformer>(), "ZQLonShiftTransformer"},
      {std::make_shared<ZQLatShiftTransformer>(), "ZQLatShiftTransformer"},
      {std::make_shared<ZQTrackIntervalTransformer>(), "ZQTrackIntervalTransformer"},
      {std::make_shared<ZQLogIntervalTransformer>(), "ZQLogIntervalTransformer"},
      {std::make_shared<ZQPositionUpdateIntervalTransformer>(),
       "ZQPositionUpdateIntervalTransformer"},
      {std::make_shared<ZQChartScaleTransformer>(), "ZQChartScaleTransformer"},
      {std::make_shared<ZQNavPanelTitleTransformer>(), "ZQNavPanelTitleTransformer"},
      {std::make_shared<ZQRectangularImageVT>(), "ZQRectangularImageVT"},
  };
  // The array is const, so its shared pointers can't be moved out; its own references end when the
  // function returns.
  for (const auto& [transformer, name] : shell)
    ValueTransformer::setValueTransformerForName(transformer, name);
}

std::size_t registerApplicationValueTransformers() {
  // One call per part that builds converters; a part added later adds its line.
  registerShellValueTransformers();
  registerLiveValueTransformers();
  // Counting by lookup, not by adding up calls, includes names registered earlier and leaves out
  // names absent from the table. With 3 of the 22 unregistered, the result is 19.
  std::size_t registered = 0;
  for (const NamedValueTransformer& entry : kApplicationValueTransformers)
    if (ValueTransformer::valueTransformerForName(entry.name)) ++registered;
  return registered;
}

}  // namespace kh
