// GpxFixtures.hpp: GPX texts for tests, benchmarks and fuzzing: a large
// track in the form receivers log it, and an entity bomb.
#pragma once

#include <cstddef>
#include <string>

namespace kh::testing {

/// A GPX 1.1 file with one track of one segment of `points` track points, one
/// a second from 2020-06-01T00:00:00Z, each with elevation and time, walking
/// east from 50N 1W by 0.0001 degrees a point (wrapping at 180).
std::string largeGPXTrack(std::size_t points);

/// A small well-formed GPX file whose one waypoint name is the "billion
/// laughs" entity (ten levels of ten references).
std::string billionLaughsGPX();

}  // namespace kh::testing
