// ZQNavPanelTitleTransformer.hpp: the navigation panel's tab titles. A tab
// index (ZQNavPanelTab, 0 to 9) becomes its title; any other value, a
// missing one included, becomes "". One way only.
//
// Example:
//   ZQNavPanelTitleTransformer().transformedValue(kh::Value(7));  // "AIS"
#pragma once

#include <string_view>

#include "platform/ValueTransformer.hpp"

class ZQNavPanelTitleTransformer final : public kh::ValueTransformer {
 public:
  kh::Value transformedValue(const kh::Value& value) const override;
  ValueClass transformedValueClass() const override { return ValueClass::string; }

  /// The title of the tab, "" for an index that names no tab.
  static std::string_view titleForTab(long long index);
};
