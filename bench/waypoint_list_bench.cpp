// waypoint_list_bench.cpp: the planning lists' filter at 10,000 waypoints, as
// the user types into a list's search field. The waypoints carry names of a
// hundred places (a tenth of them not ASCII, "Île d'Yeu"), a number, and lie
// on the open chart or not, one in two.
//  - Keystroke/N: one keystroke of the search "need" typed letter by letter
//    (N letters typed), with the on-chart filter on and the list sorted by
//    name: search() filters, sorts and resets the selection (the target is
//    well under 20 ms);
//  - Keystroke/N with the Unicode search "île";
//  - SortedUnfiltered: the whole list arranged and sorted, no search;
//  - Reference_SortNames: the names alone copied and sorted with std::sort,
//    ignoring ASCII case (what a sort costs without objects).
// Run: scripts/bench waypoint_list_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "navigation/ZQPosition.hpp"
#include "shell/ZQWptRteTrkAC.hpp"

namespace {

constexpr std::size_t kWaypoints = 10000;

const char* const kPlaces[] = {
    "Needles",        "Hurst Narrows", "Nab Tower", "Yarmouth",      "Cowes",
    "Bembridge",      "Lymington",     "Poole Bar", "Anvil Point",   "St Alban's Head",
    "Portland Bill",  "Start Point",   "Eddystone", "Lizard",        "Wolf Rock",
    "Longships",      "Runnelstone",   "Île d'Yeu", "Pointe du Raz", "Île de Sein",
    "Chenal du Four", "Ouessant",      "Les Héaux", "Sept-Îles",     "Roches Douvres",
};

std::vector<kh::ObjectPtr> makeWaypoints() {
  std::vector<kh::ObjectPtr> waypoints;
  waypoints.reserve(kWaypoints);
  for (std::size_t i = 0; i < kWaypoints; ++i) {
    auto p = std::make_shared<ZQPosition>();
    // A spread of names: the places in turn, numbered so the sort has work.
    const std::size_t place = (i * 7919) % std::size(kPlaces);
    p->setName(std::string(kPlaces[place]) + " " + std::to_string((i * 104729) % 100000));
    p->setOnChart(i % 2 == 0);
    waypoints.push_back(std::move(p));
  }
  return waypoints;
}

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

const std::vector<kh::ObjectPtr>& waypoints() {
  static const std::vector<kh::ObjectPtr> all = makeWaypoints();
  return all;
}

void keystroke(benchmark::State& state, const std::string& word) {
  ZQWptRteTrkAC list;
  list.setContent(waypoints());
  list.setSortDescriptors({{"name"}});
  list.setFiltersByOnChart(true);
  const std::string typed = word.substr(0, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    list.search(typed);
    benchmark::DoNotOptimize(list.arrangedObjects().data());
  }
  state.counters["shown"] = static_cast<double>(list.arrangedObjects().size());
}

void BM_Keystroke(benchmark::State& state) {
  keystroke(state, "need");
}
BENCHMARK(BM_Keystroke)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

void BM_KeystrokeUnicode(benchmark::State& state) {
  keystroke(state, "île");
}
BENCHMARK(BM_KeystrokeUnicode)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);  // "î" is 2 bytes

void BM_SortedUnfiltered(benchmark::State& state) {
  ZQWptRteTrkAC list;
  list.setContent(waypoints());
  list.setSortDescriptors({{"name"}});
  for (auto _ : state) {
    list.rearrangeObjects();
    benchmark::DoNotOptimize(list.arrangedObjects().data());
  }
}
BENCHMARK(BM_SortedUnfiltered)->Unit(benchmark::kMillisecond);

void BM_Reference_SortNames(benchmark::State& state) {
  std::vector<std::string> names;
  for (const auto& w : waypoints()) names.push_back(*static_cast<const ZQPosition&>(*w).name());
  for (auto _ : state) {
    std::vector<std::string> copy = names;
    std::sort(copy.begin(), copy.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                          [](char x, char y) { return lower(x) < lower(y); });
    });
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_Reference_SortNames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
