// Tests of the chart view's working defaults, driven through the view as the
// user would: the read-out's real coordinates label, waypoints made by
// Command-clicks and dragged, the refused route point, range circles listed
// once, a fix by clicking; and the small window classes (borderless panel,
// the placard beside the scroll bar).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

#include "display/ZQBorderlessPanel.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQDefaultLayerView.hpp"
#include "display/ZQLabelView.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "display/ZQScrollViewWithPlacard.hpp"
#include "platform/VirtualClock.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/KeelhavenNotifications.hpp"
#include "testing/ChartViewFakes.hpp"
#include "testing/ScriptedAlertPresenter.hpp"

namespace {

namespace fk = kh::fakes;

// Drives a real chart view, set in a generated chart, with synthetic mouse and key events, then
// reads the results back from the view's default neighbours, the scripted alerts and the
// notification centre. Chart points go in as high-resolution pixels and come out as arc seconds, a
// tenth of a second per pixel on both axes. A neighbour, an observer or a parent window that a
// test adds for itself has to be detached before the test body ends, because the view and the
// centre belong to the fixture and outlive it. The last two tests need no chart and build their
// widgets directly.
class ChartViewDefaultsTest : public ::testing::Test {
 protected:
  // The application has to exist before the first widget is made. The scene is built in the body,
  // once the defaults, centre and alerts it is handed have been constructed.
  ChartViewDefaultsTest() {
    kh::qtTestApplication();
    scene = std::make_unique<fk::GeneratedChartInView>(defaults, center, alerts.get());
    chart = scene->chart;
    view = scene->view.get();
  }
  // The buttons are those still down after the event, as Qt reports them, so a release passes
  // NoButton.
  void mouse(QEvent::Type type, kh::Point p, Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    fk::sendMouse(*view, type, p, mods, buttons);
  }
  void click(kh::Point p, Qt::KeyboardModifiers mods) {
    mouse(QEvent::MouseButtonPress, p, mods, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, p, mods, Qt::NoButton);
  }

  kh::UserDefaults defaults;
  kh::NotificationCenter center;
  std::shared_ptr<kh::ScriptedAlertPresenter> alerts =
      std::make_shared<kh::ScriptedAlertPresenter>();
  kh::VirtualClock clock;
  // Declared after the defaults, centre, alerts and clock, so it is destroyed before them. Moving
  // it above them would let the view outlive objects it refers to.
  std::unique_ptr<fk::GeneratedChartInView> scene;
  std::shared_ptr<ZQChart> chart;
  ZQChartView* view = nullptr;
};

TEST_F(ChartViewDefaultsTest, TheReadOutShowsTheCoordinatesInALabel) {
  const kh::Point p{300, 200};  // panel 1
  const QPoint pointer = view->convertToViewport(p).toPoint();
  // The read-out asks for the mouse location outside the event stream, so sending a move event
  // would not place it; the source is fixed to the viewport pixel of p instead.
  view->setPointerLocationSource([pointer] { return pointer; });
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  QApplication::sendEvent(view, &shift);
  // The label is made by the read-out's timer step, so virtual time has to pass after the key
  // press before there is one to look at.
  clock.advance(0.1);
  ZQLabelView* label = view->defaultLayerView().transientLabel();
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->focusPoint(), p);
  EXPECT_TRUE(label->suppressesHighlight());
  // lon -4000 + 30 s = 1 06' 10" W, lat 180000 + 20 s = 50 00' 20" N.
  EXPECT_EQ(label->string(), "50\u00B0 00.333' N  001\u00B0 06.167' W");
  EXPECT_EQ(chart->activePanelIndex(), 1);  // the panel under the pointer
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
  QApplication::sendEvent(view, &up);
  EXPECT_FALSE(view->defaultLayerView().transientLabel());
}

TEST_F(ChartViewDefaultsTest, CoordinatesRoundBeforeTheMinutesAreSplitOff) {
  // 59.9999' rounds up into the next degree, never "60.000".
  EXPECT_EQ(ZQDefaultLayerView::coordinatesText({-(3 * 3600 + 59.99995f * 60), 3599.9999f}),
            "01\u00B0 00.000' N  004\u00B0 00.000' W");
  // The sign becomes the hemisphere letter: -1800 s of latitude is 30' S, while a longitude of
  // exactly zero counts as E. The point holds longitude first, but the text puts latitude first.
  EXPECT_EQ(ZQDefaultLayerView::coordinatesText({0, -1800}),
            "00\u00B0 30.000' S  000\u00B0 00.000' E");
}

TEST_F(ChartViewDefaultsTest, CommandClicksMakeWaypointsThatDragAndDrop) {
  defaults.setBool(true, "planningLayerVisible");
  view->defaultInterfaceController().turnOnMode(kZQModeWaypoints);
  // The Control modifier is the view's Command key here. Pixel (100, 300) lies 10 s east and 30 s
  // north of the chart's origin values.
  click({100, 300}, Qt::ControlModifier);
  const auto& waypoints = view->defaultPlanningLayerController().waypoints();
  ASSERT_EQ(waypoints.size(), 1u);
  EXPECT_FLOAT_EQ(waypoints[0]->lonLat().x, -4000 + 10.0f);
  EXPECT_FLOAT_EQ(waypoints[0]->lonLat().y, 180000 + 30.0f);
  EXPECT_EQ(waypoints[0]->graphicType(), kZQGraphicWaypoint);
  // Routes need a selected route: none here, so a beep and the alert.
  view->defaultInterfaceController().turnOffMode(kZQModeWaypoints);
  // The mode decides what a Command-click adds, so waypoints were switched off first; the same
  // click now asks for a route point. The single beep counted below also shows that the waypoint
  // click made none.
  view->defaultInterfaceController().turnOnMode(kZQModeRoutePoints);
  click({100, 300}, Qt::ControlModifier);
  EXPECT_EQ(alerts->beeps(), 1);
  ASSERT_EQ(alerts->alerts().size(), 1u);
  EXPECT_EQ(alerts->alerts()[0].messageText, "No Route selected");
  EXPECT_EQ(
      alerts->alerts()[0].informativeText,
      "No Route is selected. Select the desired Route (or add a new one) in the Routes panel");
}

TEST_F(ChartViewDefaultsTest, ADraggedPointIsPutDownWhereItIsReleased) {
  // The default layer has no rollovers: a stand-in gives the waypoint's.
  fk::Log log;
  fk::RecordingLayerView layer(log);
  auto waypoint = fk::positionAt({100, 300});
  layer.rollover = fk::rolloverOn(waypoint, waypoint);
  view->setLayerView(&layer);
  mouse(QEvent::MouseButtonPress, {100, 300}, Qt::NoModifier, Qt::LeftButton);
  // Moving 50 pixels right and 50 down takes the waypoint from 10 s to 15 s of longitude and from
  // 30 s to 25 s of latitude, since y runs upwards.
  mouse(QEvent::MouseMove, {150, 250}, Qt::NoModifier, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, {150, 250}, Qt::NoModifier, Qt::NoButton);
  EXPECT_FLOAT_EQ(waypoint->lonLat().x, -4000 + 15.0f);
  EXPECT_FLOAT_EQ(waypoint->lonLat().y, 180000 + 25.0f);
  // Dropped over the other panel it stays, with a beep.
  mouse(QEvent::MouseButtonPress, {150, 250}, Qt::NoModifier, Qt::LeftButton);
  // Had this drop been accepted, x would read -4000 + 30. The beep count of 1 covers both drags,
  // so the first drop was silent.
  mouse(QEvent::MouseButtonRelease, {300, 250}, Qt::NoModifier, Qt::NoButton);
  EXPECT_FLOAT_EQ(waypoint->lonLat().x, -4000 + 15.0f);
  EXPECT_EQ(alerts->beeps(), 1);
  // The view does not own its layer view and outlives this local one, so it must let go here. The
  // checks above are EXPECTs, which carry on after a failure; an ASSERT would return early and
  // skip this.
  view->setLayerView(nullptr);
}

TEST_F(ChartViewDefaultsTest, TheLiveLayerListsEachCircleOnceAndMakesFixes) {
  auto& live = view->defaultLiveLayerController();
  auto circle = std::make_shared<ZQRangeCircle>();
  live.addRangeCircle(circle);
  // Adding the same object again leaves one entry, so the single removal below empties the list.
  live.addRangeCircle(circle);
  EXPECT_EQ(live.rangeCircles().size(), 1u);
  live.removeRangeCircle(circle);
  EXPECT_TRUE(live.rangeCircles().empty());
  view->defaultInterfaceController().turnOnMode(kZQModeFixByClicking);
  click({300, 100}, Qt::ControlModifier);
  ASSERT_TRUE(live.fixPosition());
  EXPECT_EQ(live.fixPosition()->graphicType(), kZQGraphicFix);
  EXPECT_EQ(live.fixPosition()->name(), std::optional<std::string>("Fix"));
  EXPECT_FLOAT_EQ(live.fixPosition()->lonLat().x, -4000 + 30.0f);
}

TEST_F(ChartViewDefaultsTest, TheDefaultMainWindowZoomsAndTellsTheLabels) {
  double factor = 0;
  // The handler writes to a local by reference, so the observer must be removed before the test
  // returns. The factor starts at 0 so that 1.5 can only have come from the notification.
  center.addObserver(this, kZQNZoomDidChange, nullptr, [&](const kh::Notification& n) {
    factor = n.userInfo.dictionary()->get(kZQKZoomFactor).doubleValue();
  });
  view->defaultInterfaceController().setMagnification(1.5f);
  EXPECT_DOUBLE_EQ(view->magnification(), 1.5);
  EXPECT_DOUBLE_EQ(factor, 1.5);
  view->defaultInterfaceController().setMagnification(0.0f);  // refused
  EXPECT_DOUBLE_EQ(view->magnification(), 1.5);
  center.removeObserver(this);
}

TEST_F(ChartViewDefaultsTest, TheChartWindowKeepsItsFrame) {
  QWidget window;
  view->setParent(&window);
  window.setGeometry(30, 40, 700, 500);
  view->awakeFromNib();
  window.show();
  // Changed after awakeFromNib and show, so the stored text, x y width height, proves that later
  // moves are saved and not just the first frame.
  window.setGeometry(60, 70, 800, 600);
  EXPECT_EQ(defaults.stringForKey("NSWindow Frame chartWindowFrame"), "60 70 800 600");
  EXPECT_EQ(view->viewport()->cursor().shape(), Qt::OpenHandCursor);
  // A Qt parent deletes its children, and the scene also holds the view in a smart pointer;
  // without this the view would be deleted twice.
  view->setParent(nullptr);
}

TEST(BorderlessPanel, IsBorderlessAndOpaqueWhateverIsAsked) {
  kh::qtTestApplication();
  ZQBorderlessPanel window(QRect(10, 20, 200, 100), nullptr, 0xF /* titled, closable, ... */);
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window.isOpaque());
  EXPECT_EQ(window.geometry(), QRect(10, 20, 200, 100));
  QWidget chartArea;
  chartArea.resize(400, 300);
  // With a parent the panel is a child widget placed in the parent's coordinates, not a window,
  // and the parent deletes it.
  auto* overlay = new ZQBorderlessPanel(QRect(5, 5, 50, 40), &chartArea);
  EXPECT_FALSE(overlay->isWindow());
  EXPECT_TRUE(overlay->isOpaque());
  EXPECT_EQ(overlay->geometry(), QRect(5, 5, 50, 40));
}

TEST(ScrollViewWithPlacard, ThePlacardTakesTheScrollBarsFirst150Points) {
  kh::qtTestApplication();
  ZQScrollViewWithPlacard view;
  view.resize(600, 400);
  auto* placard = new QLabel("1:25 000");
  view.setPlacard(placard);
  // Larger than the 600 x 400 view, so there is something to scroll and the horizontal bar has a
  // place beside the placard.
  view.setDocumentSize({2000, 2000});
  view.show();
  // Lets the pending layout run; the geometry read below is not settled before it.
  QApplication::processEvents();
  const QScrollBar* bar = view.horizontalScrollBar();
  const QRect placardInView(placard->mapTo(&view, QPoint(0, 0)), placard->size());
  const QRect barInView(bar->mapTo(&view, QPoint(0, 0)), bar->size());
  // Positions are measured from the viewport's left edge, so a frame around the view does not
  // shift the expected numbers.
  const int left = view.viewport()->mapTo(&view, QPoint(0, 0)).x();
  // Inset by 1 in the first 150 points beside the scroll bar, which takes the rest.
  EXPECT_EQ(placardInView.left(), left + 1);
  // 150 less 1 at each side is 148: the placard covers left + 1 to left + 148 and the bar starts
  // at left + 150.
  EXPECT_EQ(placardInView.width(), 148);
  EXPECT_EQ(placardInView.top(), barInView.top() + 1);
  EXPECT_EQ(placardInView.height(), barInView.height() - 2);
  EXPECT_EQ(barInView.left(), left + 150);
  EXPECT_TRUE(placard->isVisible());
}

}  // namespace
