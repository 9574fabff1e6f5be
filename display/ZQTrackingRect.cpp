// ZQTrackingRect.cpp: the hit-test record and its owner's kinds.
#include "display/ZQTrackingRect.hpp"

#include "navigation/ZQKHFinder.hpp"
#include "navigation/ZQPosition.hpp"

ZQTrackingRect::ZQTrackingRect(std::shared_ptr<kh::Object> ultimateParentGraphic,
                               std::shared_ptr<ZQPosition> position, bool isMidpoint,
                               int positionIndex, int panelIndex)
    : ultimateParentGraphic_(std::move(ultimateParentGraphic)),
      position_(std::move(position)),
      isMidpoint_(isMidpoint),
      positionIndex_(positionIndex),
      panelIndex_(panelIndex) {}

ZQTrackingRect::~ZQTrackingRect() = default;

const ZQKHGraphic* ZQTrackingRect::ultimateParentGraphicAsGraphic() const {
  return dynamic_cast<const ZQKHGraphic*>(ultimateParentGraphic_.get());
}

const ZQKHFinder* ZQTrackingRect::ultimateParentGraphicAsFinder() const {
  return dynamic_cast<const ZQKHFinder*>(ultimateParentGraphic_.get());
}

int ZQTrackingRect::ultimateParentGraphicType() const {
  const ZQKHGraphic* graphic = ultimateParentGraphicAsGraphic();
  return graphic ? graphic->graphicType() : 0;
}
