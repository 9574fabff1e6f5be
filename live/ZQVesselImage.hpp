// ZQVesselImage.hpp: which picture a vessel is drawn with: the resource name
// of its image (resources/images/<name>.png) and the angle it is turned by.
// The vessel wrapper decides both in plain C++; live/qt/ZQVesselIcon.hpp
// loads and turns the picture.
#pragma once

#include <string>

struct ZQVesselImage {
  /// The image's resource name ("PurpleShip"); empty when there is none.
  std::string name;
  /// Degrees clockwise on screen (the course over ground); 0 draws it as it is.
  double turnDegrees = 0.0;

  bool empty() const { return name.empty(); }
  friend bool operator==(const ZQVesselImage&, const ZQVesselImage&) = default;
};
