// ZQLayerView+Drawing.cpp: one drawing pass of the layer view. Layers are
// drawn in order, later over earlier; each object is drawn once per panel,
// clipped to that panel's border, from its cache entry for the panel, and
// only when the entry has elements and its padded bounds meet a rect being
// drawn. A cache that doesn't fit the open chart draws nothing.
#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <cmath>
#include <string>

#include "charts/model/ZQARCSPanel.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQLayerInteraction.hpp"
#include "display/ZQLayerView.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQMarkerSprites.hpp"
#include "display/ZQPainterPaths.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "live/LiveConstants.hpp"
#include "live/ZQKHAISSender.hpp"
#include "live/qt/ZQVesselIcon.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQBearing.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPassagePlan.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Numbers.hpp"
#include "platform/qt/QtPainter.hpp"

namespace {

// Paints one pass over the open chart: drawRect builds a Pass, and the draw methods hand it cached
// paths, layer by layer. The Pass decides whether a panel's entry is worth drawing, sets the clip,
// and picks marker pictures, outline tiles or a plain path. Pictures are queued as blits, so the
// queue must be flushed before anything else is painted, or the stacking order would break. Name
// flags are only prepared while paths and waypoints are drawn, and are painted once the pass has
// ended.
const kh::Color kRectangularFirstCorner = kh::Color::rgb(1, 0, 0);  // red
const kh::Color kRectangularThirdCorner = kh::Color::rgb(0, 0, 1);  // blue
const kh::Color kProjectedLeg = kh::Color::grey(0.5);               // grey
const kh::Color kIconCircle = kh::Color::rgb(1, 0.5, 0, 0.1);       // orange at 0.1
const kh::Color kLabelBackground = kh::Color::grey(1);
constexpr double kRangeCircleAlpha = 0.1;
constexpr double kNotNavigatingOpacity = 0.7;

// Asks for the object's memory ahead of its use.
template <typename T>
void fetchObject(const T* p) {
  const auto* bytes = reinterpret_cast<const char*>(p);
  // One request per 64 bytes: an object of 200 bytes is asked for at 0, 64, 128 and 192. A
  // prefetch is only a hint and changes no result.
  for (std::size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(bytes + at);
}

// The colour is taken by value, so the caller's own colour keeps its alpha.
kh::Color withAlpha(kh::Color c, double alpha) {
  c.alpha = alpha;
  return c;
}

// "%3.0f " of the minutes: at least three places, no decimals, one trailing blank.
std::string minutesText(double seconds) {
  std::string text = kh::formatDouble(seconds / 60.0, 0);
  // A small negative time, such as -10 s, can round to minus zero; it is shown as a plain 0.
  if (text == "-0") text = "0";
  while (text.size() < 3) text.insert(text.begin(), ' ');
  // 720 s gives "12", padded to " 12", and then the trailing blank.
  return text + " ";
}

}  // namespace

// Holds references, so it lives no longer than the drawRect call that makes it. Painting goes
// through painter(); painter_ is used directly only to queue blits, to read geometry or state, or
// right after a flush.
struct ZQLayerView::Pass {
  // The painter, once the blits queued so far are in the frame: whatever it
  // paints then lies over them.
  kh::QtPainter& painter() {
    sprites.flush();
    return painter_;
  }

  kh::QtPainter& painter_;
  const ZQChartView& view;
  const ZQLayerCaches& caches;
  ZQMarkerSprites& sprites;
  ZQDirectFrame frame;  // where the pass paints, when known
  std::size_t panels;
  bool plainly;  // every path through Qt's own stroke and fill (the reference)

  // The cache's entry for panel i when it is worth drawing, else null.
  kh::BezierPath* entry(const ZQLayerCaches::Cache& cache, std::size_t i) const {
    // The fit is tested first, because the index i may be used only on a cache that matches the
    // chart's panels.
    if (!caches.fitsChart(cache) || !cache[i] || cache[i]->isEmpty()) return nullptr;
    // The pointer is borrowed; the cache goes on owning the path.
    return view.needsToDrawRect(ZQPaddedBoundsOf(*cache[i])) ? cache[i].get() : nullptr;
  }
  bool needsDrawing(kh::BezierPath& path) const {
    return !path.isEmpty() && view.needsToDrawRect(ZQPaddedBoundsOf(path));
  }
  // Marks (rings, squares, circles, arrowheads) as pictures; a wide solid
  // line as its outline's tiles; anything else as its path.
  void stroke(kh::BezierPath& path, const kh::Color& colour) {
    const kh::StrokeStyle style{colour, path.lineWidth, path.dashPattern(), path.dashPhase()};
    if (plainly) {
      painter().strokePath(ZQPainterPathFor(path), style);
      return;
    }
    // A dashed path skips the marker pictures and, by the test further down, the tiles too, so it
    // ends up as a plain path.
    const auto* shapes = path.dashPattern().empty() ? ZQMarkerShapesOf(path) : nullptr;
    // When draw returns false nothing has been handled, and the stroke goes on to the routes
    // below.
    if (shapes && sprites.draw(painter_, *shapes, ZQMarkerBlitsOf(path, false), path.lineWidth,
                               colour, false))
      return;
    const kh::ScrollGeometry& g = painter_.geometry();
    if (style.dash.empty() && path.lineWidth * g.magnification() > 1.5) {
      fillTiles(
          ZQTiledStrokeOutlineFor(path, kh::QtPainter::strokePen(style, g.magnification()), g),
          colour);
      return;
    }
    const QPainterPath& drawn = ZQPainterPathFor(path);
    // Drawn here at once, the stroke's pixels are asked for ahead of it.
    if (!painter_.banded()) ZQFetchPixelsAlong(frame, drawn, painter_.statePainter().transform());
    painter().strokePath(drawn, style);
  }
  // Each tile's picture blitted, or its outline filled clipped to its own
  // device pixels, which it covers as the whole outline would.
  void fillTiles(std::vector<ZQOutlineTile>& tiles, const kh::Color& colour) {
    const kh::ScrollGeometry& g = painter_.geometry();
    const QPoint scroll(g.scrollX(), g.scrollY());
    for (ZQOutlineTile& tile : tiles) {
      if (!view.needsToDrawRect(tile.bounds)) continue;
      // Tile places don't include the scroll, so it is taken off here: a picture at x = 500 with a
      // scroll of 200 lands at 300.
      if (const QImage* picture = ZQPictureOfTile(tile, colour, g)) {
        // Nothing when it touches no pixel.
        sprites.blit(painter_, tile.pictureAt - scroll, *picture);
        continue;
      }
      // This tile is painted directly, so the blits queued for earlier tiles must reach the frame
      // first. The save and restore limit the clip to this one tile.
      sprites.flush();
      painter_.save();
      painter_.clipToDeviceRect(tile.square.translated(-scroll));
      painter_.fillPath(tile.outline, colour);
      painter_.restore();
    }
    sprites.flush();  // before the tiles' pictures can change
  }
  void fill(kh::BezierPath& path, const kh::Color& colour) {
    if (!plainly) {
      // Unlike stroke, a fill has only two routes, marker pictures or the path itself; the width
      // of 0 below goes with a fill.
      const auto* shapes = ZQMarkerShapesOf(path);
      if (shapes && sprites.draw(painter_, *shapes, ZQMarkerBlitsOf(path, true), 0, colour, true))
        return;
    }
    painter().fillPath(ZQPainterPathFor(path), colour);
  }
  // A rectangular border clips as a rect, which Qt draws through fastest;
  // blits are blended straight in only where they lie surely inside it.
  void clipTo(kh::BezierPath& border) {
    const auto* shapes = plainly ? nullptr : ZQMarkerShapesOf(border);
    // Only a border made of exactly one rectangle takes the quick way. In the plain mode shapes is
    // null, so that mode clips by path even then.
    if (shapes && shapes->size() == 1 && shapes->front().kind == ZQMarkerShape::Kind::rect) {
      const QRectF& r = shapes->front().rect;
      // Going through painter() puts blits queued under the old clip into the frame before the
      // clip changes.
      painter().clipToRect({{float(r.x()), float(r.y())}, {float(r.width()), float(r.height())}});
      // The blits don't pass through the painter's clip, so the sprites are told its pixels
      // separately, once the painter has it.
      sprites.setClip(ZQClipPixelsOf(painter_.statePainter(), r));
    } else {
      const QPainterPath& path = ZQPainterPathFor(border);
      painter().clipToPath(path);
      sprites.setClip(ZQClipPixelsOf(painter_.statePainter(), path.boundingRect(), true));
    }
  }
  // Drawing clipped to a border, then the clip as it was.
  template <typename Draw>
  void clippedTo(kh::BezierPath* border, Draw&& draw) {
    // A null border draws without a clip. The save comes before clipTo so that the restore can
    // undo it.
    painter().save();
    if (border) clipTo(*border);
    draw();
    // painter() flushes first, so the blits queued by draw land while their clip still holds; only
    // then are both clips taken away.
    painter().restore();
    sprites.setClip(std::nullopt);
  }
  // Runs the drawing for each panel, clipped to that panel's border.
  template <typename Draw>
  void eachPanel(const ZQChart& chart, Draw&& draw) {
    for (std::size_t i = 0; i < panels; ++i) {
      const auto& panel = chart.panels()[i];
      // A missing panel still gets its call, unclipped, so the drawing must cope with any index
      // below panels.
      clippedTo(panel ? panel->panelBorderHR().get() : nullptr, [&] { draw(i); });
    }
  }
};

void ZQLayerView::drawRect(kh::QtPainter& painter, kh::Rect dirtyRect) {
  // Leaving before beginPass keeps beginPass and endPass paired.
  if (!chart_) return;
  Pass pass{painter,
            chartView_,
            caches_,
            sprites_,
            ZQDirectFrameFor(painter.statePainter()),
            chart_->panels().size(),
            drawsPlainly_};
  sprites_.beginPass(pass.frame, painter.banded());
  const ZQPlanningLayerInterface& planning = chartView_.planningLayerController();
  const ZQLiveLayerInterface& live = chartView_.liveLayerController();

  // Drawn first, so everything else on the chart lies over it.
  drawPanelBorder(pass, dirtyRect);
  if (planningLayerVisible()) {
    drawPaths(pass, planning.routesOnChart());
    drawPaths(pass, planning.regionsOnChart());
    drawWaypoints(pass);
  }
  const auto& boat = caches_.ourBoat();
  if (liveLayerVisible() && boat) {
    // The rolling leg belongs to the live layer here, so it shows even with the planning layer
    // off.
    if (const auto& plan = boat->activePassagePlan(); plan && plan->rollingSingleLegRoute())
      drawPaths(pass, {plan->rollingSingleLegRoute()});
    const auto& track = boat->track();
    // The boat depends on its track: when that is missing, off the chart or hidden, the boat isn't
    // drawn either.
    if (track && track->onChart() && track->visible()) drawAISSender(pass, *boat, false);
  }
  if (archiveLayerVisible()) {
    for (const auto& track : live.archivedTracks()) {
      if (!track || !track->onChart() || !track->visible()) continue;
      // Built once, here, when nothing built it for this chart yet; the mark
      // stays until the caches are dropped, so painting sets off no more work.
      if (!track->bezierCachesBuilt()) caches_.createBeziersForTrack(track.get(), false);
      drawTrack(pass, track.get());
      // Passing no image makes drawPosition draw a ring in the track's colour; a track without a
      // last position draws none.
      drawPosition(pass, track->lastPosition().get(), nullptr, 1.0,
                   track->colour().value_or(kh::Color{}));
    }
  }
  if (aisLayerVisible())
    for (const auto& target : live.aisSenders())
      if (target) drawAISSender(pass, *target, false);
  // The history has no layer switch of its own here: it shows whenever there are entries.
  if (!aisHistoryReps().empty()) drawAISHistory(pass);
  drawFix(pass);
  if (live.fixMethod() == 1) drawHandBearings(pass);
  drawDraggedBearing(pass);
  sprites_.endPass();
  redraw_.labels().redisplayAffectedPermaLabels();
  // The flags are painted with the painter itself, not through the Pass, so they wait until the
  // pass has ended.
  interaction_->drawPermaLabels(painter, dirtyRect);  // the name flags, over everything
}

void ZQLayerView::drawPanelBorder(Pass& pass, kh::Rect rect) {
  const int index = chart_->activePanelIndex();
  // An index below kZQPanelIndexNone draws nothing, that value itself takes the chart's own
  // border, and a higher one the current panel's.
  if (index < kZQPanelIndexNone) return;
  const auto border =
      index == kZQPanelIndexNone
          ? chart_->panelBorderSDD()
          : (chart_->currentPanel() ? chart_->currentPanel()->panelBorderHR() : nullptr);
  if (!border) return;
  const kh::Rect bounds = border->bounds();
  // Nothing is stroked when the rect misses the bounds or lies wholly within them. With bounds
  // from 0 to 500 in both directions, a rect from 100 to 200 is skipped, while one from 450 to 550
  // gets the border.
  if (!bounds.intersects(rect) || bounds.containsRect(rect)) return;
  pass.painter().strokePath(ZQPainterPathFor(*border),
                            {colours_.colour("colourPanelBorder"), sizes().widthOfPanelBorders});
}

void ZQLayerView::drawPaths(Pass& pass, const std::vector<std::shared_ptr<ZQPath>>& paths) {
  // The first path's type picks the lock setting for the whole list, so a call must pass routes or
  // regions, not a mixture. An empty first entry ends the call.
  if (paths.empty() || !paths.front()) return;
  const bool layerLocked = defaults_.boolForKey(
      paths.front()->graphicType() == kZQGraphicRegion ? "lockRegions" : "lockRoutes");
  const bool flags = defaults_.boolForKey("showRoutepointLabels");
  const kh::Color route = colours_.colour("colourRoute");
  const kh::Color midpoint = colours_.colour("colourMidpoint");
  const kh::Color flagFill = colours_.colour("colourRoutepointFlag");
  pass.eachPanel(*chart_, [&](std::size_t i) {
    for (const auto& path : paths) {
      if (!path || !path->visible() || !chart_->canPlotObject(path.get(), int(i))) continue;
      const kh::Color c = path->colour().value_or(route);
      // The marker entry decides for the whole path on this panel: without it, the line, midpoints
      // and flags are skipped too. Line and midpoints then need only fit the chart and exist.
      if (kh::BezierPath* markers = pass.entry(path->bezierMarkerChainsHR(), i)) {
        kh::BezierPath* line =
            caches_.fitsChart(path->bezierLinesHR()) ? path->bezierLinesHR()[i].get() : nullptr;
        if (line && path->shouldColourInside(defaults_))
          if (const auto fill = path->mediumFillColour()) pass.fill(*line, *fill);
        // The order is inside colour, line, then markers, so that the points stay visible on top
        // of the line.
        if (line) pass.stroke(*line, c);
        kh::BezierPath* midpoints = caches_.fitsChart(path->bezierMidpointChainsHR())
                                        ? path->bezierMidpointChainsHR()[i].get()
                                        : nullptr;
        // On a rectangular path the two chains are filled in the fixed corner colours, and being
        // locked makes no difference to their look.
        if (path->rectangular()) {
          pass.fill(*markers, kRectangularFirstCorner);
          if (midpoints) pass.fill(*midpoints, kRectangularThirdCorner);
        } else {
          pass.stroke(*markers, c);
          // A lock, on the layer or on the path itself, shows as filled markers; otherwise they
          // stay outlines.
          if (layerLocked || path->locked()) pass.fill(*markers, c);
          if (midpoints) pass.fill(*midpoints, path->colour().value_or(midpoint));
        }
        if (flags) {
          // Without a colour of its own, a rectangular path's flag is outlined in the route colour
          // and any other path's in the midpoint colour.
          const kh::Color stroke = path->colour().value_or(path->rectangular() ? route : midpoint);
          const kh::Color fill = path->labelColour().value_or(flagFill);
          for (const auto& p : path->positions()) {
            const kh::Point q = ZQLayerCaches::screenPoint(*p, i);
            if (caches_.insidePanel(q, i))
              redraw_.labels().prepareLabelForPosition(p, path, q, int(i), fill, stroke);
          }
        }
      }
      // Tested apart from the markers, because a wide circle can reach into the area being drawn
      // when the points themselves don't.
      if (kh::BezierPath* circles = pass.entry(path->rangeCircleBeziersHR(), i))
        pass.fill(*circles, withAlpha(path->colour().value_or(route), kRangeCircleAlpha));
    }
  });
}

void ZQLayerView::drawWaypoints(Pass& pass) {
  const auto waypoints = chartView_.planningLayerController().waypointsOnChart();
  if (waypoints.empty()) return;
  const kh::Color colour = colours_.colour("colourWaypoint");
  const kh::Color flagFill = colours_.colour("colourWaypointFlag");
  const bool layerLocked = defaults_.boolForKey("lockWaypoints");
  const bool flags = defaults_.boolForKey("showWaypointLabels");
  pass.eachPanel(*chart_, [&](std::size_t i) {
    // Each waypoint's objects are asked for from memory some waypoints
    // ahead, in stages along the pointers that lead to its marker, so that
    // the waits for them overlap: the position, its markers' list, the
    // marker and its rendering.
    const std::size_t n = waypoints.size();
    // Reads waypoints[k] without a null test, so the callers below test it first.
    const auto markerAt = [&](std::size_t k) -> const kh::BezierPath* {
      const auto& cache = waypoints[k]->beziersHR();
      return i < cache.size() ? cache[i].get() : nullptr;
    };
    for (std::size_t k = 0; k < n; ++k) {
      // Waypoint 12 is asked for while 0 is drawn, its list of markers at 4, its marker at 8 and
      // its rendering at 10. Each stage reads what the one before it requested.
      if (k + 12 < n && waypoints[k + 12]) fetchObject(waypoints[k + 12].get());
      if (k + 8 < n && waypoints[k + 8] && i < waypoints[k + 8]->beziersHR().size())
        __builtin_prefetch(waypoints[k + 8]->beziersHR().data() + i);
      if (k + 4 < n && waypoints[k + 4])
        if (const kh::BezierPath* m = markerAt(k + 4)) fetchObject(m);
      if (k + 2 < n && waypoints[k + 2])
        if (const kh::BezierPath* m = markerAt(k + 2)) ZQFetchRenderingOf(*m);
      const auto& w = waypoints[k];
      // The skip comes after the prefetches, so an empty entry doesn't interrupt those for later
      // waypoints.
      if (!w) continue;
      if (kh::BezierPath* marker = pass.entry(w->beziersHR(), i)) {
        pass.stroke(*marker, colour);
        if (layerLocked || w->locked()) pass.fill(*marker, colour);
        if (flags) {
          const kh::Point q = ZQLayerCaches::screenPoint(*w, i);
          // The waypoint is passed twice, as the position and as the owner of its flag.
          if (caches_.insidePanel(q, i))
            redraw_.labels().prepareLabelForPosition(w, w, q, int(i), flagFill, colour);
        }
      }
      if (kh::BezierPath* circle = pass.entry(w->rangeCircleBeziersHR(), i))
        pass.fill(*circle, withAlpha(colour, kRangeCircleAlpha));
    }
  });
}

void ZQLayerView::drawAISSender(Pass& pass, ZQKHAISSender& v, bool historical) {
  const int type = v.senderType();
  const bool artificialTime = chartView_.planningLayerController().artificialTimeOn();
  // Applies to history entries as well, since they come through this method; only the own boat is
  // drawn in artificial time.
  if (type != kZQSenderOurBoat && artificialTime) return;
  // Sender types not named in these two branches get no track or legs, just their icon.
  if (type == kZQSenderShip || type == kZQSenderSearchAndRescueAircraft) {
    if (!v.stationary()) {
      drawTrack(pass, v.track().get());
      drawProjectedLeg(pass, v.currentLeg().get(), colours_.colour("colourTrackAIS"));
      drawProjectedLeg(pass, v.projectedLeg().get(), kProjectedLeg);
    }
  } else if (type == kZQSenderOurBoat) {
    drawTrack(pass, v.track().get());
    // The own boat's track is drawn even when it is stationary; only the projected leg needs
    // movement and the preference.
    if (!v.stationary() && defaults_.boolForKey("showProjectedPosition"))
      drawProjectedLeg(pass, v.projectedLeg().get(), kProjectedLeg);
  }
  const QImage& icon = vesselImage(historical ? v.imageForHistory() : v.image());
  // A null picture becomes a null pointer, and drawPosition then draws a ring instead. A
  // navigation method of 0 dims the icon to 0.7.
  drawPosition(pass, v.position().get(), icon.isNull() ? nullptr : &icon,
               v.navigationMethod() != 0 ? 1.0 : kNotNavigatingOpacity, kh::Color{});
}

void ZQLayerView::drawAISHistory(Pass& pass) {
  for (const auto& rep : aisHistoryReps())
    if (rep && rep->position() && rep->position()->onChart()) drawAISSender(pass, *rep, true);
}

void ZQLayerView::drawTrack(Pass& pass, const ZQTrack* track) {
  if (track == nullptr || track->segments().empty()) return;
  const kh::Color colour = track->colour().value_or(kh::Color{});
  pass.eachPanel(*chart_, [&](std::size_t i) {
    // Hidden segments are left out one by one, but the gaps between segments are one path for the
    // track and don't depend on them.
    for (const auto& segment : track->segments())
      if (segment->visible())
        if (kh::BezierPath* line = pass.entry(segment->bezierLinesHR(), i))
          pass.stroke(*line, colour);
    if (kh::BezierPath* gap = pass.entry(track->bezierGapsHR(), i)) pass.stroke(*gap, colour);
  });
}

void ZQLayerView::drawProjectedLeg(Pass& pass, const ZQLeg* leg, const kh::Color& colour) {
  if (leg == nullptr || leg->beziersHR().empty()) return;
  const QString text = QString::fromStdString(minutesText(leg->duration()));
  QFont font(QString::fromStdString(defaults_.stringForKey("fontForLabels").value_or("")));
  // Font metrics are in device pixels, so they are divided by the magnification: text 30 pixels
  // wide takes 15 view units at magnification 2.
  const double m = magnification();
  // Rounded and held to at least 1, because Qt accepts only pixel sizes above zero.
  font.setPixelSize(std::max(1, int(std::lround(defaults_.floatForKey("fontsizeForLabels")))));
  const QFontMetricsF metrics(font);
  // The label's size in view units: its device size shrinks with the zoom.
  const double tw = metrics.horizontalAdvance(text) / m, th = metrics.height() / m;
  pass.eachPanel(*chart_, [&](std::size_t i) {
    kh::BezierPath* path = pass.entry(leg->beziersHR(), i);
    if (!path) return;
    pass.stroke(*path, colour);
    const kh::Rect b = path->paddedBounds();
    const double w = b.size.width, h = b.size.height;
    // The label needs a diagonal above the limit: bounds of 30 by 40 give 50. The line is already
    // stroked by now, so a short leg loses only its label.
    if (!(std::sqrt(w * w + h * h) > sizes().enoughRoomForProjectionLabelToFit)) return;
    // Centres the label: the middle of the leg's bounds less half the label's size. For bounds
    // from 100 to 200 and a label 20 wide, x is 140.
    const double x = b.origin.x + w / 2 - tw / 2, y = b.origin.y + h / 2 - th / 2;
    pass.painter().fillRect({{float(x), float(y)}, {float(tw), float(th)}}, kLabelBackground);
    // The baseline sits one descent in from the box's y origin, converted to view units like the
    // box itself.
    pass.painter().drawText({float(x), float(y + metrics.descent() / m)}, text, font, colour);
  });
}

// Has two forms: with an image, the icon and its range circle from the caches; without one, a ring
// in ringColour.
void ZQLayerView::drawPosition(Pass& pass, const ZQPosition* p, const QImage* image, double opacity,
                               const kh::Color& ringColour) {
  if (p == nullptr) return;
  pass.eachPanel(*chart_, [&](std::size_t i) {
    if (image) {
      // The cached marker isn't stroked here; its bounds give the place and size of the image.
      if (kh::BezierPath* marker = pass.entry(p->beziersHR(), i)) {
        pass.painter().setOpacity(opacity);
        pass.painter().drawImage(marker->bounds(), *image);
        // Put back at once, because the painter is shared and the range circle below would be
        // dimmed too.
        pass.painter().setOpacity(1.0);
      }
      if (kh::BezierPath* circle = pass.entry(p->rangeCircleBeziersHR(), i))
        pass.fill(*circle, kIconCircle);
      return;
    }
    // The ring at an archived track's end: made afresh in every pass.
    const kh::Point q = ZQLayerCaches::screenPoint(*p, i);
    const float r = sizes().sizeOfTrackCrosshair;
    kh::BezierPath ring;
    ring.appendOvalInRect({{q.x - r, q.y - r}, {2 * r, 2 * r}});
    ring.lineWidth = sizes().widthOfMarkers;
    // The ring has no cache entry, so entry() can't test it; this makes the same test for
    // emptiness and area.
    if (pass.needsDrawing(ring)) pass.stroke(ring, ringColour);
  });
}

// Has no layer switch: the fix is drawn whenever there is a fix position.
void ZQLayerView::drawFix(Pass& pass) {
  const auto fix = chartView_.liveLayerController().fixPosition();
  if (!fix) return;
  const kh::Color colour = colours_.colour("colourPosition");
  pass.eachPanel(*chart_, [&](std::size_t i) {
    if (kh::BezierPath* marker = pass.entry(fix->beziersHR(), i)) pass.stroke(*marker, colour);
  });
}

void ZQLayerView::drawHandBearings(Pass& pass) {
  const kh::Color colour = colours_.colour("colourBearing");
  for (const auto& bearing : chartView_.liveLayerController().fixBearings()) {
    if (!bearing || !bearing->drawn() || !bearing->bezier()) continue;
    // A hand bearing has a single path that belongs to one panel, so it is clipped to that panel
    // alone instead of going through eachPanel.
    const auto panel = chart_->panelAtIndex(bearing->panel());
    pass.clippedTo(panel ? panel->panelBorderHR().get() : nullptr, [&] {
      if (pass.needsDrawing(*bearing->bezier())) pass.stroke(*bearing->bezier(), colour);
    });
  }
}

void ZQLayerView::drawDraggedBearing(Pass& pass) {
  const auto dragged = chartView_.planningLayerController().draggedRoute();
  if (!dragged) return;
  const kh::Color colour = colours_.colour("colourBearing");
  pass.eachPanel(*chart_, [&](std::size_t i) {
    // Guards the index below, which reads the line cache directly and not through entry().
    if (!caches_.fitsChart(dragged->bezierLinesHR())) return;
    kh::BezierPath* line = dragged->bezierLinesHR()[i].get();
    // The widths are set on the cached paths in each pass, so a change in the sizes shows at the
    // next drawing.
    if (line) line->lineWidth = sizes().widthOfNarrowLines;
    if (kh::BezierPath* markers = pass.entry(dragged->bezierMarkerChainsHR(), i)) {
      // The line is drawn only when the markers' entry is worth drawing, and goes under them.
      if (line) pass.stroke(*line, colour);
      markers->lineWidth = sizes().widthOfMarkers;
      pass.stroke(*markers, colour);
    }
  });
}

const QImage& ZQLayerView::vesselImage(const ZQVesselImage& image) {
  // Static, because the method returns a reference that must stay valid after the call.
  static const QImage none;
  if (image.empty()) return none;
  // The turn is part of the key, so one icon at two headings takes two entries.
  const auto key = std::make_pair(image.name, image.turnDegrees);
  auto it = vesselImages_.find(key);
  if (it != vesselImages_.end()) return it->second;
  // Courses change with every fix: a bounded cache of the turned pictures.
  constexpr std::size_t kMostImages = 256;
  // The whole cache is emptied before the 257th picture goes in. References returned earlier are
  // then dead, so a caller must finish with one picture before asking for the next, as
  // drawAISSender does.
  if (vesselImages_.size() >= kMostImages) vesselImages_.clear();
  return vesselImages_.emplace(key, ZQVesselIcon(image)).first->second;
}
