// ZQKHGraphic.hpp: what everything plotted, listed and found on the chart
// answers: waypoints, routes, regions, tracks (ZQKHFinder), tidal diamonds,
// reference ports and vessels.
#pragma once

#include <string>
#include <vector>

#include "platform/Geometry.hpp"

class ZQKHGraphic {
 public:
  virtual ~ZQKHGraphic() = default;
  /// The graphic type code (101 waypoint, 201 route, ...; NavigationConstants.hpp).
  virtual int graphicType() const = 0;
  /// Lon/lat points in seconds of arc (x the longitude), in the object's datum.
  virtual std::vector<kh::Point> lonLatValues() const = 0;
  virtual bool onChart() const = 0;
  virtual std::string localizedName() const = 0;
  /// A rectangular region (four corner points).
  virtual bool rectangular() const = 0;
  virtual bool visible() const = 0;
  virtual void setVisible(bool visible) = 0;
};
