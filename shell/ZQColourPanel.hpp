// ZQColourPanel.hpp: the program's one colour panel, over QColorDialog. The
// start-up has it show its opacity control; colour wells run it.
#pragma once

#include <optional>
#include <string>

#include "platform/Color.hpp"

class QWidget;

class ZQColourPanel {
 public:
  static void setShowsAlpha(bool shows);
  static bool showsAlpha();
  /// Runs the panel modally from the colour; nullopt when cancelled.
  static std::optional<kh::Color> chooseColour(const kh::Color& from, const std::string& title,
                                               QWidget* parent = nullptr);
};
