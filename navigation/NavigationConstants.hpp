// NavigationConstants.hpp: the navigation model's exported constants:
// notification names, graphic type codes, datum panels, magnetic-model sets
// and the keys of its stored forms.
#pragma once

#include <string_view>

// Notifications posted by the navigation model.
inline constexpr std::string_view kZQNPanelSwitched = "PanelSwitched";  // object: the chart
inline constexpr std::string_view kZQNObjectNameChanged =
    "ObjectNameChanged";  // object: the finder
inline constexpr std::string_view kZQNVisibilityChanged =
    "VisibilityChanged";                                                  // object: the finder
inline constexpr std::string_view kZQNObjectWillLock = "ObjectWillLock";  // object: the finder
// Posted by a path before a point goes in or out; user info {kZQKPositionIndex: the index}.
inline constexpr std::string_view kZQNPathWillInsertPosition =
    "PathWillInsertPosition";  // object: the path
inline constexpr std::string_view kZQNPathWillRemovePosition =
    "PathWillRemovePosition";  // object: the path
inline constexpr std::string_view kZQKPositionIndex = "index";
// The shared chart was replaced; holders of it take it again.
inline constexpr std::string_view kZQNNewMainChart = "NewMainChart";
// A position display setting changed; user info {kZQKGeoFormatDefaultName: its
// name} (positionDisplayFormat, southPositive or westPositive); without it the
// position formatters read every one again.
inline constexpr std::string_view kZQNGeoFormatChanged = "GeoFormatChanged";
inline constexpr std::string_view kZQKGeoFormatDefaultName = "defaultName";
// Tide tables and tidal diamonds.
inline constexpr std::string_view kZQNItemAddedToTable = "ItemAddedToTable";  // object: the item
inline constexpr std::string_view kZQNRefPortUnlocked = "RefPortUnlocked";    // object: none
inline constexpr std::string_view kZQNRefPortTimeZoneChanged =
    "RefPortTimeZoneChanged";  // object: the reference port

// Graphic type codes (graphicType).
inline constexpr int kZQGraphicPlainPosition = 1;
inline constexpr int kZQGraphicWaypoint = 101;
inline constexpr int kZQGraphicRoutePoint = 102;
inline constexpr int kZQGraphicTrackPoint = 103;
inline constexpr int kZQGraphicDiamondPosition = 104;
inline constexpr int kZQGraphicFix = 105;
inline constexpr int kZQGraphicOwnVessel = 106;
inline constexpr int kZQGraphicAISTarget = 107;
inline constexpr int kZQGraphicRoute = 201;
inline constexpr int kZQGraphicRegion = 202;
inline constexpr int kZQGraphicTrackSegment = 203;
inline constexpr int kZQGraphicBearingLine = 204;
inline constexpr int kZQGraphicGotoLine = 205;
inline constexpr int kZQGraphicTrack = 301;
inline constexpr int kZQGraphicReferencePort = 401;

// Datum of an object's coordinates (panelForLocal); N >= 0 is panel N's local datum.
inline constexpr int kZQPanelForLocalWGS84 = -1;
inline constexpr int kZQPanelForLocalChartDatum = -2;
// Panel indexes of a chart: -1 the SDD inset / no active panel, -2 no panel.
inline constexpr int kZQPanelIndexNone = -1;
inline constexpr int kZQPanelIndexNoPanel = -2;

/// The pixel point of an object in another panel's datum: on no panel.
inline constexpr float kZQOffPanelCoordinate = 10000000.0f;

// Resolution codes of the panel conversions.
inline constexpr int kZQResolutionLow = 1;
inline constexpr int kZQResolutionHigh = 2;
// Panel conversion types.
inline constexpr int kZQConvertLocalToPixel = 0;
inline constexpr int kZQConvertPixelToLocal = 1;
inline constexpr int kZQConvertWGS84ToPixel = 2;
inline constexpr int kZQConvertPixelToWGS84 = 3;

// Geographic limits in seconds of arc.
inline constexpr double kZQMaxLatitudeSeconds = 324000.0;   // 90 degrees
inline constexpr double kZQMaxLongitudeSeconds = 648000.0;  // 180 degrees
inline constexpr double kZQFullCircleSeconds = 1296000.0;   // 360 degrees

// Magnetic-model coefficient sets.
inline constexpr int kZQGeomagneticSetIGRF2005 = 9;
inline constexpr int kZQGeomagneticSetWMM2025 = 10;

// Range-circle trigger bits and alarm types.
inline constexpr int kZQRangeCircleEntered = 1;
inline constexpr int kZQRangeCircleLeft = 2;
inline constexpr int kZQRangeCircleInsideAlarm = 4;
inline constexpr int kZQRangeCircleOutsideAlarm = 8;

// DistNBear convergence status.
inline constexpr int kZQConvergenceNotAssessed = 0;
inline constexpr int kZQConvergenceConverging = 1;
inline constexpr int kZQConvergenceNoRelativeMotion = 2;
inline constexpr int kZQConvergenceDiverging = 3;

// User defaults read by the navigation model.
inline constexpr std::string_view kZQDCurrentVessel = "currentVessel";
inline constexpr std::string_view kZQDColourRegion = "colourRegion";
inline constexpr std::string_view kZQDColourTrack = "colourTrack";
inline constexpr std::string_view kZQDColourArchivedTrack = "colourArchivedTrack";
// Seconds before the ETA at which a passage plan's go-to position counts as near.
inline constexpr std::string_view kZQDMarkApproachSecondsThreshold = "markApproachSecondsThreshold";
inline constexpr std::string_view kZQDRegionsColouredInside = "regionsColouredInside";
// Position display: 0 "#0° 00.00' L", 1 three decimals of minutes, 2 whole
// seconds, 3 tenths of seconds; the sign conventions; the datum shown
// (0 the active panel's local datum, 1 WGS84).
inline constexpr std::string_view kZQDPositionDisplayFormat = "positionDisplayFormat";
inline constexpr std::string_view kZQDSouthPositive = "southPositive";
inline constexpr std::string_view kZQDWestPositive = "westPositive";
inline constexpr std::string_view kZQDDatumDisplay = "datumDisplay";

/// chartNumberForLocal of a track valid on every chart.
inline constexpr std::string_view kZQTrackAllCharts = "AllCharts";

// NMEA output of the passage plan: the notification (object: the plan; user
// info {kZQKNMEAText: the text of the sentences}) and the sentence mask bits.
inline constexpr std::string_view kZQNSendNMEA = "SendNMEA";
inline constexpr std::string_view kZQKNMEAText = "NMEAText";
inline constexpr int kZQNMEASentenceAPB = 2;
inline constexpr int kZQNMEASentenceRMB = 4;
inline constexpr int kZQNMEASentenceBWC = 8;
inline constexpr int kZQNMEASentenceXTE = 16;
inline constexpr int kZQNMEASentencesAll = 30;

// Tidal streams, diamonds and legs.
inline constexpr std::string_view kZQDUseDiamondsIfPossible = "useDiamondsIfPossible";  // BOOL
inline constexpr std::string_view kZQDTideLayerVisible = "tideLayerVisible";            // BOOL
inline constexpr std::string_view kZQDColourTidalStream = "colourTidalStream";  // archived colour
inline constexpr std::string_view kZQDColourHighlight = "colourHighlight";      // archived colour
