// Tests of the lookups by position: square names and corners, outlines across
// the antimeridian, the ordering by scale, and the coverage index over
// installed charts (status, plan records, ties, the most-positions variant,
// rebuilt outlines).
#include "charts/model/ZQChartLookup.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "charts/model/ChartSquares.hpp"
#include "charts/model/CoverageIndex.hpp"
#include "charts/model/CoverageOutline.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQARCSPlanCatalogueEntry.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/ChartTextFixtures.hpp"

namespace {

constexpr float kDeg = 3600.0f;

kh::Point deg(double lon, double lat) {
  return {float(lon * 3600.0), float(lat * 3600.0)};
}

std::vector<kh::Point> box(double west, double south, double east, double north) {
  return {deg(west, south), deg(west, north), deg(east, north), deg(east, south)};
}

std::shared_ptr<ZQARCSCatalogueEntry> record(const char* number, int scale,
                                             std::vector<kh::Point> vertices) {
  auto r = std::make_shared<ZQARCSCatalogueEntry>();
  r->setChartNumber(number);
  r->setSscale(scale);
  r->setVertices(std::move(vertices));
  return r;
}

std::shared_ptr<ZQARCSPlanCatalogueEntry> plan(const char* number, int scale,
                                               std::vector<kh::Point> vertices) {
  auto p = std::make_shared<ZQARCSPlanCatalogueEntry>();
  p->setChartNumber(number);
  p->setSscale(scale);
  p->setVertices(std::move(vertices));
  return p;
}

std::shared_ptr<ZQARCSChart> installed(std::shared_ptr<ZQARCSCatalogueEntry> r, int status = 2274) {
  auto chart = std::make_shared<ZQARCSChart>();
  chart->setChartNumber(r->chartNumber());
  chart->setCatEntryCurrent(std::move(r));
  chart->setStatus(status);
  return chart;
}

std::vector<std::string> numbersAndScales(const std::vector<ZQCoverageRecord>& records) {
  std::vector<std::string> out;
  for (const auto& r : records)
    out.push_back(r.chartNumber() + (r.plan ? "p" : "") + ":" + std::to_string(r.sscale()));
  return out;
}

TEST(ChartLookup, SquareNamesAndCorners) {
  struct Case {
    const char* name;
    kh::Point lonLat;
    const char* file;
    const char* quadrant;
    int square;
    std::vector<kh::Point> one, ten;
  };
  const Case cases[] = {
      {"51.5N 1.2W",
       deg(-1.2, 51.5),
       "N50W000.PTR",
       "NW",
       11,
       {deg(-1, 51), deg(-1, 52), deg(-2, 51)},
       {deg(0, 50), deg(0, 60), deg(-10, 50)}},
      {"5.5S 3.2E",
       deg(3.2, -5.5),
       "S00E000.PTR",
       "SE",
       53,
       {deg(3, -5), deg(3, -6), deg(4, -5)},
       {deg(0, 0), deg(0, -10), deg(10, 0)}},
      {"41.3S 174.8E",
       deg(174.8, -41.3),
       "S40E170.PTR",
       "SE",
       14,
       {deg(174, -41), deg(174, -42), deg(175, -41)},
       {deg(170, -40), deg(170, -50), deg(180, -40)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kh::SquareNames names = kh::squareNamesAtLonLat(c.lonLat);
    EXPECT_EQ(names.fileName, c.file);
    EXPECT_EQ(names.quadrant, c.quadrant);
    EXPECT_EQ(names.oneDegreeSquare, c.square);
    EXPECT_EQ(kh::squareInfoAtLonLat(c.lonLat, 1, {}).squareVertices, c.one);
    EXPECT_EQ(kh::squareInfoAtLonLat(c.lonLat, 10, {}).squareVertices, c.ten);
  }
  // Another size lists nothing, with the ten-degree corner.
  const ZQSquareInfo other = kh::squareInfoAtLonLat(deg(-1.2, 51.5), 5, {});
  EXPECT_TRUE(other.squareChartList.empty());
  EXPECT_EQ(other.squareVertices.front(), deg(0, 50));
  // A position that is no number gives square 0, never a wild conversion.
  EXPECT_EQ(kh::squareNamesAtLonLat({NAN, NAN}).oneDegreeSquare, 0);
}

TEST(ChartLookup, SquareChartListsComePublisherAfterPublisher) {
  namespace fx = kh::fixtures;
  fx::TemporaryFolder folder;
  kh::UserDefaults defaults;
  auto writePublisher = [&](const char* name, const char* country, const char* number) {
    fx::ChartRecordFixture chart;
    chart.country = country;
    chart.chartNumber = number;
    const fx::CatalogueFile catalogue = fx::writeChartCatalogue({chart}, 16);
    const auto root = folder.path() / name;
    fx::writeFileMakingFolders(root / "CHARTCAT" / "CHART.CAT", catalogue.bytes);
    fx::SquareFixture square;
    square.smallScaleOffsets = {catalogue.offsets[0]};
    square.oneDegreeSquares = {{11, {catalogue.offsets[0]}}};
    fx::writeFileMakingFolders(root / "CHARTCAT" / "NW" / "N50W000.PTR",
                               fx::writeSquareFile(square));
    return root.string();
  };
  defaults.setObject(kh::Value(writePublisher("gb", "GB", "1000")), "pathToARCSChartsFolder");
  defaults.setObject(kh::Value(writePublisher("au", "AU", "AUS1")),
                     "pathToSeafarerRNCChartsFolder");
  ZQARCSController& controller = ZQARCSController::sharedARCSController();
  controller.setDefaults_(&defaults);
  for (const auto& publisher : controller.publishers()) publisher->nilOutCatalogues();
  auto numbers = [](const ZQSquareInfo& info) {
    std::vector<std::string> out;
    for (const auto& r : info.squareChartList) out.push_back(r->chartNumber());
    return out;
  };
  // One-degree square 11: its charts, then the ten-degree square's small-scale ones.
  EXPECT_EQ(numbers(kh::squareInfoAtLonLat(deg(-1.2, 51.5), 1, controller.publishers())),
            (std::vector<std::string>{"1000", "1000", "AUS1", "AUS1"}));
  EXPECT_EQ(numbers(kh::squareInfoAtLonLat(deg(-1.2, 51.5), 10, controller.publishers())),
            (std::vector<std::string>{"1000", "AUS1"}));
  EXPECT_TRUE(kh::squareInfoAtLonLat(deg(1.2, 51.5), 1, controller.publishers())
                  .squareChartList.empty());  // NE has no files
  for (const auto& publisher : controller.publishers()) publisher->nilOutCatalogues();
  controller.setDefaults_(nullptr);
}

TEST(ChartLookup, OutlinesAcrossTheAntimeridian) {
  const std::vector<kh::Point> across = {deg(179, 0), deg(179, 10), deg(-179, 10), deg(-179, 0)};
  struct Case {
    const char* name;
    const char* number;
    kh::Point position;
    bool inside;
  };
  const Case cases[] = {
      {"179.5W 5N", "1000", deg(-179.5, 5), true},
      {"179.5E 5N", "1000", deg(179.5, 5), true},
      {"on 180", "1000", deg(180, 5), true},
      {"178E outside", "1000", deg(178, 5), false},
      {"0E the other way round", "1000", deg(0, 5), false},
      {"north of it", "1000", deg(-179.5, 11), false},
      {"chart 4000 is never taken across", "4000", deg(-179.5, 5), false},
      {"chart 4000 spans the long way", "4000", deg(0, 5), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = record(c.number, 50000, across);
    EXPECT_EQ(ZQLonLatIsOnPanel(c.position.x, c.position.y, *r), c.inside);
    auto p = plan(c.number, 50000, across);
    EXPECT_EQ(ZQLonLatIsOnPanel(c.position.x, c.position.y, *p), c.inside);
  }
  // Only consecutive vertices are looked at: the jump on the closing edge
  // does not make the outline cross.
  const std::vector<kh::Point> closing = {deg(-179, 0), deg(-179, 10), deg(1, 10), deg(179, 0)};
  EXPECT_FALSE(kh::CoverageOutline(closing, "1000").crossesAntimeridian());
  EXPECT_TRUE(kh::CoverageOutline(closing, "1000").contains(0, 5 * kDeg));
}

TEST(ChartLookup, OutlineEdgeCases) {
  EXPECT_FALSE(ZQLonLatIsOnPanel(0, 0, *record("1", 1, {})));
  EXPECT_FALSE(ZQLonLatIsOnPanel(0, 0, ZQCoverageRecord{}));
  EXPECT_FALSE(ZQLonLatIsOnPanel(NAN, NAN, *record("1", 1, box(-1, -1, 1, 1))));
  // Non-zero winding: the overlap of a self-overlapping outline is inside.
  const std::vector<kh::Point> twice = {deg(0, 0), deg(2, 0), deg(2, 2), deg(0, 2),
                                        deg(0, 0), deg(2, 0), deg(2, 2), deg(0, 2)};
  EXPECT_TRUE(ZQLonLatIsOnPanel(1 * kDeg, 1 * kDeg, *record("1", 1, twice)));
  // A concave outline: the notch is outside though inside the bounding box.
  const std::vector<kh::Point> notch = {deg(0, 0), deg(0, 4), deg(4, 4), deg(4, 0),
                                        deg(3, 0), deg(3, 3), deg(1, 3), deg(1, 0)};
  EXPECT_FALSE(ZQLonLatIsOnPanel(2 * kDeg, 1 * kDeg, *record("1", 1, notch)));
  EXPECT_TRUE(ZQLonLatIsOnPanel(2 * kDeg, 3.5f * kDeg, *record("1", 1, notch)));
  // An outline that runs along its box and back again winds round nothing.
  const std::vector<kh::Point> there = {deg(0, 0), deg(0, 2), deg(2, 2),
                                        deg(2, 0), deg(2, 2), deg(0, 2)};
  EXPECT_FALSE(ZQLonLatIsOnPanel(1 * kDeg, 1 * kDeg, *record("1", 1, there)));
}

// The winding rule as plainly as it can be written, to hold the outlines'
// short cut for points inside a rectangle to.
bool plainWinding(const std::vector<kh::Point>& v, double px, double py) {
  int winding = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double ax = v[i].x, ay = v[i].y;
    const double bx = v[(i + 1) % v.size()].x, by = v[(i + 1) % v.size()].y;
    const double left = (bx - ax) * (py - ay) - (px - ax) * (by - ay);
    if (ay <= py && by > py && left > 0) ++winding;
    if (ay > py && by <= py && left < 0) --winding;
  }
  return winding != 0;
}

TEST(ChartLookup, OutlinesAlongTheirBoxesAgreeWithTheWindingRule) {
  const std::vector<std::vector<kh::Point>> outlines = {
      box(-2, 50, 0, 52),                                                  // clockwise
      {deg(-2, 50), deg(0, 50), deg(0, 52), deg(-2, 52)},                  // anticlockwise
      {deg(0, 0), deg(0, 1), deg(0, 2), deg(1, 2), deg(2, 2), deg(2, 0)},  // points on sides
      {deg(0, 0), deg(0, 2), deg(2, 2), deg(2, 0), deg(2, 2), deg(0, 2)},  // and back again
      {deg(0, 0), deg(0, 4), deg(4, 4), deg(4, 0), deg(3, 0), deg(3, 3), deg(1, 3), deg(1, 0)},
  };
  std::mt19937 rng(7);
  for (std::size_t k = 0; k < outlines.size(); ++k) {
    SCOPED_TRACE(k);
    const kh::CoverageOutline outline(outlines[k], "1");
    std::uniform_real_distribution<double> x(outline.minX() - 100, outline.maxX() + 100);
    std::uniform_real_distribution<double> y(outline.minY() - 100, outline.maxY() + 100);
    std::vector<kh::Point> points(outlines[k]);  // the vertices and points on the edges
    for (int i = 0; i < 2000; ++i) points.push_back({float(x(rng)), float(y(rng))});
    for (int i = 0; i < 200; ++i) points.push_back({float(x(rng)), float(outline.minY())});
    for (int i = 0; i < 200; ++i) points.push_back({float(outline.maxX()), float(y(rng))});
    for (const kh::Point& p : points)
      ASSERT_EQ(outline.contains(p.x, p.y), plainWinding(outlines[k], p.x, p.y))
          << p.x << ", " << p.y;
  }
}

TEST(ChartLookup, SortByScale) {
  ZQCoverageRecord large{record("A", 10000, {}), nullptr};
  ZQCoverageRecord small{record("B", 50000, {}), nullptr};
  ZQCoverageRecord planOfSame{nullptr, plan("C", 10000, {})};
  EXPECT_EQ(ZQSortByScale(large, small, nullptr), -1);
  EXPECT_EQ(ZQSortByScale(small, large, nullptr), 1);
  EXPECT_EQ(ZQSortByScale(large, planOfSame, nullptr), 0);
}

TEST(ChartLookup, CoveringAPositionKeepsOpenableChartsInScaleThenDatabaseOrder) {
  auto withPlans = record("A", 50000, box(-2, 50, 0, 52));
  withPlans->setPlanCatalogueEntries(
      {plan("A", 12500, box(-1.5, 51, -1, 51.8)), plan("A", 10000, box(1, 1, 2, 2))});
  kh::CoverageIndex::Charts charts = {
      installed(withPlans),
      installed(record("B", 50000, box(-3, 49, 1, 53))),         // same scale as A: after it
      installed(record("C", 25000, box(-2, 51, -1, 52)), 2240),  // not openable
      installed(record("D", 20000, box(-2, 51, -1, 52))),
      installed(record("E", 200000, box(10, 10, 11, 11))),
  };
  kh::CoverageIndex index;
  bool warning = false;
  auto found = index.panelsCoveringLonLat(charts, deg(-1.2, 51.5), &warning);
  EXPECT_EQ(numbersAndScales(found),
            (std::vector<std::string>{"Ap:12500", "D:20000", "A:50000", "B:50000"}));
  EXPECT_TRUE(warning);  // B, D and E have no plan records
  // The same query gives the same list.
  EXPECT_EQ(index.panelsCoveringLonLat(charts, deg(-1.2, 51.5), nullptr), found);
  // An inset plan outside its chart's own outline is found at its position
  // (the chart's quick bounds take in its plans).
  EXPECT_EQ(numbersAndScales(index.panelsCoveringLonLat(charts, deg(1.5, 1.5), nullptr)),
            (std::vector<std::string>{"Ap:10000"}));

  // Without the charts lacking plans, no warning is due.
  kh::CoverageIndex::Charts onlyA = {charts[0], charts[2]};
  index.panelsCoveringLonLat(onlyA, deg(-1.2, 51.5), &warning);
  EXPECT_FALSE(warning);
  // A chart without plan records contributes only its own record.
  EXPECT_TRUE(index.panelsCoveringLonLat(charts, deg(50, 50), &warning).empty());

  // Regression: an empty plan list counted as "no plan records". Only a
  // record without plan information makes the warning.
  auto emptyPlans = record("F", 50000, box(-3, 49, 1, 53));
  emptyPlans->setPlanCatalogueEntries({});
  kh::CoverageIndex::Charts withEmpty = {charts[0], installed(emptyPlans)};
  EXPECT_EQ(numbersAndScales(index.panelsCoveringLonLat(withEmpty, deg(-1.2, 51.5), &warning)),
            (std::vector<std::string>{"Ap:12500", "A:50000", "F:50000"}));
  EXPECT_FALSE(warning);
  emptyPlans->resetPlanCatalogueEntries();
  index.panelsCoveringLonLat(withEmpty, deg(-1.2, 51.5), &warning);
  EXPECT_TRUE(warning) << "the outline is rebuilt when the record changes";
}

TEST(ChartLookup, CoveringMostPositions) {
  auto a = installed(record("A", 50000, box(0, 0, 10, 10)));
  auto b = installed(record("B", 20000, box(0, 0, 4, 4)));
  auto c = installed(record("C", 10000, box(6, 6, 8, 8)));
  const std::vector<kh::Point> route = {deg(2, 2), deg(7, 7)};
  kh::CoverageIndex index;
  EXPECT_EQ(numbersAndScales(index.panelsCoveringLonLats({a, b, c}, route, nullptr)),
            std::vector<std::string>{"A:50000"});
  // B grows to cover both: A and B, the larger scale first.
  b->catEntryCurrent()->setVertices(box(0, 0, 8, 8));
  EXPECT_EQ(numbersAndScales(index.panelsCoveringLonLats({a, b, c}, route, nullptr)),
            (std::vector<std::string>{"B:20000", "A:50000"}));
  EXPECT_TRUE(index.panelsCoveringLonLats({a, b, c}, {deg(50, 50)}, nullptr).empty());
  EXPECT_TRUE(index.panelsCoveringLonLats({a, b, c}, {}, nullptr).empty());
}

TEST(ChartLookup, OutlinesAreRebuiltWhenARecordChanges) {
  auto chart = installed(record("A", 50000, box(0, 0, 1, 1)));
  kh::CoverageIndex index;
  const kh::Point inNew = deg(5.5, 5.5);
  EXPECT_TRUE(index.panelsCoveringLonLat({chart}, inNew, nullptr).empty());
  // A new catalogue record for the entry.
  chart->setCatEntryCurrent(record("A", 50000, box(5, 5, 6, 6)));
  EXPECT_EQ(index.panelsCoveringLonLat({chart}, inNew, nullptr).size(), 1u);
  // New plan records on the same record.
  chart->catEntryCurrent()->setPlanCatalogueEntries({plan("A", 5000, box(5.2, 5.2, 5.8, 5.8))});
  EXPECT_EQ(index.panelsCoveringLonLat({chart}, inNew, nullptr).size(), 2u);
  // New vertices of a plan record.
  chart->catEntryCurrent()->planCatalogueEntries()[0]->setVertices(box(5.6, 5.6, 5.8, 5.8));
  EXPECT_EQ(index.panelsCoveringLonLat({chart}, inNew, nullptr).size(), 1u);
  // Vertices of the same size set again and again (the old storage may be
  // reused at the same address): each change is seen.
  for (int i = 1; i <= 4; ++i) {  // ends covering, as before
    const bool covers = i % 2 == 0;
    chart->catEntryCurrent()->setVertices(covers ? box(5, 5, 6, 6) : box(0, 0, 1, 1));
    EXPECT_EQ(index.panelsCoveringLonLat({chart}, inNew, nullptr).size(), covers ? 1u : 0u);
  }
  // Another entry in the same place of the list.
  auto other = installed(record("B", 50000, box(0, 0, 1, 1)));
  EXPECT_TRUE(index.panelsCoveringLonLat({other}, inNew, nullptr).empty());
  // An entry without a record is looked past, with the warning.
  auto bare = std::make_shared<ZQARCSChart>();
  bare->setStatus(2274);
  bool warning = false;
  EXPECT_EQ(index.panelsCoveringLonLat({bare, chart}, inNew, &warning).size(), 1u);
  EXPECT_TRUE(warning);
}

// Charts of every size over the world, some across the antimeridian, some
// with plans, some not openable or damaged, for comparing the grid's answers
// with a pass over every chart.
kh::CoverageIndex::Charts randomCharts(std::mt19937& rng, int count) {
  std::uniform_real_distribution<double> lon(-180.0, 180.0), lat(-85.0, 85.0), unit(0.0, 1.0);
  const double spans[] = {60, 20, 6, 1.5, 0.6, 0.2, 0.05, 3};  // degrees
  auto wrap = [](double x) { return x > 180.0 ? x - 360.0 : x; };
  kh::CoverageIndex::Charts charts;
  for (int i = 0; i < count; ++i) {
    const double span = spans[i % 8] * (0.5 + unit(rng));
    const double west = lon(rng), south = lat(rng);
    const double east = west + span, north = std::min(south + span, 89.9);
    std::vector<kh::Point> ring = {deg(west, south), deg(west, north), deg(wrap(east), north),
                                   deg(wrap(east), south)};
    if (i % 97 == 5) ring.clear();                  // no outline
    if (i % 89 == 7) ring = box(370, 10, 380, 12);  // a damaged record
    if (i % 53 == 3) ring = {deg(west, south), deg(east, north), deg(west, north)};  // a triangle
    auto r = record(std::to_string(1000 + i).c_str(), int(span * 1e5), ring);
    if (i % 4 == 0) {
      const double w = west + span / 4, s = south + span / 4;
      r->setPlanCatalogueEntries({plan(r->chartNumber().c_str(), int(span * 2e4),
                                       box(w, s, wrap(w + span / 3), s + span / 3))});
    }
    charts.push_back(installed(r, i % 31 == 0 ? 2240 : 2274));
  }
  charts.push_back(installed(record("4000", 45000000, box(-180, -80, 180, 80))));
  charts.push_back(std::make_shared<ZQARCSChart>());  // no record at all
  charts.back()->setStatus(2274);
  return charts;
}

std::vector<kh::Point> randomPositions(std::mt19937& rng, int count) {
  std::uniform_real_distribution<double> lon(-180.0, 180.0), lat(-90.0, 90.0);
  std::vector<kh::Point> positions;
  for (int i = 0; i < count; ++i) positions.push_back(deg(lon(rng), lat(rng)));
  // Cell corners, the world's edges and places outside it.
  for (double x : {-180.0, -64.0, -16.0, -4.0, -1.0, 0.0, 1.0, 4.0, 16.0, 64.0, 179.0, 180.0})
    for (double y : {-90.0, -16.0, -1.0, 0.0, 1.0, 50.0, 89.9, 90.0})
      positions.push_back(deg(x, y));
  positions.push_back(deg(375, 11));
  positions.push_back(deg(-200, 95));
  return positions;
}

// Answers and their order are those of a pass over every openable chart,
// before and after charts, statuses, records and outlines change.
TEST(ChartLookup, GridAnswersAsThePassOverEveryChart) {
  std::mt19937 rng(20240501);
  kh::CoverageIndex::Charts charts = randomCharts(rng, 1500);
  const std::vector<kh::Point> positions = randomPositions(rng, 2500);
  kh::CoverageIndex grid, scan;
  std::size_t found = 0;
  auto compare = [&](const char* stage, std::size_t every) {
    SCOPED_TRACE(stage);
    for (std::size_t i = 0; i < positions.size(); i += every) {
      bool gridWarning = false, scanWarning = true;
      const auto expected = scan.panelsCoveringLonLatByScan_(charts, positions[i], &scanWarning);
      const auto answer = grid.panelsCoveringLonLat(charts, positions[i], &gridWarning);
      found += expected.size();
      ASSERT_EQ(numbersAndScales(answer), numbersAndScales(expected))
          << positions[i].x << ", " << positions[i].y;
      ASSERT_EQ(answer, expected);
      ASSERT_EQ(gridWarning, scanWarning);
    }
    // Routes: runs of nearby positions and scattered ones.
    for (std::size_t start = 0; start + 40 < positions.size(); start += 97 * every) {
      std::vector<kh::Point> route;
      for (std::size_t k = 0; k < 40; ++k)
        route.push_back(
            {positions[start].x + float(k) * 360.0f, positions[start].y + float(k) * 90.0f});
      route.push_back(positions[start + 40]);
      ASSERT_EQ(grid.panelsCoveringLonLats(charts, route, nullptr),
                scan.panelsCoveringLonLatsByScan_(charts, route, nullptr));
    }
  };
  compare("as generated", 1);
  EXPECT_GT(found, positions.size()) << "the charts cover the positions many times";

  std::uniform_int_distribution<std::size_t> pick(0, charts.size() - 3);
  for (int k = 0; k < 40; ++k) charts[pick(rng)]->setStatus(k % 2 ? 2240 : 2274);
  compare("statuses changed", 3);
  for (int k = 0; k < 40; ++k) {
    const auto& r = charts[pick(rng)]->catEntryCurrent();
    r->setVertices(box(-10 + k, 40, -5 + k, 45));
    if (k % 5 == 0) r->setPlanCatalogueEntries({});
    if (k % 7 == 0) r->setChartNumber("4000");
  }
  compare("outlines changed", 3);
  for (int k = 0; k < 10; ++k) {
    charts[pick(rng)] = installed(record("N", 30000, box(-8 + k, 41, -6 + k, 44)));
    charts[pick(rng)]->setCatEntryCurrent(record("M", 40000, box(-9, 40 + k, -4, 41 + k)));
  }
  charts.erase(charts.begin() + 10);
  compare("charts replaced", 3);
}

TEST(ChartLookup, WarningIsWrittenOnlyWhenItChanges) {
  kh::UserDefaults defaults;
  int writes = 0;
  defaults.addObserver(std::string(ZQDshowRelatedChartsWarning),
                       [&](const kh::Value&, const kh::Value&) { ++writes; });
  kh::storeRelatedChartsWarning(defaults, true);
  kh::storeRelatedChartsWarning(defaults, true);
  EXPECT_TRUE(defaults.boolForKey(ZQDshowRelatedChartsWarning));
  kh::storeRelatedChartsWarning(defaults, false);
  kh::storeRelatedChartsWarning(defaults, false);
  EXPECT_FALSE(defaults.persistentObjectForKey(ZQDshowRelatedChartsWarning).isNull());
  EXPECT_FALSE(defaults.boolForKey(ZQDshowRelatedChartsWarning));
  EXPECT_EQ(writes, 2);
}

}  // namespace
