// The overview and the note view, offscreen: the box of the chart view's
// visible rect, clicks and drags that scroll the chart view, the release
// that switches the panel, the sizes at a magnification and the top
// alignment, the box's line width on screen, blank while the window is
// closed, the cursors as they follow state; a pixel probe of the note view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "charts/model/BezierPath.hpp"
#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQNoteView.hpp"
#include "display/ZQSmallChartView.hpp"
#include "navigation/ZQChart.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/KeelhavenNotifications.hpp"

namespace {

constexpr std::uint32_t kWest = 0xFF2060A0u;  // LR tile colours, rows from the top
constexpr std::uint32_t kEast = 0xFF40A040u;

std::shared_ptr<ZQARCSTile> filledTile(int x, int y, std::uint32_t colour) {
  auto tile = std::make_shared<ZQARCSTile>(x, y, 0, 0);
  tile->setImage(ZQARCSTileImage::filled(colour));
  return tile;
}

std::shared_ptr<ZQARCSPanel> panelWithBorders(kh::Rect hr, kh::Rect lr) {
  auto panel = std::make_shared<ZQARCSPanel>();
  panel->setPanelBorderHR(std::make_shared<kh::BezierPath>(kh::BezierPath::withRect(hr)));
  panel->setPanelBorderLR(std::make_shared<kh::BezierPath>(kh::BezierPath::withRect(lr)));
  return panel;
}

/// An 800 x 800 HR chart at k = 8 (LR 100 x 100 in one tile): panel 0 the
/// west half, panel 1 the east half.
std::shared_ptr<ZQChart> eightToOneChart() {
  auto chart = std::make_shared<ZQChart>();
  chart->setXPixelsHR(800);
  chart->setYPixelsHR(800);
  chart->setXPixelsLR(100);
  chart->setYPixelsLR(100);
  chart->setHiLoScaleFactor(8);
  chart->setPanels({panelWithBorders({{0, 0}, {400, 800}}, {{0, 0}, {50, 100}}),
                    panelWithBorders({{400, 0}, {400, 800}}, {{50, 0}, {50, 100}})});
  chart->setTilesLR({filledTile(0, 0, kWest)});
  chart->switchToPanelIndex(0);
  return chart;
}

class SmallChartViewTest : public ::testing::Test {
 protected:
  SmallChartViewTest() {
    kh::qtTestApplication();
    defaults.setBool(true, kh::keys::smallChartWindowOpen);
    defaults.setFloat(2.0f, kh::keys::widthOfPanelBorders);
    ZQChart::replaceSharedChartWithChart(chart);
    chartView = std::make_unique<ZQChartView>(nullptr, defaults, center);
    chartView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chartView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chartView->setFrameShape(QFrame::NoFrame);
    chartView->resize(400, 400);
    chartView->show();
    overview = std::make_unique<ZQSmallChartView>(nullptr, defaults, center);
    overview->setChartView(chartView.get());
    center.postNotificationName(kZQNNewMainChart);
    overview->setArcsTiles(chart->tilesLR());
    overview->setMagnification(1.0f);
    chartView->scrollPoint({0, 400});
  }
  ~SmallChartViewTest() override {
    overview.reset();
    chartView.reset();
    ZQChart::replaceSharedChartWithChart(nullptr);
  }

  kh::Point visibleOrigin() const { return chartView->visibleRect().origin; }
  void send(QEvent::Type type, kh::Point p, Qt::MouseButtons buttons) {
    const QPointF local = overview->widgetPoint(p);
    QMouseEvent event(type, local, overview->mapToGlobal(local), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(overview.get(), &event);
  }

  kh::UserDefaults defaults;
  kh::NotificationCenter center;
  std::shared_ptr<ZQChart> chart = eightToOneChart();
  std::unique_ptr<ZQChartView> chartView;
  std::unique_ptr<ZQSmallChartView> overview;
};

TEST_F(SmallChartViewTest, TheBoxIsTheChartViewsVisibleRect) {
  ASSERT_EQ(chartView->visibleRect(), (kh::Rect{{0, 400}, {400, 400}}));
  overview->grab();  // a redisplay places the box and its tracking rect
  EXPECT_EQ(overview->boxRect(), (kh::Rect{{0, 50}, {50, 50}}));
  EXPECT_EQ(ZQSmallChartView::boxForVisibleRect({{0, 400}, {400, 400}}, 8, 100, 800),
            (kh::Rect{{0, 50}, {50, 50}}));
}

TEST_F(SmallChartViewTest, AClickOutsideTheBoxCentresTheChartView) {
  EXPECT_EQ(ZQSmallChartView::centringOrigin({10, 60}, 8, 0, {400, 400}), (kh::Point{-120, 280}));
  chartView->scrollPoint({400, 0});  // the box (50, 0)-(100, 50)
  overview->grab();
  overview->mouseDown({10, 60});
  overview->mouseDragged({20, 70});  // a press outside the box drags nothing
  EXPECT_FALSE(overview->dragging());
  EXPECT_EQ(visibleOrigin(), (kh::Point{400, 0}));
  overview->mouseUp({10, 60});
  // Centred at HR (80, 480): (-120, 280), which the scroll view limits to the document.
  EXPECT_EQ(visibleOrigin(), (kh::Point{0, 280}));
}

TEST_F(SmallChartViewTest, DraggingTheBoxScrollsByTheScaleFactor) {
  overview->grab();
  overview->mouseDown({10, 60});
  EXPECT_TRUE(overview->dragging());
  overview->mouseDragged({15, 55});  // (+5, -5) LR is (+40, -40) HR
  EXPECT_EQ(visibleOrigin(), (kh::Point{40, 360}));
  overview->mouseDragged({25, 50});
  EXPECT_EQ(visibleOrigin(), (kh::Point{120, 320}));
  overview->grab();  // the box follows at the redisplay the drag asked for
  EXPECT_EQ(overview->boxRect(), (kh::Rect{{15, 40}, {50, 50}}));
}

TEST_F(SmallChartViewTest, AReleaseOverAnotherPanelMakesItActive) {
  struct Case {
    const char* name;
    bool drag;
    kh::Point release;
    int panel;
  };
  const Case cases[] = {
      {"click on the east half", false, {80, 20}, 1},
      {"release after a drag", true, {70, 60}, 1},
      {"release on the west half", false, {20, 20}, 0},
      {"release past the overview's visible rect", false, {120, 20}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart->switchToPanelIndex(0);
    chartView->scrollPoint({0, 400});
    overview->grab();
    overview->mouseDown(c.drag ? kh::Point{10, 60} : c.release);
    if (c.drag) overview->mouseDragged(c.release);
    overview->mouseUp(c.release);
    EXPECT_EQ(chart->activePanelIndex(), c.panel);
  }
}

TEST_F(SmallChartViewTest, AtAMagnificationTheSizesAndLinesFollowIt) {
  // 18 HR rows of tiles at k = 4 are 576 LR pixels, the LR raster 640: the
  // overview reaches 64 LR pixels below its window.
  chart->setXPixelsHR(128 * 24);
  chart->setYPixelsHR(128 * 18);
  chart->setXPixelsLR(128 * 6);
  chart->setYPixelsLR(128 * 5);
  chart->setHiLoScaleFactor(4);
  overview->setMagnification(0.5f);
  EXPECT_EQ(overview->size(), QSize(384, 320));
  EXPECT_EQ(overview->windowContentSize(), (kh::Size{384, 288}));
  EXPECT_FLOAT_EQ(overview->topAlignmentOffset(), 32.0f);
  EXPECT_FLOAT_EQ(overview->boxLineWidth(), 8.0f);
  EXPECT_FLOAT_EQ(overview->panelBorderLineWidth(), 4.0f);
  overview->setMagnification(std::numeric_limits<float>::quiet_NaN());
  overview->setMagnification(-1.0f);
  EXPECT_FLOAT_EQ(overview->magnification(), 0.5f) << "not a positive number: ignored";
}

TEST_F(SmallChartViewTest, AtMagnificationTwoTheBoxIsFourPixelsWideOnScreen) {
  overview->setMagnification(2.0f);
  EXPECT_FLOAT_EQ(overview->boxLineWidth(), 2.0f);
  const QImage image = overview->grab().toImage();
  // The box (0, 50)-(50, 100) is the widget's (0, 0)-(100, 100); along row 50
  // its left edge straddles x 0 (half outside), its right edge x 100.
  const auto redRun = [&](int from, int to) {
    int red = 0;
    for (int x = from; x < to; ++x) red += image.pixel(x, 50) == qRgb(255, 0, 0);
    return red;
  };
  EXPECT_EQ(redRun(0, 20), 2);
  EXPECT_EQ(redRun(85, 115), 4);
  EXPECT_EQ(image.pixel(50, 50), QColor::fromRgba(kWest).rgb()) << "inside the box: the chart";
}

TEST_F(SmallChartViewTest, BlankWhileTheWindowIsClosed) {
  QImage image = overview->grab().toImage();
  EXPECT_EQ(image.pixel(30, 30), QColor::fromRgba(kWest).rgb());
  defaults.setBool(false, kh::keys::smallChartWindowOpen);
  image = overview->grab().toImage();
  for (QPoint p : {QPoint(30, 30), QPoint(0, 60), QPoint(99, 99)})
    EXPECT_EQ(image.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();
}

TEST_F(SmallChartViewTest, CursorsFollowStateAndNothingIsLeftBehind) {
  overview->show();
  overview->grab();
  send(QEvent::MouseMove, {10, 60}, Qt::NoButton);  // into the box
  EXPECT_TRUE(overview->pointerInBox());
  EXPECT_EQ(overview->cursor().shape(), Qt::OpenHandCursor);
  EXPECT_FALSE(chartView->trackingRects().cursorRectsEnabled());
  send(QEvent::MouseButtonPress, {10, 60}, Qt::LeftButton);
  EXPECT_EQ(overview->cursor().shape(), Qt::ClosedHandCursor);
  // The release is lost: the next move comes with the button up.
  send(QEvent::MouseMove, {12, 62}, Qt::NoButton);
  EXPECT_FALSE(overview->dragging());
  EXPECT_EQ(overview->cursor().shape(), Qt::OpenHandCursor);
  send(QEvent::MouseMove, {80, 20}, Qt::NoButton);  // out of the box
  EXPECT_EQ(overview->cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(chartView->trackingRects().cursorRectsEnabled());

  // The window collapses (the overview hidden) while the box is dragged.
  send(QEvent::MouseMove, {10, 60}, Qt::NoButton);
  send(QEvent::MouseButtonPress, {10, 60}, Qt::LeftButton);
  overview->hide();
  EXPECT_FALSE(overview->dragging());
  EXPECT_FALSE(overview->pointerInBox());
  EXPECT_EQ(overview->cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(chartView->trackingRects().cursorRectsEnabled());
}

TEST(NoteViewTest, TilesAtTheirPlacesAndTheNoteOutlined) {
  kh::qtTestApplication();
  kh::UserDefaults defaults;
  defaults.setColor(kh::Color::rgb(1, 0, 1), kh::keys::colourPanelBorder);
  defaults.setFloat(3.0f, kh::keys::widthOfPanelBorders);
  ZQNoteView view(nullptr, defaults);
  view.resize(256, 128);
  view.setArcsTiles({filledTile(0, 0, kWest), filledTile(1, 0, kEast)});
  view.setNoteBorder(
      std::make_shared<kh::BezierPath>(kh::BezierPath::withRect({{20, 20}, {60, 40}})));
  const QImage image = view.grab().toImage();
  EXPECT_EQ(image.pixel(10, 10), QColor::fromRgba(kWest).rgb());
  EXPECT_EQ(image.pixel(200, 100), QColor::fromRgba(kEast).rgb());
  // The outline's top edge at y 60 is row 68 from the top; its left edge x 20.
  EXPECT_EQ(image.pixel(50, 68), qRgb(255, 0, 255));
  EXPECT_EQ(image.pixel(20, 90), qRgb(255, 0, 255));
  EXPECT_EQ(image.pixel(50, 90), QColor::fromRgba(kWest).rgb()) << "inside the note: the chart";
}

}  // namespace
