// ZQLayerView.cpp: the layer view's fields, observers, settings, redraws and
// its answers to the chart view and the tidal diamonds. The drawing pass is
// in ZQLayerView+Drawing.cpp.
#include "display/ZQLayerView.hpp"

#include "ais/ZQAISSender.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQDiamondButton.hpp"
#include "display/ZQLayerInteraction.hpp"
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

// Holds together the parts that plot objects over the chart: the caches, the redraw operations
// that rebuild them, and the labels, tracking rects and menu. Calls from the chart view, the
// controllers and the diamonds come in here and pass, mostly unchanged, to the redraw or
// interaction object. Those two refer to each other, so the constructor links them in steps and
// the destructor unlinks them before either goes. Lists of plotted objects are fetched from the
// planning and live controllers when needed. The diamonds' buttons are kept here, one for each
// diamond added. awakeFromNib() has to run before chart changes and visibility changes reach the
// layer.
ZQLayerView*& sharedLayerView() {
  static ZQLayerView* view = nullptr;
  return view;
}

}  // namespace

// Members are built in the order the class declares them, not the order written here: the redraw
// takes the caches by reference and the interaction takes the redraw, so caches_, redraw_ and
// interaction_ must stay declared in that order. The redraw also receives this object as its sink
// while construction is still under way.
ZQLayerView::ZQLayerView(ZQChartView& chartView, kh::UserDefaults& defaults,
                         kh::NotificationCenter& center)
    : chartView_(chartView),
      defaults_(defaults),
      center_(center),
      blackBox_(&ZQBlackBox::sharedBlackBox()),
      caches_(defaults),
      redraw_(caches_, defaults, *this),
      interaction_(std::make_unique<ZQLayerInteraction>(chartView, redraw_, defaults)),
      colours_(defaults) {
  caches_.setOurBoat(ZQKHAISSender::ourBoat());
  caches_.setFinisher(ZQRenderPath);
  // A callback rather than a stored list, so the context gets the controllers' lists as they are
  // at the moment it asks.
  interaction_->context().setContents([this] { return contents(); });
  // The flag is read through the callback too, so setTemporarilyHideOurBoat() only has to store a
  // bool and nothing needs telling.
  interaction_->context().setHideOurBoatSource([this] { return temporarilyHideOurBoat_; });
  // The interaction needed the redraw for its own construction, so the link back can only be made
  // now.
  redraw_.setLabels(interaction_.get());
  redraw_.setOurBoatCentring([this](ZQKHAISSender& boat) { scrollToCentreAISSender(boat); });
  // The newest layer replaces an earlier one as the answer of layerView().
  sharedLayerView() = this;
}

// Undoes the constructor's links while all members still exist; the observers and the button
// connections capture this, so they have to end here as well.
ZQLayerView::~ZQLayerView() {
  if (observing_) center_.removeObserver(this);
  // The redraw holds a plain pointer to the interaction, which would dangle after the reset below.
  redraw_.setLabels(nullptr);
  interaction_.reset();  // the labels and tracking rects first, as the layer releases them
  // The viewport may have deleted a button already; its QPointer is then null and the delete does
  // nothing.
  for (auto& [diamond, button] : diamondButtons_) delete button.data();
  // With layers A then B made, destroying A leaves B registered; only the layer currently
  // registered clears the pointer.
  if (sharedLayerView() == this) sharedLayerView() = nullptr;
}

ZQLayerView* ZQLayerView::layerView() {
  return sharedLayerView();
}

void ZQLayerView::awakeFromNib() {
  // A second call returns here, so each notification is registered once.
  if (observing_) return;
  observing_ = true;
  center_.addObserver(this, kZQNNewMainChart, nullptr,
                      [this](const kh::Notification&) { recogniseNewMainChart(); });
  // The notification's object is what changed visibility, and the redraw is given just that.
  center_.addObserver(this, kZQNVisibilityChanged, nullptr,
                      [this](const kh::Notification& n) { redraw_.visibilityChanged(n.object); });
}

// Keeps the layer's chart and the caches' chart the same one. It marks nothing for display itself.
void ZQLayerView::recogniseNewMainChart() {
  chart_ = ZQChart::sharedChart();
  caches_.setChart(chart_);
}

// --- Settings ---------------------------------------------------------------------------------

bool ZQLayerView::planningLayerVisible() const {
  return interaction_->context().planningLayerVisible();
}

bool ZQLayerView::liveLayerVisible() const {
  return interaction_->context().liveLayerVisible();
}

bool ZQLayerView::archiveLayerVisible() const {
  return interaction_->context().archiveLayerVisible();
}

bool ZQLayerView::aisLayerVisible() const {
  return interaction_->context().aisLayerVisible();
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

// The lists are gathered afresh for each call, so objects added since the last one get their sizes
// too.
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
  // The cast gives null for a null pointer as well as for another type, and both are ignored.
  if (auto v = std::dynamic_pointer_cast<ZQKHAISSender>(vessel)) redraw_.redrawAISSender(v, last);
}

void ZQLayerView::redrawAISHistory() {
  redraw_.redrawAISHistory();
}

kh::Point ZQLayerView::scrollToCentreAISSender(ZQKHAISSender& vessel) {
  return interaction_->scrollToCentreAISSender(vessel);
}

// The rect goes on unconverted, so callers give it in the chart view's own coordinates.
void ZQLayerView::setNeedsDisplayInRect(kh::Rect rect) {
  chartView_.setNeedsDisplayInRect(rect);
}

void ZQLayerView::setNeedsDisplay() {
  chartView_.setNeedsDisplay();
}

// --- Fields the labels, tracking rects and menu keep ---------------------------------------------

void ZQLayerView::setSmallChartWindow(QWidget* window) {
  interaction_->context().setSmallChartWindow(window);
}
void ZQLayerView::setRelatedChartsWindow(QWidget* window) {
  interaction_->context().setRelatedChartsWindow(window);
}
QWidget* ZQLayerView::smallChartWindow() const {
  return interaction_->context().smallChartWindow();
}
QWidget* ZQLayerView::relatedChartsWindow() const {
  return interaction_->context().relatedChartsWindow();
}
kh::Point ZQLayerView::cursorXY() const {
  return interaction_->menu().cursorXY();
}
const std::shared_ptr<ZQPosition>& ZQLayerView::newlyAddedPosition() const {
  return interaction_->tracking().newlyAddedPosition();
}
// Goes through the interaction, while the getter above reads the tracking object directly.
void ZQLayerView::setNewlyAddedPosition(std::shared_ptr<ZQPosition> p) {
  interaction_->setNewlyAddedPosition(std::move(p));
}
std::shared_ptr<kh::Object> ZQLayerView::aisSenderWithHistory() const {
  return interaction_->labels().aisSenderWithHistory();
}
void ZQLayerView::setAisSenderWithHistory(std::shared_ptr<kh::Object> s) {
  // An object that is not a ZQAISSender arrives as null, the same as passing null.
  interaction_->labels().setAisSenderWithHistory(std::dynamic_pointer_cast<ZQAISSender>(s));
}
bool ZQLayerView::eschewTrackingRects() const {
  return interaction_->tracking().eschewTrackingRects();
}

// --- The rest of the chart view's interface ------------------------------------------------------

QMenu* ZQLayerView::menuForEvent(kh::Point viewPoint) {
  return interaction_->menuForEvent(viewPoint);
}
std::shared_ptr<ZQTrackingRect> ZQLayerView::rolloverTrackingRect() const {
  return interaction_->rolloverTrackingRect();
}
bool ZQLayerView::showingRollover() const {
  return interaction_->showingRollover();
}
void ZQLayerView::startEschewingTrackingRects() {
  interaction_->startEschewingTrackingRects();
}
void ZQLayerView::stopEschewingTrackingRects() {
  interaction_->stopEschewingTrackingRects();
}
void ZQLayerView::displayCoordinatesLabelAtPoint(kh::Point viewPoint) {
  interaction_->displayCoordinatesLabelAtPoint(viewPoint);
}
void ZQLayerView::displayRangeCircleLabelAtPoint(kh::Point viewPoint) {
  interaction_->displayRangeCircleLabelAtPoint(viewPoint);
}
void ZQLayerView::dismissTransientLabel() {
  interaction_->dismissTransientLabel();
}
void ZQLayerView::removeRangeCircle() {
  interaction_->removeRangeCircle();
}
void ZQLayerView::deletePosition() {
  interaction_->deletePosition();
}
void ZQLayerView::deletePath() {
  interaction_->deletePath();
}
void ZQLayerView::dismissPermaLabelsForGraphic(const kh::Object* graphic) {
  interaction_->dismissPermaLabelsForGraphic(graphic);
}

// --- Labels, as the main window and the controllers ask ------------------------------------------

void ZQLayerView::displayLabelForFoundPosition(const std::shared_ptr<ZQPosition>& position,
                                               const std::shared_ptr<kh::Object>& parent) {
  interaction_->displayLabelForFoundPosition(position, parent);
}
ZQLabelView* ZQLayerView::foundPositionLabel() {
  // Asks whether there is a label before fetching it, so that callers get null when none is shown.
  auto& labels = interaction_->labels();
  return labels.hasFoundPositionLabel() ? labels.foundPositionLabel() : nullptr;
}
void ZQLayerView::dismissFoundPositionLabel() {
  interaction_->dismissFoundPositionLabel();
}
void ZQLayerView::displayBearingLabel() {
  interaction_->displayBearingLabel();
}
void ZQLayerView::convertBearingLabelToCTSLabel() {
  interaction_->convertBearingLabelToCTSLabel();
}
void ZQLayerView::displayCTSLabel() {
  interaction_->displayCTSLabel();
}
void ZQLayerView::dismissCTSLabel() {
  interaction_->dismissCTSLabel();
}
ZQLabelView* ZQLayerView::ctsLabel() {
  return interaction_->labels().ctsLabel();
}
void ZQLayerView::displayAISHistory() {
  interaction_->displayAISHistory();
}
void ZQLayerView::dismissAISHistory() {
  interaction_->dismissAISHistory();
}
void ZQLayerView::purgePermaLabels() {
  interaction_->purgePermaLabels();
}
void ZQLayerView::goToPointAndFollow(bool follow) {
  interaction_->goToPointAndFollow(follow);
}
double ZQLayerView::trackSmoothingAngleTolerance() const {
  return interaction_->trackSmoothingAngleTolerance();
}
double ZQLayerView::trackSmoothingDistanceTolerance() const {
  return interaction_->trackSmoothingDistanceTolerance();
}

// --- Tidal diamonds
// ---------------------------------------------------------------------------------

void ZQLayerView::addDiamondButton(const std::shared_ptr<ZQDiamond>& diamond) {
  // Diamonds are told apart by address: adding the same one twice finds a count of 1 the second
  // time and leaves the first button in place.
  if (!diamond || diamondButtons_.count(diamond.get()) != 0) return;
  auto* button = new ZQDiamondButton(diamond, chartView_.viewport());
  // Converts the frame from document to viewport coordinates whenever the button asks, so the
  // result follows the current scroll position. The second argument is not used.
  button->setPlacement(
      [this](kh::Rect frame, double) { return chartView_.viewportRectForDocumentRect(frame); });
  button->setMagnification(magnification());
  // The button is the connection's context object, so Qt drops the connection when the button is
  // destroyed and the lambda never runs with a dead button. Magnification is read again at each
  // change of the visible rect.
  QObject::connect(&chartView_, &kh::QtScrollView::visibleRectChanged, button,
                   [this, button] { button->setMagnification(magnification()); });
  diamondButtons_[diamond.get()] = button;
}

// Does nothing for a diamond that has no entry, so a repeated call is harmless.
void ZQLayerView::removeDiamondButton(ZQDiamond& diamond) {
  auto it = diamondButtons_.find(&diamond);
  if (it == diamondButtons_.end()) return;
  delete it->second.data();
  // Erasing the entry is what lets the same diamond be added again later, as addDiamondButton()
  // looks only at the keys.
  diamondButtons_.erase(it);
}
