// QtCentredWindow.cpp: see QtCentredWindow.hpp.
#include "live/qt/QtCentredWindow.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Sizes the window to its contents before centring its frame on the primary screen's available
// area, then brings it forward; without a screen only the move is skipped.
void showCentredInFront(QWidget& window) {
  window.adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
  }
  window.show();
  window.raise();
  window.activateWindow();
}
