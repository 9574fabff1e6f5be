// Tests of the colour helpers: the shade a label's outline takes from its fill.
#include "platform/Color.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace kh {
namespace {

void expectNear(const Color& actual, const Color& expected) {
  EXPECT_NEAR(actual.red, expected.red, 1e-12);
  EXPECT_NEAR(actual.green, expected.green, 1e-12);
  EXPECT_NEAR(actual.blue, expected.blue, 1e-12);
  EXPECT_NEAR(actual.alpha, expected.alpha, 1e-12);
}

TEST(Color, ShadowWithLevelBlendsTowardsOpaqueBlack) {
  const Color yellow = Color::rgb(1.0, 0.9, 0.5, 0.5);
  expectNear(yellow.shadowWithLevel(0.2), Color::rgb(0.8, 0.72, 0.4, 0.6));
  expectNear(yellow.shadowWithLevel(0.0), yellow);
  expectNear(yellow.shadowWithLevel(1.0), Color::rgb(0, 0, 0, 1));
  // Out of range and NaN levels are limited, never extrapolated.
  expectNear(yellow.shadowWithLevel(3.0), Color::rgb(0, 0, 0, 1));
  expectNear(yellow.shadowWithLevel(-1.0), yellow);
  expectNear(yellow.shadowWithLevel(std::nan("")), yellow);
}

}  // namespace
}  // namespace kh
