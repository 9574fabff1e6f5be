/*
 * Paints a reduced chart with a red box over the part the chart view shows, and turns clicks and
 * drags on it into scrolling and panel switches. Mouse events are converted from widget pixels to
 * overview coordinates before they are acted on. Painting recomputes the box from the chart view
 * and lays its tracking rect anew, so presses and the hand cursor go by the box as last painted. A
 * new chart arrives by notification; its tiles and then the magnification have to be set after
 * that, as the widget's size is worked out only when zooming.
 */
#include "display/ZQSmallChartView.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "charts/model/BezierPath.hpp"
#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQPainterPaths.hpp"
#include "display/ZQTileImages.hpp"
#include "navigation/ZQChart.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"
#include "platform/qt/QtPainter.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/KeelhavenNotifications.hpp"

namespace {

constexpr float kTileSide = 128.0f;
constexpr float kBoxLineWidthOnScreen = 4.0f;  // points
const kh::Color kBoxColour = kh::Color::rgb(1, 0, 0);

}  // namespace

ZQSmallChartView::ZQSmallChartView(QWidget* parent, kh::UserDefaults& defaults,
                                   kh::NotificationCenter& center)
    : QWidget(parent), defaults_(defaults), center_(center) {
  // Qt no longer erases the background, so paintEvent must fill the exposed area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);  // isOpaque
  // Moves must arrive with no button held, or the pointer's entry into the box would go unnoticed.
  setMouseTracking(true);                 // the box's tracking rect
  setCursor(Qt::ArrowCursor);
  center_.addObserver(this, kZQNNewMainChart, nullptr,
                      [this](const kh::Notification&) { recogniseNewMainChart(); });
}

ZQSmallChartView::~ZQSmallChartView() {
  center_.removeObserver(this);
  // Gives the chart view its cursor rects back when the overview is destroyed with the pointer in
  // the box; a chart view already deleted reads as null and is skipped.
  setPointerInBox(false);
}

void ZQSmallChartView::recogniseNewMainChart() {
  // Just the chart pointer changes here: the tiles, the widget's size and topOffset_ stay those of
  // the previous chart until their setters are called.
  chart_ = ZQChart::sharedChart();
}

void ZQSmallChartView::setArcsTiles(std::vector<std::shared_ptr<ZQARCSTile>> tiles) {
  arcsTiles_ = std::move(tiles);
  tileImages_.clear();
  tileImages_.reserve(arcsTiles_.size());
  // tileImages_ matches arcsTiles_ index by index, null tiles included, because drawChart uses one
  // index for both.
  for (const auto& tile : arcsTiles_) tileImages_.push_back(ZQWrappedTileImage(tile.get()));
  update();
}

// --- Magnification ---------------------------------------------------------------------------

void ZQSmallChartView::setMagnification(float magnification) {
  // Zero is refused along with negatives, since setGraphicSizes and overviewPoint divide by the
  // magnification.
  if (!std::isfinite(magnification) || !(magnification > 0)) {
    kh::log("Small chart: magnification " + kh::formatDoubleShortest(magnification) +
            " is not a positive number. Ignoring.");
    return;
  }
  const float previous = magnification_;
  magnification_ = magnification;
  zoomToNewMagnificationFrom(previous);
}

void ZQSmallChartView::zoomToNewMagnificationFrom(float) {
  // The bounds stay in LR pixels (the painter scales them by m); the
  // open/close button is a widget of its own beside the overview, so it keeps
  // its size on screen without being scaled back.
  const float m = magnification_;
  const kh::Size bounds = boundsSize();
  // In widget pixels: at m 0.5, with an LR height of 640, an HR height of 2304 and k 4, it is 0.5
  // * (640 - 576) = 32.
  topOffset_ =
      chart_ ? float(m * (bounds.height - chart_->chartRectHR().size.height / hiLoScale())) : 0.0f;
  // The overview's top edge at the top of its window: Qt counts y downwards,
  // so that is the widget's own origin.
  resize(int(std::ceil(bounds.width * m)), int(std::ceil(bounds.height * m)));
  setGraphicSizes(m);
  update();
}

void ZQSmallChartView::setGraphicSizes(float magnification) {
  float width = defaults_.floatForKey(kh::keys::widthOfPanelBorders);
  if (!std::isfinite(width) || width < 0) width = 1.0f;
  // The painter scales line widths along with the chart, so dividing here cancels that: the box's
  // 4 points at magnification 0.5 become 8 overview units.
  panelBorderLineWidth_ = width / magnification;
  boxLineWidth_ = kBoxLineWidthOnScreen / magnification;
}

double ZQSmallChartView::hiLoScale() const {
  const double k = chart_ ? chart_->hiLoScaleFactor() : 1.0;
  // The result is used as a divisor, so a factor that is zero, negative or not finite counts as 1.
  return std::isfinite(k) && k > 0 ? k : 1.0;
}

kh::Size ZQSmallChartView::boundsSize() const {
  return chart_ ? chart_->chartRectLR().size : kh::Size{};
}

kh::Size ZQSmallChartView::windowContentSize() const {
  constexpr kh::Size kEmpty{200, 150};  // before the first chart
  // A chart with no HR width is treated like no chart, so the window does not shrink to nothing.
  if (!chart_ || chart_->chartRectHR().size.width <= 0)
    return {kEmpty.width * magnification_, kEmpty.height * magnification_};
  const kh::Size hr = chart_->chartRectHR().size;
  const double scale = magnification_ / hiLoScale();
  return {float(hr.width * scale), float(hr.height * scale)};
}

// --- Geometry ----------------------------------------------------------------------------------

kh::Rect ZQSmallChartView::boxForVisibleRect(kh::Rect v, double k, double hL, double hH) {
  // y is measured down from the shared top edge: for a visible rect (0, 400) of 400 x 400 with k
  // 8, hL 100 and hH 800, it is 100 - (800 - 400) / 8 = 50, and the box is 50 x 50.
  return {{float(v.origin.x / k), float(hL - (hH - v.origin.y) / k)},
          {float(v.size.width / k), float(v.size.height / k)}};
}

kh::Point ZQSmallChartView::centringOrigin(kh::Point p, double k, double d, kh::Size visible) {
  // Taking d off first drops the LR rows that lie below the HR chart: with k 4 and d 64, LR y 64
  // is HR y 0. The result can fall outside the document, as (10, 60) at k 8 with 400 x 400 visible
  // gives (-120, 280); the scroll view limits it.
  return {float(p.x * k - visible.width / 2), float((p.y - d) * k - visible.height / 2)};
}

kh::Point ZQSmallChartView::overviewPoint(QPointF p) const {
  const double m = magnification_;
  // Qt's y runs down and the overview's up: with height 100 and m 2, widget y 0 is 100 and widget
  // y 200 is 0.
  return {float(p.x() / m), float(boundsSize().height - p.y() / m)};
}

QPointF ZQSmallChartView::widgetPoint(kh::Point p) const {
  const double m = magnification_;
  return {p.x * m, (boundsSize().height - p.y) * m};
}

kh::Rect ZQSmallChartView::visibleOverviewRect() const {
  // The widget's part inside its window (the window clips what hangs below).
  QRect shown = rect();
  // The parent's rect is shifted into this widget's coordinates before the two are cut; without a
  // parent the entire widget counts as shown.
  if (parentWidget()) shown = shown.intersected(parentWidget()->rect().translated(-pos()));
  if (shown.isEmpty()) return {};
  const kh::Point topLeft = overviewPoint(shown.topLeft());
  // QRect's right() and bottom() name the last pixel inside, one short of the edge, hence the + 1.
  const kh::Point bottomRight = overviewPoint(QPointF(shown.right() + 1, shown.bottom() + 1));
  return {{topLeft.x, bottomRight.y}, {bottomRight.x - topLeft.x, topLeft.y - bottomRight.y}};
}

// --- Drawing -------------------------------------------------------------------------------------

void ZQSmallChartView::paintEvent(QPaintEvent* event) {
  QPainter qPainter(this);
  qPainter.fillRect(event->rect(), Qt::white);
  if (!defaults_.boolForKey(kh::keys::smallChartWindowOpen)) return;  // blank while closed
  drawChart(qPainter, event->region());
  // Drawn last so that neither the tiles nor the panel outline cover the box.
  drawScrollBox(qPainter);
}

void ZQSmallChartView::drawChart(QPainter& qPainter, const QRegion& region) {
  kh::QtPainter painter(qPainter, kh::QtPainter::viewGeometry(boundsSize(), magnification_));
  const kh::ScrollGeometry& geometry = painter.geometry();
  for (std::size_t i = 0; i < arcsTiles_.size(); ++i) {
    // A missing tile or image leaves its square white from the fill in paintEvent.
    if (!arcsTiles_[i] || tileImages_[i].isNull()) continue;
    const kh::Rect tileRect{
        {arcsTiles_[i]->xCoord() * kTileSide, arcsTiles_[i]->yCoord() * kTileSide},
        {kTileSide, kTileSide}};
    // The same test as the chart view's: only tiles meeting a rect being drawn.
    const kh::Rect device = geometry.deviceRectForDocumentRect(tileRect);
    if (!region.intersects(QRect(int(device.origin.x), int(device.origin.y), int(device.size.width),
                                 int(device.size.height))))
      continue;
    painter.drawImage(tileRect, tileImages_[i]);
  }
  const auto& panel = chart_ ? chart_->currentPanel() : nullptr;
  if (panel && panel->panelBorderLR()) {
    const kh::Color colour =
        defaults_.colorForKey(kh::keys::colourPanelBorder).value_or(kh::Color::rgb(0, 0, 1));
    painter.strokePath(ZQPainterPathFor(*panel->panelBorderLR()),
                       {.colour = colour, .width = panelBorderLineWidth_});
  }
}

void ZQSmallChartView::drawScrollBox(QPainter& qPainter) {
  if (!chart_ || !chartView_) return;
  box_ = boxForVisibleRect(chartView_->visibleRect(), hiLoScale(), boundsSize().height,
                           chart_->chartRectHR().size.height);
  kh::QtPainter painter(qPainter, kh::QtPainter::viewGeometry(boundsSize(), magnification_));
  painter.strokeRect(box_, {.colour = kBoxColour, .width = boxLineWidth_});
  // The tracking rect moves with the box at every redisplay.
  if (boxTag_ != 0) trackingRects_.removeTrackingRect(boxTag_);
  // The tag is kept so that the next paint can remove this rect; 0 means none has been laid yet.
  boxTag_ = trackingRects_.addTrackingRect(box_, this, nullptr, false);
}

// --- Mouse ---------------------------------------------------------------------------------------

void ZQSmallChartView::mouseDown(kh::Point p) {
  lastMousePoint_ = p;
  // A press outside the box leaves dragging_ false, which is how mouseUp later tells a click from
  // a drag.
  if (!box_.contains(p)) return;
  dragging_ = true;
  updateCursor();
}

void ZQSmallChartView::mouseDragged(kh::Point p) {
  if (!dragging_ || !chartView_) return;
  const double k = hiLoScale();
  const kh::Rect visible = chartView_->visibleRect();
  // The step is scaled to HR and added to the current origin: from (10, 60) to (15, 55) at k 8 is
  // (+40, -40), so (0, 400) becomes (40, 360).
  chartView_->scrollPoint({float(visible.origin.x + (p.x - lastMousePoint_.x) * k),
                           float(visible.origin.y + (p.y - lastMousePoint_.y) * k)});
  // Moves on with each event, or the distance already scrolled would be added again.
  lastMousePoint_ = p;
  update();
}

void ZQSmallChartView::mouseUp(kh::Point p) {
  if (dragging_) {
    dragging_ = false;
    updateCursor();
  } else if (chartView_ && chart_) {
    // A click outside the box centres the chart view on the point.
    chartView_->scrollPoint(centringOrigin(p, hiLoScale(), topOffset_ / magnification_,
                                           chartView_->visibleRect().size));
    update();
  }
  // Applies after a drag as well as a click. Qt keeps sending events to the pressed widget when
  // the pointer leaves it, so a release can lie outside the visible part; it then switches no
  // panel.
  if (chart_ && visibleOverviewRect().contains(p)) {
    const int panel = chart_->panelForXYLowRes(p);
    if (panel != chart_->activePanelIndex()) chart_->switchToPanelIndex(panel);
  }
}

void ZQSmallChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  mouseDown(overviewPoint(event->position()));
  event->accept();
}

void ZQSmallChartView::mouseMoveEvent(QMouseEvent* event) {
  const kh::Point p = overviewPoint(event->position());
  // Must come before the lost-release check: ending the drag picks the cursor from inBox_, which
  // this call brings up to date.
  trackingRects_.mouseMovedTo(p);
  if (dragging_ && !(event->buttons() & Qt::LeftButton)) {
    endLostRelease();  // the release went elsewhere
    return;
  }
  if (event->buttons() & Qt::LeftButton) mouseDragged(p);
  event->accept();
}

void ZQSmallChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  mouseUp(overviewPoint(event->position()));
  event->accept();
}

void ZQSmallChartView::endLostRelease() {
  // Replays the release at the last recorded point, so it may switch the panel as well. mouseUp
  // clears dragging_ first, so when several events report the same loss, the later ones do
  // nothing.
  if (dragging_) mouseUp(lastMousePoint_);
}

void ZQSmallChartView::leaveEvent(QEvent* event) {
  trackingRects_.mouseLeftView();
  QWidget::leaveEvent(event);
}

void ZQSmallChartView::hideEvent(QHideEvent* event) {
  // The window collapsed: nothing of the box's cursor may stay behind.
  endLostRelease();
  trackingRects_.mouseLeftView();
  // Returns at once if the call above has already reported the exit through mouseExited.
  setPointerInBox(false);
  QWidget::hideEvent(event);
}

void ZQSmallChartView::focusOutEvent(QFocusEvent* event) {
  endLostRelease();
  QWidget::focusOutEvent(event);
}

bool ZQSmallChartView::event(QEvent* event) {
  // A grab taken by another widget (a modal alert, a menu) while dragging.
  if (event->type() == QEvent::UngrabMouse) endLostRelease();
  if (event->type() == QEvent::WindowDeactivate) endLostRelease();
  // Has to run even after a drag was ended here, as QWidget::event is what dispatches to the
  // paint, mouse, focus and hide handlers.
  return QWidget::event(event);
}

void ZQSmallChartView::mouseEntered(const kh::QtTrackingRects::Event&) {
  setPointerInBox(true);
}

void ZQSmallChartView::mouseExited(const kh::QtTrackingRects::Event&) {
  setPointerInBox(false);
}

void ZQSmallChartView::setPointerInBox(bool inside) {
  // Lets through changes only, so repeated exits do not touch the chart view's cursor rects again.
  if (inBox_ == inside) return;
  inBox_ = inside;
  // Over the box the chart window's cursor rects are off; they come back as
  // soon as the pointer leaves it, however it leaves.
  if (chartView_) {
    chartView_->trackingRects().setCursorRectsEnabled(!inside);
    chartView_->updateCursor();
  }
  updateCursor();
}

void ZQSmallChartView::updateCursor() {
  // Dragging outranks the box, so the hand stays closed even while the pointer runs ahead of the
  // box.
  setCursor(dragging_ ? Qt::ClosedHandCursor : inBox_ ? Qt::OpenHandCursor : Qt::ArrowCursor);
}
