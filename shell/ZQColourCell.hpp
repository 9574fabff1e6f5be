// ZQColourCell.hpp: the table cell that shows a colour as a swatch: a square
// in the middle of the cell, the cell's shorter side less one point, stroked
// in black, with the colour filling it inset by 2 points (a translucent
// colour over the cell's ground). The cell's value is a QColor in the display
// role (kh::ArrayTableModel gives colours so).
//
// Example:
//   table->setItemDelegateForColumn(2, new ZQColourCell(table));
#pragma once

#include <QRectF>
#include <QStyledItemDelegate>

class ZQColourCell final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

  /// The stroked square for a cell's frame: the frame inset by 0.5, made a
  /// square of its shorter side and moved by half the difference along the
  /// longer one (measured on the frame itself).
  static QRectF swatchSquare(const QRectF& frame);
  /// Strokes the square and fills it with the colour.
  static void drawSwatch(QPainter& painter, const QRectF& frame, const QColor& colour);
};
