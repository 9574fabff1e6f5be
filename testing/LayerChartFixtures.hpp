// LayerChartFixtures.hpp: small open charts for the layer view's tests,
// benchmarks and demo (header only: the testing library itself links nothing
// of the navigation model). Panels have linear coefficients, so a position's
// high-resolution pixel point is known by hand:
//   x = k (lon - lon0), y = k (lat - lat0)     (seconds of arc, y up)
// and their datum shifts are known (0), so WGS84 objects plot on every panel.
//
// Charts:
//   twoPanelChart()     panels 0 (1000 x 1000 pixels) and 1 (1000 x 600) side by
//                       side, one pixel 10" (from 1 W, 50 N); nothing north of panel 1
//   antimeridianChart() one panel 720 x 720 pixels from 170 E to 170 W
//                       (longitudes counted on past 180 E), 10 S to 10 N
//
// Example:
//   auto chart = kh::testing::twoPanelChart();
//   ZQChart::replaceSharedChartWithChart(chart);          // screen points need the shared chart
//   open auto p = kh::testing::placedPosition(*chart, -0.5, 50.5);  // on panel 0 at (180, 180)
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "charts/model/BezierPath.hpp"
#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "platform/Numbers.hpp"

namespace kh::testing {

inline constexpr double kDegree = 3600.0;  // seconds of arc

/// A panel mapping lon/lat (seconds) to pixels as x = k (lon - lon0),
/// y = k (lat - lat0) both ways, with the border rect in pixels.
inline std::shared_ptr<ZQARCSPanel> linearPanel(double lon0, double lat0, double k,
                                                kh::Rect borderPixels) {
  const auto number = [](double v) { return kh::formatDouble(v, 9); };
  // Coefficients: x = c2 + c5 (X - c0), y = yPixelsHR - (c3 + c16 (Y - c1)); yPixelsHR is 0.
  std::vector<std::string> toPixels(26, "0"), toLonLat(26, "0");
  toPixels[0] = number(lon0);
  toPixels[1] = number(lat0);
  toPixels[5] = number(k);
  toPixels[16] = number(-k);
  toLonLat[2] = number(lon0);
  toLonLat[3] = number(lat0);
  toLonLat[5] = number(1.0 / k);
  toLonLat[16] = number(-1.0 / k);
  auto panel = std::make_shared<ZQARCSPanel>();
  panel->setPositionConversionCoefficients({toPixels, toLonLat, toPixels, toLonLat});
  panel->setShiftToLocalMinsN("0");
  panel->setShiftToLocalMinsE("0");
  panel->setPanelBorderHR(std::make_shared<kh::BezierPath>(kh::BezierPath::withRect(borderPixels)));
  return panel;
}

inline std::shared_ptr<ZQChart> chartWithPanels(std::vector<std::shared_ptr<ZQARCSPanel>> panels) {
  auto chart = std::make_shared<ZQChart>();
  chart->setChartNumber("9999");
  // The chart's pixels: up to the panels' far edges.
  float width = 0, height = 0;
  for (const auto& panel : panels) {
    const kh::Rect b = panel->panelBorderHR()->bounds();
    width = std::max(width, b.maxX());
    height = std::max(height, b.maxY());
  }
  chart->setXPixelsHR(width);
  chart->setYPixelsHR(height);
  chart->setPanels(std::move(panels));
  chart->setTilesHR({std::make_shared<ZQARCSTile>()});  // an open chart has tiles
  chart->switchToPanelIndex(0);
  return chart;
}

/// Panels 0 (pixels 0..1000 square) and 1 (x 1000..2000, y 0..600) side by
/// side, 10" a pixel; north of panel 1 no panel covers the chart.
inline std::shared_ptr<ZQChart> twoPanelChart() {
  constexpr double k = 0.1;
  const double lon0 = -1 * kDegree, lat0 = 50 * kDegree;
  return chartWithPanels({linearPanel(lon0, lat0, k, {{0, 0}, {1000, 1000}}),
                          linearPanel(lon0, lat0, k, {{1000, 0}, {1000, 600}})});
}

/// One panel from 170 E to 190 E (170 W), 10 S to 10 N, 100" a pixel.
inline std::shared_ptr<ZQChart> antimeridianChart() {
  return chartWithPanels({linearPanel(170 * kDegree, -10 * kDegree, 0.01, {{0, 0}, {720, 720}})});
}

/// The pixel point of a lon/lat in degrees on a panel made by linearPanel
/// with the two charts' parameters: panel 0 of twoPanelChart.
inline kh::Point twoPanelPixel(double lonDegrees, double latDegrees) {
  return {float((lonDegrees + 1) * kDegree * 0.1), float((latDegrees - 50) * kDegree * 0.1)};
}

/// A WGS84 position of the type at lon/lat degrees with its screen points on
/// the shared chart (which must be open) and its on-chart flag.
inline std::shared_ptr<ZQPosition> placedPosition(const ZQChart& chart, double lonDegrees,
                                                  double latDegrees,
                                                  int type = kZQGraphicWaypoint) {
  auto p = std::make_shared<ZQPosition>(type, kZQPanelForLocalWGS84, true);
  p->setLon(lonDegrees * kDegree);
  p->setLat(latDegrees * kDegree);
  chart.createScreenPointsForPosition(p.get());
  p->setOnChart(p->isOnChart(&chart));
  return p;
}

/// A WGS84 path of the type through the lon/lat points (degrees), on the chart.
inline std::shared_ptr<ZQPath> placedPath(const ZQChart& chart, int type,
                                          const std::vector<kh::Point>& lonLatDegrees) {
  const int pointType =
      type == kZQGraphicTrackSegment ? kZQGraphicTrackPoint : kZQGraphicRoutePoint;
  auto path = std::make_shared<ZQPath>(type, kZQPanelForLocalWGS84, true);
  for (const kh::Point& q : lonLatDegrees)
    path->appendPosition(placedPosition(chart, q.x, q.y, pointType));
  path->setOnChart(path->isOnChart(&chart));
  return path;
}

}  // namespace kh::testing
