// Pixel probes of the layer view, painted offscreen through the chart view
// over a chart without tiles (its grey), with the program's registered
// settings: markers one size on screen at every magnification, rings and
// discs, dashed route legs cut at a panel border and their arrowheads, a
// rectangular region's corners, a region's fill, vessel icons (hidden under
// artificial time, faded when not navigating), the projected leg's minutes
// label, nothing without a chart, and a paint that sets off no more work.
#include "display/ZQLayerView.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <filesystem>

#include "ais/ZQAISShip.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQDiamondButton.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/ZQDiamond.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Resources.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/ZQRegisteredDefaults.hpp"
#include "testing/LayerChartFixtures.hpp"
#include "testing/LayerViewScene.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

using kh::testing::placedPath;
using kh::testing::placedPosition;
using kh::testing::twoPanelPixel;

bool reddish(QRgb c) {
  return qRed(c) > 180 && qGreen(c) < 110 && qBlue(c) < 110;
}
bool bluish(QRgb c) {
  return qBlue(c) > 180 && qRed(c) < 110 && qGreen(c) < 110;
}
constexpr QRgb kGrey = 0xFFC7C7C7u;  // where the chart has no tiles

struct CountingSink : ZQRedrawSink {
  void setNeedsDisplayInRect(kh::Rect) override { ++marks; }
  int marks = 0;
};

class LayerViewTest : public ::testing::Test {
 protected:
  LayerViewTest() {
    kh::qtTestApplication();
    defaults.registerDefaults(kh::registeredDefaults(kh::pathForResource("PresetDefaults", "plist"),
                                                     std::filesystem::temp_directory_path()));
    for (const char* key : {"planningLayerVisible", "liveLayerVisible", "AISLayerVisible",
                            "ArchiveLayerVisible", "showProjectedPosition"})
      defaults.setBool(true, key);
    for (const char* key : {"lockWaypoints", "lockRoutes", "lockRegions", "showWaypointLabels",
                            "showRoutepointLabels", "regionsColouredInside"})
      defaults.setBool(false, key);
    defaults.setFloat(10, "radiusOfMidpointMarkers");
    defaults.setFloat(2, "widthOfNarrowLines");  // whole device pixels for the probes
    chart = kh::testing::twoPanelChart();
    ZQChart::replaceSharedChartWithChart(chart);
    view = std::make_unique<ZQChartView>(nullptr, defaults, center);
    view->resize(700, 500);
    view->show();
    layer = std::make_unique<ZQLayerView>(*view, defaults, center);
    layer->awakeFromNib();
    layer->setOurBoat(boat);
    view->setLayerView(layer.get());
    center.postNotificationName(kZQNNewMainChart);
  }
  ~LayerViewTest() override {
    view->setLayerView(nullptr);
    layer.reset();
    view.reset();
    ZQChart::replaceSharedChartWithChart(nullptr);
  }

  ZQDefaultPlanningLayer& planning() { return view->defaultPlanningLayerController(); }
  ZQDefaultLiveLayer& live() { return view->defaultLiveLayerController(); }

  /// The viewport painted at the magnification with the view point shown.
  QImage paint(double m = 1.0, kh::Point shown = twoPanelPixel(0, 51)) {
    QImage image(view->viewport()->size(), QImage::Format_RGB32);
    paintOn(image, m, shown);
    return image;
  }
  void paintOn(QPaintDevice& device, double m, kh::Point shown) {
    view->defaultInterfaceController().setMagnification(float(m));
    layer->setGraphicSizes(float(m));
    view->scrollRectToVisible({{shown.x - 100, shown.y - 100}, {200, 200}});
    QPainter painter(&device);
    view->renderDocument(painter, QRect(QPoint(), view->viewport()->size()));
  }
  /// The device pixel at the view point, offset in device pixels.
  QRgb at(const QImage& image, kh::Point p, double dx = 0, double dy = 0) const {
    const QPointF q = view->convertToViewport(p);
    return image.pixel(int(std::floor(q.x() + dx)), int(std::floor(q.y() + dy)));
  }

  kh::UserDefaults defaults;
  kh::NotificationCenter center;
  std::shared_ptr<ZQChart> chart;
  std::unique_ptr<ZQChartView> view;
  std::unique_ptr<ZQLayerView> layer;
  std::shared_ptr<ZQKHAISSender> boat = std::make_shared<ZQKHAISSender>(ZQKHAISSender::OwnBoat{});
};

TEST_F(LayerViewTest, AWaypointsSquareIsAtItsPointAndOneSizeOnScreen) {
  auto w = placedPosition(*chart, 0, 51);
  planning().setWaypoints({w});
  const kh::Point p = twoPanelPixel(0, 51);
  const double half = defaults.floatForKey("radiusOfMarkers");  // device pixels at any zoom
  for (double m : {1.0, 2.0}) {
    SCOPED_TRACE(m);
    const QImage image = paint(m, p);
    EXPECT_TRUE(reddish(at(image, p, half, 0)));  // the square's edge, in colourWaypoint
    EXPECT_TRUE(reddish(at(image, p, 0, -half)));
    EXPECT_EQ(at(image, p, half + 3, 0), kGrey);  // nothing beyond it
    EXPECT_EQ(at(image, p), kGrey);               // unlocked: a ring
  }
  defaults.setBool(true, "lockWaypoints");
  EXPECT_TRUE(reddish(at(paint(), p)));  // the layer's lock fills it
  defaults.setBool(false, "lockWaypoints");
  w->setLocked(true);
  EXPECT_TRUE(reddish(at(paint(), p)));  // so does the waypoint's own
  defaults.setBool(false, "planningLayerVisible");
  EXPECT_EQ(at(paint(), p, half, 0), kGrey);
}

TEST_F(LayerViewTest, RouteLegsAreDashedCutAtThePanelBorderWithArrowheadsForward) {
  // From panel 1 up into the part of the chart no panel covers (y above 600).
  const kh::Point from = twoPanelPixel(2.5, 51), to{from.x, 900};
  auto route = placedPath(*chart, kZQGraphicRoute, {{2.5f, 51}, {2.5f, 52.5f}});
  planning().setRoutes({route});
  layer->caches().createBeziersForPath(route.get(), false);
  const QImage image = paint(1.0, {from.x, 600});
  int dark = 0, light = 0;
  for (float y = 520; y < 595; y += 1) (bluish(at(image, {from.x, y})) ? dark : light)++;
  EXPECT_GT(dark, 20);   // dashes ...
  EXPECT_GT(light, 20);  // ... and gaps
  for (float y = 610; y < to.y; y += 3) EXPECT_FALSE(bluish(at(image, {from.x, y}))) << y;
  // The arrowhead at the leg's middle (y 630, outside every panel: cut too),
  // so take a leg inside panel 0: eastward, its tip to the east.
  auto east = placedPath(*chart, kZQGraphicRoute, {{-0.5f, 51}, {0.5f, 51}});
  planning().setRoutes({east});
  const kh::Point h = twoPanelPixel(0, 51);
  const QImage arrow = paint();
  const double a = defaults.floatForKey("radiusOfMidpointMarkers");
  EXPECT_TRUE(bluish(at(arrow, h, -a + 2, a * 0.35)));  // wide near its base, behind the middle
  EXPECT_FALSE(bluish(at(arrow, h, a - 2, a * 0.35)));  // narrow near its tip, ahead of it
  EXPECT_TRUE(bluish(at(arrow, h, a - 1, 0)));
}

TEST_F(LayerViewTest, RectangularRegionsShowARedAndABlueCorner) {
  auto region =
      placedPath(*chart, kZQGraphicRegion, {{0, 51}, {0.5f, 51}, {0.5f, 51.5f}, {0, 51.5f}});
  region->setRectangular(true);
  region->setColour(kh::Color::rgb(0, 0.6, 0));  // its lines in green
  planning().setRegions({region});
  const QImage image = paint(1.0, twoPanelPixel(0.25, 51.25));
  EXPECT_TRUE(reddish(at(image, twoPanelPixel(0, 51))));
  EXPECT_TRUE(bluish(at(image, twoPanelPixel(0.5, 51.5))));
  EXPECT_FALSE(reddish(at(image, twoPanelPixel(0.5, 51))));
  EXPECT_FALSE(bluish(at(image, twoPanelPixel(0.5, 51))));
}

TEST_F(LayerViewTest, ARegionIsFilledOnlyWhileRegionsAreColouredInside) {
  auto region =
      placedPath(*chart, kZQGraphicRegion, {{0, 51}, {0.5f, 51}, {0.5f, 51.5f}, {0, 51.5f}});
  region->setColour(kh::Color::rgb(1, 1, 0));
  planning().setRegions({region});
  const kh::Point inside = twoPanelPixel(0.25, 51.25);
  EXPECT_EQ(at(paint(1.0, inside), inside), kGrey);
  defaults.setBool(true, "regionsColouredInside");
  const QRgb tinted = at(paint(1.0, inside), inside);
  EXPECT_NE(tinted, kGrey);
  EXPECT_LT(qBlue(tinted), qRed(tinted));  // towards the region's yellow
}

TEST_F(LayerViewTest, AISIconsDrawOverRoutesFadeWhenNotNavigatingAndHideUnderArtificialTime) {
  auto route = placedPath(*chart, kZQGraphicRoute, {{-0.5f, 51}, {0.5f, 51}});
  planning().setRoutes({route});
  auto target = ZQKHAISSender::initWithAISSender(std::make_shared<ZQAISShip>("235000001"));
  auto position = placedPosition(*chart, 0.1, 51, kZQGraphicAISTarget);
  position->setLargeness(4);  // a 40-pixel icon
  target->setPosition(position);
  const kh::Point p = twoPanelPixel(0.1, 51);
  const QImage plain = paint();
  live().setAisSenders({target});
  layer->redrawAISSender(target, false);
  const QImage navigating = paint();
  // Somewhere inside the icon the picture covers the route and the chart.
  int changed = 0;
  for (int d = -15; d <= 15; ++d) changed += at(navigating, p, d, 0) != at(plain, p, d, 0);
  EXPECT_GT(changed, 5);

  target->setNavigationMethod(0);
  const QImage faded = paint();
  for (int d = -15; d <= 15; ++d) {
    const QRgb full = at(navigating, p, d, 0), under = at(plain, p, d, 0), got = at(faded, p, d, 0);
    if (full == under) continue;
    EXPECT_NEAR(qRed(got), 0.7 * qRed(full) + 0.3 * qRed(under), 3) << d;
    EXPECT_NEAR(qBlue(got), 0.7 * qBlue(full) + 0.3 * qBlue(under), 3) << d;
  }
  ZQKHAISSender::setArtificialTimeOn(true);
  const QImage hidden = paint();
  ZQKHAISSender::setArtificialTimeOn(false);
  EXPECT_EQ(hidden, plain);
}

TEST_F(LayerViewTest, TheMinutesLabelIsUprightAndOnlyOnLongEnoughLegs) {
  boat->createCurrentAndProjectedLegs();
  boat->setNavigationMethod(1);
  auto track = std::make_shared<ZQTrack>();
  track->setSegments({placedPath(*chart, kZQGraphicTrackSegment, {{-0.5f, 51}, {0, 51}})});
  track->setOnChart(true);
  boat->setTrack(track);
  const auto& leg = boat->projectedLeg();
  const auto start = placedPosition(*chart, 0, 51, kZQGraphicOwnVessel);
  boat->currentLeg()->setStartPosition(start);
  boat->currentLeg()->setSpeedOverGround(6);
  boat->setPosition(start);
  leg->setStartPosition(start);
  leg->setDuration(420);  // "  7 "
  const auto labelBox = [&](const QImage& image, kh::Point middle) {
    // The white box round the text, centred on the leg.
    QRect box;
    const QPointF c = view->convertToViewport(middle);
    for (int y = int(c.y()) - 12; y <= int(c.y()) + 12; ++y)
      for (int x = int(c.x()) - 14; x <= int(c.x()) + 14; ++x)
        if (image.valid(x, y) && image.pixel(x, y) == 0xFFFFFFFFu) box |= QRect(x, y, 1, 1);
    return box;
  };
  for (double m : {1.0, 2.0}) {
    SCOPED_TRACE(m);
    // 150 screen pixels long: labelled; 40: not (under 80 screen points).
    for (double screenLength : {150.0, 40.0}) {
      const double lonDegrees = screenLength / m / 360.0;
      leg->setEndPosition(placedPosition(*chart, lonDegrees, 51, kZQGraphicTrackPoint));
      layer->redrawAISSender(boat, false);
      const kh::Point middle = twoPanelPixel(lonDegrees / 2, 51);
      const QImage image = paint(m, middle);
      const QRect box = labelBox(image, middle);
      if (screenLength < 80) {
        EXPECT_TRUE(box.isEmpty());
        continue;
      }
      ASSERT_FALSE(box.isEmpty());
      EXPECT_LT(box.height(), 20);  // the font's size on screen, at every zoom
      // "7": its bar runs along the top of the glyph; upside down it would
      // run along the bottom.
      QRect glyph;
      for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
          if (qGray(image.pixel(x, y)) < 170) glyph |= QRect(x, y, 1, 1);
      ASSERT_FALSE(glyph.isEmpty());
      const auto darkInRow = [&](int y) {
        int n = 0;
        for (int x = glyph.left(); x <= glyph.right(); ++x) n += qGray(image.pixel(x, y)) < 170;
        return n;
      };
      EXPECT_GT(darkInRow(glyph.top()), darkInRow(glyph.bottom()) + 2);
    }
  }
}

TEST_F(LayerViewTest, AChangedColourShowsAtTheNextPaint) {
  auto w = placedPosition(*chart, 0, 51);
  planning().setWaypoints({w});
  defaults.setBool(true, "lockWaypoints");
  const kh::Point p = twoPanelPixel(0, 51);
  EXPECT_TRUE(reddish(at(paint(), p)));
  defaults.setColor(kh::Color::rgb(0, 0, 1), "colourWaypoint");
  EXPECT_TRUE(bluish(at(paint(), p)));
}

TEST_F(LayerViewTest, TheOwnBoatIsFollowedOnlyWhenAskedAndNoMouseActionRuns) {
  struct Case {
    const char* name;
    bool follow;
    int mouseAction;
    bool scrolls;
  };
  const Case cases[] = {{"following", true, kZQMouseActionNone, true},
                        {"during a point drag", true, kZQMouseActionPointDrag, false},
                        {"not following", false, kZQMouseActionNone, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    paint();  // shows panel 0 round 0 E, 51 N
    chart->switchToPanelIndex(0);
    const kh::Rect before = view->visibleRect();
    defaults.setBool(k.follow, "scrollChartWithPosition");
    view->setChartMouseAction(k.mouseAction);
    boat->setPosition(placedPosition(*chart, 3, 51, kZQGraphicOwnVessel));  // on panel 1 only
    const kh::Point got = layer->scrollToCentreAISSender(*boat);
    view->setChartMouseAction(kZQMouseActionNone);
    EXPECT_EQ(got, twoPanelPixel(3, 51));
    EXPECT_EQ(view->visibleRect() != before, k.scrolls);
    EXPECT_EQ(chart->activePanelIndex(), k.scrolls ? 1 : 0);
  }
}

TEST_F(LayerViewTest, DiamondButtonsGoOnTheChartViewAndComeOff) {
  auto diamond = std::make_shared<ZQDiamond>();
  layer->addDiamondButton(diamond);
  layer->addDiamondButton(diamond);  // once only
  EXPECT_EQ(view->viewport()->findChildren<ZQDiamondButton*>().size(), 1);
  layer->removeDiamondButton(*diamond);
  EXPECT_TRUE(view->viewport()->findChildren<ZQDiamondButton*>().isEmpty());
}

TEST_F(LayerViewTest, NothingIsDrawnWithoutAChart) {
  auto fresh = std::make_unique<ZQLayerView>(*view, defaults, center);  // no chart seen yet
  planning().setWaypoints({placedPosition(*chart, 0, 51)});
  view->setLayerView(nullptr);
  const QImage without = paint();
  view->setLayerView(fresh.get());
  EXPECT_EQ(paint(), without);
  view->setLayerView(layer.get());
  EXPECT_NE(paint(), without);
}

TEST_F(LayerViewTest, ARepeatedPaintSetsOffNoMoreWork) {
  // An archived track of one segment has no gap cache: it is built at the
  // first paint that shows it and never again while its caches stand.
  auto archived = std::make_shared<ZQTrack>();
  archived->setSegments({placedPath(*chart, kZQGraphicTrackSegment, {{-0.5f, 51}, {0.5f, 51}})});
  archived->setOnChart(true);
  archived->setColour(kh::Color::rgb(1, 0, 0));
  live().setArchivedTracks({archived});
  CountingSink sink;
  layer->redraw().setSink(sink);
  const QImage first = paint();
  const auto built = archived->segments()[0]->bezierLinesHR();
  ASSERT_FALSE(built.empty());
  EXPECT_TRUE(reddish(at(first, twoPanelPixel(0.4, 51))));  // colourTrack
  EXPECT_NE(at(first, twoPanelPixel(0.5, 51), defaults.floatForKey("sizeOfTrackCrosshair"), 0),
            kGrey);  // the ring at its end
  sink.marks = 0;
  paint();
  EXPECT_EQ(sink.marks, 0);
  EXPECT_EQ(archived->segments()[0]->bezierLinesHR(), built);
}

// Painting into a picture of its own, the pass blends marks straight into its
// pixels; into a pixmap they go through the painter. Each mark must come
// out the same and in the order of drawing, at a magnification that puts the
// panels' border between pixels too: a blue route's leg over a green one's
// rings; a rectangular region's blue corner, across the border (drawn
// through the painter), over its red one (blended in).
TEST_F(LayerViewTest, MarksBlendedStraightInMatchThoseDrawnThroughThePainter) {
  const auto lonOf = [](double x) { return x / 360 - 1; };  // panel 0's pixels to degrees
  auto green =
      placedPath(*chart, kZQGraphicRoute, {{1.3f, 51}, {1.6f, 51.25f}, {1.9f, 51}, {2.2f, 51.25f}});
  auto blue = placedPath(*chart, kZQGraphicRoute, {{1.2f, 51}, {2.3f, 51}});
  green->setColour(kh::Color::rgb(0.1, 0.7, 0.1));
  blue->setColour(kh::Color::rgb(0.1, 0.2, 0.9));
  planning().setRoutes({green, blue});
  const float west = float(lonOf(996)), east = float(lonOf(1001));
  auto region = placedPath(*chart, kZQGraphicRegion,
                           {{west, 51.1f}, {east, 51.1f}, {east, 51.11f}, {west, 51.11f}});
  region->setRectangular(true);
  planning().setRegions({region});
  std::vector<std::shared_ptr<ZQPosition>> waypoints;
  for (double lon : {1.45, 1.6, 1.75, lonOf(1000), 2.05})
    waypoints.push_back(placedPosition(*chart, lon, 51.05));
  waypoints.back()->setLocked(true);
  planning().setWaypoints(waypoints);
  for (auto& path : {green, blue, region}) layer->caches().createBeziersForPath(path.get(), false);
  const kh::Point shown = twoPanelPixel(1.75, 51.1);
  for (double m : {1.0, 1.5, 1.2345}) {
    SCOPED_TRACE(m);
    const QImage straight = paint(m, shown);
    EXPECT_GT(layer->markerSprites().blendedStraightIn(), 10u);
    QPixmap pixmap(view->viewport()->size());
    paintOn(pixmap, m, shown);
    EXPECT_EQ(layer->markerSprites().blendedStraightIn(), 0u);
    EXPECT_LE(kh::testing::differingShare(straight, pixmap.toImage(), 0).largest, 1);
  }
}

}  // namespace
