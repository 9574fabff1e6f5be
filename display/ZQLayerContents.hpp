// ZQLayerContents.hpp: the plotted objects of the layers as their
// controllers list them at one moment: the planning layer's routes, regions
// and waypoints on the open chart, the live layer's AIS targets and archived
// tracks. The layer view takes them from the controllers when it rebuilds
// every cache (a zoom, new sizes or colours).
#pragma once

#include <memory>
#include <vector>

class ZQKHAISSender;
class ZQPath;
class ZQPosition;
class ZQTrack;

struct ZQLayerContents {
  std::vector<std::shared_ptr<ZQPath>> routes;
  std::vector<std::shared_ptr<ZQPath>> regions;
  std::vector<std::shared_ptr<ZQPosition>> waypoints;
  std::vector<std::shared_ptr<ZQKHAISSender>> aisSenders;
  std::vector<std::shared_ptr<ZQTrack>> archivedTracks;
};
