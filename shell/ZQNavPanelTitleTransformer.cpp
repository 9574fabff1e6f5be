/*
 * Maps a navigation tab's index to its title, as plain text or wrapped in a kh::Value; an index
 * outside the table, or a value that isn't a number, gives an empty string.
 */
#include "shell/ZQNavPanelTitleTransformer.hpp"

#include <array>

namespace {

constexpr std::array<std::string_view, 10> kTitles = {
    "Manual Fix", "Dead Reckoning", "Course to Steer", "Waypoints",
    "Routes",     "Emergency Info", "Chart Info",      "AIS",
    "Regions",    "Track",
};

}  // namespace

// The view points at a string literal, so it stays valid after the call.
std::string_view ZQNavPanelTitleTransformer::titleForTab(long long index) {
  if (index < 0 || index >= static_cast<long long>(kTitles.size())) return "";
  return kTitles[static_cast<std::size_t>(index)];
}

kh::Value ZQNavPanelTitleTransformer::transformedValue(const kh::Value& value) const {
  if (!value.isNumber()) return kh::Value(std::string_view(""));
  return kh::Value(titleForTab(value.integerValue()));
}
