// ShellNotifications.hpp: the names of the application's own notifications
// that the shell posts or observes, on the default notification centre.
#pragma once

#include <string_view>

namespace kh {

/// The end of launch; object: the application.
inline constexpr std::string_view kAppFullyLaunchedNotification = "AppFullyLaunched";
/// A new main chart replaced the shared one.
inline constexpr std::string_view kNewMainChartNotification = "NewMainChart";
/// The open chart switched panels (also to the same one); object: the chart.
inline constexpr std::string_view kPanelSwitchedNotification = "PanelSwitched";
/// Observed; nothing posts it.
inline constexpr std::string_view kDatumSwitchedNotification = "DatumSwitched";
/// After every zoom; object: a number holding new magnification / old.
inline constexpr std::string_view kZoomDidChangeNotification = "ZoomDidChange";
/// A position-format setting changed; object: the setting's name.
inline constexpr std::string_view kGeoFormatChangedNotification = "GeoFormatChanged";
/// The preferences changed colours or sizes.
inline constexpr std::string_view kColoursOrSizesChangedNotification = "ColoursOrSizesChanged";

}  // namespace kh
