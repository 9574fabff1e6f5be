/*
 * Pairs the keyed unarchiver (forward) with the keyed archiver (back), so a setting holds bytes
 * while a well handles a colour value. Each step that can fail is checked, and its failure ends in
 * a null value.
 */
#include "shell/ZQColourWellTransformer.hpp"

#include "platform/Color.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"

kh::Value ZQColourWellTransformer::transformedValue(const kh::Value& value) const {
  const kh::Bytes* data = value.data();
  if (data == nullptr) return kh::Value();
  if (auto colour = kh::KeyedUnarchiver::unarchiveColorWithData(*data))
    return kh::colorAsValue(*colour);
  return kh::Value();
}

kh::Value ZQColourWellTransformer::reverseTransformedValue(const kh::Value& value) const {
  auto colour = kh::colorFromValue(value);
  if (!colour) return kh::Value();
  if (auto data = kh::KeyedArchiver::archivedDataWithRootColor(*colour)) return kh::Value(*data);
  return kh::Value();
}
