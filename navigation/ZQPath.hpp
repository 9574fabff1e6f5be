// ZQPath.hpp: an ordered list of positions drawn as a line: a route (201), a
// region (202), a track segment (203), a dragged bearing line (204) or the
// line to a go-to point (205). It keeps the points, the layer view's drawing
// caches per panel, its length and extent, and the operations planning, track
// recording and drawing need: observable insertion and removal with
// notifications for undo, smoothing, the age, HDOP and outlier filters,
// route-point naming and datum shifts.
//
// Property-list form (Routes, Regions, the track files' segments), sparse:
//   graphicType, dateCreated, name, comments, panelForLocal, locked (only
//   when YES), positions (never empty), estimated, visible, rectangular,
//   colourAsData (the colour as a keyed archive, only with a colour).
// Older files name the path under "pathName" and carry a "pathLength"; both
// are read and dropped.
//
// Example:
//   auto route = std::make_shared<ZQPath>();        // a WGS84 route, visible
//   route->appendPosition(buoy);                     // posts "PathWillInsertPosition"
//   route->calculateDimensions();                    // length, extremes, diagonalNM
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/model/BezierPath.hpp"
#include "navigation/ZQKHFinder.hpp"

namespace kh {
class UserDefaults;
}

class ZQPath : public ZQKHFinder {
 public:
  using PositionList = std::vector<std::shared_ptr<ZQPosition>>;
  /// One path per panel of the open chart (element i for panel i); a null
  /// entry where nothing was built for that panel.
  using BezierList = std::vector<std::shared_ptr<kh::BezierPath>>;

  /// A visible WGS84 route (201).
  ZQPath();
  /// initWithType:onPanel:visible:, named after the creation date as
  /// "%Y-%m-%d %H:%M:%S" (local time), with no positions.
  ZQPath(int type, int panelForLocal, bool visible);
  ~ZQPath() override;

  std::string className() const override { return "ZQPath"; }
  std::string archiveClassName() const override { return "ZQPath"; }

  // --- Stored form -------------------------------------------------------------
  /// A path from its dictionary (legacy keys accepted); nullptr when the value
  /// is not a dictionary. Entries of positions that are not position
  /// dictionaries are skipped with a log line. The path is complete when
  /// returned: datum, on-chart flag and dimensions.
  static std::shared_ptr<ZQPath> initWithPlist(const kh::Value& plist);
  /// nullopt when the path has no positions.
  std::optional<kh::Dictionary> convertToPlist() const override;

  /// The finder's copy with estimated and rectangular, holding a new list of
  /// the same position objects: editing the copy's list leaves this one's.
  std::shared_ptr<ZQKHFinder> copy() const override;
  std::shared_ptr<ZQPath> copyPath() const;

  // --- The observable list "positions" -------------------------------------------
  // Observers of the key "positions" are told of every change made through
  // these six operations (valueForKey("positions") is the count).
  std::size_t countOfPositions() const { return positions_.size(); }
  /// nullptr past the end.
  std::shared_ptr<ZQPosition> objectInPositionsAtIndex(std::size_t index) const;
  /// Posts "PathWillInsertPosition" with {"index": index}, then inserts. A null
  /// position or an index past the end is logged and ignored.
  void insertObject(std::shared_ptr<ZQPosition> position, std::size_t index);
  /// Posts "PathWillRemovePosition" with {"index": index}, then removes. An
  /// index past the end is ignored.
  void removeObjectFromPositionsAtIndex(std::size_t index);
  /// Replaces without a notification; a null position or a bad index is ignored.
  void replaceObjectInPositionsAtIndex(std::size_t index, std::shared_ptr<ZQPosition> position);
  /// Replaces the list whole, without the insert and remove notifications.
  void setPositions(PositionList positions);
  const PositionList& positions() const { return positions_; }

  // --- Editing -------------------------------------------------------------------
  void appendPosition(std::shared_ptr<ZQPosition> position);
  /// An index below 0 or past the end appends. The point that lands at index 0
  /// gives the path its panelForLocal.
  void insertPosition(std::shared_ptr<ZQPosition> position, int index);
  /// Keeps the newest run of positions timed at or after the date (walking
  /// back from the last, stopping at the first older one). No notifications.
  void trimPointsOlderThanDate(kh::Date date);
  /// Removes point i (0 < i <= count - 2, at least three points) when the
  /// course changes there by less than angleTolerance degrees, or when both
  /// its legs are shorter than distanceTolerance NM. Looks at three points
  /// only. No notification.
  void smoothPositionAtIndex(int index, double angleTolerance, double distanceTolerance);
  /// A new list (this path unchanged) of the positions that pass each given
  /// filter in turn: age (at most S seconds before the last position's time),
  /// HDOP (at most H; positions without HDOP have 0) and outliers (an
  /// acceleration at most (1 - F) times the largest; a largest that is not
  /// finite filters nothing). Sets the positions' accelerations when F is given.
  PositionList positionsYoungerThanSeconds(std::optional<double> seconds,
                                           std::optional<double> hdopFilter,
                                           std::optional<double> outliersFilter) const;
  /// Keeps what the HDOP and outlier filters pass; nothing when both are
  /// missing. No notifications.
  void pruneWithHDOPFilter(std::optional<double> hdopFilter, std::optional<double> outliersFilter);
  /// Default names ("", none, "Unnamed...", "Point ...") become "Origin" for
  /// the first point and "Point i of n" (n = count - 1) for the others; names
  /// the user gave stay. Nothing on an empty path.
  void renamePositionsAndLegs();
  /// Length (sum of the legs), the extreme positions (the first to reach each
  /// extreme) and diagonalNM from north-west to south-east. Nothing when empty.
  void calculateDimensions() override;
  /// Shifts every point, then takes the new datum.
  void shiftBySecondsNorth(double north, double east, int newPanelForLocal) override;
  /// While a chart is open: every point's screen points and on-chart flag,
  /// then the path's own.
  void resetScreenPointsAndOnChartStatusAfterShift() override;

  // --- Queries ---------------------------------------------------------------------
  std::vector<kh::Point> lonLatValues() const override;
  /// nullptr for an empty path.
  std::shared_ptr<ZQPosition> firstPosition() const;
  std::shared_ptr<ZQPosition> lastPosition() const;
  bool isEmpty() const { return positions_.empty(); }
  /// The base test; then for the shared chart any point's onChart, for another
  /// chart any point's own isOnChart.
  bool isOnChart(const ZQChart* chart) const override;
  /// Bounds of the cached line on the panel; the zero rectangle without
  /// caches or a cache for it (an index outside the caches is logged).
  kh::Rect boundsOnPanelIndex(int panelIndex) const override;
  /// "Size on chart: W x Hmm\nDiagonal size: D.DM" on the shared chart's
  /// active panel (5 high-resolution pixels a millimetre); "" under two points.
  std::string dimensionsString() const override;
  /// A region while the user default "regionsColouredInside" is on.
  bool shouldColourInside() const;
  bool shouldColourInside(const kh::UserDefaults& defaults) const;

  // --- Accessors ---------------------------------------------------------------------
  const BezierList& bezierLinesHR() const { return bezierLinesHR_; }
  void setBezierLinesHR(BezierList value) { bezierLinesHR_ = std::move(value); }
  const BezierList& bezierMarkerChainsHR() const { return bezierMarkerChainsHR_; }
  void setBezierMarkerChainsHR(BezierList value) { bezierMarkerChainsHR_ = std::move(value); }
  const BezierList& bezierMidpointChainsHR() const { return bezierMidpointChainsHR_; }
  void setBezierMidpointChainsHR(BezierList value) { bezierMidpointChainsHR_ = std::move(value); }
  const BezierList& rangeCircleBeziersHR() const { return rangeCircleBeziersHR_; }
  void setRangeCircleBeziersHR(BezierList value) { rangeCircleBeziersHR_ = std::move(value); }
  bool estimated() const { return estimated_; }
  void setEstimated(bool value) { estimated_ = value; }
  bool rectangular() const override { return rectangular_; }
  void setRectangular(bool value) { rectangular_ = value; }

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

 private:
  struct Bare {};
  explicit ZQPath(Bare) {}
  void postIndexNotification(std::string_view name, std::size_t index) const;

  PositionList positions_;
  BezierList bezierLinesHR_;
  BezierList bezierMarkerChainsHR_;
  BezierList bezierMidpointChainsHR_;
  BezierList rangeCircleBeziersHR_;
  bool estimated_ = false;
  bool rectangular_ = false;
};
