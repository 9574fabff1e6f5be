// ZQLabelView.cpp: the callout label: sizing, placing, layout by quadrant,
// drawing in y-up label units, following scroll and zoom.
#include "display/ZQLabelView.hpp"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "display/ZQCursors.hpp"
#include "display/ZQLabelViewDelegate.hpp"
#include "display/ZQPaletteTypeProvider.hpp"
#include "display/ZQRolloverButtonCell.hpp"
#include "platform/qt/QtPainter.hpp"
#include "platform/qt/QtScrollView.hpp"
#include "shell/KeelhavenNotifications.hpp"

namespace {
constexpr float kButtonSide = 20.0f;       // label units
constexpr float kMargin = 2.0f;            // round the text and buttons
constexpr double kCornerRadius = 8.0;      // of the box, both radii
constexpr double kTextPixelSize = 11.0;    // the label font, screen pixels
constexpr double kStrokeShadeLevel = 0.2;  // outline from the fill
constexpr float kRedisplayMargin = 20.0f;  // round the old and new frames after a move
}  // namespace

ZQLabelViewDelegate::~ZQLabelViewDelegate() = default;
// A delegate that does not override this declines to place the label: displayAtFocusPoint then
// shows nothing new and didScroll keeps the quadrant.
std::optional<kh::Rect> ZQLabelViewDelegate::frameForLabelOfSize(kh::Size, kh::Point, int*) {
  return std::nullopt;
}

ZQLabelView::ZQLabelView(kh::Rect frame, kh::UserDefaults& defaults, kh::NotificationCenter& center)
    : defaults_(defaults), center_(center), frame_(frame) {
  // The highlight square is as wide as the marker's diameter. setStrokeWidth works it out again
  // with room for the stroke.
  highlightEdge_ = 2 * defaults_.floatForKey("radiusOfMarkers");
  buttons_.reserve(2);
  textField_ = new QLabel(this);
  textField_->setTextFormat(Qt::PlainText);  // names from files and the radio stay text
  textField_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  textField_->setAttribute(Qt::WA_TranslucentBackground);
  textField_->setAutoFillBackground(false);
  textField_->setFrameShape(QFrame::NoFrame);
  textField_->setMargin(0);
  textField_->setIndent(0);
  textField_->setGeometry(0, 0, 0, 0);
  applyTextFont();
  // Without tracking, Qt reports moves only while a button is held, and the crosshair would not
  // appear on hover.
  setMouseTracking(true);
  setAttribute(Qt::WA_TranslucentBackground);
  setVisible(false);
}

// The zoom observer's closure holds this pointer, so it must be gone before the label is.
ZQLabelView::~ZQLabelView() {
  center_.removeObserver(this);
  QObject::disconnect(scrollConnection_);
}

void ZQLabelView::setSuperview(kh::QtScrollView* superview) {
  if (superview == superview_) return;
  // Observers and the scroll connection belong to the old scroll view and are dropped first, or
  // the label would react twice after a move.
  center_.removeObserver(this);
  QObject::disconnect(scrollConnection_);
  superview_ = superview;
  if (!superview_) {
    setParent(nullptr);
    return;
  }
  const bool wasVisible = isVisible() || !isHidden();
  setParent(superview_->viewport());
  setVisible(wasVisible && !isHidden());
  center_.addObserver(this, kZQNZoomDidChange, nullptr, [this](const kh::Notification& n) {
    // A notification without a dictionary or without the factor is ignored.
    const kh::Value* factor =
        n.userInfo.dictionary() ? n.userInfo.dictionary()->find(kZQKZoomFactor) : nullptr;
    if (factor) superviewDidChangeZoom(factor->doubleValue());
  });
  scrollConnection_ = QObject::connect(superview_, &kh::QtScrollView::visibleRectChanged, this,
                                       [this] { didScroll(); });
  // The font's pixel size depends on the new view's magnification, so it is set again before the
  // label is placed.
  applyTextFont();
  placeWidget();
}

// Turns the frame from view units into label units: a frame 50 wide at a unit scale of 0.5 has
// bounds 100 wide.
kh::Rect ZQLabelView::bounds() const {
  return kh::Rect{{0, 0},
                  {frame_.size.width / unitScale_.width, frame_.size.height / unitScale_.height}};
}

void ZQLabelView::setFrame(kh::Rect frame) {
  frame_ = frame;
  placeWidget();
}

void ZQLabelView::scaleUnitSquareToSize(kh::Size scale) {
  // The negated tests catch NaN too. A zero or infinite scale must not get in, because it would
  // stay in the running product that bounds() and textSize() divide by.
  if (!(scale.width > 0) || !(scale.height > 0) || !std::isfinite(scale.width) ||
      !std::isfinite(scale.height))
    return;
  unitScale_.width *= scale.width;
  unitScale_.height *= scale.height;
  applyTextFont();
  placeWidget();
}

double ZQLabelView::screenScale() const {
  const double m = superview_ ? superview_->magnification() : 1.0;
  return m * unitScale_.width;
}

void ZQLabelView::setFillColour(const kh::Color& colour) {
  fillColour_ = colour;
  // The outline follows the fill until setStrokeColour has been called once.
  if (!strokeColourSet_) strokeColour_ = colour.shadowWithLevel(kStrokeShadeLevel);
  update();
}

void ZQLabelView::setStrokeColour(const kh::Color& colour) {
  strokeColour_ = colour;
  strokeColourSet_ = true;
  update();
}

void ZQLabelView::setStrokeWidth(float width) {
  strokeWidth_ = width;
  // A radius of 10 and a stroke of 2 give an edge of 26. The highlight square takes the new edge
  // at the next layOutSubviews.
  highlightEdge_ = 2 * defaults_.floatForKey("radiusOfMarkers") + 3 * width;
  update();
}

void ZQLabelView::addButtonAtIndex(int, const QImage& image, const QImage& rolloverImage,
                                   std::function<void()> action, const std::string& toolTip) {
  auto* button = new ZQRolloverButtonCell(this);
  button->setImages(image, rolloverImage);
  button->setToolTip(QString::fromStdString(toolTip));
  // An empty action is not connected, since calling an empty std::function throws.
  if (action) QObject::connect(button, &QAbstractButton::clicked, button, [action] { action(); });
  button->show();
  buttons_.push_back(button);  // always last: the caller's index is the count before
}

void ZQLabelView::removeButtonAtIndex(int index) {
  if (index < 0 || index >= int(buttons_.size())) return;
  ZQRolloverButtonCell* button = buttons_[std::size_t(index)];
  buttons_.erase(buttons_.begin() + index);
  button->hide();
  // Deletion waits for the event loop, so a button's own click action may remove that button.
  button->deleteLater();
}

void ZQLabelView::removeAllButtons() {
  while (!buttons_.empty()) removeButtonAtIndex(int(buttons_.size()) - 1);
}

void ZQLabelView::setString(const std::string& text) {
  textField_->setText(QString::fromStdString(text));
}

std::string ZQLabelView::string() const {
  return textField_->text().toStdString();
}

kh::Size ZQLabelView::textSize() const {
  // The hint is in widget pixels for the current font, so dividing by the scale gives label units.
  const QSize hint = textField_->sizeHint();
  const double s = screenScale();
  return kh::Size{float(hint.width() / s), float(hint.height() / s)};
}

// Buttons stand in one column beside the text. A text of 80 x 30 with two buttons gives 80 + 4 +
// 20 = 104 by max(40, 30) + 4 = 44.
kh::Size ZQLabelView::boxSize() const {
  const std::size_t n = buttons_.size();
  const kh::Size text = textSize();
  return kh::Size{text.width + 2 * kMargin + (n > 0 ? kButtonSide : 0.0f),
                  std::max(kButtonSide * float(n), text.height) + 2 * kMargin};
}

// Renders without a delegate, but overwrites the frame, the quadrant and the widget's size. A
// label in use needs displayAtFocusPoint afterwards.
QImage ZQLabelView::renderedImage(kh::Size frameSize, int quadrant) {
  const double s = screenScale();
  const QSize pixels(int(std::ceil(frameSize.width * s)), int(std::ceil(frameSize.height * s)));
  if (pixels.isEmpty()) return {};
  quadrant_ = quadrant;
  frame_ = kh::Rect{{0, 0}, frameSize};
  textFrame_.size = textSize();
  resize(pixels);
  layOutSubviews();
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Only children are drawn in addition to the label, not a window background, so the area round
  // the box stays transparent.
  render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

void ZQLabelView::displayAtFocusPoint() {
  if (!delegate_) return;
  textFrame_.size = textSize();
  const kh::Size box = boxSize();
  // The delegate works on a copy, so when it declines the current quadrant is untouched.
  int quadrant = quadrant_;
  const std::optional<kh::Rect> frame = delegate_->frameForLabelOfSize(box, focusPoint_, &quadrant);
  if (!frame) return;
  quadrant_ = quadrant;
  setFrame(*frame);
  // setFrame lays out only when there is a superview. This call covers a label without one.
  layOutSubviews();
  // Set even at alpha 0, so that a later setAlphaValue can show the label without placing it
  // again.
  displayed_ = true;
  if (alpha_ > 0) {
    show();
    raise();
  }
  update();
}

void ZQLabelView::setAlphaValue(float alpha) {
  alpha_ = alpha;
  setVisible(alpha_ > 0 && displayed_);
}

// Puts the highlight square in the corner that touches the point and the text diagonally away from
// it. In quadrant 0 the label is above right, so the square is at the lower left. The size of
// textFrame_ must be set beforehand, as only its origin is set here.
void ZQLabelView::layOutSubviews() {
  const kh::Rect b = bounds();
  const float w = b.size.width, h = b.size.height, e = highlightEdge_;
  kh::Point square, text;
  switch (quadrant_) {
    case 1:
      square = {0, h - e};
      text = {e + kMargin, kMargin};
      break;
    case 2:
      square = {w - e, h - e};
      text = {kMargin, kMargin};
      break;
    case 3:
      square = {w - e, 0};
      text = {kMargin, e + kMargin};
      break;
    default:  // 0, and any other value
      square = {0, 0};
      text = {e + kMargin, e + kMargin};
      break;
  }
  highlightRect_ = kh::Rect{square, {e, e}};
  textFrame_.origin = text;
  placeChild(textField_, textFrame_);
  labelRect_ = textFrame_;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    // The column starts level with the bottom of the text and grows upward, y being up.
    const kh::Rect buttonFrame{{text.x + textFrame_.size.width, text.y + kButtonSide * float(i)},
                               {kButtonSide, kButtonSide}};
    placeChild(buttons_[i], buttonFrame);
    // The last button is the highest, so its union with the text covers the whole column.
    if (i + 1 == buttons_.size()) labelRect_ = textFrame_.unionWith(buttonFrame);
  }
  // The negative inset adds the margin on each side, which gives labelRect_ the size that
  // boxSize() computes. didScroll relies on this.
  labelRect_ = labelRect_.insetBy(-kMargin, -kMargin);
  update();
}

void ZQLabelView::didScroll() {
  // The widget has to follow the document even without a delegate or a change of quadrant.
  placeWidget();
  if (!delegate_) return;
  int quadrant = quadrant_;
  const std::optional<kh::Rect> frame =
      delegate_->frameForLabelOfSize(labelRect_.size, focusPoint_, &quadrant);
  // While the quadrant stays the same the frame is kept, as it is fixed in document units.
  if (!frame || quadrant == quadrant_) return;
  // Saved before setFrame replaces it, so the redraw below covers the place the label left.
  const kh::Rect old = frame_;
  quadrant_ = quadrant;
  setFrame(*frame);
  layOutSubviews();
  if (superview_)
    superview_->setNeedsDisplayInRect(
        old.unionWith(*frame).insetBy(-kRedisplayMargin, -kRedisplayMargin));
}

void ZQLabelView::superviewDidChangeZoom(double factor) {
  if (!std::isfinite(factor) || !(factor > 0)) return;
  // The inverse factor cancels the zoom. The box then has another size in view units, so the frame
  // is asked for again.
  scaleUnitSquareToSize({float(1.0 / factor), float(1.0 / factor)});
  displayAtFocusPoint();
}

bool ZQLabelView::cursorRectContains(kh::Point labelPoint) const {
  return highlightRect_.contains(labelPoint);
}

void ZQLabelView::placeWidget() {
  if (!superview_) return;
  setGeometry(superview_->viewportRectForDocumentRect(frame_));
  layOutSubviews();
}

void ZQLabelView::placeChild(QWidget* child, kh::Rect r) {
  // Label units, y up from the bounds' bottom, to the widget's pixels.
  const double s = screenScale();
  // Flips the axis: the top edge in pixels is the distance from the rect's upper edge to the top
  // of the bounds. A height of 44 and a maxY of 42 at scale 1 give 2.
  const double top = (bounds().size.height - r.maxY()) * s;
  child->setGeometry(QRect(int(std::lround(r.minX() * s)), int(std::lround(top)),
                           int(std::lround(r.size.width * s)),
                           int(std::lround(r.size.height * s))));
}

void ZQLabelView::applyTextFont() {
  QFont font = textField_->font();
  // Qt does not accept a pixel size of 0 or less, so a tiny scale stops at 1.
  font.setPixelSize(std::max(1, int(std::lround(kTextPixelSize * screenScale()))));
  textField_->setFont(font);
}

// The inverse of the flip in placeChild, for pointer positions.
kh::Point ZQLabelView::labelPointForWidgetPoint(QPointF point) const {
  const double s = screenScale();
  return kh::Point{float(point.x() / s), float(bounds().size.height - point.y() / s)};
}

void ZQLabelView::paintEvent(QPaintEvent*) {
  const kh::Rect b = bounds();
  if (b.isEmpty()) return;
  QPainter qp(this);
  kh::QtPainter painter(qp, kh::QtPainter::viewGeometry(b.size, screenScale()));
  const float s = strokeWidth_;
  // A stroke is centred on its path, so insetting by half its width keeps the outline inside the
  // rect.
  const kh::Rect box = labelRect_.insetBy(s / 2, s / 2);
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(box.minX(), box.minY(), box.size.width, box.size.height),
                         kCornerRadius, kCornerRadius);
  painter.fillPath(rounded, fillColour_);
  const kh::StrokeStyle stroke{strokeColour_, s};
  painter.strokePath(rounded, stroke);
  if (!suppressesHighlight_) painter.strokeRect(highlightRect_.insetBy(s / 2, s / 2), stroke);
}

void ZQLabelView::mouseMoveEvent(QMouseEvent* event) {
  // The one cursor rect: the highlight square shows the big crosshair.
  if (cursorRectContains(labelPointForWidgetPoint(event->position()))) {
    ZQDefaultPaletteType day;
    setCursor(ZQCursors::bigCrosshairCursor(palette_ ? *palette_ : day));
  } else {
    unsetCursor();
  }
  event->ignore();  // the chart view's tracking sees the pointer too
}

// Ignoring the press lets Qt pass it on to the parent widget.
void ZQLabelView::mousePressEvent(QMouseEvent* event) {
  event->ignore();
}

void ZQLabelView::contextMenuEvent(QContextMenuEvent* event) {
  event->ignore();  // the chart's context menu, from the chart view
}
