// ZQLabelView.hpp: the callout label the chart shows beside a point: a
// rounded box with a selectable plain text (never read as markup: names come
// from GPX files and the radio), optional 20 x 20 image buttons stacked beside
// the text, and a square outline at the corner that touches the point.
//
// A label lives over the chart view (its superview): its frame and focus
// point are in the chart view's coordinates (chart pixels, y up), its own
// coordinates (bounds) in label units, y up, scaled so that one unit is one
// screen point: the maker scales a label made while the chart is zoomed by
// 1/magnification (scaleUnitSquareToSize), and each later zoom is followed
// here ("ZoomDidChange"). Its delegate places it around its focus point and
// is asked again when scrolling would put it on another side.
//
// The widget is a child of the chart view's viewport and moves with the
// chart; clicks on its box that no button or the text takes go on to the
// chart view, and so does the context menu.
//
// Example:
//   auto* label = new ZQLabelView();
//   label->setSuperview(&chartView);
//   label->scaleUnitSquareToSize({1 / m, 1 / m});
//   label->setDelegate(&placer);
//   label->setFillColour(kh::Color::rgb(1, 1, 0.8));
//   label->setString("Keel Point");
//   label->setFocusPoint(waypointPoint);
//   label->displayAtFocusPoint();
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Color.hpp"
#include "platform/Geometry.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/UserDefaults.hpp"

class QLabel;
class ZQLabelViewDelegate;
class ZQPaletteTypeProvider;
class ZQRolloverButtonCell;
namespace kh {
class QtScrollView;
}

class ZQLabelView : public QWidget {
  Q_OBJECT

 public:
  /// highlightEdge starts at 2 x "radiusOfMarkers" of the defaults.
  explicit ZQLabelView(kh::Rect frame = {},
                       kh::UserDefaults& defaults = kh::UserDefaults::standard(),
                       kh::NotificationCenter& center = kh::NotificationCenter::defaultCenter());
  ~ZQLabelView() override;

  // --- Superview ---------------------------------------------------------------
  /// Puts the label over the view (null: takes it off). With a superview it
  /// follows "ZoomDidChange" and the view's scrolling; without one it
  /// observes nothing.
  void setSuperview(kh::QtScrollView* superview);
  kh::QtScrollView* superview() const { return superview_; }
  /// The palette the highlight square's crosshair cursor follows (null: day).
  void setPaletteTypeProvider(const ZQPaletteTypeProvider* provider) { palette_ = provider; }

  // --- Geometry ----------------------------------------------------------------------
  /// The frame in the superview's coordinates.
  kh::Rect frame() const { return frame_; }
  void setFrame(kh::Rect frame);
  /// The label's own coordinates: origin (0, 0), the frame's size in label units.
  kh::Rect bounds() const;
  /// Scales the label's unit square (accumulating): bounds = frame / scale.
  void scaleUnitSquareToSize(kh::Size scale);
  kh::Size unitScale() const { return unitScale_; }
  /// Device pixels per label unit on the screen (the superview's
  /// magnification times the unit scale; 1 while the label follows the zoom).
  double screenScale() const;

  // --- Fields ----------------------------------------------------------------------
  ZQLabelViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ZQLabelViewDelegate* delegate) { delegate_ = delegate; }  // not owned
  const kh::Color& fillColour() const { return fillColour_; }
  /// Also gives the stroke colour, shaded 0.2 towards black, while none was set.
  void setFillColour(const kh::Color& colour);
  const kh::Color& strokeColour() const { return strokeColour_; }
  void setStrokeColour(const kh::Color& colour);
  float strokeWidth() const { return strokeWidth_; }
  /// Also sets highlightEdge to 2 x "radiusOfMarkers" + 3 x the width.
  void setStrokeWidth(float width);
  kh::Point focusPoint() const { return focusPoint_; }
  void setFocusPoint(kh::Point point) { focusPoint_ = point; }
  bool suppressesHighlight() const { return suppressesHighlight_; }
  void setSuppressesHighlight(bool value) { suppressesHighlight_ = value; }
  int quadrant() const { return quadrant_; }
  void setQuadrant(int value) { quadrant_ = value; }
  /// 0 keeps the label out of sight even when it is displayed (a name flag
  /// under the rollover's label); any other value shows a displayed label.
  float alphaValue() const { return alpha_; }
  void setAlphaValue(float alpha);
  float highlightEdge() const { return highlightEdge_; }
  /// The box and the highlight square, in label units.
  kh::Rect labelRect() const { return labelRect_; }
  kh::Rect highlightRect() const { return highlightRect_; }
  QLabel* textField() const { return textField_; }
  const std::vector<ZQRolloverButtonCell*>& buttons() const { return buttons_; }

  // --- Operations --------------------------------------------------------------------
  /// A 20 x 20 button with the image, the rollover image, the action and the
  /// tool tip, appended after the others (callers pass the index this gives).
  void addButtonAtIndex(int index, const QImage& image, const QImage& rolloverImage,
                        std::function<void()> action, const std::string& toolTip);
  /// Removes the button at the index; an index outside 0 ... count-1 does nothing.
  void removeButtonAtIndex(int index);
  void removeAllButtons();
  /// The text, shown as typed.
  void setString(const std::string& text);
  std::string string() const;
  /// Sizes the box to the text and buttons, asks the delegate for the frame
  /// and quadrant, lays out and shows the label (nothing without a placing
  /// delegate).
  void displayAtFocusPoint();
  void layOutSubviews();
  /// The box the text and buttons need, in label units: the size the
  /// delegate is asked to place.
  kh::Size boxSize() const;
  /// The label alone, laid out for the quadrant in a frame of the size (label
  /// units; the box and its highlight corner), drawn into an image of that
  /// many device pixels: a label without a superview painted by its owner.
  QImage renderedImage(kh::Size frameSize, int quadrant);
  /// The superview scrolled: the delegate is asked again for the current box
  /// size, and the label moves only when the quadrant changes.
  void didScroll();
  /// The chart was zoomed by the factor (new magnification / old).
  void superviewDidChangeZoom(double factor);
  /// The label's one cursor rect: the highlight square, with the big crosshair.
  bool cursorRectContains(kh::Point labelPoint) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void placeWidget();
  void placeChild(QWidget* child, kh::Rect labelRect);
  kh::Size textSize() const;
  void applyTextFont();
  kh::Point labelPointForWidgetPoint(QPointF point) const;

  kh::UserDefaults& defaults_;
  kh::NotificationCenter& center_;
  kh::QtScrollView* superview_ = nullptr;
  QMetaObject::Connection scrollConnection_;
  const ZQPaletteTypeProvider* palette_ = nullptr;
  ZQLabelViewDelegate* delegate_ = nullptr;
  kh::Color fillColour_ = kh::Color::rgb(1, 1, 1);
  kh::Color strokeColour_ = kh::Color::rgb(0, 0, 0);
  bool strokeColourSet_ = false;
  float strokeWidth_ = 1.0f;
  kh::Point focusPoint_;
  bool suppressesHighlight_ = false;
  QLabel* textField_ = nullptr;
  std::vector<ZQRolloverButtonCell*> buttons_;
  int quadrant_ = 0;
  float alpha_ = 1.0f;
  bool displayed_ = false;  // placed by displayAtFocusPoint at least once
  float highlightEdge_ = 0.0f;
  kh::Rect labelRect_;
  kh::Rect highlightRect_;
  kh::Rect frame_;
  kh::Size unitScale_{1.0f, 1.0f};
  kh::Rect textFrame_;  // label units
};
