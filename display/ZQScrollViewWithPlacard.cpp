// ZQScrollViewWithPlacard.cpp: the placard's place beside the horizontal scroll bar.
#include "display/ZQScrollViewWithPlacard.hpp"

#include <QHBoxLayout>

namespace {
constexpr int kPlacardInset = 1;  // on every side of the placard's place
}

ZQScrollViewWithPlacard::ZQScrollViewWithPlacard(QWidget* parent) : kh::QtScrollView(parent) {
  holder_ = new QWidget;
  holder_->setFixedWidth(kPlacardWidth);
  auto* layout = new QHBoxLayout(holder_);
  layout->setContentsMargins(kPlacardInset, kPlacardInset, kPlacardInset, kPlacardInset);
  layout->setSpacing(0);
  addScrollBarWidget(holder_, Qt::AlignLeft);
  // Widgets added beside a scroll bar hide together with it, so the bar must stay on even when
  // there is nothing to scroll.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void ZQScrollViewWithPlacard::setPlacard(QWidget* placard) {
  // Setting the current placard again must stop here, or it would be scheduled for deletion and
  // then put back in the layout.
  if (placard_ == placard) return;
  if (placard_) {
    holder_->layout()->removeWidget(placard_);
    placard_->deleteLater();
  }
  placard_ = placard;
  if (placard_) holder_->layout()->addWidget(placard_);
}
