// Tests of the callout labels: the placement rules as a table, the rollover
// label over a waypoint hiding its name flag and giving it back, pixel probes
// of a label box beside its point in each quadrant at magnifications 1 and 2,
// a flag's picture drawn again only when its text, colours or the markers'
// sizes change, found-position labels (buttons by owner, a refresh adding
// nothing, tidal diamonds, fixes), the course-to-steer label, name flags recycled after a
// scroll and never showing a deleted object's name, and texts shown as typed.
#include "display/ZQCalloutLabels.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "ais/ZQAISShip.hpp"
#include "display/ZQLabelPlacement.hpp"
#include "display/ZQRolloverButtonCell.hpp"
#include "navigation/ZQDiamond.hpp"
#include "navigation/ZQTidalData.hpp"
#include "testing/LayerInteractionScene.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

namespace fk = kh::fakes;
using kh::testing::LayerInteractionScene;

constexpr kh::Point kFar{20, 370};

// --- Placement -----------------------------------------------------------------------------

TEST(LabelPlacement, RulesInTheirOrder) {
  const float r = 4, w = 1, m = 2 * r + 3 * w;  // a marker: 11 units
  const kh::Rect visible{{0, 0}, {500, 400}};
  struct Case {
    const char* name;
    kh::Point focus;
    double magnification;
    std::optional<kh::Point> smallChart, related;
    float relatedHeight;
    int quadrant;
    kh::Rect frame;
  };
  const kh::Size size{100, 40};
  const float W = 100 + m, H = 40 + m;
  const Case cases[] = {
      {"room above right", {100, 100}, 1, {}, {}, 0, 0, {{100 - m / 2, 100 - m / 2}, {W, H}}},
      {"at magnification 2: (50 + 2r + 3w) x (20 + 2r + 3w)",
       {100, 100},
       2,
       {},
       {},
       0,
       0,
       {{100 - m / 2, 100 - m / 2}, {50 + m, 20 + m}}},
      {"off the right edge: above left",
       {450, 100},
       1,
       {},
       {},
       0,
       3,
       {{450 - m / 2 - (W - m), 100 - m / 2}, {W, H}}},
      {"off the top: below right",
       {100, 380},
       1,
       {},
       {},
       0,
       1,
       {{100 - m / 2, 380 - m / 2 - (H - m)}, {W, H}}},
      {"off both: the right edge wins",
       {450, 380},
       1,
       {},
       {},
       0,
       3,
       {{450 - m / 2 - (W - m), 380 - m / 2}, {W, H}}},
      {"into the overview's corner: below left, whatever the edges",
       {150, 150},
       1,
       kh::Point{200, 170},
       {},
       0,
       2,
       {{150 - m / 2 - (W - m), 150 - m / 2 - (H - m)}, {W, H}}},
      {"clear of the overview's corner",
       {150, 100},
       1,
       kh::Point{200, 170},
       {},
       0,
       0,
       {{150 - m / 2, 100 - m / 2}, {W, H}}},
      {"beside the related charts: above left",
       {150, 100},
       1,
       {},
       kh::Point{200, 0},
       120,
       3,
       {{150 - m / 2 - (W - m), 100 - m / 2}, {W, H}}},
      {"above the related charts' top",
       {150, 150},
       1,
       {},
       kh::Point{200, 0},
       120,
       0,
       {{150 - m / 2, 150 - m / 2}, {W, H}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZQLabelPlacement placement{.labelSize = size,
                               .focusPoint = c.focus,
                               .magnification = c.magnification,
                               .radiusOfMarkers = r,
                               .widthOfMarkers = w,
                               .visibleRect = visible,
                               .smallChartOrigin = c.smallChart,
                               .relatedChartsOrigin = c.related,
                               .relatedChartsHeight = c.relatedHeight};
    int quadrant = -1;
    const kh::Rect frame = placement.frame(&quadrant);
    EXPECT_EQ(quadrant, c.quadrant);
    EXPECT_FLOAT_EQ(frame.minX(), c.frame.minX());
    EXPECT_FLOAT_EQ(frame.minY(), c.frame.minY());
    EXPECT_FLOAT_EQ(frame.size.width, c.frame.size.width);
    EXPECT_FLOAT_EQ(frame.size.height, c.frame.size.height);
  }
}

TEST(LabelPlacement, AMissingOrHiddenWindowImposesNoRule) {
  // Regression: a missing overview counted as one at the screen's origin and
  // sent every label below left.
  LayerInteractionScene s;
  auto w = s.addWaypoint({120, 200}, "Keel Point");
  QWidget overview(s.view->viewport());
  overview.setGeometry(0, 150, 50, 50);  // its lower-left corner below left of the label
  s.interaction->context().setSmallChartWindow(&overview);
  overview.show();
  int quadrant = -1;
  s.interaction->labels().frameForLabelOfSize({60, 20}, {120, 200}, &quadrant);
  EXPECT_EQ(quadrant, 2);
  overview.hide();
  s.interaction->labels().frameForLabelOfSize({60, 20}, {120, 200}, &quadrant);
  EXPECT_EQ(quadrant, 0);
  s.interaction->context().setSmallChartWindow(nullptr);
  s.interaction->labels().frameForLabelOfSize({60, 20}, {120, 200}, &quadrant);
  EXPECT_EQ(quadrant, 0);
}

// --- Rollover and name flags ---------------------------------------------------------------

// Whether the flag's box is painted: its fill near the box's far end from
// the point, halfway up (clear of the text and the rounded corners).
bool flagPainted(LayerInteractionScene& s, const ZQCalloutLabels::NameFlag& flag,
                 const QImage& image, const QColor& fill) {
  const kh::Rect f = flag.frame;
  const float m = float(s.view->magnification());
  const float corner = f.size.height - flag.box.height / m;  // the marker's square
  const bool right = flag.quadrant == 0 || flag.quadrant == 1;
  const bool above = flag.quadrant == 0 || flag.quadrant == 3;
  const kh::Point probe{right ? f.maxX() - 3 / m : f.minX() + 3 / m,
                        above ? (f.minY() + corner + f.maxY()) / 2
                              : (f.minY() + f.maxY() - corner) / 2};
  const QPoint at = s.view->convertToViewport(probe).toPoint();
  const QColor c = image.pixelColor(at);
  return std::abs(c.red() - fill.red()) < 12 && std::abs(c.green() - fill.green()) < 12 &&
         std::abs(c.blue() - fill.blue()) < 12;
}

TEST(CalloutLabels, TheRolloverLabelHidesTheNameFlagAndLeavingGivesItBack) {
  // Through the chart view: a drawing pass makes and paints the flag, pointer
  // moves enter and leave the waypoint's rect.
  LayerInteractionScene s;
  const kh::Color flagFill = kh::Color::rgb(0.2, 0.9, 0.9);  // a colour no tile has
  s.defaults.setColor(flagFill, "colourWaypointFlag");
  const QColor fill = QColor::fromRgbF(0.2f, 0.9f, 0.9f);
  auto w = s.addWaypoint({120, 200}, "<b>x</b>");
  auto& labels = s.interaction->labels();
  QImage image = s.paint();
  const ZQCalloutLabels::NameFlag* flag = labels.permaLabel(w.get(), 0);
  ASSERT_NE(flag, nullptr);
  EXPECT_TRUE(flag->showing());
  EXPECT_EQ(flag->text, "<b>x</b>");
  image = s.view->viewport()->grab().toImage();  // the pass that follows paints all of it
  EXPECT_TRUE(flagPainted(s, *flag, image, fill));

  s.rebuild();
  const auto move = [&](kh::Point p) {
    s.pointer = p;
    fk::sendMouse(*s.view, QEvent::MouseMove, p, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
  };
  move(kFar);
  move({121, 199});
  ASSERT_TRUE(labels.hasTransientLabel());
  ZQLabelView* rollover = labels.transientLabel();
  EXPECT_TRUE(rollover->isVisible());
  EXPECT_EQ(rollover->string(), "<b>x</b>\n" + s.blackBox.positionAsString(w.get()));
  EXPECT_EQ(rollover->textField()->textFormat(), Qt::PlainText);  // shown as typed
  EXPECT_EQ(rollover->focusPoint(), (kh::Point{120, 200}));
  EXPECT_FALSE(flag->showing());
  rollover->hide();  // to look under it
  image = s.view->viewport()->grab().toImage();
  EXPECT_FALSE(flagPainted(s, *flag, image, fill));
  rollover->show();
  s.paint();  // new sizes: every flag made again, this one hidden from the start
  flag = labels.permaLabel(w.get(), 0);
  ASSERT_NE(flag, nullptr);
  EXPECT_FALSE(flag->showing());
  move(kFar);
  EXPECT_FALSE(labels.hasTransientLabel());
  EXPECT_TRUE(flag->showing());
  image = s.view->viewport()->grab().toImage();
  EXPECT_TRUE(flagPainted(s, *flag, image, fill));
}

TEST(CalloutLabels, AFlagsPictureIsDrawnAgainOnlyWhenWhatItShowsChanges) {
  // Through the layer view's drawing passes: a repaint or a zoom's sizes sweep
  // draws no picture and changes no pixel; a new name or flag colour, or new
  // marker sizes, draw the flags' pictures again.
  LayerInteractionScene s;
  const kh::Color cyan = kh::Color::rgb(0.2, 0.9, 0.9), magenta = kh::Color::rgb(1, 0, 1);
  s.defaults.setColor(cyan, "colourWaypointFlag");
  auto keel = s.addWaypoint({120, 200}, "Keel Point");
  auto quay = s.addWaypoint({256, 300}, "Old Quay");
  auto& labels = s.interaction->labels();
  const auto repaint = [&] {
    s.view->setNeedsDisplay();
    return s.view->viewport()->grab().toImage();
  };
  s.paint();
  const QImage first = repaint();
  EXPECT_EQ(labels.flagPicturesDrawn(), 2u);
  EXPECT_TRUE(repaint() == first);
  EXPECT_EQ(labels.flagPicturesDrawn(), 2u) << "a repaint";
  s.paint();  // every flag dropped and placed again
  EXPECT_TRUE(repaint() == first);
  EXPECT_EQ(labels.flagPicturesDrawn(), 2u) << "a zoom's sizes sweep";
  labels.dropFlagPictures();
  labels.purgePermaLabels();
  EXPECT_TRUE(repaint() == first) << "kept pictures look as pictures drawn afresh";
  EXPECT_EQ(labels.flagPicturesDrawn(), 4u);

  keel->setName("Keel Point North");
  const QImage renamed = repaint();
  EXPECT_EQ(labels.flagPicturesDrawn(), 5u);
  ASSERT_NE(labels.permaLabel(keel.get(), 0), nullptr);
  EXPECT_EQ(labels.permaLabel(keel.get(), 0)->text, "Keel Point North");
  EXPECT_FALSE(renamed == first);

  s.defaults.setColor(magenta, "colourWaypointFlag");
  const QImage recoloured = repaint();
  EXPECT_EQ(labels.flagPicturesDrawn(), 7u);
  for (const auto& w : {keel, quay}) {
    const ZQCalloutLabels::NameFlag* flag = labels.permaLabel(w.get(), 0);
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flagPainted(s, *flag, recoloured, QColor(255, 0, 255))) << flag->text;
  }

  s.defaults.setFloat(s.defaults.floatForKey("widthOfMarkers") + 1, "widthOfMarkers");
  s.paint();
  EXPECT_EQ(labels.flagPicturesDrawn(), 9u) << "new marker sizes";
}

TEST(CalloutLabels, LabelBoxesSitUprightBesideTheirPointInEachQuadrant) {
  const kh::Color fill = kh::Color::rgb(1.0, 0.0, 1.0);  // magenta: no tile has it
  for (double magnification : {1.0, 2.0}) {
    LayerInteractionScene s(QSize(420, 320));
    s.view->defaultInterfaceController().setMagnification(float(magnification));
    s.caches->setSizes(ZQGraphicSizes::forMagnification(s.defaults, float(magnification)));
    const kh::Rect visible = s.view->visibleRect();
    const float inset = 12 / float(magnification);
    // Points near the middle, the right edge, the top and the top right corner.
    struct Case {
      kh::Point focus;
      int quadrant;
      int dx, dy;  // where the box lies on the screen: +x right, +y down
    };
    const Case cases[] = {
        {{visible.midX(), visible.midY()}, 0, +1, -1},
        {{visible.maxX() - inset, visible.midY()}, 3, -1, -1},
        {{visible.midX(), visible.maxY() - inset}, 1, +1, +1},
    };
    QSize boxSize;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "magnification " << magnification << " quadrant " << c.quadrant);
      ZQLabelView* label = s.interaction->labels().createStandardLabelView();
      label->setFillColour(fill);
      label->setString("Keel Point");
      label->setFocusPoint(c.focus);
      label->displayAtFocusPoint();
      EXPECT_EQ(label->quadrant(), c.quadrant);
      if (boxSize.isEmpty()) boxSize = label->size();
      EXPECT_EQ(label->size(), boxSize) << "the same size on the screen at every zoom";
      const QImage image = s.view->viewport()->grab().toImage();
      const QPoint at = s.view->convertToViewport(c.focus).toPoint();
      const auto isFill = [&](int x, int y) {
        const QColor colour = image.pixelColor(at.x() + x, at.y() + y);
        return colour.red() > 240 && colour.green() < 20 && colour.blue() > 240;
      };
      // The box lies beyond the highlight square on its side, not on the others.
      const int near = 14, across = 30;
      EXPECT_TRUE(isFill(c.dx * across, c.dy * near));
      EXPECT_FALSE(isFill(-c.dx * across, c.dy * near));
      EXPECT_FALSE(isFill(c.dx * across, -c.dy * near));
      delete label;
    }
  }
}

TEST(CalloutLabels, NameFlagsAreRecycledAfterAScrollAndReusedWithTheirNewTexts) {
  LayerInteractionScene s(QSize(260, 220));
  auto& labels = s.interaction->labels();
  const kh::Color fill = kh::Color::rgb(1, 1, 0.7), stroke = kh::Color::rgb(0, 0, 1);
  std::vector<std::shared_ptr<ZQPosition>> left, right;
  for (int i = 0; i < 4; ++i)
    left.push_back(s.addWaypoint({30.0f + 40 * i, 300}, "Left " + std::to_string(i)));
  for (int i = 0; i < 4; ++i)
    right.push_back(s.addWaypoint({330.0f + 40 * i, 300}, "Right " + std::to_string(i)));
  for (const auto& w : left)
    labels.prepareLabelForPosition(w, w, w->screenPoints()[0].xyPointHR(), 0, fill, stroke);
  labels.redisplayAffectedPermaLabels();
  EXPECT_EQ(labels.visiblePermaLabelCount(), 4u);
  EXPECT_EQ(labels.permaLabelsMade(), 4u);

  s.view->scrollPoint({300, 200});  // the left flags' points are off screen now
  EXPECT_EQ(labels.visiblePermaLabelCount(), 0u);
  EXPECT_EQ(labels.recycledPermaLabelCount(), 4u);
  const kh::Color newFill = kh::Color::rgb(0.8, 1, 0.8);
  for (const auto& w : right)
    labels.prepareLabelForPosition(w, w, w->screenPoints()[0].xyPointHR(), 1, newFill, stroke);
  labels.redisplayAffectedPermaLabels();
  EXPECT_EQ(labels.permaLabelsMade(), 4u) << "no new flags";
  EXPECT_EQ(labels.recycledPermaLabelCount(), 0u);
  for (const auto& w : right) {
    const auto* flag = labels.permaLabel(w.get(), 1);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->text, w->localizedName());
    EXPECT_EQ(flag->fill, newFill);
    EXPECT_TRUE(flag->showing());
    EXPECT_TRUE(s.view->visibleRect().contains(flag->focusPoint));
  }
  labels.purgePermaLabels();
  EXPECT_EQ(labels.visiblePermaLabelCount(), 0u);
  EXPECT_EQ(labels.recycledPermaLabelCount(), 0u);
}

TEST(CalloutLabels, AListReadAnewNeverShowsADeletedObjectsNameOnANewOne) {
  // Regression: flags were found by the position's address, which a new
  // position read from a file may reuse.
  LayerInteractionScene s;
  auto& labels = s.interaction->labels();
  const kh::Color fill = kh::Color::rgb(1, 1, 0.7), stroke = kh::Color::rgb(0, 0, 1);
  for (int round = 0; round < 20; ++round) {
    auto w = fk::positionAt({120, 200});
    w->setName("Read " + std::to_string(round));
    labels.prepareLabelForPosition(w, w, {120, 200}, 0, fill, stroke);
    labels.redisplayAffectedPermaLabels();
    ASSERT_EQ(labels.permaLabel(w.get(), 0)->text, "Read " + std::to_string(round));
  }
  labels.redisplayAffectedPermaLabels();  // the next pass, with the last one gone too
  EXPECT_EQ(labels.visiblePermaLabelCount(), 0u) << "the flags of objects gone are taken away";
}

TEST(CalloutLabels, NameFlagsOfOneObjectAreDismissed) {
  LayerInteractionScene s;
  auto& labels = s.interaction->labels();
  auto route = s.addPath(kZQGraphicRoute, {{60, 100}, {140, 100}}, "Passage");
  auto w = s.addWaypoint({256, 300}, "Both");
  const kh::Color c = kh::Color::rgb(1, 1, 1);
  for (const auto& p : route->positions())
    labels.prepareLabelForPosition(p, route, {60, 100}, 0, c, c);
  labels.prepareLabelForPosition(w, w, {256, 300}, 0, c, c);
  labels.prepareLabelForPosition(w, w, {256, 300}, 1, c, c);
  labels.redisplayAffectedPermaLabels();
  ASSERT_EQ(labels.visiblePermaLabelCount(), 4u);
  labels.dismissPermaLabelsForGraphic(w.get());  // on both panels
  EXPECT_EQ(labels.visiblePermaLabelCount(), 2u);
  labels.dismissPermaLabelsForGraphic(route.get());
  EXPECT_EQ(labels.visiblePermaLabelCount(), 0u);
  EXPECT_EQ(labels.recycledPermaLabelCount(), 0u) << "dismissed flags are not recycled";
}

// --- Found positions ---------------------------------------------------------------------------

std::vector<std::string> toolTips(ZQLabelView* label) {
  std::vector<std::string> tips;
  for (ZQRolloverButtonCell* b : label->buttons()) tips.push_back(b->toolTip().toStdString());
  return tips;
}

TEST(CalloutLabels, FoundPositionLabelsByOwner) {
  LayerInteractionScene s;
  fk::Log log;
  fk::RecordingLiveLayer live(log);
  s.view->setLiveLayerController(&live);
  auto& labels = s.interaction->labels();
  auto w = s.addWaypoint({120, 200}, "Keel Point");
  labels.displayLabelForFoundPosition(w, w);
  ASSERT_TRUE(labels.hasFoundPositionLabel());
  ZQLabelView* found = labels.foundPositionLabel();
  EXPECT_EQ(toolTips(found), std::vector<std::string>{"Clear"});
  EXPECT_EQ(found->focusPoint(), (kh::Point{120, 200}));
  // Found again: the text and the point follow, no button is added.
  w->setName(std::string("Keel Point West"));
  w->screenPoints()[0].setXyPointHR({130, 200});
  labels.displayLabelForFoundPosition(w, w);
  EXPECT_EQ(toolTips(found), std::vector<std::string>{"Clear"});
  EXPECT_EQ(found->focusPoint(), (kh::Point{130, 200}));
  EXPECT_EQ(found->string().substr(0, 16), "Keel Point West\n");

  // A proposed fix: "Confirm fix" unless the boat navigates by GPS or AIS own data.
  auto fix = fk::positionAt({150, 150}, kZQGraphicFix);
  fix->setOnChart(true);
  auto target = s.addAISTarget({200, 50});
  const std::vector<std::string> targetButtons = {
      "Clear", "Show full details of this target in the AIS Library"};
  s.boat->setNavigationMethod(2);
  labels.displayLabelForFoundPosition(fix, fix);
  EXPECT_EQ(toolTips(labels.foundPositionLabel()),
            (std::vector<std::string>{"Clear", "Confirm fix"}));
  // Another owner in the same label: its own buttons, none of the fix's.
  labels.displayLabelForFoundPosition(target->position(), target);
  EXPECT_EQ(toolTips(labels.foundPositionLabel()), targetButtons);
  labels.displayLabelForFoundPosition(fix, fix);
  labels.dismissFoundPositionLabel();
  EXPECT_EQ(log, (fk::Log{"clearFix"}));
  s.boat->setNavigationMethod(1);
  labels.displayLabelForFoundPosition(fix, fix);
  EXPECT_EQ(toolTips(labels.foundPositionLabel()), std::vector<std::string>{"Clear"});

  // An AIS target: the detail button, which the detail takes away again.
  labels.displayLabelForFoundPosition(target->position(), target);
  EXPECT_EQ(toolTips(labels.foundPositionLabel()), targetButtons);
  log.clear();
  labels.foundPositionLabel()->buttons()[1]->click();
  EXPECT_EQ(log, (fk::Log{"showAISDetail"}));
  EXPECT_EQ(toolTips(labels.foundPositionLabel()), std::vector<std::string>{"Clear"});
  // Clear.
  labels.foundPositionLabel()->buttons()[0]->click();
  EXPECT_FALSE(labels.hasFoundPositionLabel());
  EXPECT_EQ(labels.foundParentGraphic(), nullptr);
  EXPECT_EQ(labels.foundPosition(), nullptr);

  // Off the chart: no label.
  w->setOnChart(false);
  labels.displayLabelForFoundPosition(w, w);
  EXPECT_FALSE(labels.hasFoundPositionLabel());
  s.flush();
  s.view->setLiveLayerController(nullptr);
}

TEST(CalloutLabels, AFoundTidalDiamondIsScrolledToAndDismissingResetsEveryDiamond) {
  LayerInteractionScene s(QSize(200, 200));
  auto& labels = s.interaction->labels();
  auto tidal = std::make_shared<ZQTidalData>();
  auto diamond = std::make_shared<ZQDiamond>();
  diamond->setState(1);
  tidal->setDiamonds({diamond});
  s.chart->setTidalData(tidal);
  auto position = fk::positionAt({400, 50}, kZQGraphicDiamondPosition);
  position->setOnChart(true);
  labels.displayLabelForFoundPosition(position, position);
  EXPECT_FALSE(labels.hasFoundPositionLabel());
  EXPECT_TRUE(s.view->visibleRect().contains({400, 50}));
  EXPECT_EQ(s.chart->activePanelIndex(), 1);
  EXPECT_EQ(labels.foundParentGraphic(), nullptr);
  labels.dismissFoundPositionLabel();
  EXPECT_EQ(diamond->state(), 0);
}

TEST(CalloutLabels, WithoutAnOpenChartThereIsNoLabel) {
  LayerInteractionScene s;
  auto w = s.addWaypoint({120, 200}, "Keel Point");
  ZQChart::replaceSharedChartWithChart(nullptr);  // the next shared chart is an empty one
  s.center.postNotificationName(kZQNNewMainChart);
  auto& labels = s.interaction->labels();
  labels.displayLabelForFoundPosition(w, w);
  EXPECT_FALSE(labels.hasFoundPositionLabel());
  labels.displayCoordinatesLabelAtPoint({10, 10});
  labels.displayBearingLabel();
  EXPECT_FALSE(labels.hasFoundPositionLabel());
  EXPECT_FALSE(labels.hasTransientLabel());
}

// --- Course to steer -----------------------------------------------------------------------------

TEST(CalloutLabels, TheBearingLabelBecomesTheCourseToSteerLabel) {
  LayerInteractionScene s;
  fk::Log log;
  fk::RecordingPlanningLayer planning(log);
  s.view->setPlanningLayerController(&planning);
  auto& labels = s.interaction->labels();
  planning.leg = std::make_shared<ZQLeg>();
  planning.leg->setStartPosition(fk::positionAt({100, 100}));
  planning.leg->setEndPosition(fk::positionAt({200, 150}));
  labels.displayBearingLabel();
  ASSERT_TRUE(labels.hasTransientLabel());
  ZQLabelView* bearing = labels.transientLabel();
  EXPECT_EQ(bearing->focusPoint(), (kh::Point{200, 150}));
  labels.convertBearingLabelToCTSLabel();
  EXPECT_EQ(labels.ctsLabel(), bearing);
  EXPECT_FALSE(labels.hasTransientLabel());
  EXPECT_EQ(toolTips(bearing), (std::vector<std::string>{"Clear", "Calculate course to steer"}));
  bearing->buttons()[1]->click();
  EXPECT_EQ(log, (fk::Log{"showCourseToSteerTab"}));
  planning.leg->setMagHeading(45);
  labels.displayCTSLabel();
  EXPECT_NE(bearing->string().find("\nSteer 045"), std::string::npos) << bearing->string();
  bearing->buttons()[0]->click();
  EXPECT_EQ(labels.ctsLabel(), nullptr);
  EXPECT_EQ(log, (fk::Log{"showCourseToSteerTab", "clearDraggedBearing"}));
  s.flush();
  s.view->setPlanningLayerController(nullptr);
}

// --- AIS history -------------------------------------------------------------------------------

TEST(CalloutLabels, AISHistoryWithNoSightingOnTheChartShowsNothingAndStaysPut) {
  LayerInteractionScene s(QSize(200, 200));
  auto& labels = s.interaction->labels();
  auto ship = std::make_shared<ZQAISShip>("235000001");
  ship->setLat(0);  // far from the chart
  ship->setLon(0);
  ship->recordSighting();
  ASSERT_FALSE(ship->sightings().empty());
  labels.setAisSenderWithHistory(ship);
  const kh::Rect before = s.view->visibleRect();
  labels.displayAISHistory();
  EXPECT_TRUE(labels.aisHistoryReps().empty());
  EXPECT_TRUE(labels.aisHistoryLabels().empty());
  EXPECT_EQ(s.view->visibleRect(), before);
}

}  // namespace
