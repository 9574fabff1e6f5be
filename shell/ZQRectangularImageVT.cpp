/*
 * Turns a number that reads as true into the image's name, anything else into null.
 */
#include "shell/ZQRectangularImageVT.hpp"

kh::Value ZQRectangularImageVT::transformedValue(const kh::Value& value) const {
  if (value.isNumber() && value.boolValue()) return kh::Value(kImageName);
  return kh::Value();
}
