/*
 * Paints a button's face as a colour swatch and lets the user change it. A click runs the modal
 * chooser, and an accepted colour goes through pickColour, which stores and repaints by way of
 * setColour before it emits colourPicked, so a listener finds the new colour already in place.
 */
#include "platform/qt/QtColourWell.hpp"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace kh {

namespace {
constexpr int kInset = 5;        // between the button's edge and the swatch
constexpr int kCheckerSide = 4;  // squares of the ground under the swatch
}  // namespace

QtColourWell::QtColourWell(QWidget* parent) : QPushButton(parent) {
  setMinimumSize(44, 24);
  connect(this, &QPushButton::clicked, this, &QtColourWell::openChooser);
}

void QtColourWell::setColour(const QColor& colour) {
  // An equal colour needs no repaint; pickColour still announces it.
  if (colour == colour_) return;
  colour_ = colour;
  update();
}

void QtColourWell::pickColour(const QColor& colour) {
  setColour(colour);
  emit colourPicked(colour_);
}

void QtColourWell::openChooser() {
  const QColor picked =
      QColorDialog::getColor(colour_, this, QString(), QColorDialog::ShowAlphaChannel);
  // A cancelled dialog returns an invalid colour, which changes and announces nothing.
  if (picked.isValid()) pickColour(picked);
}

void QtColourWell::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QPainter painter(this);
  const QRect swatch = rect().adjusted(kInset, kInset, -kInset, -kInset);
  // Cuts off the squares that overrun the right and bottom edges.
  painter.setClipRect(swatch);
  for (int y = swatch.top(); y <= swatch.bottom(); y += kCheckerSide)
    for (int x = swatch.left(); x <= swatch.right(); x += kCheckerSide) {
      const bool dark =
          ((x - swatch.left()) / kCheckerSide + (y - swatch.top()) / kCheckerSide) % 2;
      painter.fillRect(x, y, kCheckerSide, kCheckerSide, dark ? QColor(190, 190, 190) : Qt::white);
    }
  painter.fillRect(swatch, colour_);
  painter.setClipping(false);
  painter.setPen(isEnabled() ? Qt::black : Qt::gray);
  // A one-pixel outline reaches one pixel past the given width and height, hence the smaller rect.
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

}  // namespace kh
