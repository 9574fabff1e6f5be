#include "platform/Color.hpp"

#include <cmath>

namespace kh {
namespace {
double clamp01(double v) {
  if (std::isnan(v) || v < 0.0) return 0.0;
  return v > 1.0 ? 1.0 : v;
}
}  // namespace

Color Color::clamped() const {
  return Color{clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha)};
}

Color Color::shadowWithLevel(double level) const {
  const double f = clamp01(level);
  const auto towardsBlack = [f](double component) { return component * (1.0 - f); };
  return Color{towardsBlack(red), towardsBlack(green), towardsBlack(blue), alpha * (1.0 - f) + f};
}

}  // namespace kh
