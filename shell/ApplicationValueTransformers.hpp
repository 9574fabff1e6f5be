// ApplicationValueTransformers.hpp: the application's 22 named value
// converters, registered by the start-up under their class names for the
// windows' bindings. The table lists them in the order of registration, with
// the part of the program that builds each. Every part that builds converters
// offers one registration function (the shell's is below, the live side's
// live/LiveValueTransformers.hpp, ...); the start-up calls them all, and a
// name whose converter isn't built yet is simply not registered.
//
// Example:
//   kh::registerApplicationValueTransformers();
//   auto titles = kh::ValueTransformer::valueTransformerForName("ZQNavPanelTitleTransformer");
#pragma once

#include <array>
#include <string_view>

namespace kh {

struct NamedValueTransformer {
  std::string_view name;
  std::string_view builtBy;  // the folder whose registration function registers it
};

inline constexpr std::array<NamedValueTransformer, 22> kApplicationValueTransformers = {{
    {"ZQLogarithmicSliderTransformer", "shell"},
    {"ZQSerialStatusLightTransformer", "live"},
    {"ZQSerialStatusTextTransformer", "live"},
    {"ZQColourWellTransformer", "shell"},
    {"ZQLonShiftTransformer", "shell"},
    {"ZQLatShiftTransformer", "shell"},
    {"ZQTrackIntervalTransformer", "shell"},
    {"ZQLogIntervalTransformer", "shell"},
    {"ZQPositionUpdateIntervalTransformer", "shell"},
    {"ZQChartScaleTransformer", "shell"},
    {"ZQChartAvailableTransformer", "display"},
    {"ZQNavPanelTitleTransformer", "shell"},
    {"ZQCountryTransformer", "display"},
    {"ZQDegreesSecondsVT", "live"},
    {"ZQSpecificTimeZoneVT", "live"},
    {"ZQAISReceivingStatusImageVT", "live"},
    {"ZQAISReceivingStatusTextVT", "live"},
    {"ZQAISSightingDateVT", "live"},
    {"ZQAISSightingETAVT", "live"},
    {"ZQOnChartImageVT", "live"},
    {"ZQRectangularImageVT", "shell"},
    {"ZQHDOPSliderVT", "live"},
}};

/// Registers the shell's own converters that are built.
void registerShellValueTransformers();

/// Calls every part's registration function, in the table's order of parts
/// (shell, live, display). Returns how many of the table's names are
/// registered afterwards.
std::size_t registerApplicationValueTransformers();

}  // namespace kh
