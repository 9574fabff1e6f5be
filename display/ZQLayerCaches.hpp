// ZQLayerCaches.hpp: the builders of the layer view's drawing caches. Every
// plotted object keeps, for the open chart, one kh::BezierPath per chart
// panel (element i for panel i, an empty path where it has nothing there) in
// view coordinates: high-resolution chart pixels, y up. This class makes
// them from the positions' screen points and stores them on the model
// objects; the drawing pass only strokes and fills them.
//
// What is built:
//   positions   a square marker (side 2 x radiusOfMarkers x largeness) and the range circle
//   paths       the joined line, rings (or a rectangular region's two corner squares),
//               arrowheads at leg midpoints, the points' range circles
//   tracks      each segment's line and the dashed gaps between segments
//   legs        a dashed line, with a circle at the end of a projected leg
//   bearings    the feature's circle and a 5000-unit line along the reciprocal bearing
//   vessels     track, legs and the position's marker by sender type
//
// Lines are broken where both ends of a leg lie outside a panel (regions join
// every vertex); a leg crossing 180 degrees with one end inside a panel has
// its outside end carried 360 degrees round, written back into that
// position's screen point. On a panel that itself spans 180 degrees a
// region's vertices are all taken on the panel's side of the meridian, so an
// edge across it is joined there even with both ends outside.
//
// Plain C++: the chart, the settings and the own boat are given; a finisher,
// when set, is handed every cache entry once it is complete (the Qt layer
// view turns it into its QPainterPath there, once).
//
// Example:
//   ZQLayerCaches caches(defaults);
//   caches.setChart(ZQChart::sharedChart());
//   caches.setSizes(ZQGraphicSizes::forMagnification(defaults, 1.0f));
//   caches.createBeziersForPath(route.get(), false);  // route->bezierLinesHR() ...
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "charts/model/BezierPath.hpp"
#include "display/ZQGraphicSizes.hpp"
#include "platform/Geometry.hpp"

namespace kh {
class UserDefaults;
}
class ZQBearing;
class ZQChart;
class ZQKHAISSender;
class ZQLeg;
class ZQPath;
class ZQPosition;
class ZQTrack;

class ZQLayerCaches {
 public:
  using Cache = std::vector<std::shared_ptr<kh::BezierPath>>;
  /// Called with each cache entry when it is complete.
  using Finisher = std::function<void(kh::BezierPath&)>;

  explicit ZQLayerCaches(const kh::UserDefaults& defaults);

  // --- What the builds read -------------------------------------------------------------
  const std::shared_ptr<ZQChart>& chart() const { return chart_; }
  /// Null (no chart yet): every build leaves its object alone.
  void setChart(std::shared_ptr<ZQChart> chart) { chart_ = std::move(chart); }
  const std::shared_ptr<ZQKHAISSender>& ourBoat() const { return ourBoat_; }
  /// The own boat, whose track is filtered and drawn thick.
  void setOurBoat(std::shared_ptr<ZQKHAISSender> boat) { ourBoat_ = std::move(boat); }
  const ZQGraphicSizes& sizes() const { return sizes_; }
  void setSizes(const ZQGraphicSizes& sizes) { sizes_ = sizes; }
  void setFinisher(Finisher finisher) { finisher_ = std::move(finisher); }
  /// widthOfThickLines: the own boat's track width.
  double trackWidth() const { return sizes_.widthOfThickLines; }

  // --- Builders -------------------------------------------------------------------------
  /// The marker and range-circle caches; both cleared when the position is
  /// not on the chart. Null does nothing.
  void createBeziersForPosition(ZQPosition* position) const;
  /// The path's four caches (a track segment only its lines), then its widths
  /// and dashes; all cleared when it is not on the chart. Null does nothing.
  void createBeziersForPath(ZQPath* path, bool onOurBoatTrack) const;
  /// The lines cache alone for a track segment (203), else lines, markers,
  /// midpoints and range circles; empty without a chart.
  std::vector<Cache> beziersForPath(ZQPath* path, bool onOurBoatTrack, int resolution) const;
  /// The segments' caches and the gap cache, then widths and dashes; the gap
  /// cache cleared when the track is not on the chart. Null does nothing.
  /// Marks the track's caches built (see ZQTrack::bezierCachesBuilt).
  void createBeziersForTrack(ZQTrack* track, bool lastSegmentOnly) const;
  /// Builds the segments (all, or the last) and returns the gap cache: the
  /// present one for a last-segment build, none with fewer than two
  /// segments or while the own boat's track hides its older points.
  Cache beziersForTrack(ZQTrack* track, int resolution, bool lastSegmentOnly) const;
  void createBezierForBearing(ZQBearing* bearing) const;
  void createBeziersForLeg(ZQLeg* leg, bool withEndCircle) const;
  void createBeziersForAISSender(ZQKHAISSender* vessel, bool lastSegmentOnly) const;
  void setLineWidthsAndDashPatternForPath(ZQPath* path) const;
  void setLineWidthsAndDashPatternForTrack(ZQTrack* track) const;

  // --- Questions the drawing and marking share ------------------------------------------------
  /// The number of panels of the chart (0 without one).
  std::size_t panelCount() const;
  /// A cache built for this chart: one entry per panel. Any other (built for
  /// another chart, or none) is drawn and marked nowhere until rebuilt.
  bool fitsChart(const Cache& cache) const;
  /// Whether the point lies inside panel i's border.
  bool insidePanel(kh::Point point, std::size_t panelIndex) const;
  /// The position's screen point on panel i; off every panel when it has none there.
  static kh::Point screenPoint(const ZQPosition& position, std::size_t panelIndex);
  /// YES when the track is the own boat's.
  bool isOurBoatTrack(const ZQTrack* track) const;

 private:
  Cache emptyCache() const;
  void finish(Cache& cache) const;
  void finish(kh::BezierPath& path) const;
  // The rule for two consecutive points on panel i: with exactly one inside
  // and a crossing of 180 degrees, the outside one is carried round. The
  // flags say which lie inside; the carried point's is brought up to date.
  void carryAcrossAntimeridian(ZQPosition& prev, ZQPosition& cur, std::size_t panelIndex,
                               int panelForLocal, bool& prevInside, bool& curInside) const;
  // A region vertex on a panel spanning 180 degrees: taken 360 degrees round
  // when that lies nearer the panel.
  void takeOnPanelSide(ZQPosition& position, std::size_t panelIndex, int panelForLocal) const;
  bool panelSpansAntimeridian(std::size_t panelIndex) const;
  kh::Point recomputed(const ZQPosition& position, double lon, std::size_t panelIndex,
                       int panelForLocal) const;
  std::vector<std::shared_ptr<ZQPosition>> ownTrackPoints(const ZQPath& segment) const;

  const kh::UserDefaults& defaults_;
  std::shared_ptr<ZQChart> chart_;
  std::shared_ptr<ZQKHAISSender> ourBoat_;
  ZQGraphicSizes sizes_;
  Finisher finisher_;
};
