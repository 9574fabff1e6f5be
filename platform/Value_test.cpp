#include "platform/Value.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kh {
namespace {

TEST(Value, NumbersConvertAndOtherTypesFallBack) {
  Value d(Dictionary{{"a", 1}, {"b", "x"}, {"c", 2.5}, {"d", true}, {"e", Array{1, "y"}}});
  EXPECT_EQ(d["a"].integerValue(), 1);
  EXPECT_EQ(d["c"].integerValue(), 2);
  EXPECT_EQ(d["a"].doubleValue(), 1.0);
  EXPECT_TRUE(d["d"].boolValue());
  EXPECT_EQ(d["d"].integerValue(), 1);
  EXPECT_EQ(d["missing"].integerValue(), 0);
  EXPECT_EQ(d["b"].integerValue(7), 7);
  EXPECT_EQ(d["b"].array(), nullptr);
  ASSERT_NE(d["b"].string(), nullptr);
  EXPECT_EQ(d["e"].count(), 2u);
  EXPECT_EQ(d["e"].at(1), Value("y"));
  EXPECT_TRUE(d["e"].at(5).isNull());
  EXPECT_TRUE(d["a"]["nested"].isNull()) << "indexing a non-dictionary gives null";

  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(Value(1e300).integerValue(), kMax);
  EXPECT_EQ(Value(-1e300).integerValue(), kMin);
  EXPECT_EQ(Value(std::nan("")).integerValue(), 0);
  EXPECT_FALSE(Value(std::nan("")).boolValue());
  EXPECT_EQ(Value(-2.9).integerValue(), -2);
  EXPECT_EQ(Value(std::size_t{7}), Value(7));
}

TEST(Value, EqualityIsByTypeAndContent) {
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_NE(Value(1), Value(true));
  EXPECT_NE(Value(Uid{1}), Value(1));
  EXPECT_EQ(Value(Array{1, "a"}), Value(Array{1, "a"}));
  EXPECT_NE(Value(Array{1, "a"}), Value(Array{"a", 1}));
  EXPECT_EQ(Value(Dictionary{{"a", 1}, {"b", 2}}), Value(Dictionary{{"b", 2}, {"a", 1}}))
      << "dictionaries compare by content, not order";
  EXPECT_NE(Value(Dictionary{{"a", 1}}), Value(Dictionary{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(Value(Date{1.5}), Value(Date{1.5}));
}

// Small dictionaries are searched in order, larger ones through an index:
// both must keep order, replace in place and find every key after removals.
TEST(Value, DictionaryKeepsInsertionOrderAtEverySize) {
  for (int size : {3, 40, 1000}) {
    SCOPED_TRACE(size);
    Dictionary d;
    std::vector<std::string> keys;
    for (int i = 0; i < size; ++i) {
      keys.push_back("k" + std::to_string(size - i));
      d.set(keys.back(), i);
    }
    d.set(keys[1], "replaced");
    EXPECT_EQ(d.keys(), keys);
    EXPECT_EQ(d.get(keys[1]), Value("replaced"));
    EXPECT_TRUE(d.remove(keys[0]));
    EXPECT_FALSE(d.remove(keys[0]));
    keys.erase(keys.begin());
    EXPECT_EQ(d.keys(), keys);
    for (std::size_t i = 1; i < keys.size(); ++i) {
      ASSERT_NE(d.find(keys[i]), nullptr) << keys[i];
      EXPECT_EQ(*d.find(keys[i]), Value(static_cast<int>(i + 1)));
    }
    d.set("new", 1);
    EXPECT_EQ(d.keys().back(), "new");
    std::size_t visited = 0;
    for (auto entry : d) {
      EXPECT_EQ(entry.key, d.keyAt(visited));
      ++visited;
    }
    EXPECT_EQ(visited, d.size());
  }
}

// A file can hold keys chosen so that the standard hash, which anyone can
// compute, sends them all to one slot. The index must notice and spread them
// under its secret key, so each look-up stays short, and still find them all.
TEST(Value, DictionaryOfKeysCrowdingOneSlotKeepsLookupsShort) {
  std::vector<std::string> crowding;
  for (std::uint64_t n = 0; crowding.size() < 200; ++n) {
    std::string key = "key" + std::to_string(n);
    if ((std::hash<std::string_view>{}(key) & 0x3FF) == 0) crowding.push_back(std::move(key));
  }
  // Crowding keys alone are caught when the index is built; after ordinary
  // keys they arrive one by one between two builds of the index.
  for (int ordinary : {0, 129}) {
    SCOPED_TRACE(ordinary);
    std::vector<std::string> keys;
    for (int i = 0; i < ordinary; ++i) keys.push_back("plain" + std::to_string(i));
    keys.insert(keys.end(), crowding.begin(), crowding.begin() + 100);
    Dictionary d;
    for (std::size_t i = 0; i < keys.size(); ++i) d.set(keys[i], static_cast<int>(i));
    EXPECT_LE(d.longestRunOfIndex(), 64u);
    EXPECT_EQ(d.keys(), keys);
    for (std::size_t i = 0; i < keys.size(); ++i)
      EXPECT_EQ(d.get(keys[i]), Value(static_cast<int>(i))) << keys[i];
    EXPECT_EQ(d.find("absent"), nullptr);

    Dictionary copy = d;
    EXPECT_TRUE(copy.remove(keys[7]));
    EXPECT_EQ(copy.find(keys[7]), nullptr);
    EXPECT_EQ(copy.get(keys[8]), Value(8));
    EXPECT_LE(copy.longestRunOfIndex(), 64u);
  }
}

}  // namespace
}  // namespace kh
