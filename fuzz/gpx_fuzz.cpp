// GPX import: any bytes read as a GPX file must give records or a logged
// failure, never a crash, a hang or a read outside the input; what is read
// must write and read back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/QuietLog.hpp"
#include "navigation/ZQGPXDocument.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kh::fuzz::quietLog();
  const auto document =
      ZQGPXDocument::read(std::string_view(reinterpret_cast<const char*>(data), size));
  if (document) {
    const auto again = ZQGPXDocument::read(document->gpxText(kh::Date{}));
    if (!again || again->waypoints.size() != document->waypoints.size() ||
        again->routes.size() != document->routes.size() ||
        again->tracks.size() != document->tracks.size()) {
      __builtin_trap();
    }
  }
  return 0;
}
