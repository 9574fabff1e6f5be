// ZQRolloverButtonCell.cpp: the image button that shows its rollover image
// while the mouse is inside.
#include "display/ZQRolloverButtonCell.hpp"

#include <QEnterEvent>
#include <QPainter>

ZQRolloverButtonCell::ZQRolloverButtonCell(QWidget* parent) : QAbstractButton(parent) {
  // The checked state doubles as the mouse-inside flag, so the button must be checkable: on one
  // that is not, setChecked(true) does nothing and the rollover image would not show.
  setCheckable(true);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
}

void ZQRolloverButtonCell::setImages(const QImage& image, const QImage& rolloverImage) {
  image_ = image;
  alternateImage_ = rolloverImage;
  update();
}

const QImage& ZQRolloverButtonCell::shownImage() const {
  // Without a rollover image the plain one stays, so the button does not go blank under the mouse.
  return isChecked() && !alternateImage_.isNull() ? alternateImage_ : image_;
}

QSize ZQRolloverButtonCell::sizeHint() const {
  return image_.isNull() ? QSize(20, 20) : image_.size();
}

void ZQRolloverButtonCell::paintEvent(QPaintEvent*) {
  const QImage& shown = shownImage();
  if (shown.isNull()) return;
  QPainter painter(this);
  // Image only, not scaled: centred in the button.
  painter.drawImage(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

void ZQRolloverButtonCell::enterEvent(QEnterEvent* event) {
  // setChecked asks for the repaint itself when the state changes, so no update() is needed here
  // or in leaveEvent.
  setChecked(true);
  setCursor(Qt::ArrowCursor);
  QAbstractButton::enterEvent(event);
}

void ZQRolloverButtonCell::leaveEvent(QEvent* event) {
  setChecked(false);
  unsetCursor();
  QAbstractButton::leaveEvent(event);
}
