// ZQHCRFStatusImageVT.hpp: the small status image of a chart status code: a
// red cross up to 2239, a green tick from 2270 to 3999, the yellow update sign
// otherwise (2240 to 2269 and from 4000). The image itself, as the bytes of
// its PNG, read from Portolan's own resources (resources/Portolan) each time,
// so a window shows it without looking in the program's images.
#pragma once

#include "platform/ValueTransformer.hpp"

class ZQHCRFStatusImageVT final : public kh::ValueTransformer {
 public:
  /// The PNG's bytes of the code's image; null (logged) when it can't be read.
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::image; }
  /// The resource name for the code.
  static const char* imageNameForStatus(long long code);
};
