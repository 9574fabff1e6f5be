/*
 * Draws table cells whose value is a colour and leaves the others to the base delegate. paint
 * draws the cell's ground itself and then has drawSwatch lay the swatch over it, on the square
 * that swatchSquare works out.
 */
#include "shell/ZQColourCell.hpp"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {
constexpr double kFrameInset = 0.5;   // the stroke lies on whole pixels
constexpr double kSwatchInset = 2.0;  // between the stroke and the colour
}  // namespace

// A frame of 40 by 20 at (0, 0) is inset to 39 by 19, so the side is 19 and the left edge moves
// from 0.5 to 0.5 + (40 - 19) / 2 = 11.
QRectF ZQColourCell::swatchSquare(const QRectF& frame) {
  QRectF square = frame.adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset);
  if (square.width() <= square.height()) {
    const double side = square.width();
    square.setHeight(side);
    square.moveTop(square.top() + (frame.height() - side) / 2.0);
  } else {
    const double side = square.height();
    square.setWidth(side);
    square.moveLeft(square.left() + (frame.width() - side) / 2.0);
  }
  return square;
}

void ZQColourCell::drawSwatch(QPainter& painter, const QRectF& frame, const QColor& colour) {
  const QRectF square = swatchSquare(frame);
  painter.save();
  painter.setPen(QPen(Qt::black, 1.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(square);
  painter.fillRect(square.adjusted(kSwatchInset, kSwatchInset, -kSwatchInset, -kSwatchInset),
                   colour);
  painter.restore();
}

void ZQColourCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  const QVariant value = index.data(Qt::DisplayRole);
  // The type must be QColor itself; a string that names a colour is painted as text.
  if (value.typeId() != QMetaType::QColor) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The cell's ground (the selection's when selected), then the swatch over it.
  QStyleOptionViewItem ground = option;
  initStyleOption(&ground, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &ground, painter, widget);
  drawSwatch(*painter, QRectF(option.rect), value.value<QColor>());
}
