// ZQAISRateOfTurnVT.hpp: the AIS display converter of the rate of turn in degrees per minute, as a
// ship stores it (-900 not available, +-720 faster than 10 degrees a minute), to its text. One-way:
// a number, or a string of digits, to a string; no input gives none. Texts come from the "AIS"
// string table, the English text being the key.
//
// Example:
//   ZQAISRateOfTurnVT::shared()->transformedValue(kh::Value(3));
#pragma once

#include <memory>
#include <string>

#include "platform/ValueTransformer.hpp"

class ZQAISRateOfTurnVT : public kh::ValueTransformer {
 public:
  /// The one instance the AIS targets share, made on first use.
  static std::shared_ptr<ZQAISRateOfTurnVT> shared();

  /// The display text of one code.
  static std::string textForValue(long long value);

  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }
  bool allowsReverseTransformation() const override { return false; }
};
