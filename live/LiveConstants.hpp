// LiveConstants.hpp: the live side's shared constants: the link status codes
// (ZQSerialStatus, texts and lights in live/ZQSerialStatus.hpp), the results of
// finding a GPS sentence, the navigation methods and sender types of the
// vessel wrapper, the user defaults it reads, and the names of the live
// side's images.
#pragma once

#include <string_view>

// --- Link status codes (ZQSerialStatus) ---------------------------------------
// The hundreds digit names the link (1 GPS, 2 AIS, 3 NMEA output); xx0 is off.
inline constexpr int kZQGPSStatusOff = 100;
inline constexpr int kZQGPSStatusNoData = 101;            // just started, or empty text
inline constexpr int kZQGPSStatusNotNMEA = 102;           // no "$"/"!" or no "*"
inline constexpr int kZQGPSStatusNoRMC = 103;             // no complete RMC sentence
inline constexpr int kZQGPSStatusRMCChecksumFault = 104;  // the last one fails its checksum
inline constexpr int kZQGPSStatusUninterpretable = 105;   // a field that isn't what it must be
inline constexpr int kZQGPSStatusTooFewFields = 106;
inline constexpr int kZQGPSStatusNoFix = 107;             // RMC status not "A"
inline constexpr int kZQGPSStatusSpuriousPosition = 108;  // out of range, or 0 N 0 E
inline constexpr int kZQGPSStatusFix = 109;

inline constexpr int kZQAISStatusOff = 200;
inline constexpr int kZQAISStatusNoData = 201;
inline constexpr int kZQAISStatusNotNMEA = 202;
inline constexpr int kZQAISStatusNoTargets = 203;
inline constexpr int kZQAISStatusNoTargetsLately = 204;
inline constexpr int kZQAISStatusNothingThisCycle = 205;
inline constexpr int kZQAISStatusWorking = 206;

inline constexpr int kZQNMEAOutputStatusOff = 300;
inline constexpr int kZQNMEAOutputStatusNoPort = 301;
inline constexpr int kZQNMEAOutputStatusNothingToSend = 302;
inline constexpr int kZQNMEAOutputStatusWriteFailed = 303;
inline constexpr int kZQNMEAOutputStatusWorking = 304;

// --- Finding a GPS sentence in a read (live/GPSSentences.hpp) -------------------
inline constexpr int kZQSentenceFound = 0;
inline constexpr int kZQSentenceEmptyText = 1;
inline constexpr int kZQSentenceNotNMEA = 2;
inline constexpr int kZQSentenceNotFound = 3;
inline constexpr int kZQSentenceChecksumFault = 4;

/// The magnetic variation that means "take it from the magnetic model", degrees.
inline constexpr double kZQMagVariationUnknown = 999.0;

// --- The vessel wrapper ---------------------------------------------------------
// Navigation methods (ZQNavigationMethod).
inline constexpr int kZQNavigationNone = 0;
inline constexpr int kZQNavigationGPS = 1;
inline constexpr int kZQNavigationDeadReckoning = 2;
inline constexpr int kZQNavigationAIS = 3;
inline constexpr int kZQNavigationAISDeclined = 4;

// Sender types (senderType), by the exact class of the wrapped AIS target.
inline constexpr int kZQSenderOther = 0;
inline constexpr int kZQSenderShip = 1;
inline constexpr int kZQSenderAidToNavigation = 2;
inline constexpr int kZQSenderBaseStation = 3;
inline constexpr int kZQSenderSearchAndRescueAircraft = 4;
inline constexpr int kZQSenderOurBoat = 10;

/// Below this speed over ground (knots) a vessel counts as stationary.
inline constexpr double kZQStationarySpeedKnots = 0.25;
/// Below this relative speed (knots) the range between two vessels is steady.
inline constexpr double kZQRangeSteadySpeedKnots = 0.01;
/// A closest approach further ahead than this (seconds) is no close shave.
inline constexpr double kZQCloseShaveHorizonSeconds = 1800.0;
/// positionNeedsUpdating: a target takes a new position at most this often (seconds).
inline constexpr double kZQPositionUpdateThrottleSeconds = 1.0;

// User defaults read by the vessel wrapper.
inline constexpr std::string_view kZQDAISCloseShaveThreshold = "AISCloseShaveThreshold";  // metres
inline constexpr std::string_view kZQDRadiusOfMarkers = "radiusOfMarkers";
inline constexpr std::string_view kZQDAISMinimumIconSize = "AISMinimumIconSize";
inline constexpr std::string_view kZQDAISMaximumIconSize = "AISMaximumIconSize";
inline constexpr std::string_view kZQDAISOurBoatIconSize = "AISOurBoatIconSize";

// --- Images (resources/images/<name>.png) ----------------------------------------
inline constexpr std::string_view kZQImageRedLight = "MedRedExclamation";
inline constexpr std::string_view kZQImageYellowLight = "MedYellowTriangle";
inline constexpr std::string_view kZQImageGreenLight = "MedGreenTick";
inline constexpr std::string_view kZQImageSmallYellowTriangle = "SmallYellowTriangle";
inline constexpr std::string_view kZQImageSmallGreenTick = "SmallGreenTick";
