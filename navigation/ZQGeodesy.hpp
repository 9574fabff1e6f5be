// ZQGeodesy.hpp: distances, bearings, speeds and angles on the Earth, and the
// text of a distance. The Earth is a sphere on which one minute of arc of a
// great circle is one nautical mile, so no radius is needed.
//
// Positions are in seconds of arc, East and North positive, longitude first
// (a lon/lat pair). A position object is reduced to its single-precision
// lonLat point before any computation; the arithmetic is in double.
// Distances are nautical miles, speeds between positions NM per second,
// times seconds, angles degrees, bearings degrees true.
//
// Example: ZQDistanceBetweenLonLats(0, 0, 0, 3600) is 60.0 (one degree north).
#pragma once

#include <memory>
#include <string>
#include <vector>

class ZQPosition;

/// Great-circle distance in NM between two lon/lat points in seconds of arc
/// (haversine). Identical points give 0; antipodes give 10800 (the haversine
/// term is clamped to 1 so asin stays defined).
double ZQDistanceBetweenLonLats(float lon1, float lat1, float lon2, float lat2);

/// ZQDistanceBetweenLonLats of the two positions' lonLat points; 0 when either is null.
double ZQDistanceBetweenPositions(const ZQPosition* a, const ZQPosition* b);

/// Initial great-circle bearing from the first point to the second, degrees
/// true in [0, 360]: due north 0, east 90, south 180, west 270.
double ZQBearingBetweenLonLats(float lon1, float lat1, float lon2, float lat2);

/// ZQBearingBetweenLonLats of the two positions' lonLat points; 0 when either is null.
double ZQBearingBetweenPositions(const ZQPosition* a, const ZQPosition* b);

/// Distance divided by the absolute time difference of the two positions'
/// dateCreated: NM per second. Equal times give +infinity. The time
/// difference in seconds goes to *secondsOut when it is given. Either
/// position null: 0, and *secondsOut is left alone.
double ZQSpeedBetweenPositions(const ZQPosition* a, const ZQPosition* b,
                               double* secondsOut = nullptr);

/// One step of folding: 360 is subtracted when the angle is at least 360,
/// then 360 added when it is below 0 (720 gives 360, -400 gives -40).
double ZQNormalisedAngle(double angle);

/// Magnetic bearing for a true bearing at the position: the true bearing
/// minus the position's computedMagVariation (degrees East), folded one step.
/// A null position counts as no variation.
double ZQMagneticForTrue(double trueBearing, const ZQPosition* position);

/// |b - a| folded into [0, 180].
double ZQAngleDifference(double a, double b);

/// Seconds to go over a two-leg tacking path: distance NM, speed knots, the
/// angle off the direct course and the tacking angle in degrees. Defined for
/// a tacking angle strictly between 0 and 180 and a non-zero speed; outside
/// that, the plain distance / speed time is given (infinity for speed 0).
double ZQTackingSecondsToGo(double distanceNM, double speedKnots, double angleOffCourse,
                            double tackingAngle);

/// "12.3M" from 10 NM, "0.50M" from 0.5 NM, else "0.25M (463m)"; digits in
/// the C locale whatever the user's locale.
std::string ZQDistanceString(double distanceNM);

/// Sets each position's acceleration (NM/s^2) along the ordered list and
/// writes the largest (never below 0) to *maxOut when given. With fewer than
/// three positions nothing changes and the largest is 0. Null entries are
/// skipped as if absent from the list. A position timed like the one before
/// it gets 0 and is passed over, so repeated times give no infinite values.
void ZQComputeAccelerations(const std::vector<std::shared_ptr<ZQPosition>>& positions,
                            double* maxOut = nullptr);

namespace kh {

/// A longitude in seconds of arc moved one turn back into range: above 180
/// degrees east less 360 degrees, below 180 degrees west plus 360 degrees;
/// 180 degrees east and west themselves stay as they are.
double foldLongitudeSeconds(double lon);

}  // namespace kh
