// Color.hpp: a colour as the settings and the chart objects keep it, red,
// green, blue and alpha as doubles in 0..1 (sRGB/calibrated RGB components as
// the original stored them). Archived by KeyedArchiver::encodeColor as the
// original platform archives its colours.
//
// Value converters and bindings pass a colour as a Value: a dictionary of the
// four components ("red", "green", "blue", "alpha", reals), colorAsValue and
// colorFromValue below.
#pragma once

#include <optional>
#include <string>

#include "platform/Value.hpp"

namespace kh {

struct Color {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double alpha = 1.0;

  static Color rgb(double r, double g, double b, double a = 1.0) { return Color{r, g, b, a}; }
  /// A grey: red, green and blue all equal to white.
  static Color grey(double white, double a = 1.0) { return Color{white, white, white, a}; }

  /// Each component limited to 0..1 (NaN becomes 0).
  Color clamped() const;
  /// The colour shaded towards opaque black: level 0 gives it back, 1 gives
  /// black, 0.2 a fifth of the way (each component, alpha included, is
  /// blended as the original platform blends with its shadow colour). The
  /// level is limited to 0..1; NaN counts as 0.
  Color shadowWithLevel(double level) const;

  friend bool operator==(const Color&, const Color&) = default;
};

/// The colour as a dictionary of its four components.
Value colorAsValue(const Color& color);
/// The colour of such a dictionary; nullopt when the value is not one (a
/// missing or non-number component). Components are clamped to 0..1.
std::optional<Color> colorFromValue(const Value& value);

}  // namespace kh
