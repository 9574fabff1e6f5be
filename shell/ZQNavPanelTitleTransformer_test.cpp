// The navigation panel's tab titles, and the application's converter table.
#include <gtest/gtest.h>

#include <set>

#include "platform/ValueTransformer.hpp"
#include "shell/ApplicationValueTransformers.hpp"
#include "shell/ZQNavPanelTitleTransformer.hpp"

namespace {

// The cases 10 and -1 lie just outside the range 0 to 9 on either side. The null value and the
// text "3" check that only a number names a tab: "3" must not be read as index 3, "Waypoints".
TEST(NavPanelTitleTransformer, EveryTabHasItsTitleAndOtherValuesGiveNothing) {
  struct Case {
    kh::Value value;
    const char* title;
  };
  const Case cases[] = {
      {0, "Manual Fix"},
      {1, "Dead Reckoning"},
      {2, "Course to Steer"},
      {3, "Waypoints"},
      {4, "Routes"},
      {5, "Emergency Info"},
      {6, "Chart Info"},
      {7, "AIS"},
      {8, "Regions"},
      {9, "Track"},
      {10, ""},
      {-1, ""},
      {kh::Value(), ""},
      {"3", ""},
  };
  const ZQNavPanelTitleTransformer titles;
  EXPECT_FALSE(titles.allowsReverseTransformation());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // An index without a title must still give a string, an empty one, and not a null value. The
    // assertion also guards the next line, which dereferences the same pointer.
    ASSERT_TRUE(titles.transformedValue(c.value).string());
    EXPECT_EQ(*titles.transformedValue(c.value).string(), c.title);
  }
}

TEST(ApplicationValueTransformers, TheTableNamesTwentyTwoAndTheBuiltOnesAreRegistered) {
  // A set drops repeated names, so its size of 22 also shows that no two entries of the table
  // share a name.
  std::set<std::string_view> names;
  for (const kh::NamedValueTransformer& entry : kh::kApplicationValueTransformers)
    names.insert(entry.name);
  EXPECT_EQ(names.size(), 22u);
  // Pins the entry's place in the table as well as its presence.
  EXPECT_EQ(kh::kApplicationValueTransformers[11].name, "ZQNavPanelTitleTransformer");
  const std::size_t registered = kh::registerApplicationValueTransformers();
  // The shell's and the live side's, all of them; the display's when built.
  std::size_t built = 0;
  for (const kh::NamedValueTransformer& entry : kh::kApplicationValueTransformers) {
    SCOPED_TRACE(std::string(entry.name));
    const bool there = kh::ValueTransformer::valueTransformerForName(entry.name) != nullptr;
    if (entry.builtBy == "live" || entry.builtBy == "shell") {
      EXPECT_TRUE(there);
    }
    // Adds 1 for each name the registry can find, so the total can be compared with the count the
    // registration returned.
    built += there;
  }
  EXPECT_EQ(registered, built);
  EXPECT_TRUE(kh::ValueTransformer::valueTransformerForName("ZQNavPanelTitleTransformer"));
}

}  // namespace
