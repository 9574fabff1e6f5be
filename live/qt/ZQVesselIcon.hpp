// ZQVesselIcon.hpp: the pictures of vessels, loaded from the resources by
// name and turned to their course (the plain C++ side names them:
// live/ZQVesselImage.hpp).
//
// Example:
//   QImage ship = ZQVesselIcon(ZQVesselImage{"PurpleShip", 90.0});   // bow to the east
#pragma once

#include <QImage>

#include "live/ZQVesselImage.hpp"

/// The image resources/images/<name>.png, turned; a null image when the
/// name is empty or the file can't be read.
QImage ZQVesselIcon(const ZQVesselImage& image);

/// A new image of the same size with the plain one drawn into it at full
/// opacity, replacing what was there (so the corners the turn leaves are
/// transparent), turned about its centre by the degrees clockwise on screen.
QImage ZQTurnedImage(const QImage& plain, double degreesClockwise);
