// ZQLayerCaches.cpp: the per-panel drawing caches of positions, paths,
// tracks, legs, bearings and vessels.
#include "display/ZQLayerCaches.hpp"

#include <cmath>
#include <numbers>

#include "charts/model/ZQARCSPanel.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQBearing.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Numbers.hpp"
#include "platform/UserDefaults.hpp"

namespace {

using Cache = ZQLayerCaches::Cache;

// The point given for a panel a position has no entry for, and for a leg's missing end, so callers
// handle plain points and need no optional.
constexpr kh::Point kOffPanel{kZQOffPanelCoordinate, kZQOffPanelCoordinate};
// The bearing line runs this far (view units) from its feature.
constexpr double kBearingLineLength = 5000.0;
// Sender types of the vessel wrapper.
constexpr int kSenderShip = 1;
constexpr int kSenderAircraft = 4;
constexpr int kSenderOwnBoat = 10;

double radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

// Centred on c: side 8 at (100, 50) gives origin (96, 46) and size 8 x 8.
kh::Rect squareRound(kh::Point c, double side) {
  const auto s = static_cast<float>(side);
  return kh::Rect{{c.x - s / 2, c.y - s / 2}, {s, s}};
}

// The square takes the diameter, so an oval drawn in it has the radius asked for: radius 4 gives
// an 8 x 8 square.
kh::Rect circleRound(kh::Point c, double radius) {
  return squareRound(c, 2 * radius);
}

// The arrowhead at the middle of the leg from p to c, pointing from p to c:
// 2a long, a wide at its base.
void appendArrowhead(kh::BezierPath& path, kh::Point p, kh::Point c, double a) {
  // atan2 needs no division, so vertical legs work, and two coinciding points give angle 0 (an
  // arrowhead along +x). Example: p (0, 0), c (10, 0) and a = 2 give the middle (5, 0), the tip
  // (7, 0) and the base corners (3, 1) and (3, -1).
  const double theta = std::atan2(double(c.y) - p.y, double(c.x) - p.x);
  const double hx = (double(c.x) + p.x) / 2, hy = (double(c.y) + p.y) / 2;
  const double ux = std::cos(theta), uy = std::sin(theta);  // along the leg
  const double nx = -uy, ny = ux;                           // across it
  const auto at = [](double x, double y) {
    return kh::Point{static_cast<float>(x), static_cast<float>(y)};
  };
  path.moveTo(at(hx + a * ux, hy + a * uy));
  path.lineTo(at(hx - a * ux + a / 2 * nx, hy - a * uy + a / 2 * ny));
  path.lineTo(at(hx - a * ux - a / 2 * nx, hy - a * uy - a / 2 * ny));
  path.closePath();
}

// Reads the raw value because an unset or non-numeric setting must stay distinct from 0: it gives
// nullopt, which leaves that filter off.
std::optional<double> numberSetting(const kh::UserDefaults& defaults, const char* key) {
  const kh::Value value = defaults.objectForKey(key);
  if (!value.isNumber()) return std::nullopt;
  return value.doubleValue();
}

// Segment visibility changes post "VisibilityChanged", which marks areas and
// rebuilds the tracking rects: set it only when it really changes.
void setVisibleIfChanged(ZQPath& segment, bool visible) {
  if (segment.visible() != visible) segment.setVisible(visible);
}

}  // namespace

ZQLayerCaches::ZQLayerCaches(const kh::UserDefaults& defaults) : defaults_(defaults) {}

// --- Shared questions ---------------------------------------------------------------------

std::size_t ZQLayerCaches::panelCount() const {
  return chart_ ? chart_->panels().size() : 0;
}

// A cache is indexed by panel, so its length must equal the panel count. An empty cache does not
// fit, not even a chart without panels. Only the lengths are compared, not which chart the cache
// was built for.
bool ZQLayerCaches::fitsChart(const Cache& cache) const {
  return chart_ && !cache.empty() && cache.size() == chart_->panels().size();
}

// No chart, an index past the panels, a null panel and a panel without a border all count as
// outside, so callers need no checks of their own before drawing.
bool ZQLayerCaches::insidePanel(kh::Point point, std::size_t i) const {
  if (!chart_ || i >= chart_->panels().size() || !chart_->panels()[i]) return false;
  const auto& border = chart_->panels()[i]->panelBorderHR();
  return border && border->containsPoint(point);
}

kh::Point ZQLayerCaches::screenPoint(const ZQPosition& position, std::size_t i) {
  const auto& points = position.screenPoints();
  return i < points.size() ? points[i].xyPointHR() : kOffPanel;
}

// Compares addresses: it must be the very track object our boat holds, not one with equal
// contents.
bool ZQLayerCaches::isOurBoatTrack(const ZQTrack* track) const {
  return track != nullptr && ourBoat_ && ourBoat_->track().get() == track;
}

// Each panel gets its own empty path, not a shared or null one. The builders rely on this: they
// dereference entry i directly, and panels with nothing to draw keep their place in the index.
Cache ZQLayerCaches::emptyCache() const {
  Cache cache;
  cache.reserve(panelCount());
  for (std::size_t i = 0; i < panelCount(); ++i)
    cache.push_back(std::make_shared<kh::BezierPath>());
  return cache;
}

// Empty paths are left out, so the finisher can count on having something to work on. Without a
// finisher the path stays as built.
void ZQLayerCaches::finish(kh::BezierPath& path) const {
  if (finisher_ && !path.isEmpty()) finisher_(path);
}

void ZQLayerCaches::finish(Cache& cache) const {
  for (auto& path : cache)
    if (path) finish(*path);
}

// --- 180 degrees --------------------------------------------------------------------------

kh::Point ZQLayerCaches::recomputed(const ZQPosition& position, double lon, std::size_t i,
                                    int panelForLocal) const {
  // Projects the position's latitude with a substitute longitude, which may lie beyond 180
  // degrees. The position itself is not changed; callers decide whether to store the result. The
  // chart and panel i are used unchecked, so both must exist.
  return chart_->xyPointForLonLat({static_cast<float>(lon), static_cast<float>(position.lat())},
                                  chart_->panels()[i].get(), static_cast<int>(i), panelForLocal,
                                  kZQResolutionHigh, false);
}

// Keeps a leg over the 180 degree meridian from running right across the panel: the end outside is
// projected again a full turn away, on the side of the end inside. Only its stored screen point
// changes, not its longitude, and its flag is tested anew.
void ZQLayerCaches::carryAcrossAntimeridian(ZQPosition& prev, ZQPosition& cur, std::size_t i,
                                            int panelForLocal, bool& prevInside,
                                            bool& curInside) const {
  // Exactly one end must be inside: that end fixes the side, and the other is the one to move.
  if (prevInside == curInside) return;
  const double lp = prev.lon(), lc = cur.lon();
  // Opposite signs alone could mean a leg over Greenwich, so the difference must exceed 180
  // degrees as well. From 179 to -179 it is 358, an eastward crossing; from 1 to -1 it is only 2,
  // no crossing.
  const bool eastward = lp > 0 && lc < 0 && lp - lc > kZQMaxLongitudeSeconds;
  const bool westward = lp < 0 && lc > 0 && lc - lp > kZQMaxLongitudeSeconds;
  if (!eastward && !westward) return;
  const double turn = eastward ? kZQFullCircleSeconds : -kZQFullCircleSeconds;
  ZQPosition& moved = prevInside ? cur : prev;
  // For 179 to -179: with the previous point inside, the current one is projected at -179 + 360 =
  // 181; with the current one inside, the previous one goes to 179 - 360 = -181.
  const double lon = prevInside ? lc + turn : lp - turn;
  if (i >= moved.screenPoints().size()) return;
  // This writes to the position's own stored point, so the next leg, the markers and later readers
  // of the position see the moved place too.
  moved.screenPoints()[i].setXyPointHR(recomputed(moved, lon, i, panelForLocal));
  (prevInside ? curInside : prevInside) = insidePanel(screenPoint(moved, i), i);
}

// Compares the longitudes at the middle of the border's left and right edges. Edges at 170 and
// -170 fold (east < west); edges at 170 and 190 run on past 180. A true result also guarantees a
// border, which takeOnPanelSide uses unchecked.
bool ZQLayerCaches::panelSpansAntimeridian(std::size_t i) const {
  const auto& panel = chart_->panels()[i];
  if (!panel || !panel->panelBorderHR()) return false;
  const kh::Rect b = panel->panelBorderHR()->bounds();
  const float midY = b.origin.y + b.size.height / 2;
  const float west =
      panel->convertPoint({b.minX(), midY}, kZQConvertPixelToLocal, kZQResolutionHigh).x;
  const float east =
      panel->convertPoint({b.maxX(), midY}, kZQConvertPixelToLocal, kZQResolutionHigh).x;
  // Either the panel's longitudes run on past 180 degrees, or they fold there.
  return east < west || std::max(west, east) > kZQMaxLongitudeSeconds ||
         std::min(west, east) < -kZQMaxLongitudeSeconds;
}

// Of the two places a point can have, a full turn apart, keeps the one nearer the centre of the
// panel's border. Each point is settled by itself, without looking at its neighbours, so all
// corners of a region gather round the panel.
void ZQLayerCaches::takeOnPanelSide(ZQPosition& position, std::size_t i, int panelForLocal) const {
  if (i >= position.screenPoints().size()) return;
  const kh::Rect b = chart_->panels()[i]->panelBorderHR()->bounds();
  const double cx = b.origin.x + b.size.width / 2.0, cy = b.origin.y + b.size.height / 2.0;
  // Squared distances are enough for a comparison and save the square root.
  const auto distance2 = [cx, cy](kh::Point q) {
    return (q.x - cx) * (q.x - cx) + (q.y - cy) * (q.y - cy);
  };
  const double lon = position.lon();
  // The same meridian named from the other side: 170 becomes -190, and -170 becomes 190.
  const double other = lon > 0 ? lon - kZQFullCircleSeconds : lon + kZQFullCircleSeconds;
  const kh::Point raw = position.screenPoints()[i].xyPointHR();
  const kh::Point round = recomputed(position, other, i, panelForLocal);
  // On a tie the stored point stays, so a point already moved to the other place is not written
  // again.
  if (distance2(round) < distance2(raw)) position.screenPoints()[i].setXyPointHR(round);
}

// --- Positions ------------------------------------------------------------------------------

void ZQLayerCaches::createBeziersForPosition(ZQPosition* p) const {
  // Off the chart both caches are emptied, so no marker of an earlier place remains. On it, panels
  // the point lies outside keep empty entries.
  if (p == nullptr || !chart_) return;
  if (!p->onChart()) {
    p->setBeziersHR({});
    p->setRangeCircleBeziersHR({});
    return;
  }
  // The marker is a square whose side is the diameter: radius 4 and largeness 1.5 give 12.
  const double side = 2.0 * sizes_.radiusOfMarkers * p->largeness();
  Cache markers = emptyCache(), circles = emptyCache();
  for (std::size_t i = 0; i < panelCount(); ++i) {
    const kh::Point q = screenPoint(*p, i);
    if (!insidePanel(q, i)) continue;
    markers[i]->appendRect(squareRound(q, side));
    markers[i]->lineWidth = sizes_.widthOfMarkers;
    // A null circle leaves the empty path in place, so the cache holds no null entries.
    if (auto circle = chart_->rangeCircleBezierHRForPosition(p, static_cast<int>(i)))
      circles[i] = std::move(circle);
  }
  finish(markers);
  finish(circles);
  p->setBeziersHR(std::move(markers));
  p->setRangeCircleBeziersHR(std::move(circles));
}

// --- Paths ----------------------------------------------------------------------------------

std::vector<std::shared_ptr<ZQPosition>> ZQLayerCaches::ownTrackPoints(
    const ZQPath& segment) const {
  // Each limit stays nullopt unless its switch is on; the last two also need a numeric threshold.
  // The hiding interval is stored in hours and passed in seconds: 2 hours become 7200.
  std::optional<double> seconds, hdop, outliers;
  if (defaults_.boolForKey("trackpointHiding"))
    seconds = defaults_.doubleForKey("trackpointHidingIntervalHours") * 3600.0;
  if (defaults_.boolForKey("trackpointHDOPFiltering"))
    hdop = numberSetting(defaults_, "trackpointHDOPFilterThreshold");
  if (defaults_.boolForKey("trackpointOutliersFiltering"))
    outliers = numberSetting(defaults_, "trackpointOutliersFilterStrength");
  return segment.positionsYoungerThanSeconds(seconds, hdop, outliers);
}

// Gives lines, markers, midpoints and circles in that order, or the lines alone for a track
// segment. Building is not free of side effects: points near 180 degrees may get new stored screen
// points.
std::vector<Cache> ZQLayerCaches::beziersForPath(ZQPath* path, bool own, int /*resolution*/) const {
  if (path == nullptr || !chart_) return {};
  const int t = path->graphicType();
  const bool segment = t == kZQGraphicTrackSegment;
  const bool region = t == kZQGraphicRegion;
  Cache lines = emptyCache(), markers, midpoints, circles;
  if (!segment) {
    markers = emptyCache();
    midpoints = emptyCache();
    circles = emptyCache();
  }
  // The filters drop whole points, so the neighbours of a dropped point are joined directly, and j
  // counts only the points that remain.
  const auto points = own ? ownTrackPoints(*path) : path->positions();
  const std::size_t m = points.size();
  const int local = path->panelForLocal();
  const bool rectangular = path->rectangular();
  const double r = sizes_.radiusOfMarkers;

  for (std::size_t i = 0; i < panelCount(); ++i) {
    if (!chart_->canPlotObject(path, static_cast<int>(i))) continue;
    const bool regionAcross180 = region && panelSpansAntimeridian(i);
    bool penUp = false;
    bool lastInside = false;  // whether the previous point lies inside, as it now stands
    for (std::size_t j = 0; j < m; ++j) {
      ZQPosition& cur = *points[j];
      // The first point has no predecessor and stands in for it, so both flags agree at j == 0 and
      // no crossing is looked for.
      ZQPosition& prev = j > 0 ? *points[j - 1] : cur;
      // Has to come before the inside test, since it may move the point.
      if (regionAcross180) takeOnPanelSide(cur, i, local);
      bool curInside = insidePanel(screenPoint(cur, i), i);
      bool prevInside = j > 0 ? lastInside : curInside;
      if (!regionAcross180) {
        // Break rule: a leg with both ends outside draws nothing (regions join all).
        if (!region && !prevInside && !curInside) {
          penUp = true;
          lastInside = curInside;
          continue;
        }
        carryAcrossAntimeridian(prev, cur, i, local, prevInside, curInside);
      }
      // Taken after the carrying, which may have changed curInside: the next leg starts from the
      // point as it now stands.
      lastInside = curInside;
      // Read only now, because either end may have been moved above.
      const kh::Point c = screenPoint(cur, i), p = screenPoint(prev, i);

      kh::BezierPath& line = *lines[i];
      if (j == 0) {
        line.moveTo(c);
      } else {
        // Legs skipped by the break rule left the pen behind. With A and B outside and C inside, A
        // and B draw nothing, and at C the line starts anew at B and runs to C.
        if (penUp) line.moveTo(p);
        line.lineTo(c);
        penUp = false;
        if (j == m - 1 && rectangular) line.closePath();
      }
      // Segments have no marker, midpoint or circle caches; indexing them below would run past an
      // empty vector.
      if (segment) continue;

      // All points of the path share one entry per panel, so circles are appended here, where a
      // single position's circle replaces the entry.
      if (auto circle = chart_->rangeCircleBezierHRForPosition(&cur, static_cast<int>(i)))
        circles[i]->appendPath(*circle);
      if (!rectangular) {
        markers[i]->appendOvalInRect(circleRound(c, r));
        // The break rule skipped the outside point's marker; it is drawn once a leg from it enters
        // the panel.
        if (curInside && !prevInside) markers[i]->appendOvalInRect(circleRound(p, r));
        if (j > 0) appendArrowhead(*midpoints[i], p, c, sizes_.radiusOfMidpointMarkers);
      } else if (j == 0) {
        // Rectangular shapes get squares at points 0 and 2 only. Here r is the whole side: with r
        // = 4 the square is 4 wide, a round marker 8.
        markers[i]->appendRect(squareRound(c, r));
      } else if (j == 2) {
        markers[i]->appendRect(squareRound(c, r));
        midpoints[i]->appendRect(squareRound(c, r));
      }
    }
  }
  // createBeziersForPath picks the caches by position, so this order must match its indexes.
  std::vector<Cache> result{std::move(lines)};
  if (!segment) {
    result.push_back(std::move(markers));
    result.push_back(std::move(midpoints));
    result.push_back(std::move(circles));
  }
  for (Cache& cache : result) finish(cache);
  return result;
}

void ZQLayerCaches::createBeziersForPath(ZQPath* path, bool own) const {
  if (path == nullptr || !chart_) return;
  if (!path->onChart()) {
    path->setBezierLinesHR({});
    path->setBezierMarkerChainsHR({});
    path->setBezierMidpointChainsHR({});
    path->setRangeCircleBeziersHR({});
    return;
  }
  std::vector<Cache> built = beziersForPath(path, own, kZQResolutionHigh);
  // A track segment brings only the lines, so its three other caches are left as they are.
  if (built.size() > 0) path->setBezierLinesHR(std::move(built[0]));
  if (built.size() > 1) path->setBezierMarkerChainsHR(std::move(built[1]));
  if (built.size() > 2) path->setBezierMidpointChainsHR(std::move(built[2]));
  if (built.size() > 3) path->setRangeCircleBeziersHR(std::move(built[3]));
  // Has to follow the setters: it styles the paths stored in the path, and these have just been
  // replaced.
  setLineWidthsAndDashPatternForPath(path);
}

// --- Tracks ---------------------------------------------------------------------------------

Cache ZQLayerCaches::beziersForTrack(ZQTrack* track, int /*resolution*/, bool last) const {
  // Builds the segments' caches as a side effect; the returned value holds only the lines joining
  // the segments.
  if (track == nullptr || !chart_ || track->segments().empty()) return {};
  const bool own = isOurBoatTrack(track);
  const auto& segments = track->segments();
  if (own && defaults_.boolForKey("trackpointHiding")) {
    // With hiding on, our boat's track shows its last segment alone, so only that one is rebuilt,
    // and the empty result removes the gap lines.
    for (const auto& segment : segments) setVisibleIfChanged(*segment, segment == segments.back());
    createBeziersForPath(segments.back().get(), true);
    return {};
  }
  // Brings back segments hidden while the setting was on.
  for (const auto& segment : segments) setVisibleIfChanged(*segment, true);
  if (last) {
    createBeziersForPath(segments.back().get(), own);
    // Handing back the present gaps lets createBeziersForTrack see that nothing changed.
    return track->bezierGapsHR();
  }
  for (const auto& segment : segments) createBeziersForPath(segment.get(), own);
  if (segments.size() < 2) return {};

  Cache gaps = emptyCache();
  const int local = track->panelForLocal();
  for (std::size_t i = 0; i < panelCount(); ++i) {
    if (!chart_->canPlotObject(track, static_cast<int>(i))) continue;
    for (std::size_t k = 1; k < segments.size(); ++k) {
      // An empty segment has no end points. With A, an empty one and C, neither pair is joined, so
      // no line runs from A to C.
      if (segments[k]->isEmpty() || segments[k - 1]->isEmpty()) continue;
      ZQPosition& a = *segments[k - 1]->lastPosition();
      ZQPosition& b = *segments[k]->firstPosition();
      bool aInside = insidePanel(screenPoint(a, i), i), bInside = insidePanel(screenPoint(b, i), i);
      if (!aInside && !bInside) continue;
      // May move a or b, so their points are read only afterwards.
      carryAcrossAntimeridian(a, b, i, local, aInside, bInside);
      gaps[i]->moveTo(screenPoint(a, i));
      gaps[i]->lineTo(screenPoint(b, i));
    }
  }
  finish(gaps);
  return gaps;
}

void ZQLayerCaches::createBeziersForTrack(ZQTrack* track, bool last) const {
  if (track == nullptr || !chart_) return;
  // Clears the gaps only; the segments' own caches are not touched here.
  if (!track->onChart()) {
    track->setBezierGapsHR({});
    return;
  }
  Cache gaps = beziersForTrack(track, kZQResolutionHigh, last);
  if (!last) {
    track->setBezierGapsHR(std::move(gaps));
    track->setBezierCachesBuilt(true);
  } else if (gaps != track->bezierGapsHR()) {
    // A last-segment build keeps the gaps (and the built mark) unless the own
    // boat's track now hides them.
    track->setBezierGapsHR(std::move(gaps));
  }
  // Runs last because building a segment gave its line the width for paths; this puts the track's
  // width over it.
  setLineWidthsAndDashPatternForTrack(track);
}

// --- Bearings and legs ------------------------------------------------------------------------

void ZQLayerCaches::createBezierForBearing(ZQBearing* bearing) const {
  // A bearing that is not drawn still gets a new, empty path, which replaces its old line. Without
  // a chart the panel's angle counts as 0.
  if (bearing == nullptr) return;
  auto path = std::make_shared<kh::BezierPath>();
  if (bearing->drawn()) {
    const kh::Point f = bearing->featurePoint();
    path->appendOvalInRect(circleRound(f, sizes_.radiusOfMarkers));
    double q = 0.0;  // the current panel's fourth projection parameter, degrees
    if (chart_ && chart_->currentPanel())
      q = kh::lenientDouble(chart_->currentPanel()->projectionParameter4());
    // The minus signs below turn the line round, from the feature back along the bearing. Magnetic
    // 85 plus variation 5 is 90, due east, and with q = 0 the line runs by (-5000, 0), to the
    // west.
    const double alpha = radians(bearing->magBearing() + bearing->magVariation()) + radians(q);
    path->moveTo(f);
    path->relativeLineTo({static_cast<float>(-kBearingLineLength * std::sin(alpha)),
                          static_cast<float>(-kBearingLineLength * std::cos(alpha))});
    path->lineWidth = sizes_.widthOfNarrowLines;
  }
  finish(*path);
  bearing->setBezier(std::move(path));
}

void ZQLayerCaches::createBeziersForLeg(ZQLeg* leg, bool withEndCircle) const {
  if (leg == nullptr || !chart_) return;
  const ZQPosition* s = leg->startPosition().get();
  const ZQPosition* d = leg->endPosition().get();
  // The cache is emptied only when neither end is on the chart; a missing end counts as off it.
  if (!(s && s->onChart()) && !(d && d->onChart())) {
    leg->setBeziersHR({});
    return;
  }
  Cache cache = emptyCache();
  for (std::size_t i = 0; i < panelCount(); ++i) {
    const kh::Point sp = s ? screenPoint(*s, i) : kOffPanel;
    const kh::Point dp = d ? screenPoint(*d, i) : kOffPanel;
    // One end inside is enough to draw the leg. The stored points are used as they are, without
    // carrying across 180 degrees.
    if (!insidePanel(sp, i) && !insidePanel(dp, i)) continue;
    kh::BezierPath& path = *cache[i];
    path.lineWidth = sizes_.widthOfNarrowLines;
    path.setLineDash({sizes_.dashLength, sizes_.dashGap}, sizes_.dashGap);
    path.moveTo(sp);
    path.lineTo(dp);
    // The size is passed as a radius, so a size of 6 gives a circle 12 wide.
    if (withEndCircle) path.appendOvalInRect(circleRound(dp, sizes_.sizeOfTrackCrosshair));
  }
  finish(cache);
  leg->setBeziersHR(std::move(cache));
}

// --- Vessels --------------------------------------------------------------------------------

void ZQLayerCaches::createBeziersForAISSender(ZQKHAISSender* vessel, bool last) const {
  if (vessel == nullptr) return;
  const int type = vessel->senderType();
  // These two types need a position before their track and legs are built. Our own boat's track
  // and projected leg are built without one, and other types get the marker alone. Null tracks,
  // legs and positions are ignored by the methods called.
  if ((type == kSenderShip || type == kSenderAircraft) && vessel->position()) {
    createBeziersForTrack(vessel->track().get(), last);
    createBeziersForLeg(vessel->currentLeg().get(), false);
    createBeziersForLeg(vessel->projectedLeg().get(), true);
  } else if (type == kSenderOwnBoat) {
    createBeziersForTrack(vessel->track().get(), last);
    createBeziersForLeg(vessel->projectedLeg().get(), true);
  }
  createBeziersForPosition(vessel->position().get());
}

// --- Widths and dashes ----------------------------------------------------------------------

void ZQLayerCaches::setLineWidthsAndDashPatternForPath(ZQPath* path) const {
  // Restyles the stored paths without rebuilding their geometry, so it can follow a change of
  // focus alone, but after a rebuild it must run again.
  if (path == nullptr || !path->onChart()) return;
  const bool focused = path->isFocused();
  const bool route = path->graphicType() == kZQGraphicRoute;
  const auto& lines = path->bezierLinesHR();
  const auto& markers = path->bezierMarkerChainsHR();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i]) continue;
    lines[i]->lineWidth = focused ? sizes_.widthOfThickLines : sizes_.widthOfNarrowLines;
    if (route)
      lines[i]->setLineDash({sizes_.dashLength, sizes_.dashGap}, sizes_.dashGap);
    else
      lines[i]->setLineDash({}, 0.0);
    // Segments have no marker chains, so the index is checked against this shorter cache.
    if (i < markers.size() && markers[i])
      markers[i]->lineWidth = focused ? sizes_.widthOfMarkers : sizes_.widthOfNarrowLines;
  }
}

void ZQLayerCaches::setLineWidthsAndDashPatternForTrack(ZQTrack* track) const {
  if (track == nullptr || !track->onChart()) return;
  // Only our own boat's track takes trackWidth(); gaps and segment lines share the one width, but
  // only the gaps are dashed here.
  const double w = isOurBoatTrack(track) ? trackWidth() : sizes_.widthOfNarrowLines;
  for (const auto& gap : track->bezierGapsHR()) {
    if (!gap) continue;
    gap->lineWidth = w;
    gap->setLineDash({sizes_.dashLength, sizes_.dashGap}, sizes_.dashGap);
  }
  for (const auto& segment : track->segments())
    for (const auto& line : segment->bezierLinesHR())
      if (line) line->lineWidth = w;
}
