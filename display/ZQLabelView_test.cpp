// Tests of the callout label over a chart view: the box sizes asked of the
// delegate, the highlight square, the four quadrants, following zoom and
// scroll, the buttons, the outline colour from the fill, the crosshair of the
// highlight square by palette, and the text kept plain.
#include "display/ZQLabelView.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include "display/ZQChartView.hpp"
#include "display/ZQCursors.hpp"
#include "display/ZQLabelViewDelegate.hpp"
#include "display/ZQPaletteTypeProvider.hpp"
#include "display/ZQRolloverButtonCell.hpp"
#include "display/ZQSimpleLabelPlacer.hpp"
#include "platform/qt/QtTestApplication.hpp"
#include "shell/KeelhavenNotifications.hpp"
#include "testing/ChartViewFakes.hpp"

namespace {

namespace fk = kh::fakes;

// Places every label at a fixed frame with a fixed quadrant, and records what
// it was asked.
class RecordingPlacer : public ZQLabelViewDelegate {
 public:
  std::optional<kh::Rect> frameForLabelOfSize(kh::Size size, kh::Point focus,
                                              int* quadrant) override {
    asked.push_back(size);
    focusPoints.push_back(focus);
    *quadrant = answerQuadrant;
    // A marker of 8 screen points at the focus point.
    const float m = float(8 / magnification);
    return kh::Rect{
        {focus.x - m / 2, focus.y - m / 2},
        {size.width / float(magnification) + m, size.height / float(magnification) + m}};
  }
  std::vector<kh::Size> asked;
  std::vector<kh::Point> focusPoints;
  int answerQuadrant = 0;
  double magnification = 1.0;
};

class LabelViewTest : public ::testing::Test {
 protected:
  LabelViewTest() {
    kh::qtTestApplication();
    defaults.setFloat(4.0f, "radiusOfMarkers");
    scene = std::make_unique<fk::GeneratedChartInView>(defaults, center);
    view = scene->view.get();
  }
  ZQLabelView* makeLabel(const std::string& text) {
    auto* label = new ZQLabelView({}, defaults, center);
    label->setSuperview(view);
    label->setDelegate(&placer);
    label->setString(text);
    label->setFocusPoint({200, 200});
    return label;
  }
  /// Zooms the chart view about its top-left corner as the main window does:
  /// the view first, then the notification with the factor.
  void zoom(double newMagnification) {
    const double factor = newMagnification / view->magnification();
    view->setMagnification(newMagnification, {0, 384});
    placer.magnification = newMagnification;
    center.postNotificationName(kZQNZoomDidChange, nullptr,
                                kh::Value(kh::Dictionary{{std::string(kZQKZoomFactor), factor}}));
  }

  kh::UserDefaults defaults;
  kh::NotificationCenter center;
  std::unique_ptr<fk::GeneratedChartInView> scene;
  ZQChartView* view = nullptr;
  RecordingPlacer placer;
};

TEST_F(LabelViewTest, TheBoxIsTheTextAndButtonsWithTwoAllRound) {
  ZQLabelView* label = makeLabel("Keel Point");
  const QSize text = label->textField()->sizeHint();
  label->displayAtFocusPoint();
  ASSERT_EQ(placer.asked.size(), 1u);
  EXPECT_EQ(placer.asked[0], (kh::Size{float(text.width() + 4), float(text.height() + 4)}));
  EXPECT_EQ(placer.focusPoints[0], (kh::Point{200, 200}));
  EXPECT_EQ(label->frame().origin, (kh::Point{196, 196}));
  EXPECT_TRUE(label->isVisible());
  // Two buttons stand in a 20-wide column beside the text, 40 high.
  label->addButtonAtIndex(0, QImage(), QImage(), nullptr, "Clear");
  label->addButtonAtIndex(1, QImage(), QImage(), nullptr, "Confirm fix");
  label->displayAtFocusPoint();
  ASSERT_EQ(placer.asked.size(), 2u);
  ASSERT_LE(text.height(), 40);
  EXPECT_EQ(placer.asked[1], (kh::Size{float(text.width() + 24), 44.0f}));
  // The box (labelRect) is the text and the button column, grown by 2.
  EXPECT_FLOAT_EQ(label->labelRect().size.width, float(text.width() + 24));
  EXPECT_FLOAT_EQ(label->labelRect().size.height, 44.0f);
}

TEST_F(LabelViewTest, TheHighlightSquareFollowsTheMarkerSizeAndStroke) {
  ZQLabelView* label = makeLabel("x");
  EXPECT_FLOAT_EQ(label->highlightEdge(), 8.0f);  // 2 x radiusOfMarkers
  label->setStrokeWidth(1.0f);
  EXPECT_FLOAT_EQ(label->highlightEdge(), 11.0f);  // 2 x 4 + 3 x 1
}

TEST_F(LabelViewTest, EachQuadrantPutsTheSquareAndTextInItsCorner) {
  struct Case {
    int quadrant;
    bool squareRight, squareTop;  // the square's corner of the bounds
    float textX, textY;           // with e the square's side
  };
  ZQLabelView* label = makeLabel("Harbour entrance");
  label->setStrokeWidth(1.0f);
  const float e = label->highlightEdge();
  const Case cases[] = {
      {0, false, false, e + 2, e + 2}, {1, false, true, e + 2, 2},      {2, true, true, 2, 2},
      {3, true, false, 2, e + 2},      {7, false, false, e + 2, e + 2},  // any other value is laid
                                                                         // out like 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quadrant);
    placer.answerQuadrant = c.quadrant;
    label->displayAtFocusPoint();
    EXPECT_EQ(label->quadrant(), c.quadrant);
    const kh::Rect b = label->bounds();
    const kh::Rect square = label->highlightRect();
    EXPECT_EQ(square.size, (kh::Size{e, e}));
    EXPECT_FLOAT_EQ(square.minX(), c.squareRight ? b.size.width - e : 0);
    EXPECT_FLOAT_EQ(square.minY(), c.squareTop ? b.size.height - e : 0);
    // The text's place: its box starts 2 before it.
    EXPECT_FLOAT_EQ(label->labelRect().minX(), c.textX - 2);
    EXPECT_FLOAT_EQ(label->labelRect().minY(), c.textY - 2);
  }
}

TEST_F(LabelViewTest, ZoomingTwiceByTwoScalesTheUnitSquareToAQuarter) {
  ZQLabelView* label = makeLabel("Keel Point");
  label->displayAtFocusPoint();
  const QSize textOnScreen = label->textField()->size();
  const QSize labelOnScreen = label->size();
  zoom(2.0);
  zoom(4.0);
  EXPECT_FLOAT_EQ(label->unitScale().width, 0.25f);
  EXPECT_FLOAT_EQ(label->unitScale().height, 0.25f);
  EXPECT_DOUBLE_EQ(label->screenScale(), 1.0);
  // Its text and box keep their size on the screen; asked in screen points.
  EXPECT_EQ(label->textField()->size(), textOnScreen);
  EXPECT_NEAR(label->width(), labelOnScreen.width(), 1);
  EXPECT_NEAR(label->height(), labelOnScreen.height(), 1);
  EXPECT_EQ(placer.asked.back(), placer.asked.front());
}

TEST_F(LabelViewTest, ScrollingMovesTheLabelOnlyWhenItsQuadrantChanges) {
  ZQLabelView* label = makeLabel("Keel Point");
  label->displayAtFocusPoint();
  const std::size_t asks = placer.asked.size();
  const kh::Rect frame = label->frame();
  view->setMagnification(2.0, {0, 384});
  placer.magnification = 2.0;     // it would answer another frame now
  view->scrollPoint({100, 100});  // a scroll: asked again, same quadrant
  EXPECT_EQ(placer.asked.size(), asks + 2);
  EXPECT_EQ(label->frame(), frame);
  placer.answerQuadrant = 2;
  view->scrollPoint({120, 100});
  EXPECT_EQ(label->quadrant(), 2);
  // The placer was asked for the current box's size.
  EXPECT_EQ(placer.asked.back(), label->labelRect().size);
  // Taken off the view, it follows nothing any more.
  label->setSuperview(nullptr);
  const std::size_t before = placer.asked.size();
  view->scrollPoint({140, 100});
  zoom(1.0);
  EXPECT_EQ(placer.asked.size(), before);
  delete label;
}

TEST_F(LabelViewTest, ALabelWhoseDelegateDoesNotPlaceIsNeverShownNorMoved) {
  ZQLabelViewDelegate notPlacing;
  ZQLabelView* label = makeLabel("Keel Point");
  label->setDelegate(&notPlacing);
  label->displayAtFocusPoint();
  EXPECT_FALSE(label->isVisible());
  view->scrollPoint({50, 50});
  EXPECT_EQ(label->frame(), kh::Rect{});
}

TEST_F(LabelViewTest, ButtonsAreRemovedOnlyAtValidIndexes) {
  ZQLabelView* label = makeLabel("Fix");
  int clicked = 0;
  label->addButtonAtIndex(
      0, QImage(), QImage(), [&] { ++clicked; }, "Clear");
  label->addButtonAtIndex(1, QImage(), QImage(), nullptr, "Confirm fix");
  for (int bad : {-1, 2}) {
    label->removeButtonAtIndex(bad);
    EXPECT_EQ(label->buttons().size(), 2u);
  }
  EXPECT_EQ(label->buttons()[1]->toolTip(), "Confirm fix");
  label->buttons()[0]->click();
  EXPECT_EQ(clicked, 1);
  label->removeButtonAtIndex(0);
  ASSERT_EQ(label->buttons().size(), 1u);
  EXPECT_EQ(label->buttons()[0]->toolTip(), "Confirm fix");
  label->removeAllButtons();
  EXPECT_TRUE(label->buttons().empty());
}

TEST_F(LabelViewTest, TheOutlineTakesItsColourFromTheFillUntilOneIsSet) {
  ZQLabelView* label = makeLabel("x");
  const kh::Color fill = kh::Color::rgb(1.0, 0.5, 0.25);
  label->setFillColour(fill);
  EXPECT_EQ(label->strokeColour(), fill.shadowWithLevel(0.2));
  const kh::Color red = kh::Color::rgb(1, 0, 0);
  label->setStrokeColour(red);
  label->setFillColour(kh::Color::rgb(0, 1, 0));
  EXPECT_EQ(label->strokeColour(), red);
}

TEST_F(LabelViewTest, TheHighlightSquareShowsTheCrosshairOfThePalette) {
  ZQDefaultPaletteType palette;
  ZQLabelView* label = makeLabel("Keel Point");
  label->setPaletteTypeProvider(&palette);
  label->displayAtFocusPoint();  // quadrant 0: the square at the bottom left
  const QPoint square(2, label->height() - 2);
  const auto moveTo = [&](QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, label->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(label, &move);
  };
  moveTo(square);
  EXPECT_EQ(label->cursor().pixmap().toImage().pixelColor(16, 0), QColor(Qt::black));
  palette.setPaletteType(2);
  moveTo(square);
  EXPECT_EQ(label->cursor().pixmap().toImage().pixelColor(16, 0), QColor(Qt::white));
  EXPECT_TRUE(ZQCursors::isBigCrosshair(ZQCursors::bigCrosshairCursor(palette)));
  moveTo(QPoint(label->width() - 3, 3));  // off the square
  EXPECT_FALSE(label->testAttribute(Qt::WA_SetCursor));
}

TEST_F(LabelViewTest, TheTextIsShownAsTyped) {
  ZQLabelView* label = makeLabel("<b>Keel</b> & <i>Point</i>");
  EXPECT_EQ(label->textField()->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->string(), "<b>Keel</b> & <i>Point</i>");
}

TEST_F(LabelViewTest, TheSimplePlacerKeepsLabelsInTheVisibleRect) {
  ZQSimpleLabelPlacer simple(*view, 6.0f);
  const kh::Rect visible = view->visibleRect();
  struct Case {
    const char* name;
    kh::Point focus;
    int quadrant;
  };
  const Case cases[] = {
      {"room above and to the right", {visible.midX(), visible.midY()}, 0},
      {"at the right edge: left", {visible.maxX() - 5, visible.midY()}, 3},
      {"at the top: below", {visible.midX(), visible.maxY() - 5}, 1},
      {"in the top-right corner: below left", {visible.maxX() - 5, visible.maxY() - 5}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int quadrant = -1;
    const auto frame = simple.frameForLabelOfSize({80, 30}, c.focus, &quadrant);
    ASSERT_TRUE(frame);
    EXPECT_EQ(quadrant, c.quadrant);
    EXPECT_TRUE(visible.containsRect(*frame));
    EXPECT_FLOAT_EQ(frame->size.width, 86.0f);
  }
}

TEST(RolloverButtonCell, LightsUpAndShowsTheArrowWhileTheMouseIsInside) {
  kh::qtTestApplication();
  QImage plain(16, 16, QImage::Format_ARGB32), lit(16, 16, QImage::Format_ARGB32);
  plain.fill(Qt::gray);
  lit.fill(Qt::yellow);
  QWidget window;  // the view under the button asks for another cursor
  window.setCursor(Qt::CrossCursor);
  ZQRolloverButtonCell button(&window);
  button.setImages(plain, lit);
  EXPECT_EQ(button.shownImage(), plain);
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(&button, &enter);
  EXPECT_TRUE(button.isChecked());
  EXPECT_EQ(button.shownImage(), lit);
  EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
  button.click();  // a click does not change the state
  EXPECT_TRUE(button.isChecked());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  EXPECT_FALSE(button.isChecked());
  EXPECT_EQ(button.cursor().shape(), Qt::CrossCursor);
}

}  // namespace
