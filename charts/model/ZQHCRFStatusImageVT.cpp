/*
 * Turns a chart status code into the bytes of a small PNG, by choosing an image name from the
 * code's range and then reading that file from the resource folder.
 */
#include "charts/model/ZQHCRFStatusImageVT.hpp"

#include <string>

#include "charts/model/PortolanConstants.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/Resources.hpp"

namespace {
// The ranges of the three images.
constexpr long long kLastRedCross = 2239;
constexpr long long kFirstGreenTick = 2270;
constexpr long long kLastGreenTick = 3999;
}  // namespace

// The first range has no lower limit, so 0 and negative codes give the cross.
const char* ZQHCRFStatusImageVT::imageNameForStatus(long long code) {
  if (code <= kLastRedCross) return "SmallRedCross";
  if (code >= kFirstGreenTick && code <= kLastGreenTick) return "SmallGreenTick";
  return "SmallYellowUpdate";
}

kh::Value ZQHCRFStatusImageVT::transformedValue(const kh::Value& value) const {
  const char* name = imageNameForStatus(value.integerValue());
  auto path = kh::pathForResource(name, "png", kh::kPortolanResourcesFolder);
  std::optional<kh::Bytes> png = path ? kh::readFile(*path) : std::nullopt;
  // A resource that isn't found and a file that can't be read both end here.
  if (!png) {
    kh::log(std::string("Status image ") + name + " not found among Portolan's resources.");
    return {};
  }
  return kh::Value(std::move(*png));
}
