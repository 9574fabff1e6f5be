// Tests of the diamond's widget: it follows the model's frame, visibility and
// tooltip, and paints the arrow's fill and, at state 1, its highlight.
#include "display/ZQDiamondButton.hpp"

#include <gtest/gtest.h>

#include <QImage>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQDiamondView.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "testing/TidalFixtures.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

class View : public ZQDiamondView {
 public:
  double magnification() const override { return m; }
  void setNeedsDisplayInRect(kh::Rect) override {}
  void removeDiamondButton(ZQDiamond&) override {}
  double m = 1.0;
};

class DiamondButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kh::qtTestApplication();
    kh::UserDefaults& defaults = kh::UserDefaults::standard();
    defaults.setBool(true, kZQDTideLayerVisible);
    defaults.setColor(kh::Color::rgb(0, 0, 1), kZQDColourTidalStream);
    defaults.setColor(kh::Color::rgb(1, 0, 0), kZQDColourHighlight);
    chart_ = std::make_shared<ZQChart>();
    ZQChart::replaceSharedChartWithChart(chart_);
    tides_ = kh::testing::makeDiamondGrid(1, 0.0f, 0.0f);
    tides_->setReferencePort(kh::testing::makeTidePort(2024, 6, 1, 1));
    chart_->setTidalData(tides_);
    diamond_ = tides_->diamonds()[0];
    for (const auto& stream : diamond_->diamondStreams()) {
      stream->setDirection(0.0);
      stream->setSpringsRate(2.0);
      stream->setNeapsRate(2.0);
    }
    ZQScreenPoint point;
    point.setXyPointHR({100.0f, 100.0f});
    diamond_->position()->setScreenPoints({point});
    parent_ = std::make_unique<QWidget>();
    parent_->resize(400, 300);
  }
  void TearDown() override { ZQChart::replaceSharedChartWithChart(nullptr); }
  kh::Date noon() const { return *kh::dateFromCalendar(2024, 6, 1, 12, 0, 0, kh::TimeZone::gmt()); }

  std::unique_ptr<QWidget> parent_;
  std::shared_ptr<ZQChart> chart_;
  std::shared_ptr<ZQTidalData> tides_;
  std::shared_ptr<ZQDiamond> diamond_;
  View view_;
};

TEST_F(DiamondButtonTest, FollowsTheModel) {
  ZQDiamondButton button(diamond_, parent_.get());
  diamond_->updateBeziersInView(view_, noon());
  // Rate 2 northwards at magnification 1: 20 x 51 chart pixels, the diamond
  // 21 up from the bottom, at (100, 100) of a parent 300 high.
  EXPECT_EQ(button.geometry(), QRect(90, 300 - 130, 20, 51));
  EXPECT_TRUE(button.isVisibleTo(parent_.get()));
  EXPECT_TRUE(button.toolTip().startsWith("D0\n000\u00B0T  2.0kn\n"));

  view_.m = 2.0;
  button.setMagnification(2.0);
  diamond_->updateBeziersInView(view_, noon());
  EXPECT_EQ(button.size(), QSize(20, 51));  // one size on screen

  diamond_->updateBeziersInView(view_, noon().addingSeconds(5 * 86400.0));  // past the table
  EXPECT_FALSE(button.isVisibleTo(parent_.get()));
}

TEST_F(DiamondButtonTest, PaintsTheFillAndTheHighlight) {
  ZQDiamondButton button(diamond_, parent_.get());
  diamond_->updateBeziersInView(view_, noon());
  const auto probe = [&button](int x, int y) { return button.grab().toImage().pixelColor(x, y); };
  // Widget rows run downwards: the tip at the top, the shaft below the head.
  EXPECT_EQ(probe(10, 40), QColor(0, 0, 255));  // the shaft
  EXPECT_NE(probe(10, 20), QColor(0, 0, 255));  // inside the hollow head
  EXPECT_EQ(probe(0, 40), QColor(0, 0, 255));   // the shaft's edge, not highlighted
  diamond_->setState(1);
  EXPECT_EQ(probe(0, 40), QColor(255, 0, 0));  // outlined in the highlight
  EXPECT_EQ(probe(10, 40), QColor(0, 0, 255));
}

}  // namespace
