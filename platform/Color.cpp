/*
 * Limits and shades colours and converts them to and from dictionary values.
 */
#include "platform/Color.hpp"

#include <cmath>

namespace kh {
namespace {
double clamp01(double v) {
  // NaN needs its own test: both comparisons are false for it, so it would pass through.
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
  // Alpha rises to 1 as the others fall to 0: alpha 0.5 at level 0.2 gives 0.5 * 0.8 + 0.2 = 0.6.
  return Color{towardsBlack(red), towardsBlack(green), towardsBlack(blue), alpha * (1.0 - f) + f};
}

Value colorAsValue(const Color& color) {
  return Dictionary{
      {"red", color.red}, {"green", color.green}, {"blue", color.blue}, {"alpha", color.alpha}};
}

std::optional<Color> colorFromValue(const Value& value) {
  const Dictionary* d = value.dictionary();
  if (d == nullptr) return std::nullopt;
  const char* const keys[] = {"red", "green", "blue", "alpha"};
  double components[4];
  for (int i = 0; i < 4; ++i) {
    const Value* v = d->find(keys[i]);
    // One bad component rejects the whole colour; a missing alpha is not taken as 1.
    if (v == nullptr || !v->isNumber()) return std::nullopt;
    components[i] = v->doubleValue();
  }
  return Color{components[0], components[1], components[2], components[3]}.clamped();
}

}  // namespace kh
