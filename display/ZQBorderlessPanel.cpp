// ZQBorderlessPanel.cpp: a borderless, opaque overlay window.
#include "display/ZQBorderlessPanel.hpp"

ZQBorderlessPanel::ZQBorderlessPanel(const QRect& contentRect, QWidget* parent, unsigned)
    : QWidget(parent, parent ? Qt::Widget : Qt::Tool | Qt::FramelessWindowHint) {
  // Qt does not fill a plain child widget's background by default, so the fill is asked for.
  setAutoFillBackground(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAttribute(Qt::WA_TranslucentBackground, false);
  setGeometry(contentRect);
  // Puts the overlay above the siblings the parent already has.
  if (parent) raise();
}

bool ZQBorderlessPanel::isOpaque() const {
  return autoFillBackground() && !testAttribute(Qt::WA_TranslucentBackground);
}
