// ZQSettingColours.hpp: the colours of the user settings as the drawing reads
// them, at every pass, so a changed colour shows at the next redraw. A
// setting holds a keyed archive of a colour; the archive is read again only
// when its bytes change, so a pass costs a comparison per colour.
//
// Example:
//   ZQSettingColours colours(defaults);
//   kh::Color route = colours.colour("colourRoute");   // black when the setting holds none
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/Color.hpp"
#include "platform/Value.hpp"

namespace kh {
class UserDefaults;
}

class ZQSettingColours {
 public:
  explicit ZQSettingColours(const kh::UserDefaults& defaults) : defaults_(defaults) {}
  /// The setting's colour; opaque black when it holds none.
  kh::Color colour(std::string_view key);

 private:
  struct Entry {
    kh::Bytes bytes;
    kh::Color colour;
  };
  const kh::UserDefaults& defaults_;
  std::map<std::string, Entry, std::less<>> entries_;
};
