// ShellNotifications.hpp: the names of the application's own notifications
// that the shell posts or observes, on the default notification centre. The
// navigation model's (NewMainChart, PanelSwitched, GeoFormatChanged) are in
// navigation/NavigationConstants.hpp.
#pragma once

#include <string_view>

namespace kh {

/// The end of launch; object: the application.
inline constexpr std::string_view kAppFullyLaunchedNotification = "AppFullyLaunched";
/// Observed; nothing posts it.
inline constexpr std::string_view kDatumSwitchedNotification = "DatumSwitched";
/// After every zoom; object: a number holding new magnification / old.
inline constexpr std::string_view kZoomDidChangeNotification = "ZoomDidChange";
/// The preferences changed colours or sizes.
inline constexpr std::string_view kColoursOrSizesChangedNotification = "ColoursOrSizesChanged";

}  // namespace kh
