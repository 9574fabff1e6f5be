// ZQAISNavigationStatusVT.hpp: the AIS display converter of the navigational status (0-15; -1 not
// reported) to its text. One-way: a number, or a string of digits, to a string; no input gives
// none. Texts come from the "AIS" string table, the English text being the key.
//
// Example:
//   ZQAISNavigationStatusVT::shared()->transformedValue(kh::Value(3));
#pragma once

#include <memory>
#include <string>

#include "platform/ValueTransformer.hpp"

class ZQAISNavigationStatusVT : public kh::ValueTransformer {
 public:
  /// The one instance the AIS targets share, made on first use.
  static std::shared_ptr<ZQAISNavigationStatusVT> shared();

  /// The display text of one code.
  static std::string textForValue(long long value);

  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }
  bool allowsReverseTransformation() const override { return false; }
};
