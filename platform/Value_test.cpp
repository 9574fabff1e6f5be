#include "platform/Value.hpp"

#include <gtest/gtest.h>

namespace kh {
namespace {

TEST(Value, NumbersConvertAndOtherTypesFallBack) {
  Value d(Dictionary{{"a", 1}, {"b", "x"}, {"c", 2.5}, {"d", true}, {"e", Array{1, "y"}}});
  EXPECT_EQ(d["a"].integerValue(), 1);
  EXPECT_EQ(d["c"].integerValue(), 2);
  EXPECT_TRUE(d["d"].boolValue());
  EXPECT_EQ(d["missing"].integerValue(), 0);
  EXPECT_EQ(d["b"].integerValue(7), 7);
  EXPECT_EQ(d["b"].array(), nullptr);
  ASSERT_NE(d["b"].string(), nullptr);
  EXPECT_EQ(d["e"].count(), 2u);
}

}  // namespace
}  // namespace kh
