// ZQScrollViewWithPlacard.hpp: a scroll view with a placard beside its
// horizontal scroll bar: the scroll bar's first 150 points, inset by 1 on
// every side, hold the placard (a small form the window layout makes), and the
// scroll bar takes the rest.
//
// Example:
//   auto* view = new ZQScrollViewWithPlacard(window);
//   view->setPlacard(new QLabel("1:25 000"));
#pragma once

#include <QWidget>

#include "platform/qt/QtScrollView.hpp"

class ZQScrollViewWithPlacard : public kh::QtScrollView {
  Q_OBJECT

 public:
  /// The width the placard's place takes from the scroll bar, in points.
  static constexpr int kPlacardWidth = 150;

  explicit ZQScrollViewWithPlacard(QWidget* parent = nullptr);
  /// Adds the placard (owned by the view from then on); null takes it away.
  void setPlacard(QWidget* placard);
  QWidget* placard() const { return placard_; }

 private:
  QWidget* holder_ = nullptr;  // the 150-point place beside the scroll bar
  QWidget* placard_ = nullptr;
};
