// ZQDiamondButton.cpp: placing and painting a tidal diamond's arrow.
#include "display/ZQDiamondButton.hpp"

#include <QPainter>
#include <QPainterPath>

#include "display/ZQPainterPaths.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQDiamond.hpp"
#include "platform/Observable.hpp"
#include "platform/UserDefaults.hpp"

namespace {

// Used until the settings hold colours of their own.
const QColor kFallbackTidalStream(0, 102, 204);
const QColor kFallbackHighlight(255, 51, 0);

// The setting is looked up on each call, so a changed colour shows at the next paint. Components
// are clamped to the 0 to 1 range of an ordinary QColor.
QColor colourFromSetting(std::string_view key, const QColor& fallback) {
  const std::optional<kh::Color> colour = kh::UserDefaults::standard().colorForKey(key);
  if (!colour) return fallback;
  const kh::Color c = colour->clamped();
  return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                          static_cast<float>(c.blue), static_cast<float>(c.alpha));
}

}  // namespace

ZQDiamondButton::ZQDiamondButton(std::shared_ptr<ZQDiamond> diamond, QWidget* parent)
    : QWidget(parent), diamond_(std::move(diamond)) {
  setAttribute(Qt::WA_TranslucentBackground);
  if (diamond_) {
    // "state" does not affect the geometry, but followModel ends in update(), which repaints the
    // highlight.
    for (const char* key : {"frame", "hidden", "toolTip", "state"})
      kh::addObserver(*diamond_, key, this, [this](const kh::Change&) { followModel(); });
  }
  followModel();
}

// The callbacks capture this, and the shared diamond can outlive the widget, so they must be
// removed here.
ZQDiamondButton::~ZQDiamondButton() {
  kh::removeObserver(static_cast<const void*>(this));
}

// Zero, negative and NaN values all fail the comparison and become 1.
void ZQDiamondButton::setMagnification(double magnification) {
  magnification_ = magnification > 0.0 ? magnification : 1.0;
  followModel();
}

void ZQDiamondButton::setPlacement(Placement placement) {
  placement_ = std::move(placement);
  followModel();
}

void ZQDiamondButton::followModel() {
  if (!diamond_) {
    hide();
    return;
  }
  const kh::Rect frame = diamond_->frame();
  QRect rect;
  if (placement_) {
    rect = placement_(frame, magnification_);
  } else {
    // The parent's height is read only here, so a new height takes effect at the next followModel.
    const double parentHeight = parentWidget() != nullptr ? parentWidget()->height() : 0.0;
    // Flips y up to y down by measuring the frame's top edge from the parent's bottom. With a
    // parent 300 high, magnification 2 and a frame at y 50, 20 high, the top is 300 - 70 * 2 = 160
    // and the height 40. toAlignedRect rounds outwards, so fractional edges stay inside the
    // widget.
    rect = QRectF(frame.origin.x * magnification_,
                  parentHeight - (frame.origin.y + frame.size.height) * magnification_,
                  frame.size.width * magnification_, frame.size.height * magnification_)
               .toAlignedRect();
  }
  setGeometry(rect);
  setToolTip(QString::fromStdString(diamond_->toolTip()));
  setVisible(!diamond_->hidden());
  update();
}

QColor ZQDiamondButton::fillColour() {
  return colourFromSetting(kZQDColourTidalStream, kFallbackTidalStream);
}

QColor ZQDiamondButton::highlightColour() {
  return colourFromSetting(kZQDColourHighlight, kFallbackHighlight);
}

void ZQDiamondButton::paintEvent(QPaintEvent*) {
  if (!diamond_ || !diamond_->bezier()) return;
  const kh::BezierPath& bezier = *diamond_->bezier();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The arrow is in chart pixels with y up from the frame's bottom edge.
  painter.translate(0.0, height());
  // The origin moves to the bottom edge before the flip; in a widget 51 high at magnification 1, a
  // path point at y 11 lands on row 40.
  painter.scale(magnification_, -magnification_);
  const QPainterPath path = ZQToPainterPath(bezier);
  painter.fillPath(path, fillColour());
  if (diamond_->state() == 1) {
    QPen pen(highlightColour());
    // The width is in chart pixels and the painter scales it too: a line width of 2 draws 1 wide
    // at magnification 0.5. The stroke is centred on the path and follows the fill, so its inner
    // half covers the fill's edge.
    pen.setWidthF(bezier.lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.strokePath(path, pen);
  }
}
