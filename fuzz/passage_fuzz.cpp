// passage_fuzz.cpp: arbitrary bytes as a file of the passage-data folder
// (waypoints, routes, regions, archived tracks, a current track, a log, the
// vessels): read as a property list, then the value and, for an array, each
// of its elements through every reader of those objects, as the planning
// and live layers take them. Whatever reads is stored again and written as
// XML. Run with scripts/fuzz passage SECONDS.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "fuzz/QuietLog.hpp"
#include "live/ZQLog.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "navigation/ZQVessel.hpp"
#include "platform/PropertyList.hpp"

namespace {

void writeAgain(const std::optional<kh::Dictionary>& stored) {
  if (stored) (void)kh::writePropertyList(kh::Value(*stored), kh::PlistFormat::xml);
}

void readAll(const kh::Value& value) {
  if (auto position = ZQPosition::initWithPlist(value)) writeAgain(position->convertToPlist());
  if (auto path = ZQPath::initWithPlist(value)) writeAgain(path->convertToPlist());
  if (auto track = ZQTrack::initWithPlist(value)) writeAgain(track->convertToPlist());
  if (auto log = ZQLog::initWithPlist(value)) writeAgain(log->convertToPlist());
  if (auto vessel = ZQVessel::vesselFromPlist(value)) writeAgain(vessel->asPlist());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kh::fuzz::quietLog();
  const auto plist = kh::readPropertyList(std::span<const std::uint8_t>(data, size));
  if (!plist) return 0;
  readAll(*plist);
  if (const kh::Array* elements = plist->array())
    for (const kh::Value& element : *elements) readAll(element);
  return 0;
}
