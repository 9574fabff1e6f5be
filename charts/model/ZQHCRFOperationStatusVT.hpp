// ZQHCRFOperationStatusVT.hpp: the text of a chart manager operation's status code
// (ZQHCRFOperation). The texts belong to the chart manager, which installs them with setTexts when
// it is made; until then, and for a code it has no text for, the converter gives "Status unknown.
// [<code>]".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ValueTransformer.hpp"

class ZQHCRFOperationStatusVT final : public kh::ValueTransformer {
 public:
  /// The chart manager's texts: the text of a code, or nullopt.
  using Texts = std::function<std::optional<std::string>(std::int32_t code)>;

  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }
  /// Replaces the texts of every instance (null: none). Main thread.
  static void setTexts(Texts texts);
};
