// Utf8.hpp: checking text that comes from outside (files, NMEA and AIS
// text) before it goes where only UTF-8 may go (property lists, the screen).
#pragma once

#include <string_view>

namespace kh {

/// Whether the bytes are UTF-8: no stray continuation bytes, no sequence cut
/// short, no overlong forms, no surrogates (U+D800-U+DFFF), nothing past
/// U+10FFFF. The empty text is.
bool isValidUtf8(std::string_view text);

}  // namespace kh
