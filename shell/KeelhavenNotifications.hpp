// KeelhavenNotifications.hpp: the names of the program's notifications, in
// one place. Those the navigation model posts or shares with the program
// (NewMainChart, SendNMEA, PanelSwitched, VisibilityChanged,
// GeoFormatChanged, ...) are exported by navigation/NavigationConstants.hpp,
// which this header includes; the program's own names follow. Their values
// are plain words; each line says who posts it, with what, and who listens.
// A value that is no kh::Object (a number, a point) travels in the user info
// under the key given beside the name.
//
// Example:
//   center.postNotificationName(kZQNNewMainChart);
//   center.addObserver(this, kZQNZoomDidChange, nullptr, [this](const kh::Notification& n) {
//     superviewDidChangeZoom(n);
//   });
#pragma once

#include <string_view>

#include "navigation/NavigationConstants.hpp"

/// The application delegate, when launching has finished; object the
/// application. The chart selector opens the first chart on it.
inline constexpr std::string_view kZQNAppFullyLaunched = "AppFullyLaunched";
/// The main window controller after every zoom; user info
/// kZQKZoomFactor = new magnification / previous one. Callout labels
/// counter-scale by it.
inline constexpr std::string_view kZQNZoomDidChange = "ZoomDidChange";
inline constexpr std::string_view kZQKZoomFactor = "factor";
/// The chart view on a Command-click while datum shift by clicking is on;
/// user info kZQKLonLat = the clicked point (an array of the longitude and
/// the latitude, seconds of arc, in the active panel's datum). The datum-shift
/// window listens.
inline constexpr std::string_view kZQNDatumShiftByClicking = "DatumShiftByClicking";
inline constexpr std::string_view kZQKLonLat = "lonLat";
/// The preferences, to the live layer controller: GPS and dead-reckoning timing.
inline constexpr std::string_view kZQNGPSTimingChanged = "GPSTimingChanged";
inline constexpr std::string_view kZQNDRTimingChanged = "DRTimingChanged";
/// The preferences, to the chart selector: the related-charts scale threshold.
inline constexpr std::string_view kZQNRelatedChartsThresholdChanged =
    "RelatedChartsThresholdChanged";
/// Observed by the main window (it redraws the layer view); nothing posts it.
inline constexpr std::string_view kZQNDatumSwitched = "DatumSwitched";
/// The preferences, to the main window: colours or sizes of the marks changed.
inline constexpr std::string_view kZQNColoursOrSizesChanged = "ColoursOrSizesChanged";
/// Inside the live side: the safety-message monitor's unread count, and a web
/// address dropped on the AIS library's picture well.
inline constexpr std::string_view kZQNAISUnreadSignalCountUpdated = "AISUnreadSignalCountUpdated";
inline constexpr std::string_view kZQNAISURLDropped = "AISURLDropped";
