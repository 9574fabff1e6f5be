// LayerViewScene.hpp: the layer view's benchmark scene, shared by the
// benchmark and the test that holds its drawing to Qt's own (header only,
// like the other fixtures that need the program's classes). A 1920 x 1080
// viewport of a chart of two linear panels (8000 x 4000 high-resolution
// pixels, no tiles, so the chart view paints a flat grey) holds 1,000
// waypoints and 20 routes of 50 legs spread over the part in view, and the
// own boat with its track and projected leg; also 10,000 more waypoints, not
// shown, for the tracking rects.
//
// Also: how far two pictures differ (differingShare).
//
// Example:
//   kh::testing::LayerViewScene scene;           // at magnification 1
//   scene.zoom(2.0);
//   const QImage& frame = scene.paint(QRect(0, 0, 1920, 1080));
#pragma once

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

#include "display/ZQChartView.hpp"
#include "display/ZQLayerView.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Resources.hpp"
#include "platform/UserDefaults.hpp"
#include "shell/ZQRegisteredDefaults.hpp"
#include "testing/LayerChartFixtures.hpp"

namespace kh::testing {

struct LayerViewScene {
  static constexpr int kWidth = 1920;
  static constexpr int kHeight = 1080;
  static constexpr double k = 0.1;  // pixels per second of arc
  static constexpr double kLon0 = -2 * kDegree, kLat0 = 48 * kDegree;

  // Lon/lat in degrees of a high-resolution pixel of the chart.
  static kh::Point lonLatOf(double x, double y) {
    return {float((kLon0 + x / k) / kDegree), float((kLat0 + y / k) / kDegree)};
  }

  explicit LayerViewScene(int trackPoints = 1000) {
    defaults.registerDefaults(
        kh::registeredDefaults(kh::pathForResource("PresetDefaults", "plist"), "/tmp"));
    for (const char* key : {"planningLayerVisible", "liveLayerVisible", "showProjectedPosition"})
      defaults.setBool(true, key);
    defaults.setBool(false, "scrollChartWithPosition");  // a fix redraws, it doesn't scroll
    // Name flags are the labels' own cost, measured by themselves (FrameWithNameFlags).
    defaults.setBool(false, "showWaypointLabels");
    chart = chartWithPanels({linearPanel(kLon0, kLat0, k, {{0, 0}, {4000, 4000}}),
                             linearPanel(kLon0, kLat0, k, {{4000, 0}, {4000, 4000}})});
    ZQChart::replaceSharedChartWithChart(chart);

    view = std::make_unique<ZQChartView>(nullptr, defaults);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(kWidth, kHeight);
    view->show();
    view->setInterfaceController(&mainWindow);
    layer = std::make_unique<ZQLayerView>(*view, defaults);
    layer->awakeFromNib();
    view->recogniseNewMainChart();
    layer->recogniseNewMainChart();
    view->setDocumentSize(chart->chartRectHR().size);

    // Objects over the 1920 x 1080 pixels round the panels' meeting line.
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> x(3040, 4960), y(1460, 2540);
    for (int i = 0; i < 1000; ++i) {
      const kh::Point q = lonLatOf(x(rng), y(rng));
      waypoints.push_back(placedPosition(*chart, q.x, q.y));
    }
    // Routes as they are planned: legs of 30 to 90 pixels one after another,
    // turning as they go, kept in view.
    std::uniform_real_distribution<double> legLength(30, 90), turn(-1.0, 1.0);
    std::vector<std::shared_ptr<ZQPath>> routes;
    for (int r = 0; r < 20; ++r) {
      double px = x(rng), py = y(rng), heading = turn(rng) * 3.14159;
      std::vector<kh::Point> points{lonLatOf(px, py)};
      for (int j = 0; j < 50; ++j) {
        heading += turn(rng);
        const double d = legLength(rng);
        px = std::clamp(px + d * std::cos(heading), 3040.0, 4960.0);
        py = std::clamp(py + d * std::sin(heading), 1460.0, 2540.0);
        points.push_back(lonLatOf(px, py));
      }
      routes.push_back(placedPath(*chart, kZQGraphicRoute, points));
    }
    view->defaultPlanningLayerController().setWaypoints(waypoints);
    for (int i = 0; i < 10000; ++i) {
      const kh::Point q = lonLatOf(x(rng), y(rng));
      manyWaypoints.push_back(placedPosition(*chart, q.x, q.y));
    }
    view->defaultPlanningLayerController().setRoutes(routes);

    boat = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
    ownTrack(trackPoints);
    layer->setOurBoat(boat);
    view->setLayerView(layer.get());
    zoom(1.0);
    frame = QImage(kWidth, kHeight, QImage::Format_RGB32);
  }
  ~LayerViewScene() {
    view->setLayerView(nullptr);
    layer.reset();
    view.reset();
    ZQChart::replaceSharedChartWithChart(nullptr);
  }

  // The own boat's track: one segment of n points ending at the boat, in view.
  void ownTrack(int n) {
    std::vector<kh::Point> points;
    for (int i = 0; i < n; ++i)
      points.push_back(lonLatOf(3200 + 1600.0 * i / n, 1600 + 200 * std::sin(i * 0.01)));
    auto track = std::make_shared<ZQTrack>();
    track->setSegments({placedPath(*chart, kZQGraphicTrackSegment, points)});
    track->setColour(kh::Color::rgb(0.65, 0, 0));
    track->setOnChart(true);
    boat->setTrack(track);
    boat->setNavigationMethod(1);
    boat->createCurrentAndProjectedLegs();
    boat->setPosition(track->lastPosition());
    boat->currentLeg()->setStartPosition(track->lastPosition());
    boat->currentLeg()->setSpeedOverGround(6);
    boat->projectedLeg()->setStartPosition(track->lastPosition());
    const kh::Point ahead = lonLatOf(4900, 1700);
    boat->projectedLeg()->setEndPosition(placedPosition(*chart, ahead.x, ahead.y));
    boat->projectedLeg()->setDuration(3600);
    layer->redrawAISSender(boat, false);
  }

  // The magnification, centred on the panels' meeting line.
  void zoom(double m) {
    mainWindow.setMagnification(float(m));
    view->setMagnification(m, {4000, 2000});
    const kh::Size seen = view->visibleRect().size;
    view->scrollRectToVisible({{4000 - seen.width / 2, 2000 - seen.height / 2}, seen});
    layer->setGraphicSizes(float(m));
  }

  /// The rect (device pixels) painted into the frame, as a paint event would.
  const QImage& paint(const QRect& rect) {
    QPainter painter(&frame);
    view->renderDocument(painter, rect);
    return frame;
  }
  const QImage& paintAll() { return paint(QRect(0, 0, kWidth, kHeight)); }
  /// The viewport with its child views (the labels) as the screen shows it.
  void render() { view->viewport()->render(&frame); }

  kh::UserDefaults defaults;
  ZQDefaultMainWindow mainWindow;  // no chart view: the magnification is only kept
  std::shared_ptr<ZQChart> chart;
  std::unique_ptr<ZQChartView> view;
  std::unique_ptr<ZQLayerView> layer;
  std::shared_ptr<ZQKHAISSender> boat;
  std::vector<std::shared_ptr<ZQPosition>> waypoints;
  std::vector<std::shared_ptr<ZQPosition>> manyWaypoints;  // for the tracking rects
  QImage frame;
};

/// The share of pixels of two pictures of one size whose channels differ by
/// more than the tolerance (0..255), and the largest difference seen.
struct ImageDifference {
  double share = 0;
  int largest = 0;
};
inline ImageDifference differingShare(const QImage& a, const QImage& b, int tolerance) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  ImageDifference d;
  if (x.size() != y.size() || x.isNull()) return {1.0, 255};
  long differing = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) {
      const int most = std::max({std::abs(qRed(p[col]) - qRed(q[col])),
                                 std::abs(qGreen(p[col]) - qGreen(q[col])),
                                 std::abs(qBlue(p[col]) - qBlue(q[col]))});
      d.largest = std::max(d.largest, most);
      if (most > tolerance) ++differing;
    }
  }
  d.share = double(differing) / (double(x.width()) * x.height());
  return d;
}

}  // namespace kh::testing
