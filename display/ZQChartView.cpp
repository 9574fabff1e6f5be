// ZQChartView.cpp: drawing the tiles, and the mouse and keys on the chart.
#include "display/ZQChartView.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <optional>

#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "display/ZQCursors.hpp"
#include "display/ZQDefaultLayerView.hpp"
#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQMarkerSprites.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQPaletteTypeProvider.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "display/ZQTileImages.hpp"
#include "display/ZQTrackingRect.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQKHFinder.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "platform/Value.hpp"
#include "platform/SideBySideCrew.hpp"
#include "platform/qt/QtBandedDrawing.hpp"
#include "platform/qt/QtEventMapping.hpp"
#include "platform/qt/QtPainter.hpp"
#include "platform/qt/QtWindowFrameAutosave.hpp"
#include "shell/KeelhavenNotifications.hpp"

namespace {

// Set by the constructor and cleared by the destructor, so chartView() returns null when no view
// exists. With two views alive, the one built later is returned.
ZQChartView* theChartView = nullptr;

// Tile coordinates are multiplied by this to get chart pixels: the tile at column 3, row 2 covers
// x from 384 to 512 and y from 256 to 384.
constexpr float kTileSide = 128.0f;                  // high-resolution pixels
constexpr double kReadOutIntervalSeconds = 0.1;      // the Shift read-out's timer
// scrollToPosition() compares with a strict less-than, so a panel is chosen only when its sscale
// lies below this number.
constexpr std::int32_t kNoSmallerScale = 100000000;  // the running minimum's start
// The updated-tiles view darkens the others with light grey (2/3 white), plus-darker.
const kh::Color kUpdatedTilesShade = kh::Color::grey(2.0 / 3.0);
// Where the chart has no tile.
const kh::Color kNoTileColour = kh::Color::grey(0.78);

constexpr std::string_view kShowUpdatedTiles = "showUpdatedTiles";
constexpr std::string_view kScrollChartWithPosition = "scrollChartWithPosition";
constexpr std::string_view kLockRoutes = "lockRoutes";
constexpr std::string_view kLockRegions = "lockRegions";
constexpr std::string_view kLockWaypoints = "lockWaypoints";

// The own boat and the AIS targets (their vessel wrappers).
bool isVessel(const kh::Object* graphic) {
  // The cast of a null pointer gives null, so a missing graphic counts as no vessel.
  return dynamic_cast<const ZQKHAISSender*>(graphic) != nullptr;
}

}  // namespace

// The default controllers are built first and the working pointers aimed at them, so drawing and
// mouse code can use those pointers without a null test. Only alerts may be null here; alerts()
// deals with that.
ZQChartView::ZQChartView(QWidget* parent, kh::UserDefaults& defaults,
                         kh::NotificationCenter& center, kh::AlertPresenter* alerts)
    : kh::QtScrollView(parent), defaults_(defaults), center_(center), alerts_(alerts) {
  theChartView = this;
  defaultMainWindow_ = std::make_unique<ZQDefaultMainWindow>(this, center_);
  defaultPlanning_ = std::make_unique<ZQDefaultPlanningLayer>(*this);
  defaultLive_ = std::make_unique<ZQDefaultLiveLayer>(*this);
  defaultLayerView_ = std::make_unique<ZQDefaultLayerView>(*this);
  defaultPalette_ = std::make_unique<ZQDefaultPaletteType>();
  layerView_ = defaultLayerView_.get();
  interfaceController_ = defaultMainWindow_.get();
  planningLayerController_ = defaultPlanning_.get();
  liveLayerController_ = defaultLive_.get();
  paletteProvider_ = defaultPalette_.get();
  // The callback captures this view, so the destructor has to remove the observer before the
  // object goes.
  center_.addObserver(this, kZQNNewMainChart, nullptr,
                      [this](const kh::Notification&) { recogniseNewMainChart(); });
  setFocusPolicy(Qt::StrongFocus);
  // Clicks land on the viewport, but the key handlers are on this object; the proxy passes the
  // focus on to it.
  viewport()->setFocusProxy(this);
  setDocumentCursor(QCursor(Qt::OpenHandCursor));
  // Kept as a function object rather than a direct call, so that showPosition() takes the pointer
  // from whatever is installed here. The result is in viewport coordinates.
  pointerLocation_ = [this] { return viewport()->mapFromGlobal(QCursor::pos()); };
}

ZQChartView::~ZQChartView() {
  // The repeating timer's callback holds this view's address and must not fire once destruction is
  // under way.
  killPositionTimer();
  center_.removeObserver(this);
  if (layerCursorClient_) trackingRects().removeCursorClient(layerCursorClient_);
  // A view built later may have taken the slot already; it must not be cleared on that one's
  // behalf.
  if (theChartView == this) theChartView = nullptr;
}

ZQChartView* ZQChartView::chartView() {
  return theChartView;
}

void ZQChartView::awakeFromNib() {
  kh::setFrameAutosaveName(*window(), "chartWindowFrame", defaults_);
  setDocumentCursor(QCursor(Qt::OpenHandCursor));
}

// Passing null puts the default back instead of storing null, and the three controller setters and
// the palette setter below do the same. This keeps the pointers usable without tests throughout
// the class.
void ZQChartView::setLayerView(ZQLayerViewInterface* layerView) {
  layerView_ = layerView ? layerView : defaultLayerView_.get();
}
void ZQChartView::setInterfaceController(ZQMainWindowInterface* controller) {
  interfaceController_ = controller ? controller : defaultMainWindow_.get();
}
void ZQChartView::setPlanningLayerController(ZQPlanningLayerInterface* controller) {
  planningLayerController_ = controller ? controller : defaultPlanning_.get();
}
void ZQChartView::setLiveLayerController(ZQLiveLayerInterface* controller) {
  liveLayerController_ = controller ? controller : defaultLive_.get();
}
void ZQChartView::setPaletteTypeProvider(const ZQPaletteTypeProvider* provider) {
  paletteProvider_ = provider ? provider : defaultPalette_.get();
  // The crosshair cursor is made from the palette provider, so one already showing has to be
  // rebuilt.
  updateCursor();
}

kh::AlertPresenter& ZQChartView::alerts() const {
  return alerts_ ? *alerts_ : kh::defaultAlertPresenter();
}

void ZQChartView::recogniseNewMainChart() {
  // The notification serves only as a signal; the chart itself is fetched from the shared slot. It
  // may be null, which is why the mouse, key and scrolling code tests chart_ first.
  chart_ = ZQChart::sharedChart();
}

int ZQChartView::activePanelIndex() const {
  // The value -2 reports that no chart is held at all.
  return chart_ ? chart_->activePanelIndex() : -2;
}

// --- Tiles ---------------------------------------------------------------------------

void ZQChartView::setArcsTiles(std::vector<std::shared_ptr<ZQARCSTile>> tiles) {
  arcsTiles_ = std::move(tiles);
  updateTileImages();
  setNeedsDisplay();
}

// Works in two passes: the first collects the images and finds the grid's size, the second enters
// each tile's index in its cell. Tiles at (0,0) and (2,1) give 3 columns and 2 rows, hence 6
// cells, and the second tile goes into cell 1 * 3 + 2 = 5.
void ZQChartView::updateTileImages() {
  tileImages_.clear();
  darkenedTiles_.clear();
  tileImages_.reserve(arcsTiles_.size());
  tileColumns_ = tileRows_ = 0;
  for (const auto& tile : arcsTiles_) {
    // An entry is added for a null tile too, so that image i always belongs to tile i.
    tileImages_.push_back(ZQWrappedTileImage(tile.get()));
    if (tile && tile->xCoord() >= 0 && tile->yCoord() >= 0) {
      tileColumns_ = std::max(tileColumns_, tile->xCoord() + 1);
      tileRows_ = std::max(tileRows_, tile->yCoord() + 1);
    }
  }
  // A cell holding -1 has no tile; drawChart() paints it in the plain colour.
  tileGrid_.assign(std::size_t(tileColumns_) * std::size_t(tileRows_), -1);
  // Zero means not yet drawn, because drawChart() never uses 0 as a pass number.
  tileDrawnInPass_.assign(arcsTiles_.size(), 0u);
  for (std::size_t i = 0; i < arcsTiles_.size(); ++i) {
    const auto& tile = arcsTiles_[i];
    // The same tiles are left out as in the sizing pass; a negative coordinate would index outside
    // the grid.
    if (!tile || tile->xCoord() < 0 || tile->yCoord() < 0) continue;
    // If two tiles share a coordinate, the later one takes the cell, and the ordinary view then
    // draws only that one.
    tileGrid_[std::size_t(tile->yCoord()) * std::size_t(tileColumns_) +
              std::size_t(tile->xCoord())] = int(i);
  }
}

// Darkens a tile the first time it is asked for and keeps the copy, so the cost is paid once per
// tile. A tile with a null image gives a null image back. The reference points into darkenedTiles_
// and holds only until that vector is cleared or resized.
const QImage& ZQChartView::darkenedTileImage(std::size_t index) {
  if (darkenedTiles_.size() != tileImages_.size())
    darkenedTiles_.assign(tileImages_.size(), QImage());
  QImage& dark = darkenedTiles_[index];
  if (dark.isNull() && !tileImages_[index].isNull())
    dark = kh::QtPainter::plusDarker(tileImages_[index], kUpdatedTilesShade);
  return dark;
}

// Works on each rect being drawn. With 3 columns the tiles end at x = 384, so a rect from 300 to
// 500 is filled from 384 to 500; with no tiles the edges are at 0. Where a rect passes both edges,
// the corner is simply painted twice in the same colour.
void ZQChartView::fillBeyondTheTiles(kh::QtPainter& painter) const {
  // A chart's pixel size may reach past its last tile (or there are no tiles
  // yet): what lies beyond them is painted plainly, never left undrawn.
  const float right = tileColumns_ * kTileSide;
  const float top = tileRows_ * kTileSide;
  for (const kh::Rect& rect : rectsBeingDrawn()) {
    if (rect.maxX() > right)
      painter.fillRect(kh::Rect{{std::max(right, rect.minX()), rect.minY()},
                                {rect.maxX() - std::max(right, rect.minX()), rect.size.height}},
                       kNoTileColour);
    if (rect.maxY() > top)
      painter.fillRect(kh::Rect{{rect.minX(), std::max(top, rect.minY())},
                                {rect.size.width, rect.maxY() - std::max(top, rect.minY())}},
                       kNoTileColour);
  }
}

void ZQChartView::drawDocument(kh::QtPainter& painter, kh::Rect dirtyRect) {
  // A paint of a large part of the frame, straight into its pixels, is
  // written down and drawn in bands side by side: the frame's pixels are most
  // of the work. A small one (round the boat at each fix) is drawn straight.
  constexpr int kLeastBandedArea = 256 * 256;
  std::optional<kh::QtBandedDrawing> banded;
  ZQDirectFrame frame;  // kept while the bands draw into it
  if (drawsInBands_) {
    frame = ZQDirectFrameFor(painter.statePainter());
    const QRect clip = frame.clip.outer;
    const std::size_t bands =
        kh::QtBandedDrawing::bandsFor(clip, kh::SideBySideCrew::shared().threads());
    // Banding needs direct access to the pixels, more than one band and at least 65536 pixels of
    // clip: 400 by 160 (64000) is drawn straight, 400 by 200 (80000) may be banded. The product is
    // taken in 64 bits so that a large clip cannot overflow it.
    if (frame.image && bands > 1 && qint64(clip.width()) * clip.height() >= kLeastBandedArea) {
      banded.emplace(*frame.image, clip, bands, painter.statePainter());
      painter.setBanded(&*banded);
    }
  }
  lastPassBandCount_ = banded ? banded->bandCount() : 1;
  drawChart(painter, dirtyRect);
  // The painter holds a pointer to a local object, so it must let go of it before this method
  // returns.
  painter.setBanded(nullptr);  // everything drawn
}

// Draws from the bottom up: plain colour and tiles, then the white screening, then the layer
// view's content. The order matters, since each step covers or tints what lies below it.
void ZQChartView::drawChart(kh::QtPainter& painter, kh::Rect dirtyRect) {
  // Reads the tile without a null test, so callers pass only indices of tiles that exist. The grid
  // holds no others, and the updated-tiles loop checks beforehand.
  const auto tileRect = [this](std::size_t i) {
    return kh::Rect{{arcsTiles_[i]->xCoord() * kTileSide, arcsTiles_[i]->yCoord() * kTileSide},
                    {kTileSide, kTileSide}};
  };
  lastPassTileCount_ = 0;
  if (defaults_.boolForKey(kShowUpdatedTiles)) {
    // Every tile, each pass: those the last update replaced in their colours,
    // the others darkened (copies made once while the view is on).
    const kh::IndexSet* updated = chart_ ? &chart_->updatedTiles() : nullptr;
    fillBeyondTheTiles(painter);
    // Copy replaces the pixels instead of blending with what was there. It has to go back to
    // sourceOver after the loop, because the screening below is meant to blend.
    painter.setCompositing(kh::Compositing::copy);
    for (std::size_t i = 0; i < arcsTiles_.size(); ++i) {
      if (!arcsTiles_[i] || tileImages_[i].isNull()) continue;
      // The chart's index set is read with the same indices as arcsTiles_. Without a chart no tile
      // counts as updated, so all are darkened.
      const bool keep = updated && updated->contains(i);
      painter.drawImage(tileRect(i), keep ? tileImages_[i] : darkenedTileImage(i));
      ++lastPassTileCount_;
    }
    painter.setCompositing(kh::Compositing::sourceOver);
  } else {
    // The darkened copies are dropped as soon as the updated-tiles view is off, so they don't take
    // up memory during normal use.
    if (!darkenedTiles_.empty()) darkenedTiles_.clear();
    fillBeyondTheTiles(painter);
    // Only the tiles meeting a rect being drawn, found through the grid, each
    // once however many of the rects it meets.
    if (++drawPass_ == 0) {
      std::fill(tileDrawnInPass_.begin(), tileDrawnInPass_.end(), 0u);
      drawPass_ = 1;
    }
    for (const kh::Rect& rect : rectsBeingDrawn()) {
      // The range is half-open, with the end row and column excluded. It must stay inside the
      // grid, as the cell lookup below does no checking of its own.
      const auto range =
          kh::ScrollGeometry::cellsMeetingRect(rect, kTileSide, tileColumns_, tileRows_);
      for (int row = range.firstRow; row < range.endRow; ++row) {
        for (int column = range.firstColumn; column < range.endColumn; ++column) {
          const int i =
              tileGrid_[std::size_t(row) * std::size_t(tileColumns_) + std::size_t(column)];
          if (i < 0 || tileImages_[std::size_t(i)].isNull()) {
            const kh::Rect cell{{column * kTileSide, row * kTileSide}, {kTileSide, kTileSide}};
            // Only the part inside this rect is filled and no mark is stored, so another rect that
            // meets the same empty cell fills its own part.
            painter.fillRect(cell.intersection(rect), kNoTileColour);
            continue;
          }
          if (tileDrawnInPass_[std::size_t(i)] == drawPass_) continue;
          tileDrawnInPass_[std::size_t(i)] = drawPass_;
          // The whole tile is drawn, not just its part in this rect; that is what lets later rects
          // in the pass skip it.
          painter.drawImage(tileRect(std::size_t(i)), tileImages_[std::size_t(i)]);
          ++lastPassTileCount_;
        }
      }
    }
  }
  const float screening = interfaceController_->screening();
  // A white wash over the tiles, as strong as the screening value. It comes before the layer view
  // draws, so the layer's own marks are not paled. At 0 the step is skipped.
  if (screening > 0) painter.fillRect(dirtyRect, kh::Color::grey(1.0, screening));
  layerView_->drawRect(painter, dirtyRect);
}

// --- Cursor ----------------------------------------------------------------------------

QCursor ZQChartView::cursorForState(std::optional<kh::Point> pointer) const {
  if (chartMouseAction_ == kZQMouseActionHandScroll) return QCursor(Qt::ClosedHandCursor);
  if (crosshair_) return ZQCursors::bigCrosshairCursor(*paletteProvider_);
  return kh::QtScrollView::cursorForState(pointer);
}

void ZQChartView::invalidateLayerViewCursorRects() {
  if (layerCursorClient_) trackingRects().invalidateCursorRects(layerCursorClient_);
  updateCursor();
}

// The former client is unregistered before the new one is stored, so at most one is registered
// through this view. Null leaves none, and the destructor removes the last.
void ZQChartView::setLayerViewCursorClient(kh::QtTrackingRects::CursorClient* client) {
  if (layerCursorClient_) trackingRects().removeCursorClient(layerCursorClient_);
  layerCursorClient_ = client;
  if (client) trackingRects().addCursorClient(client);
}

// --- Mouse -------------------------------------------------------------------------------

void ZQChartView::setChartMouseAction(int action) {
  chartMouseAction_ = action;
  updateCursor();
}

// How far the followed position should sit from the middle of the window, in chart pixels. Hand
// scrolling adds to it and scrollToPosition() applies it.
void ZQChartView::setScrollBoatOffset(float x, float y) {
  scrollBoatXOffset_ = x;
  scrollBoatYOffset_ = y;
}

// Picks the drag to begin from the modifier keys and from what lies under the pointer. The chosen
// action is stored, and mouseDragged() and mouseUp() go by it alone, whatever happens to the keys
// later.
void ZQChartView::mouseDown(kh::Point p, kh::ModifierFlags rawFlags) {
  if (chartMouseAction_ == kZQMouseActionReadOut) killPositionTimer();
  // Reset before any early return, so a press that is refused leaves no old drag action behind.
  setChartMouseAction(kZQMouseActionNone);
  if (!chart_) return;  // nothing to act on before a chart is open
  const int panel = chart_->panelForXYHighRes(p);
  if (panel < 0) {  // no panel, or inside the SDD inset
    alerts().beep();
    return;
  }
  // The panel under the press becomes active first, because mouseDragged() later converts points
  // through the active panel.
  if (panel != chart_->activePanelIndex()) chart_->switchToPanelIndex(panel);
  const kh::ModifierFlags flags = kh::chartModifiers(rawFlags);
  // Null means the pointer is over no tracked item. Below, the flags are compared for equality, so
  // a press with both Shift and Option starts nothing.
  const std::shared_ptr<ZQTrackingRect> r = layerView_->rolloverTrackingRect();

  if (!r) {
    if (flags == kh::kNoModifiers) {  // hand scroll
      // Cursor rects would replace the closed hand as items pass under the pointer. mouseUp()
      // switches them on again.
      trackingRects().setCursorRectsEnabled(false);
      dragStartPoint_ = p;
      setChartMouseAction(kZQMouseActionHandScroll);
    } else if (flags == kh::kShiftKeyMask) {  // bearing from an empty point
      setChartMouseAction(kZQMouseActionBearingFromPoint);
      // Paired with stopEschewingTrackingRects() when the drag ends. Each action that calls this
      // needs the matching call in mouseUp() or finishRangeCircle().
      layerView_->startEschewingTrackingRects();
      planningLayerController_->dragBearingFromPoint(p);
    }
    return;
  }

  const std::shared_ptr<kh::Object>& g = r->ultimateParentGraphic();
  const int type = r->ultimateParentGraphicType();
  const ZQKHFinder* finder = r->ultimateParentGraphicAsFinder();
  if (flags == kh::kNoModifiers) {  // point drag
    if (isVessel(g.get())) return;
    // A lock can sit on the whole graphic, on the single position, or in the defaults for all
    // graphics of a type, which is tested further down. Any one of them prevents the drag.
    if ((finder && finder->locked()) || (r->position() && r->position()->locked())) return;
    std::string_view lock;
    if (type == kZQGraphicRegion)
      lock = kLockRegions;
    else if (type == kZQGraphicRoute)
      lock = kLockRoutes;
    else if (type == kZQGraphicWaypoint)
      lock = kLockWaypoints;
    else
      return;
    if (defaults_.boolForKey(lock)) return;
    setChartMouseAction(kZQMouseActionPointDrag);
    layerView_->startEschewingTrackingRects();
    planningLayerController_->dragPositionAtLonLat(chart_->lonLatForXYHighRes(p, panel));
  } else if (flags == kh::kAlternateKeyMask) {  // range circle
    if (type != kZQGraphicRoute && type != kZQGraphicRegion && type != kZQGraphicWaypoint &&
        type != kZQGraphicAISTarget)
      return;
    if (!r->position()) return;
    // Remember a circle the position had, so that a drag that never reaches
    // 10 m gives it back instead of removing it.
    const auto& existing = r->position()->rangeCircle();
    // Both values are read before attachRangeCircle(), since that call may change the circle that
    // existing refers to.
    circleExisted_ = existing != nullptr;
    circleOldRadius_ = existing ? existing->radius() : 0.0;
    // The tracking rect is held for the whole drag, as the rollover can change while the pointer
    // moves.
    circleRollover_ = r;
    circle_ = r->position()->attachRangeCircle();
    liveLayerController_->addRangeCircle(circle_);
    setChartMouseAction(kZQMouseActionRangeCircle);
    layerView_->startEschewingTrackingRects();
  } else if (flags == kh::kShiftKeyMask) {  // bearing drag from a plotted position
    // By default the bearing only starts from the position. It becomes a point-adding drag for a
    // waypoint, or for the last point of a route or region that is neither rectangular nor locked.
    // The planning layer gets the same call either way, so the difference lies in the stored
    // action, set before that call.
    int action = kZQMouseActionBearingFromPosition;
    if (type == kZQGraphicWaypoint) {
      action = kZQMouseActionBearingAddingPoint;
    } else if ((type == kZQGraphicRoute || type == kZQGraphicRegion) && isLastPointOfPath(*r)) {
      const ZQKHGraphic* graphic = r->ultimateParentGraphicAsGraphic();
      if (graphic && !graphic->rectangular() && !(finder && finder->locked()))
        action = kZQMouseActionBearingAddingPoint;
    }
    setChartMouseAction(action);
    layerView_->startEschewingTrackingRects();
    planningLayerController_->dragBearingFromPoint(p);
  }
}

// False for a graphic that is not a path and for a rect without a position, so a null position
// never passes as a last point.
bool ZQChartView::isLastPointOfPath(const ZQTrackingRect& r) const {
  const auto* path = dynamic_cast<const ZQPath*>(r.ultimateParentGraphic().get());
  return path && r.position() && path->lastPosition() == r.position();
}

void ZQChartView::redrawOwner(const std::shared_ptr<kh::Object>& owner) {
  if (isVessel(owner.get()))
    layerView_->redrawAISSender(owner, false);
  else
    layerView_->redrawGraphic(owner);
}

void ZQChartView::mouseDragged(kh::Point p) {
  if (chartMouseAction_ == kZQMouseActionRangeCircle) {
    if (!chart_ || !circleRollover_ || !circleRollover_->position() || !circle_) return;
    const kh::Point lonLat = chart_->lonLatForXYHighRes(p, chart_->activePanelIndex());
    const kh::Point centre = circleRollover_->position()->lonLat();
    const double distance = ZQDistanceBetweenLonLats(lonLat.x, lonLat.y, centre.x, centre.y);
    // Below the minimum the circle is left alone, so it keeps the last radius that was long
    // enough, even if the pointer returns to the centre.
    if (reachesMinimumRangeCircleRadius(distance)) {
      circle_->setRadius(distance);
      redrawOwner(circleRollover_->ultimateParentGraphic());
      layerView_->displayRangeCircleLabelAtPoint(p);
    }
  } else if (chartMouseAction_ == kZQMouseActionHandScroll) {
    // The start point is never updated, because scrolling brings it back under the pointer.
    // Grabbed at x = 500 with the visible edge at 200, a move of 20 gives p.x = 520 and a new edge
    // of 180; the pointer, now 320 from the edge, is over 500 again.
    const kh::Point d{p.x - dragStartPoint_.x, p.y - dragStartPoint_.y};
    const kh::Rect visible = visibleRect();
    scrollPoint({visible.minX() - d.x, visible.minY() - d.y});
    // While the chart follows the position, dragging it also changes where in the window the
    // position is kept, so the next scroll does not undo the drag.
    if (defaults_.boolForKey(kScrollChartWithPosition))
      setScrollBoatOffset(scrollBoatXOffset_ + d.x, scrollBoatYOffset_ + d.y);
  }
}

// A circle that reached the minimum radius simply stays. A shorter one gets its old radius back if
// it existed before the press, and is removed if the press created it. The tidying up after that
// is the same for all three.
void ZQChartView::finishRangeCircle() {
  if (circle_ && !reachesMinimumRangeCircleRadius(circle_->radius())) {
    if (circleExisted_) {
      // The press only reset a circle the position already had: it keeps it.
      circle_->setRadius(circleOldRadius_);
      if (circleRollover_) redrawOwner(circleRollover_->ultimateParentGraphic());
    } else {
      layerView_->removeRangeCircle();
    }
  }
  layerView_->dismissTransientLabel();
  circle_.reset();
  circleRollover_.reset();
  setChartMouseAction(kZQMouseActionNone);
  layerView_->stopEschewingTrackingRects();
}

// Ends whatever mouseDown() began. Hand scroll, bearing and range circle need no position on a
// panel and finish in the switch; a point drag and a plain click go on to the panel lookup.
void ZQChartView::mouseUp(kh::Point q, kh::ModifierFlags rawFlags) {
  const kh::ModifierFlags flags = kh::chartModifiers(rawFlags);
  switch (chartMouseAction_) {
    case kZQMouseActionHandScroll:
      trackingRects().setCursorRectsEnabled(true);
      setChartMouseAction(kZQMouseActionNone);
      return;
    case kZQMouseActionBearingFromPoint:
    case kZQMouseActionBearingFromPosition:
    case kZQMouseActionBearingAddingPoint:
      planningLayerController_->finishDraggingBearing();
      setChartMouseAction(kZQMouseActionNone);
      layerView_->stopEschewingTrackingRects();
      return;
    case kZQMouseActionRangeCircle:
      finishRangeCircle();
      return;
    default:
      break;
  }
  if (!chart_) return;
  const int panel = chart_->panelForXYHighRes(q);
  const bool outside = !visibleRect().contains(q);
  if (chartMouseAction_ == kZQMouseActionPointDrag && (outside || panel < 0)) {
    // Released over a scroll bar, outside the window or on no panel: the
    // drag still ends, on the dragged point's panel.
    planningLayerController_->finishDraggingAtLonLat(
        chart_->lonLatForXYHighRes(q, chart_->activePanelIndex()));
    setChartMouseAction(kZQMouseActionNone);
    layerView_->stopEschewingTrackingRects();
    return;
  }
  // A click released outside the visible part is dropped silently, while one inside it but on no
  // panel beeps.
  if (chartMouseAction_ == kZQMouseActionNone) {
    if (outside) return;
    if (panel < 0) {
      alerts().beep();
      return;
    }
  }
  if (panel != chart_->activePanelIndex()) chart_->switchToPanelIndex(panel);
  const kh::Point lonLat = chart_->lonLatForXYHighRes(q, panel);
  if (chartMouseAction_ == kZQMouseActionPointDrag) {
    planningLayerController_->finishDraggingAtLonLat(lonLat);
    setChartMouseAction(kZQMouseActionNone);
    layerView_->stopEschewingTrackingRects();
    return;
  }
  if (chartMouseAction_ == kZQMouseActionNone) commandClick(lonLat, q, flags);
}

// The planning modes are tried first and only while that layer is visible; the fix and datum shift
// modes work regardless of it. The first mode that matches takes the click.
void ZQChartView::commandClick(kh::Point lonLat, kh::Point q, kh::ModifierFlags flags) {
  if (!(flags & kh::kCommandKeyMask)) return;  // only Command-clicks do anything
  ZQMainWindowInterface& modes = *interfaceController_;
  if (layerView_->planningLayerVisible()) {
    if (modes.isInMode(kZQModeRoutePoints)) {
      planningLayerController_->appendToCurrentPathOfType(kZQGraphicRoute, lonLat);
      return;
    }
    if (modes.isInMode(kZQModeRegionPoints)) {
      planningLayerController_->appendToCurrentPathOfType(kZQGraphicRegion, lonLat);
      return;
    }
    if (modes.isInMode(kZQModeWaypoints)) {
      planningLayerController_->createWaypointAtLonLat(lonLat);
      return;
    }
  }
  if (modes.isInMode(kZQModeFixByBearings)) {
    // This call takes the chart pixel point, unlike the others here, which take longitude and
    // latitude.
    liveLayerController_->createBearingLineFromPoint(q);
  } else if (modes.isInMode(kZQModeFixByClicking)) {
    liveLayerController_->createFixAtLonLat(lonLat);
  } else if (modes.isInMode(kZQModeDatumShiftByClicking)) {
    // The view does not apply the shift itself; it posts the clicked place as an array, longitude
    // first, for whoever observes the notification.
    center_.postNotificationName(
        kZQNDatumShiftByClicking, nullptr,
        kh::Value(kh::Dictionary{
            {std::string(kZQKLonLat),
             kh::Value(kh::Array{kh::Value(double(lonLat.x)), kh::Value(double(lonLat.y))})}}));
  }
}

// True for the actions that hold the button down. The Shift read-out is left out, since it runs
// without a button and is ended by the keys.
bool ZQChartView::releaseIsPending() const {
  switch (chartMouseAction_) {
    case kZQMouseActionHandScroll:
    case kZQMouseActionPointDrag:
    case kZQMouseActionBearingFromPoint:
    case kZQMouseActionBearingFromPosition:
    case kZQMouseActionBearingAddingPoint:
    case kZQMouseActionRangeCircle:
      return true;
    default:
      return false;
  }
}

// Finishes a drag whose release never arrived by calling mouseUp() with the last known pointer
// place, or the drag's start if there is none. Several events can report the same loss; once the
// action is cleared, later calls return at the first line.
void ZQChartView::endLostRelease() {
  if (!releaseIsPending()) return;
  const kh::Point at = lastPointer_.value_or(dragStartPoint_);
  // There is no mouse event to read the modifiers from, so the keyboard is asked directly.
  mouseUp(at, kh::modifierFlagsFromQt(QApplication::queryKeyboardModifiers()));
  lastPointer_.reset();
}

void ZQChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    kh::QtScrollView::mousePressEvent(event);
    return;
  }
  const kh::Point p = convertFromViewport(event->position());
  lastPointer_ = p;
  mouseDown(p, kh::modifierFlagsFromQt(event->modifiers()));
  event->accept();
}

void ZQChartView::mouseMoveEvent(QMouseEvent* event) {
  const kh::Point p = convertFromViewport(event->position());
  if (!(event->buttons() & Qt::LeftButton)) {
    // A move with the button up while a drag runs: its release was lost.
    if (releaseIsPending()) endLostRelease();
    return;
  }
  // Recorded on each drag move, so that a lost release can end the drag where the pointer was last
  // seen.
  lastPointer_ = p;
  mouseDragged(p);
  event->accept();
}

void ZQChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    kh::QtScrollView::mouseReleaseEvent(event);
    return;
  }
  const kh::Point q = convertFromViewport(event->position());
  lastPointer_.reset();
  mouseUp(q, kh::modifierFlagsFromQt(event->modifiers()));
  event->accept();
}

void ZQChartView::focusOutEvent(QFocusEvent* event) {
  endLostRelease();
  kh::QtScrollView::focusOutEvent(event);
}

void ZQChartView::changeEvent(QEvent* event) {
  // Qt sends this event both on gaining and on losing activation; only the loss ends a drag.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) endLostRelease();
  kh::QtScrollView::changeEvent(event);
}

bool ZQChartView::viewportEvent(QEvent* event) {
  // A grab taken by another widget (a modal alert, a menu) while the button is down.
  if (event->type() == QEvent::UngrabMouse) endLostRelease();
  return kh::QtScrollView::viewportEvent(event);
}

void ZQChartView::contextMenuEvent(QContextMenuEvent* event) {
  // The event's position is relative to this widget, so it goes to viewport coordinates first and
  // then to chart coordinates.
  const kh::Point p = convertFromViewport(viewport()->mapFrom(this, event->pos()));
  if (QMenu* menu = layerView_->menuForEvent(p)) {
    // exec() returns only when the menu closes, so the run loop stays in event tracking mode for
    // as long as the menu is open.
    kh::RunLoop::ModeScope tracking(kh::RunLoop::main(), kh::kEventTrackingRunLoopMode);
    menu->exec(event->globalPos());
  }
  event->accept();
}

// --- Modifier keys and the read-out -----------------------------------------------------

void ZQChartView::flagsChanged(kh::ModifierFlags rawFlags) {
  if (!chart_ || chart_->tilesHR().empty()) return;       // no chart open
  // Relies on the drag actions being numbered above kZQMouseActionReadOut. A new action that must
  // block the modifier keys needs a higher number too.
  if (chartMouseAction_ > kZQMouseActionReadOut) return;  // a drag runs
  const kh::ModifierFlags flags = kh::chartModifiers(rawFlags);
  const bool option = flags & kh::kAlternateKeyMask;
  const bool command = flags & kh::kCommandKeyMask;
  // Either key brings up the crosshair, and it goes only when both are up. Testing crosshair_
  // limits the cursor work to real changes.
  if ((option || command) && !crosshair_) {
    crosshair_ = true;
    updateCursor();
  } else if (!option && !command && crosshair_) {
    crosshair_ = false;
    invalidateLayerViewCursorRects();
  }
  // The boat is hidden only while Option is held. Each branch asks for a redraw, since setting the
  // flag is separate from repainting the boat.
  if (option) {
    layerView_->setTemporarilyHideOurBoat(true);
    layerView_->redrawAISSender(ZQKHAISSender::ourBoat(), false);
  } else if (layerView_->temporarilyHideOurBoat()) {
    layerView_->setTemporarilyHideOurBoat(false);
    layerView_->redrawAISSender(ZQKHAISSender::ourBoat(), false);
  }
  // Any modifier change ends a running read-out, and the else keeps the same event from starting
  // it again. Pressing Option while Shift is held stops it; letting Option go leaves Shift alone
  // and starts it anew.
  if (chartMouseAction_ == kZQMouseActionReadOut) {
    setChartMouseAction(kZQMouseActionNone);
    killPositionTimer();
    layerView_->dismissTransientLabel();
  } else if (flags == kh::kShiftKeyMask) {
    setChartMouseAction(kZQMouseActionReadOut);
    invalidateLayerViewCursorRects();
    // Clears any earlier timer, so that no more than one is ever running.
    killPositionTimer();
    positionTimer_ = kh::RunLoop::main().scheduleTimer(kReadOutIntervalSeconds, true,
                                                       [this](kh::Timer&) { showPosition(); });
  }
}

void ZQChartView::killPositionTimer() {
  // Invalidated before the pointer is dropped, because letting go of it here need not stop the run
  // loop from firing it.
  if (positionTimer_) positionTimer_->invalidate();
  positionTimer_.reset();
}

void ZQChartView::showPosition() {
  const QPoint pointer = pointerLocation_ ? pointerLocation_() : QPoint();
  const kh::Point p = convertFromViewport(QPointF(pointer));
  // A rollover label takes precedence; the timer keeps running, and the coordinates return at the
  // first tick after the rollover has gone.
  if (!layerView_->showingRollover()) layerView_->displayCoordinatesLabelAtPoint(p);
}

// --- Keys ---------------------------------------------------------------------------------

void ZQChartView::keyPressEvent(QKeyEvent* event) {
  if (kh::isModifierKey(event->key())) {
    // Qt's modifiers() on such an event may not yet reflect the key itself, so the state after the
    // key is worked out instead.
    flagsChanged(kh::modifierFlagsAfterKey(*event));
    event->accept();
    return;
  }
  const QString text = event->text();
  if (!text.isEmpty()) {
    const QChar first = text.front();
    // The comparison is with the typed text, so only lower case counts: Shift with A gives 'A',
    // which does not match and stays with this view.
    if (first == 'a' || first == 'k' || first == 'r' || first == 's' || first == 'w') {
      event->ignore();  // on to the window's own handling of these letters
      return;
    }
  }
  // Every other key is a text-editing command, of which the view answers one.
  if (kh::editingCommandForKey(*event) == kh::EditingCommand::deleteBackward)
    deleteBackward(kh::modifierFlagsFromQt(event->modifiers()));
  // Accepted even when nothing was done, so unused keys do not travel on to the parent widget.
  event->accept();
}

void ZQChartView::keyReleaseEvent(QKeyEvent* event) {
  if (kh::isModifierKey(event->key())) {
    flagsChanged(kh::modifierFlagsAfterKey(*event));
    event->accept();
    return;
  }
  kh::QtScrollView::keyReleaseEvent(event);
}

// Acts only on the item under the pointer and does nothing when no rollover shows. With Shift the
// whole path goes, otherwise just the position.
void ZQChartView::deleteBackward(kh::ModifierFlags flags) {
  if (!layerView_->showingRollover()) return;
  if (flags & kh::kShiftKeyMask)
    layerView_->deletePath();
  else
    layerView_->deletePosition();
}

// --- Scrolling to a position --------------------------------------------------------------

kh::Point ZQChartView::scrollToPosition(const ZQPosition* position, int behaviour) {
  // An empty point is returned when there is no position, no chart, or no panel whose border
  // contains the position.
  if (!position || !chart_) return {};
  const auto& panels = chart_->panels();
  const auto& points = position->screenPoints();
  std::int32_t smallest = kNoSmallerScale;
  std::optional<kh::Point> found;
  // Point i belongs to panel i; the loop stops at the shorter list, so neither is read past its
  // end.
  for (std::size_t i = 0; i < points.size() && i < panels.size(); ++i) {
    const auto& panel = panels[i];
    if (!panel || !panel->panelBorderHR()) continue;
    const kh::Point x = points[i].xyPointHR();
    // Among the panels containing the position, the smallest sscale wins: of 50000 and 12500 the
    // second is taken. On a tie the earlier panel stays.
    if (panel->panelBorderHR()->containsPoint(x) && panel->sscale() < smallest) {
      smallest = panel->sscale();
      found = x;
    }
  }
  if (!found) return {};
  const kh::Point x = *found;
  const kh::Rect visible = visibleRect();
  // Centres the window on the point: with 800 by 600 visible and the point at (1000, 700), the
  // origin is (600, 400).
  kh::Rect target{{x.x - visible.size.width / 2, x.y - visible.size.height / 2}, visible.size};
  // Behaviour 1 always scrolls and keeps the chosen offset: an x offset of 100 moves the origin
  // from 600 to 500, which shows the position 100 pixels right of the middle.
  if (behaviour == 1) {
    scrollRectToVisible(target.offsetBy(-scrollBoatXOffset_, -scrollBoatYOffset_));
  } else if (behaviour == 2 && !visible.contains(x)) {
    // Behaviour 2 scrolls only if the point is out of sight. It then centres it, drops the offset
    // and turns following off, so the chart stays there.
    setScrollBoatOffset(0, 0);
    defaults_.setBool(false, kScrollChartWithPosition);
    scrollRectToVisible(target);
  }
  // Reached for other behaviours too: they scroll nothing but still repaint and return the point.
  setNeedsDisplay();
  return x;
}
