// ZQLayerTracking.hpp: what the pointer is over. For every plotted position
// that can be pointed at and lies on the visible part of a chart panel, one
// tracking rect (a small square round its pixel point) is registered with the
// chart view's tracking rects, with a ZQTrackingRect record saying which
// position, owner, index and panel it stands for: route and region points and
// leg midpoints, waypoints, AIS targets, the own boat, and track points while
// Shift is held alone. Entering a rect makes its record the rollover and
// shows its label; leaving any rect ends the rollover, except in the drags
// that started on it.
//
// The rects are rebuilt whenever the chart view asks the layer for its cursor
// rects; none exist while a drag runs or a scroll settles (0.2 s after the
// last scroll step). Outside a drag a rebuild or scroll keeps the rollover
// only while its rect still holds the pointer, so a press after a wheel
// scroll never acts on an object that is no longer under it.
//
// Example:
//   ZQLayerTracking tracking(context, labels);   // registers with the chart view
//   tracking.didScroll();                        // each scroll step
//   if (auto r = tracking.rolloverTrackingRect()) ...
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "display/ZQTrackingRect.hpp"
#include "platform/Geometry.hpp"
#include "platform/Timer.hpp"
#include "platform/qt/QtTrackingRects.hpp"

class ZQKHAISSender;
class ZQLayerContext;
class ZQPath;
class ZQPosition;

class ZQLayerTracking : public kh::QtTrackingRects::Owner,
                        public kh::QtTrackingRects::CursorClient {
 public:
  /// What the tracking rects call of the labels.
  class Labels {
   public:
    virtual ~Labels();
    /// The rollover's label (the pointer entered a rect).
    virtual void displayRolloverLabel() = 0;
    /// Removes the transient label; ends the rollover (setRolloverTrackingRect(null)).
    virtual void dismissTransientLabel() = 0;
    /// The name flags whose points left the visible rect go to the recycle set.
    virtual void recycleOffscreenPermaLabels() = 0;
    /// The owner the found-position label shows, or null.
    virtual const kh::Object* foundParentGraphic() const = 0;
  };

  /// Registers as the chart view's layer cursor client.
  ZQLayerTracking(ZQLayerContext& context, Labels& labels);
  ~ZQLayerTracking() override;
  ZQLayerTracking(const ZQLayerTracking&) = delete;
  ZQLayerTracking& operator=(const ZQLayerTracking&) = delete;

  // --- Rebuilding --------------------------------------------------------------------
  /// The chart view asks for the layer's cursor rects: the tracking rects are
  /// rebuilt (none while withheld), newlyAddedPosition is cleared.
  void resetCursorRects(kh::QtTrackingRects& rects) override;
  /// Removes every registered rect.
  void clearTrackingRects();
  /// Registers the rects of every candidate, group by group.
  void makeTrackingRects();
  /// The square of half side sizeOfTrackingRects round the point.
  kh::Rect rectCentredOnTrackingPoint(kh::Point point) const;

  // --- Entering and leaving ---------------------------------------------------------
  void mouseEntered(const kh::QtTrackingRects::Event& event) override;
  void mouseExited(const kh::QtTrackingRects::Event& event) override;

  // --- Withholding and scrolling ----------------------------------------------------------
  void startEschewingTrackingRects();
  void stopEschewingTrackingRects();
  bool eschewTrackingRects() const { return eschewTrackingRects_; }
  /// Each change of the visible rect.
  void didScroll();
  /// The settle timer fired: the rects come back.
  void scrollingReallyStopped();
  bool scrollSettling() const { return scrollTimer_ != nullptr; }
  /// While the context menu shows, leaving a rect (the pointer going onto the
  /// menu) keeps the rollover its commands act on.
  void setMenuShowing(bool showing) { menuShowing_ = showing; }
  /// Outside a drag, a rollover whose rect no longer holds the pointer ends
  /// (after a rebuild, a scroll step, the menu).
  void dropRolloverNotUnderPointer();

  /// Brings the vessel into view while "scrollChartWithPosition" is on and no
  /// mouse action runs (making the panel under it active); returns its point
  /// on the largest-scale panel holding it.
  kh::Point scrollToCentreAISSender(const ZQKHAISSender& vessel);

  // --- Fields -----------------------------------------------------------------------------------
  const std::vector<std::shared_ptr<ZQTrackingRect>>& trackingRects() const { return records_; }
  const std::shared_ptr<ZQTrackingRect>& rolloverTrackingRect() const { return rollover_; }
  void setRolloverTrackingRect(std::shared_ptr<ZQTrackingRect> rect) {
    rollover_ = std::move(rect);
  }
  bool showingRollover() const { return rollover_ != nullptr; }
  const std::shared_ptr<ZQPosition>& newlyAddedPosition() const { return newlyAddedPosition_; }
  void setNewlyAddedPosition(std::shared_ptr<ZQPosition> p) { newlyAddedPosition_ = std::move(p); }

 private:
  /// The rect at p on panel j when p lies in the visible rect and inside the
  /// panel's border.
  void addRect(const std::shared_ptr<kh::Object>& owner,
               const std::shared_ptr<ZQPosition>& position, bool isMidpoint, int index,
               bool assumeInside, std::size_t j, kh::Point p);
  /// addRect on every panel at the position's screen point there.
  void addPositionRects(const std::shared_ptr<kh::Object>& owner,
                        const std::shared_ptr<ZQPosition>& position, int index, bool assumeInside);
  void addPathRects(const std::shared_ptr<ZQPath>& path);
  void addTrackRects(const std::shared_ptr<kh::Object>& track);

  ZQLayerContext& context_;
  Labels& labels_;
  std::vector<std::shared_ptr<ZQTrackingRect>> records_;
  std::unordered_map<int, std::shared_ptr<ZQTrackingRect>> byTag_;
  std::shared_ptr<ZQTrackingRect> rollover_;
  std::shared_ptr<ZQPosition> newlyAddedPosition_;
  bool eschewTrackingRects_ = false;
  bool menuShowing_ = false;
  kh::TimerPtr scrollTimer_;
  kh::Rect visible_;  // taken at each rebuild
};
