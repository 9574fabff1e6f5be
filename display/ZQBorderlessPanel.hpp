// ZQBorderlessPanel.hpp: the window of the small chart, the related charts
// and the warning panel: borderless and opaque, whatever style the caller
// asks for. Given a parent (the chart window's area), it is an overlay child
// laid over it; without one it is a frameless top-level tool window. Its
// content rect is in the parent's coordinates (or the screen's).
//
// Example:
//   auto* panel = new ZQBorderlessPanel(QRect(10, 10, 200, 150), chartWindow);
//   panel->show();
#pragma once

#include <QWidget>

class ZQBorderlessPanel : public QWidget {
  Q_OBJECT

 public:
  /// styleMask is the style the caller asked for; it is ignored (borderless).
  explicit ZQBorderlessPanel(const QRect& contentRect, QWidget* parent = nullptr,
                             unsigned styleMask = 0);
  /// Opaque: it paints its whole area.
  bool isOpaque() const;
};
