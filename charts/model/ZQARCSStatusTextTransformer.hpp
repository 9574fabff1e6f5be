// ZQARCSStatusTextTransformer.hpp: the message of every chart status code,
// the one place where a code gets its text (chart status, the chart opener's
// reasons, and the outcomes of the chart manager's operations). A code of a
// row that serves several codes shows its own number in the brackets; a code
// of no row gives "Status unknown. [<code>]".
//
// The code and the maker's support address are put into the texts by plain
// substitution, never through a printf-style format, so neither a table text
// nor the address setting can change how a message is built.
//
// Example:
//   ZQARCSStatusTextTransformer::textForStatus(531)
//   // "You cannot open this chart. Chart data may be corrupted. ... [531]"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "charts/model/PortolanConstants.hpp"
#include "platform/ValueTransformer.hpp"

namespace kh {
class UserDefaults;

/// The address the defaults hold (the registered value when none is set).
std::string supportAddress(const UserDefaults& defaults);
/// Registers kDefaultSupportAddress under the key, unless a value is registered.
void registerSupportAddressDefault(UserDefaults& defaults);
}  // namespace kh

class ZQARCSStatusTextTransformer final : public kh::ValueTransformer {
 public:
  /// Status code (a number; missing reads as 0) to its message.
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }

  /// The message of the code with the given support address.
  static std::string textForStatus(std::int32_t code, std::string_view supportAddress);
  /// The same with the address from the chart-database controller's defaults.
  static std::string textForStatus(std::int32_t code);
};
