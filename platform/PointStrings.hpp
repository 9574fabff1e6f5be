// PointStrings.hpp: a point's text form "{x, y}", as keyed archives store
// points ("{12.5, -3}").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Geometry.hpp"

namespace kh {

/// "{12.5, -3}" for a point, and back; nullopt for text that is not a point.
std::string stringFromPoint(Point point);
std::optional<Point> pointFromString(std::string_view text);

}  // namespace kh
