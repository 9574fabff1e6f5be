// Pixel probes of the chart view's drawing, painted offscreen: tiles upright
// at their places at magnifications 1 and 2, no seam at 1.5 (nor at an odd
// magnification), only the tiles meeting the painted region, the white veil
// at screening 0.9, and the updated-tiles view.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "display/ZQChartView.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/KeelhavenNotifications.hpp"
#include "testing/ChartViewFakes.hpp"

namespace {

namespace fk = kh::fakes;
constexpr QRgb kSentinel = 0xFFFF00FFu;  // magenta: never a tile colour

class ChartViewDrawingTest : public ::testing::Test {
 protected:
  ChartViewDrawingTest() {
    kh::qtTestApplication();
    scene = std::make_unique<fk::GeneratedChartInView>(defaults, center, nullptr, QSize(900, 700));
    chart = scene->chart;
    view = scene->view.get();
    view->setInterfaceController(&mainWindow);
  }
  ~ChartViewDrawingTest() override { view->setInterfaceController(nullptr); }

  /// The viewport painted in full (or only the device rect) over the sentinel.
  QImage paint(double magnification, QRect rect = {}) {
    view->setMagnification(magnification, {0, 384});
    const QSize size = view->viewport()->size();
    QImage image(size, QImage::Format_RGB32);
    image.fill(kSentinel);
    QPainter painter(&image);
    view->renderDocument(painter, rect.isNull() ? QRect(QPoint(0, 0), size) : rect);
    return image;
  }
  /// Where tile (x, y) lies on the screen, unscrolled.
  static QRect tileOnScreen(int x, int y, double m) {
    return QRect(int(128 * x * m), int((384 - 128 * (y + 1)) * m), int(128 * m), int(128 * m));
  }

  kh::UserDefaults defaults;
  kh::NotificationCenter center;
  fk::FakeMainWindow mainWindow;
  std::unique_ptr<fk::GeneratedChartInView> scene;
  std::shared_ptr<ZQChart> chart;
  ZQChartView* view = nullptr;
};

TEST_F(ChartViewDrawingTest, TheDefaultMainWindowSizesTheViewToTheChart) {
  EXPECT_EQ(view->documentSize(), (kh::Size{512, 384}));
}

TEST_F(ChartViewDrawingTest, TilesAreUprightAtTheirPlaces) {
  for (double m : {1.0, 2.0}) {
    SCOPED_TRACE(m);
    const QImage image = paint(m);
    for (int y = 0; y < fk::kChartRows; ++y) {
      for (int x = 0; x < fk::kChartColumns; ++x) {
        SCOPED_TRACE(testing::Message() << "tile " << x << "," << y);
        const QRect r = tileOnScreen(x, y, m);
        if (!image.rect().contains(r)) continue;  // out of view at 2
        // The image's first rows (red) are at the top of the tile's square.
        EXPECT_EQ(image.pixel(r.left() + 5, r.top() + 1), fk::kTileTopColour);
        EXPECT_EQ(image.pixel(r.right() - 5, r.top() + int(fk::kTileTopRows * m) - 1),
                  fk::kTileTopColour);
        EXPECT_EQ(image.pixel(r.left() + 5, r.top() + int(fk::kTileTopRows * m)),
                  fk::tileColour(x, y));
        EXPECT_EQ(image.pixel(r.right(), r.bottom()), fk::tileColour(x, y));
      }
    }
  }
}

TEST_F(ChartViewDrawingTest, NoSeamBetweenTiles) {
  for (double m : {1.5, 1.3, 0.7}) {
    SCOPED_TRACE(m);
    const QImage image = paint(m);
    const int width = view->scrollGeometry().deviceDocumentWidth();
    const int height = view->scrollGeometry().deviceDocumentHeight();
    int sentinels = 0;
    for (int y = 0; y < std::min(height, image.height()); ++y)
      for (int x = 0; x < std::min(width, image.width()); ++x)
        sentinels += image.pixel(x, y) == kSentinel;
    EXPECT_EQ(sentinels, 0);
  }
  // At 1.5 a tile is exactly 192 pixels: its last column is its own colour,
  // the next one its neighbour's.
  const QImage image = paint(1.5);
  EXPECT_EQ(image.pixel(191, 300), fk::tileColour(0, 1));
  EXPECT_EQ(image.pixel(192, 300), fk::tileColour(1, 1));
}

TEST_F(ChartViewDrawingTest, OnlyTilesMeetingThePaintedRegionAreDrawn) {
  paint(1.0, tileOnScreen(1, 1, 1.0).adjusted(10, 10, -10, -10));
  EXPECT_EQ(view->lastPassTileCount(), 1u);
  paint(1.0, QRect(120, 120, 16, 16));  // the corner of four tiles
  EXPECT_EQ(view->lastPassTileCount(), 4u);
  paint(1.0);
  EXPECT_EQ(view->lastPassTileCount(), 12u);
  // A paint event whose region is two rects in one tile draws it once.
  const QRect tile = tileOnScreen(1, 1, 1.0);
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  view->viewport()->render(
      &image, QPoint(),
      QRegion(tile.adjusted(5, 5, -80, -80)) + QRegion(tile.adjusted(80, 80, -5, -5)));
  EXPECT_EQ(view->lastPassTileCount(), 1u);
}

TEST_F(ChartViewDrawingTest, ScreeningWashesTheChartWhite) {
  mainWindow.screeningLevel = 0.9f;
  const QImage image = paint(1.0);
  const QColor c = image.pixelColor(tileOnScreen(2, 1, 1.0).center());
  const QColor tile = QColor::fromRgb(fk::tileColour(2, 1));
  const auto washed = [](int channel) { return channel * 0.1 + 255 * 0.9; };
  EXPECT_NEAR(c.red(), washed(tile.red()), 1.5);
  EXPECT_NEAR(c.green(), washed(tile.green()), 1.5);
  EXPECT_NEAR(c.blue(), washed(tile.blue()), 1.5);
  mainWindow.screeningLevel = 0.0f;
  EXPECT_EQ(paint(1.0).pixel(tileOnScreen(2, 1, 1.0).center()), fk::tileColour(2, 1));
}

TEST_F(ChartViewDrawingTest, TheUpdatedTilesViewDarkensTheOthers) {
  // Tiles are listed from the top row: index 5 is tile (1, 1).
  kh::IndexSet updated;
  updated.add(5);
  chart->setUpdatedTiles(updated);
  view->recogniseNewMainChart();
  defaults.setBool(true, "showUpdatedTiles");
  const QImage image = paint(1.0, tileOnScreen(1, 1, 1.0));
  EXPECT_EQ(view->lastPassTileCount(), 12u);  // every tile, every pass
  EXPECT_EQ(image.pixel(tileOnScreen(1, 1, 1.0).center()), fk::tileColour(1, 1));
  const QImage all = paint(1.0);
  const QColor dark = all.pixelColor(tileOnScreen(2, 0, 1.0).center());
  const QColor tile = QColor::fromRgb(fk::tileColour(2, 0));
  // Plus-darker with light grey (2/3 white): each channel loses 85.
  EXPECT_EQ(dark.red(), std::max(0, tile.red() - 85));
  EXPECT_EQ(dark.green(), std::max(0, tile.green() - 85));
  EXPECT_EQ(dark.blue(), std::max(0, tile.blue() - 85));
  EXPECT_EQ(all.pixel(tileOnScreen(1, 1, 1.0).center()), fk::tileColour(1, 1));
  // Off again: ordinary colours.
  defaults.setBool(false, "showUpdatedTiles");
  EXPECT_EQ(paint(1.0).pixel(tileOnScreen(2, 0, 1.0).center()), fk::tileColour(2, 0));
}

TEST_F(ChartViewDrawingTest, TileImagesAreWrappedNotCopied) {
  ASSERT_FALSE(view->arcsTiles().empty());
  const auto& tile = view->arcsTiles()[0];
  EXPECT_EQ(view->tileImage(0).constBits(), tile->image()->bytes());
  EXPECT_EQ(view->tileImage(0).format(), QImage::Format_RGB32);
}

}  // namespace
