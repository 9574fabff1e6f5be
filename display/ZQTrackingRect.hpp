// ZQTrackingRect.hpp: the layer view's hit-test record for one plotted
// position on one panel: which position the pointer is over, which object
// owns it, its index in the owner and the panel. The layer view's rollover is
// one of these; the chart view reads it to decide what a press, a drag or the
// Delete key acts on. The layer view makes the records and registers their
// rects with the chart view's tracking rects (trackingRectAtPoint). The
// deletion rules say whether the context menu and the Delete key may remove
// the position or its owner: a midpoint, a locked point, owner or layer, and
// a rectangular region's corners keep their point; vessels are never deleted.
//
// Example:
//   auto rollover = layerView.rolloverTrackingRect();
//   if (rollover && rollover->ultimateParentGraphicType() == kZQGraphicWaypoint) ...
//   if (rollover->canDeletePosition(defaults)) ...
#pragma once

#include <memory>

#include "navigation/ZQKHGraphic.hpp"
#include "platform/Geometry.hpp"
#include "platform/Object.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/QtTrackingRects.hpp"

class ZQKHFinder;
class ZQPosition;

class ZQTrackingRect : public kh::Object {
 public:
  ZQTrackingRect() = default;
  ZQTrackingRect(std::shared_ptr<kh::Object> ultimateParentGraphic,
                 std::shared_ptr<ZQPosition> position, bool isMidpoint, int positionIndex,
                 int panelIndex);
  ~ZQTrackingRect() override;
  std::string className() const override { return "ZQTrackingRect"; }

  /// A record with every field set whose rect is registered at once with the
  /// view's tracking rects (owner the given one, user data the record); the
  /// tag it got is kept for its removal.
  static std::shared_ptr<ZQTrackingRect> trackingRectAtPoint(
      kh::Point point, kh::QtTrackingRects& rects, kh::QtTrackingRects::Owner* owner, kh::Rect rect,
      bool assumeInside, std::shared_ptr<kh::Object> ultimateParentGraphic,
      std::shared_ptr<ZQPosition> position, bool isMidpoint, int positionIndex, int panelIndex);

  /// The position's type word ("Waypoint", "Point", "Trackpoint"); "" without one.
  std::string positionTypeAsString() const;
  /// The owner's type word ("Route", "Region", "Track", "Waypoint"); "" for a vessel.
  std::string parentTypeAsString() const;

  // --- Deletion rules --------------------------------------------------------------
  /// The BOOL setting "lockWaypoints" for a waypoint owner, "lockRoutes" for
  /// a route, "lockRegions" for a region; NO for every other owner.
  bool layerLockPreventsDeletion(
      const kh::UserDefaults& defaults = kh::UserDefaults::standard()) const;
  /// NO for a midpoint, a layer lock, a locked position or owner, a
  /// rectangular owner, an owner without a lock (a vessel) or no position.
  bool canDeletePosition(const kh::UserDefaults& defaults = kh::UserDefaults::standard()) const;
  /// YES for a track; for a waypoint canDeletePosition; otherwise NO when the
  /// owner, its layer or any of its positions is locked, and for a vessel.
  bool canDeleteParent(const kh::UserDefaults& defaults = kh::UserDefaults::standard()) const;

  /// The owner's graphicType (101 waypoint, 201 route, 107 AIS target, ...),
  /// 0 without an owner that is a plotted graphic.
  int ultimateParentGraphicType() const;
  /// The owner as a plotted graphic (null when it is none).
  const ZQKHGraphic* ultimateParentGraphicAsGraphic() const;
  /// The owner as one of the user's objects (waypoints, routes, regions,
  /// tracks); null for a vessel.
  const ZQKHFinder* ultimateParentGraphicAsFinder() const;

  /// The platform tracking rect's tag (0: none registered).
  int tag() const { return tag_; }
  void setTag(int value) { tag_ = value; }
  /// The owner of the position: a route, region or go-to route, the waypoint
  /// itself, a track, an AIS target or the own boat.
  const std::shared_ptr<kh::Object>& ultimateParentGraphic() const {
    return ultimateParentGraphic_;
  }
  void setUltimateParentGraphic(std::shared_ptr<kh::Object> value) {
    ultimateParentGraphic_ = std::move(value);
  }
  const std::shared_ptr<ZQPosition>& position() const { return position_; }
  void setPosition(std::shared_ptr<ZQPosition> value) { position_ = std::move(value); }
  /// YES when the rect marks the midpoint of the leg that ends at position.
  bool isMidpoint() const { return isMidpoint_; }
  void setIsMidpoint(bool value) { isMidpoint_ = value; }
  /// The position's index in its owner (route, region or go-to route; track
  /// segment; the waypoints or AIS targets on the chart); 0 for the own boat.
  int positionIndex() const { return positionIndex_; }
  void setPositionIndex(int value) { positionIndex_ = value; }
  /// The chart panel the rect lies on.
  int panelIndex() const { return panelIndex_; }
  void setPanelIndex(int value) { panelIndex_ = value; }
  /// The rect's centre and the rect, in the chart view's coordinates.
  kh::Point trackingPoint() const { return trackingPoint_; }
  void setTrackingPoint(kh::Point value) { trackingPoint_ = value; }
  kh::Rect trackingRect() const { return trackingRect_; }
  void setTrackingRect(kh::Rect value) { trackingRect_ = value; }

 private:
  int tag_ = 0;
  std::shared_ptr<kh::Object> ultimateParentGraphic_;
  std::shared_ptr<ZQPosition> position_;
  bool isMidpoint_ = false;
  int positionIndex_ = 0;
  int panelIndex_ = 0;
  kh::Point trackingPoint_;
  kh::Rect trackingRect_;
};
