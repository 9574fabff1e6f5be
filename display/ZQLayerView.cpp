// ZQLayerView.cpp: the layer view's fields, observers, settings, redraws and
// its answers to the chart view and the tidal diamonds. The drawing pass is
// in ZQLayerView+Drawing.cpp.
#include "display/ZQLayerView.hpp"

#include "display/ZQChartView.hpp"
#include "display/ZQDefaultLayerView.hpp"
#include "display/ZQDiamondButton.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQPainterPaths.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "display/ZQTrackingRect.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQBlackBox.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQDiamond.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"

namespace {

ZQLayerView*& sharedLayerView() {
  static ZQLayerView* view = nullptr;
  return view;
}

}  // namespace

ZQLayerView::ZQLayerView(ZQChartView& chartView, kh::UserDefaults& defaults,
                         kh::NotificationCenter& center)
    : chartView_(chartView),
      defaults_(defaults),
      center_(center),
      blackBox_(&ZQBlackBox::sharedBlackBox()),
      caches_(defaults),
      redraw_(caches_, defaults, *this),
      colours_(defaults) {
  caches_.setOurBoat(ZQKHAISSender::ourBoat());
  caches_.setFinisher(ZQRenderPath);
  redraw_.setLabels(&ownLabels_);
  redraw_.setOurBoatCentring([this](ZQKHAISSender& boat) { scrollToCentreAISSender(boat); });
  sharedLayerView() = this;
}

ZQLayerView::~ZQLayerView() {
  if (observing_) center_.removeObserver(this);
  for (auto& [diamond, button] : diamondButtons_) delete button.data();
  if (sharedLayerView() == this) sharedLayerView() = nullptr;
}

ZQLayerView* ZQLayerView::layerView() {
  return sharedLayerView();
}

void ZQLayerView::awakeFromNib() {
  if (observing_) return;
  observing_ = true;
  center_.addObserver(this, kZQNNewMainChart, nullptr,
                      [this](const kh::Notification&) { recogniseNewMainChart(); });
  center_.addObserver(this, kZQNVisibilityChanged, nullptr,
                      [this](const kh::Notification& n) { redraw_.visibilityChanged(n.object); });
}

void ZQLayerView::recogniseNewMainChart() {
  chart_ = ZQChart::sharedChart();
  caches_.setChart(chart_);
}

// --- Settings ---------------------------------------------------------------------------------

bool ZQLayerView::planningLayerVisible() const {
  return defaults_.boolForKey("planningLayerVisible");
}

bool ZQLayerView::liveLayerVisible() const {
  return defaults_.boolForKey("liveLayerVisible") && !temporarilyHideOurBoat_;
}

bool ZQLayerView::archiveLayerVisible() const {
  return defaults_.boolForKey("ArchiveLayerVisible");
}

bool ZQLayerView::aisLayerVisible() const {
  return defaults_.boolForKey("AISLayerVisible");
}

double ZQLayerView::magnification() const {
  return chartView_.interfaceController().magnification();
}

// --- Sizes and redraws --------------------------------------------------------------------------

ZQLayerContents ZQLayerView::contents() const {
  const ZQPlanningLayerInterface& planning = chartView_.planningLayerController();
  const ZQLiveLayerInterface& live = chartView_.liveLayerController();
  return {planning.routesOnChart(), planning.regionsOnChart(), planning.waypointsOnChart(),
          live.aisSenders(), live.archivedTracks()};
}

void ZQLayerView::setGraphicSizes(float magnification) {
  redraw_.setGraphicSizes(magnification, contents());
}

void ZQLayerView::redrawGraphic(const std::shared_ptr<kh::Object>& graphic) {
  redraw_.redrawGraphic(graphic);
}

void ZQLayerView::redrawTrack(ZQTrack* track, bool last, bool archived) {
  redraw_.redrawTrack(track, last, archived);
}

void ZQLayerView::redrawAISSender(const std::shared_ptr<kh::Object>& vessel, bool last) {
  if (auto v = std::dynamic_pointer_cast<ZQKHAISSender>(vessel)) redraw_.redrawAISSender(v, last);
}

void ZQLayerView::redrawAISHistory() {
  redraw_.redrawAISHistory();
}

void ZQLayerView::displayAISHistory() {
  redrawAISHistory();
  redraw_.labels().displayAISHistory();
}

kh::Point ZQLayerView::scrollToCentreAISSender(ZQKHAISSender& vessel) {
  const int behaviour = chartView_.chartMouseAction() != kZQMouseActionNone
                            ? 0
                            : (defaults_.boolForKey("scrollChartWithPosition") ? 1 : 0);
  const kh::Point point = chartView_.scrollToPosition(vessel.position().get(), behaviour);
  if (behaviour == 1 && chart_) chart_->switchToPanelIndex(chart_->panelForXYHighRes(point));
  return point;
}

void ZQLayerView::setNeedsDisplayInRect(kh::Rect rect) {
  chartView_.setNeedsDisplayInRect(rect);
}

void ZQLayerView::setNeedsDisplay() {
  chartView_.setNeedsDisplay();
}

// --- The rest of the chart view's interface
// -------------------------------------------------------- The context menu, the transient labels
// and the commands on the rollover come with the labels and hit-testing; until then the chart
// view's default layer answers for them (its Shift read-out works, the rest does nothing without a
// rollover).

QMenu* ZQLayerView::menuForEvent(kh::Point viewPoint) {
  cursorXY_ = viewPoint;
  return chartView_.defaultLayerView().menuForEvent(viewPoint);
}

void ZQLayerView::startEschewingTrackingRects() {
  eschewTrackingRects_ = true;
  redraw_.labels().invalidateCursorRects();
}

void ZQLayerView::stopEschewingTrackingRects() {
  eschewTrackingRects_ = false;
  redraw_.labels().invalidateCursorRects();
}

void ZQLayerView::displayCoordinatesLabelAtPoint(kh::Point viewPoint) {
  chartView_.defaultLayerView().displayCoordinatesLabelAtPoint(viewPoint);
}

void ZQLayerView::displayRangeCircleLabelAtPoint(kh::Point viewPoint) {
  chartView_.defaultLayerView().displayRangeCircleLabelAtPoint(viewPoint);
}

void ZQLayerView::dismissTransientLabel() {
  chartView_.defaultLayerView().dismissTransientLabel();
  rolloverTrackingRect_ = nullptr;
}

void ZQLayerView::removeRangeCircle() {}
void ZQLayerView::deletePosition() {}
void ZQLayerView::deletePath() {}

const ZQPosition* ZQLayerView::OwnLabels::rolloverPosition() const {
  return view_.rolloverTrackingRect_ ? view_.rolloverTrackingRect_->position().get() : nullptr;
}

const kh::Object* ZQLayerView::OwnLabels::rolloverUltimateParentGraphic() const {
  return view_.rolloverTrackingRect_ ? view_.rolloverTrackingRect_->ultimateParentGraphic().get()
                                     : nullptr;
}

void ZQLayerView::OwnLabels::invalidateCursorRects() {
  view_.chartView_.invalidateLayerViewCursorRects();
}

// --- Tidal diamonds
// ---------------------------------------------------------------------------------

void ZQLayerView::addDiamondButton(const std::shared_ptr<ZQDiamond>& diamond) {
  if (!diamond || diamondButtons_.count(diamond.get()) != 0) return;
  auto* button = new ZQDiamondButton(diamond, chartView_.viewport());
  button->setPlacement(
      [this](kh::Rect frame, double) { return chartView_.viewportRectForDocumentRect(frame); });
  button->setMagnification(magnification());
  QObject::connect(&chartView_, &kh::QtScrollView::visibleRectChanged, button,
                   [this, button] { button->setMagnification(magnification()); });
  diamondButtons_[diamond.get()] = button;
}

void ZQLayerView::removeDiamondButton(ZQDiamond& diamond) {
  auto it = diamondButtons_.find(&diamond);
  if (it == diamondButtons_.end()) return;
  delete it->second.data();
  diamondButtons_.erase(it);
}
