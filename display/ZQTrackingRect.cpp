// ZQTrackingRect.cpp: the hit-test record, its owner's kinds and the deletion rules.
#include "display/ZQTrackingRect.hpp"

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQKHFinder.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"

// Holds what a press, drag or delete needs to know about one plotted position and works out
// whether the position or its owner may go. The owner is kept as a plain kh::Object, and two
// dynamic casts sort it: the graphic cast serves the type number that picks a layer lock, the
// finder cast serves the type word and the object's own locks. Both deletion rules make the finder
// cast first, so an owner that fails it is refused before any lock is read.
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

std::shared_ptr<ZQTrackingRect> ZQTrackingRect::trackingRectAtPoint(
    kh::Point point, kh::QtTrackingRects& rects, kh::QtTrackingRects::Owner* owner, kh::Rect rect,
    bool assumeInside, std::shared_ptr<kh::Object> ultimateParentGraphic,
    std::shared_ptr<ZQPosition> position, bool isMidpoint, int positionIndex, int panelIndex) {
  auto record = std::make_shared<ZQTrackingRect>(
      std::move(ultimateParentGraphic), std::move(position), isMidpoint, positionIndex, panelIndex);
  record->setTrackingPoint(point);
  record->setTrackingRect(rect);
  // The tracking rects receive a bare pointer, which keeps no share in the record, so the returned
  // shared_ptr must be held for as long as they may hand that pointer back.
  record->setTag(rects.addTrackingRect(rect, owner, record.get(), assumeInside));
  return record;
}

std::string ZQTrackingRect::positionTypeAsString() const {
  return position_ ? position_->graphicTypeAsString() : "";
}

std::string ZQTrackingRect::parentTypeAsString() const {
  const ZQKHFinder* owner = ultimateParentGraphicAsFinder();
  return owner ? owner->graphicTypeAsString() : "";
}

// --- Deletion rules ---------------------------------------------------------------------

bool ZQTrackingRect::layerLockPreventsDeletion(const kh::UserDefaults& defaults) const {
  switch (ultimateParentGraphicType()) {
    case kZQGraphicWaypoint:
      return defaults.boolForKey("lockWaypoints");
    case kZQGraphicRoute:
      return defaults.boolForKey("lockRoutes");
    case kZQGraphicRegion:
      return defaults.boolForKey("lockRegions");
    default:
      return false;
  }
}

bool ZQTrackingRect::canDeletePosition(const kh::UserDefaults& defaults) const {
  const ZQKHFinder* owner = ultimateParentGraphicAsFinder();
  if (!owner || !position_) return false;  // a vessel has no lock: never deleted here
  // The midpoint flag blocks only the point: a route's midpoint record answers false here while
  // canDeleteParent can still answer true.
  if (isMidpoint_ || layerLockPreventsDeletion(defaults)) return false;
  if (position_->locked() || owner->locked() || owner->rectangular()) return false;
  return true;
}

bool ZQTrackingRect::canDeleteParent(const kh::UserDefaults& defaults) const {
  const ZQKHFinder* owner = ultimateParentGraphicAsFinder();
  if (!owner) return false;
  // Tested ahead of the locks, so a locked track can still be deleted whole although its points
  // cannot.
  if (owner->graphicType() == kZQGraphicTrack) return true;
  // A waypoint is its own owner, the same object in both fields, so the point's rule decides for
  // both.
  if (owner == position_.get()) return canDeletePosition(defaults);
  if (owner->locked() || layerLockPreventsDeletion(defaults)) return false;
  // One locked point anywhere keeps the whole path. Being rectangular is not tested, so such a
  // region can go although its corners cannot.
  if (const auto* path = dynamic_cast<const ZQPath*>(owner))
    for (const auto& p : path->positions())
      if (p && p->locked()) return false;
  return true;
}
