// RunLoopModes.hpp: the names of the run loop's modes (platform/RunLoop.hpp).
#pragma once

#include <string_view>

namespace kh {

/// Run-loop modes, with the values the original platform gave them.
inline constexpr std::string_view kDefaultRunLoopMode = "kCFRunLoopDefaultMode";
inline constexpr std::string_view kEventTrackingRunLoopMode = "NSEventTrackingRunLoopMode";
inline constexpr std::string_view kModalPanelRunLoopMode = "NSModalPanelRunLoopMode";
/// Not a mode of its own: scheduling in it schedules in the three modes above.
inline constexpr std::string_view kRunLoopCommonModes = "kCFRunLoopCommonModes";

}  // namespace kh
