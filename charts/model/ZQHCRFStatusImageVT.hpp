// ZQHCRFStatusImageVT.hpp: the small status image of a chart status code, as
// the image's resource name (a PNG of the Portolan resources): a red cross up
// to 2239, a green tick from 2270 to 3999, the yellow update sign otherwise
// (2240 to 2269 and from 4000).
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQHCRFStatusImageVT final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::image; }
  /// The resource name for the code.
  static const char* imageNameForStatus(long long code);
};
