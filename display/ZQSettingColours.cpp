// ZQSettingColours.cpp: setting colours, read again only when they change.
#include "display/ZQSettingColours.hpp"

#include "platform/UserDefaults.hpp"

kh::Color ZQSettingColours::colour(std::string_view key) {
  const std::optional<kh::Bytes> bytes = defaults_.dataForKey(key);
  if (!bytes) return kh::Color{};
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.bytes == *bytes) return it->second.colour;
  // A value that yields no colour is stored as the default colour too, so it is not decoded again
  // at each call until its bytes change.
  const kh::Color colour = defaults_.colorForKey(key).value_or(kh::Color{});
  entries_.insert_or_assign(std::string(key), Entry{*bytes, colour});
  return colour;
}
