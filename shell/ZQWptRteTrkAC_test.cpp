/*
 * Checks which objects a searched list shows and in what order, all on one list whose state
 * carries from step to step. Six objects go in, then the on-chart filter, the search text and the
 * sort order change in turn, so each expectation depends on the settings made before it.
 */
#include "shell/ZQWptRteTrkAC.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/ZQPosition.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// The comma expression makes the call during static initialisation, so the temporary defaults are
// in place before a list is built.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

kh::ObjectPtr waypoint(std::optional<std::string> name, bool onChart) {
  auto p = std::make_shared<ZQPosition>();
  p->setName(std::move(name));
  p->setOnChart(onChart);
  return p;
}

std::vector<std::string> names(const std::vector<kh::ObjectPtr>& objects) {
  std::vector<std::string> out;
  for (const auto& o : objects)
    out.push_back(static_cast<const ZQPosition&>(*o).name().value_or("(none)"));
  return out;
}
using Names = std::vector<std::string>;

TEST(ZQWptRteTrkAC, KeepsObjectsOnTheChartWhoseNamesHoldTheSearchInAnyCase) {
  ZQWptRteTrkAC list;
  list.setContent({waypoint("Needles", true), waypoint("NAB Tower", false),
                   waypoint("Hurst Narrows", true), waypoint(std::nullopt, true),
                   waypoint("Yarmouth", true), waypoint("PORT DE L'ÎLE", true)});
  list.setFiltersByOnChart(true);
  EXPECT_EQ(list.arrangedObjects().size(), 6u) << "setting the filter doesn't rearrange";
  list.search("na");
  EXPECT_EQ(names(list.arrangedObjects()), (Names{"Hurst Narrows"}))
      << "NAB Tower is off the chart";

  list.setFiltersByOnChart(false);
  list.search("na");
  EXPECT_EQ(names(list.arrangedObjects()), (Names{"NAB Tower", "Hurst Narrows"}));

  list.search("île");  // not ASCII: Unicode case folding
  EXPECT_EQ(names(list.arrangedObjects()), (Names{"PORT DE L'ÎLE"}));

  list.search("");  // no search: the unnamed object is back
  EXPECT_EQ(list.arrangedObjects().size(), 6u);
  list.setSortDescriptors({{"name", false}});
  EXPECT_EQ(names(list.arrangedObjects()), (Names{"Yarmouth", "PORT DE L'ÎLE", "Needles",
                                                  "NAB Tower", "Hurst Narrows", "(none)"}));
  list.setFiltersByOnChart(true);
  list.search("e");  // filtered first, then sorted
  // NAB Tower holds an "e" too but is off the chart; the descending order set earlier still
  // applies.
  EXPECT_EQ(names(list.arrangedObjects()), (Names{"PORT DE L'ÎLE", "Needles"}));
}

}  // namespace
