/*
 * Checks the registry and the defaults of the base class with two small converters, one of them
 * reversible. The registry outlives each test, so the name used here is removed again at the end.
 */
#include "platform/ValueTransformer.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kh {
namespace {

// Leaves the reverse members alone, so it shows what the base class does by default.
class Doubling : public ValueTransformer {
 public:
  Value transformedValue(const Value& value) const override {
    return Value(value.integerValue() * 2);
  }
  ValueClass transformedValueClass() const override { return ValueClass::number; }
};

// Inherits the doubling and adds the way back: 4 reverses to 2.
class Halving : public Doubling {
 public:
  bool allowsReverseTransformation() const override { return true; }
  Value reverseTransformedValue(const Value& value) const override {
    return Value(value.integerValue() / 2);
  }
};

TEST(ValueTransformer, RegistryByName) {
  const auto doubling = std::make_shared<Doubling>();
  ValueTransformer::setValueTransformerForName(doubling, "TestDoublingTransformer");
  // Compares pointers: the registry must hand back the same object, not an equal one.
  EXPECT_EQ(ValueTransformer::valueTransformerForName("TestDoublingTransformer"), doubling);
  EXPECT_EQ(ValueTransformer::valueTransformerForName("TestDoublingTransformer")
                ->transformedValue(Value(21)),
            Value(42));
  // Names match exactly, so a difference in case finds nothing.
  EXPECT_EQ(ValueTransformer::valueTransformerForName("testdoublingtransformer"), nullptr);
  EXPECT_EQ(ValueTransformer::valueTransformerForName("NoSuchTransformer"), nullptr);

  // A second registration replaces the first; a null one removes the name.
  const auto halving = std::make_shared<Halving>();
  ValueTransformer::setValueTransformerForName(halving, "TestDoublingTransformer");
  EXPECT_EQ(ValueTransformer::valueTransformerForName("TestDoublingTransformer"), halving);
  auto names = ValueTransformer::valueTransformerNames();
  // Registering twice must leave a single entry under the name.
  EXPECT_EQ(std::count(names.begin(), names.end(), "TestDoublingTransformer"), 1);
  ValueTransformer::setValueTransformerForName(nullptr, "TestDoublingTransformer");
  EXPECT_EQ(ValueTransformer::valueTransformerForName("TestDoublingTransformer"), nullptr);
  ValueTransformer::setValueTransformerForName(nullptr, "NeverRegistered");  // harmless
}

TEST(ValueTransformer, ReverseOnlyWhereAllowed) {
  const Doubling oneWay;
  EXPECT_FALSE(oneWay.allowsReverseTransformation());
  // The base class answers null for a 4, not the 4 itself or a half of it.
  EXPECT_TRUE(oneWay.reverseTransformedValue(Value(4)).isNull());
  const Halving twoWay;
  EXPECT_TRUE(twoWay.allowsReverseTransformation());
  EXPECT_EQ(twoWay.reverseTransformedValue(Value(4)), Value(2));
}

}  // namespace
}  // namespace kh
