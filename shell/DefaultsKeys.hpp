// DefaultsKeys.hpp: the program's user-defaults keys, one constant per key,
// named as the key. Every key here is registered at start-up
// (shell/ZQRegisteredDefaults.hpp holds the table of their types and where
// each value comes from), except the few at the end, which hold state the
// program records and have no value until it does.
//
// The chart-database folders and Portolan's own settings are Portolan's
// exported constants (charts/model/PortolanConstants.hpp: ZQDpathTo...,
// ZQDchartStubsOK, ZQDactiveCountries, ZQDpreferredCountry,
// ZQDshowRelatedChartsWarning); they are registered here too. The keys the
// vessel wrapper reads are the live side's (live/LiveConstants.hpp: kZQD...),
// named here as well.
//
// Example:
//   float veil = kh::UserDefaults::standard().floatForKey(kh::keys::screeningLevel);
#pragma once

#include <string_view>

#include "live/LiveConstants.hpp"

namespace kh::keys {

// --- Set in code at start-up --------------------------------------------------------
inline constexpr std::string_view pathToPassageDataFolder = "pathToPassageDataFolder";
inline constexpr std::string_view pathToPassageDataFolderDefault = "pathToPassageDataFolderDefault";
inline constexpr std::string_view screeningLevel = "screeningLevel";        // float, veil opacity
inline constexpr std::string_view alarmSleepSeconds = "alarmSleepSeconds";  // double, seconds

// The sixteen colours, archived colour data, in the order they are set.
inline constexpr std::string_view colourTrack = "colourTrack";
inline constexpr std::string_view colourArchivedTrack = "colourArchivedTrack";
inline constexpr std::string_view colourTrackAIS = "colourTrackAIS";
inline constexpr std::string_view colourTrackEstimated = "colourTrackEstimated";
inline constexpr std::string_view colourRoute = "colourRoute";
inline constexpr std::string_view colourRegion = "colourRegion";
inline constexpr std::string_view colourActiveGotoLeg = "colourActiveGotoLeg";
inline constexpr std::string_view colourWaypoint = "colourWaypoint";
inline constexpr std::string_view colourHighlight = "colourHighlight";
inline constexpr std::string_view colourMidpoint = "colourMidpoint";
inline constexpr std::string_view colourWaypointFlag = "colourWaypointFlag";
inline constexpr std::string_view colourRoutepointFlag = "colourRoutepointFlag";
inline constexpr std::string_view colourPanelBorder = "colourPanelBorder";
inline constexpr std::string_view colourBearing = "colourBearing";
inline constexpr std::string_view colourPosition = "colourPosition";
inline constexpr std::string_view colourTidalStream = "colourTidalStream";

// --- From the preset defaults: the initial values that Reset restores -------------
inline constexpr std::string_view AISMaximumIconSize = kZQDAISMaximumIconSize;        // points
inline constexpr std::string_view AISMinimumIconSize = kZQDAISMinimumIconSize;        // points
inline constexpr std::string_view AISOurBoatIconSize = kZQDAISOurBoatIconSize;        // points
inline constexpr std::string_view aisDataReadingInterval = "aisDataReadingInterval";  // seconds
inline constexpr std::string_view deadReckoningInterval = "deadReckoningInterval";    // seconds
inline constexpr std::string_view fontsizeForLabels = "fontsizeForLabels";            // points
inline constexpr std::string_view lastChartShouldOpenAtLaunch = "lastChartShouldOpenAtLaunch";
inline constexpr std::string_view logEntryCreationInterval = "logEntryCreationInterval";  // s
inline constexpr std::string_view markApproachSecondsThreshold = "markApproachSecondsThreshold";
inline constexpr std::string_view opacityOfNavPanel = "opacityOfNavPanel";          // 0..1
inline constexpr std::string_view positionDisplayFormat = "positionDisplayFormat";  // 0..3
inline constexpr std::string_view projectedPositionIntervalMins = "projectedPositionIntervalMins";
inline constexpr std::string_view projectedPositionIntervalMinsAIS =
    "projectedPositionIntervalMinsAIS";
inline constexpr std::string_view radiusOfMidpointMarkers = "radiusOfMidpointMarkers";  // points
inline constexpr std::string_view radiusOfMarkers = kZQDRadiusOfMarkers;                // points
inline constexpr std::string_view recentChartsListLimit = "recentChartsListLimit";
inline constexpr std::string_view relatedChartsFiltered = "relatedChartsFiltered";
inline constexpr std::string_view relatedChartsScaleThreshold = "relatedChartsScaleThreshold";
inline constexpr std::string_view sizeOfTrackCrosshair = "sizeOfTrackCrosshair";  // points
inline constexpr std::string_view southPositive = "southPositive";
inline constexpr std::string_view trackpointHidingIntervalHours = "trackpointHidingIntervalHours";
inline constexpr std::string_view trackSavingInterval = "trackSavingInterval";  // seconds
inline constexpr std::string_view trackpointStraightnessSmoothingTolerance =
    "trackpointStraightnessSmoothingTolerance";  // degrees
inline constexpr std::string_view trackpointProximitySmoothing = "trackpointProximitySmoothing";
inline constexpr std::string_view useDiamondsIfPossible = "useDiamondsIfPossible";
inline constexpr std::string_view westPositive = "westPositive";
inline constexpr std::string_view widthOfNarrowLines = "widthOfNarrowLines";    // points
inline constexpr std::string_view widthOfThickLines = "widthOfThickLines";      // points
inline constexpr std::string_view widthOfPanelBorders = "widthOfPanelBorders";  // points

// --- From the preset defaults: the other settings that are read without a default ---
// Layer switches, locks and labels.
inline constexpr std::string_view planningLayerVisible = "planningLayerVisible";
inline constexpr std::string_view liveLayerVisible = "liveLayerVisible";
inline constexpr std::string_view tideLayerVisible = "tideLayerVisible";
inline constexpr std::string_view AISLayerVisible = "AISLayerVisible";
inline constexpr std::string_view ArchiveLayerVisible = "ArchiveLayerVisible";
inline constexpr std::string_view lockWaypoints = "lockWaypoints";
inline constexpr std::string_view lockRoutes = "lockRoutes";
inline constexpr std::string_view lockRegions = "lockRegions";
inline constexpr std::string_view showWaypointLabels = "showWaypointLabels";
inline constexpr std::string_view showRoutepointLabels = "showRoutepointLabels";
inline constexpr std::string_view regionsColouredInside = "regionsColouredInside";
// Sizes of the layer view, points at magnification 1.
inline constexpr std::string_view sizeOfTrackingRects = "sizeOfTrackingRects";
inline constexpr std::string_view widthOfMarkers = "widthOfMarkers";
inline constexpr std::string_view dashLength = "dashLength";
inline constexpr std::string_view dashGap = "dashGap";
inline constexpr std::string_view fontForLabels = "fontForLabels";  // font family name
// Chart display.
inline constexpr std::string_view showUpdatedTiles = "showUpdatedTiles";
inline constexpr std::string_view scrollChartWithPosition = "scrollChartWithPosition";
inline constexpr std::string_view datumDisplay = "datumDisplay";  // 0 local, 1 WGS84
inline constexpr std::string_view smallChartWindowOpen = "smallChartWindowOpen";
inline constexpr std::string_view relatedChartsWindowOpen = "relatedChartsWindowOpen";
inline constexpr std::string_view magnificationOfSmallChart = "magnificationOfSmallChart";
// The live side.
inline constexpr std::string_view trackpointHiding = "trackpointHiding";
inline constexpr std::string_view trackpointProximityToleranceNormal =
    "trackpointProximityToleranceNormal";  // metres
inline constexpr std::string_view trackpointProximityToleranceMin =
    "trackpointProximityToleranceMin";  // metres
inline constexpr std::string_view relatedChartsUpdateInterval = "relatedChartsUpdateInterval";  // s
inline constexpr std::string_view trackpointHDOPFiltering = "trackpointHDOPFiltering";
inline constexpr std::string_view trackpointHDOPFilterThreshold = "trackpointHDOPFilterThreshold";
inline constexpr std::string_view trackpointOutliersFiltering = "trackpointOutliersFiltering";
inline constexpr std::string_view trackpointOutliersFilterStrength =
    "trackpointOutliersFilterStrength";
inline constexpr std::string_view instrumentsPanelOpenOnLaunch = "instrumentsPanelOpenOnLaunch";
inline constexpr std::string_view allowWritingToTtylink = "allowWritingToTtylink";
inline constexpr std::string_view AISAutoCull = "AISAutoCull";
inline constexpr std::string_view AISCloseShaveThreshold = kZQDAISCloseShaveThreshold;  // m

// --- State the program records; never registered -----------------------------------
// Their absence means something ("no chart yet", "not asked yet"), so no
// preset may stand in for them.
inline constexpr std::string_view lastChart = "lastChart";
inline constexpr std::string_view recentChartsList = "recentChartsList";
inline constexpr std::string_view currentVessel = "currentVessel";
inline constexpr std::string_view GPSTtylinkAsData = "GPSTtylinkAsData";
inline constexpr std::string_view AISTtylinkAsData = "AISTtylinkAsData";
inline constexpr std::string_view OutputTtylinkAsData = "OutputTtylinkAsData";
inline constexpr std::string_view OtherTtylinksAsData = "OtherTtylinksAsData";
inline constexpr std::string_view checkForUpdatesAtStartup = "checkForUpdatesAtStartup";
inline constexpr std::string_view lastUpdateCheckDate = "lastUpdateCheckDate";

}  // namespace kh::keys
