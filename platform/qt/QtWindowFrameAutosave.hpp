// QtWindowFrameAutosave.hpp: a window's frame kept under a name in the user
// defaults, as the original platform's frame autosave names do: the frame
// saved at every move and resize is given back when a window takes the name
// again. The value is the string "x y width height" (screen pixels) under the
// key "NSWindow Frame <name>"; a value that does not read as four numbers with
// a size above zero is ignored and the window keeps its frame.
//
// Example:
//   kh::setFrameAutosaveName(*chartView->window(), "chartWindowFrame");
#pragma once

#include <string>
#include <string_view>

#include "platform/UserDefaults.hpp"

class QWidget;

namespace kh {

/// The defaults key of a frame autosave name.
std::string frameAutosaveKey(std::string_view name);

/// Gives the window its saved frame, if any, and saves it from now on under
/// the name. A second call on the same window changes the name.
void setFrameAutosaveName(QWidget& window, std::string_view name,
                          UserDefaults& defaults = UserDefaults::standard());

}  // namespace kh
