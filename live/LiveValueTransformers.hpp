// LiveValueTransformers.hpp: the live side's ten value converters, registered
// by their class names for the windows' bindings. The shell's start-up calls
// registerLiveValueTransformers among its converters; the names are listed in
// the order its table gives them.
//
// Example:
//   kh::registerLiveValueTransformers();
//   auto text = kh::ValueTransformer::valueTransformerForName("ZQSerialStatusTextTransformer");
//   text->transformedValue(kh::Value(109));   // "GPS unit operating normally"
#pragma once

#include <array>
#include <string_view>

namespace kh {

inline constexpr std::array<std::string_view, 10> kLiveValueTransformerNames = {
    "ZQSerialStatusLightTransformer",
    "ZQSerialStatusTextTransformer",
    "ZQDegreesSecondsVT",
    "ZQSpecificTimeZoneVT",
    "ZQAISReceivingStatusImageVT",
    "ZQAISReceivingStatusTextVT",
    "ZQAISSightingDateVT",
    "ZQAISSightingETAVT",
    "ZQOnChartImageVT",
    "ZQHDOPSliderVT",
};

/// Registers one instance of each under its name (again: replaces them).
void registerLiveValueTransformers();

}  // namespace kh
