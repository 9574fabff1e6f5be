// ZQLayerInteraction.cpp: the parts wired together and the calls passed on.
#include "display/ZQLayerInteraction.hpp"

#include "display/ZQChartView.hpp"

// Ties the labels, the tracking rects and the context menu to one shared context and gives callers
// a single object to talk to. Nearly every method hands its arguments to the part that does the
// work: label calls to the labels, rollover and scrolling to the tracking rects, deletions and
// go-to to the menu, smoothing tolerances to the context. The parts hold on to one another, so
// they must live and go together. Apart from calls made here, the chart view's scrolling also
// drives the tracking rects, through a connection that lasts from constructor to destructor.
ZQLayerInteraction::ZQLayerInteraction(ZQChartView& chartView, ZQLayerRedraw& redraw,
                                       kh::UserDefaults& defaults)
    : context_(chartView, redraw, defaults),
      labels_(context_),
      tracking_(context_, labels_),
      menu_(context_, tracking_, labels_),
      adapter_(menu_) {
  // Labels and tracking rects need each other. The tracking rects take the labels in their
  // constructor, so the way back can only be closed here, once both exist.
  labels_.setTracking(&tracking_);
  // The lambda captures this and no receiver object is named, so Qt would not drop the connection
  // when this object goes. The handle is kept for the destructor to do it.
  scrolling_ = QObject::connect(&chartView, &kh::QtScrollView::visibleRectChanged,
                                [this] { tracking_.didScroll(); });
}

// This runs before the members are destroyed; a scroll arriving later would otherwise call into
// tracking rects that no longer exist. If the chart view went first, Qt has already cut the
// connection and disconnecting the old handle does nothing.
ZQLayerInteraction::~ZQLayerInteraction() {
  QObject::disconnect(scrolling_);
}

// --- ZQLayerLabels -----------------------------------------------------------------------------

void ZQLayerInteraction::displayLabelForFoundPosition(const std::shared_ptr<ZQPosition>& position,
                                                      const std::shared_ptr<kh::Object>& parent) {
  labels_.displayLabelForFoundPosition(position, parent);
}
void ZQLayerInteraction::displayRolloverLabel() {
  labels_.displayRolloverLabel();
}
// Gives a bare pointer that keeps nothing alive, null when no rect is rolled over. Use it at once
// or compare it, but don't store it.
const ZQPosition* ZQLayerInteraction::rolloverPosition() const {
  const auto& r = tracking_.rolloverTrackingRect();
  return r ? r->position().get() : nullptr;
}
// Like rolloverPosition(), this lends a pointer without ownership, here to the graphic at the top
// of the rect's parents.
const kh::Object* ZQLayerInteraction::rolloverUltimateParentGraphic() const {
  const auto& r = tracking_.rolloverTrackingRect();
  return r ? r->ultimateParentGraphic().get() : nullptr;
}
void ZQLayerInteraction::prepareLabelForPosition(const std::shared_ptr<ZQPosition>& position,
                                                 const std::shared_ptr<kh::Object>& parent,
                                                 kh::Point viewPoint, int panelIndex,
                                                 const kh::Color& fill, const kh::Color& stroke) {
  labels_.prepareLabelForPosition(position, parent, viewPoint, panelIndex, fill, stroke);
}
void ZQLayerInteraction::redisplayAffectedPermaLabels() {
  labels_.redisplayAffectedPermaLabels();
}
void ZQLayerInteraction::purgePermaLabels() {
  labels_.purgePermaLabels();
}
void ZQLayerInteraction::dismissPermaLabelsForGraphic(const kh::Object* graphic) {
  labels_.dismissPermaLabelsForGraphic(graphic);
}
void ZQLayerInteraction::drawPermaLabels(kh::QtPainter& painter, kh::Rect dirtyRect) {
  labels_.drawPermaLabels(painter, dirtyRect);
}
// Goes to the chart view itself through a plain reference and does not ask chartViewAlive(), so it
// may be called only while the chart view exists.
void ZQLayerInteraction::invalidateCursorRects() {
  context_.chartView().invalidateLayerViewCursorRects();
}

// --- The chart view's calls
// ------------------------------------------------------------------------

QMenu* ZQLayerInteraction::menuForEvent(kh::Point viewPoint) {
  // The adapter was built on the same menu object that the deletions and goToPointAndFollow()
  // below use, so whatever state the menu keeps is common to them.
  return adapter_.menuForEvent(viewPoint);
}
// Returned as a shared pointer, unlike the two bare pointers above: the caller's copy keeps the
// rect alive even if the rollover ends meanwhile.
std::shared_ptr<ZQTrackingRect> ZQLayerInteraction::rolloverTrackingRect() const {
  return tracking_.rolloverTrackingRect();
}
bool ZQLayerInteraction::showingRollover() const {
  return tracking_.showingRollover();
}
void ZQLayerInteraction::startEschewingTrackingRects() {
  tracking_.startEschewingTrackingRects();
}
void ZQLayerInteraction::stopEschewingTrackingRects() {
  tracking_.stopEschewingTrackingRects();
}
void ZQLayerInteraction::displayCoordinatesLabelAtPoint(kh::Point viewPoint) {
  labels_.displayCoordinatesLabelAtPoint(viewPoint);
}
void ZQLayerInteraction::displayRangeCircleLabelAtPoint(kh::Point viewPoint) {
  labels_.displayRangeCircleLabelAtPoint(viewPoint);
}
void ZQLayerInteraction::dismissTransientLabel() {
  labels_.dismissTransientLabel();
}
void ZQLayerInteraction::removeRangeCircle() {
  menu_.removeRangeCircle();
}
void ZQLayerInteraction::deletePosition() {
  menu_.deletePosition();
}
void ZQLayerInteraction::deletePath() {
  menu_.deletePath();
}

// --- The controllers' calls
// ------------------------------------------------------------------------

void ZQLayerInteraction::dismissFoundPositionLabel() {
  labels_.dismissFoundPositionLabel();
}
void ZQLayerInteraction::displayBearingLabel() {
  labels_.displayBearingLabel();
}
void ZQLayerInteraction::convertBearingLabelToCTSLabel() {
  labels_.convertBearingLabelToCTSLabel();
}
void ZQLayerInteraction::displayCTSLabel() {
  labels_.displayCTSLabel();
}
void ZQLayerInteraction::dismissCTSLabel() {
  labels_.dismissCTSLabel();
}
void ZQLayerInteraction::displayAISHistory() {
  labels_.displayAISHistory();
}
void ZQLayerInteraction::dismissAISHistory() {
  labels_.dismissAISHistory();
}
// The position is taken by value and moved on, so a caller that moves its own pointer in passes
// ownership along without an extra reference count.
void ZQLayerInteraction::setNewlyAddedPosition(std::shared_ptr<ZQPosition> position) {
  tracking_.setNewlyAddedPosition(std::move(position));
}
void ZQLayerInteraction::goToPointAndFollow(bool follow) {
  menu_.goToPointAndFollow(follow);
}
kh::Point ZQLayerInteraction::scrollToCentreAISSender(const ZQKHAISSender& vessel) {
  return tracking_.scrollToCentreAISSender(vessel);
}
double ZQLayerInteraction::trackSmoothingAngleTolerance() const {
  return context_.trackSmoothingAngleTolerance();
}
// Worked out anew at each call from the settings and the present magnification, so a value kept
// across a zoom may be out of date.
double ZQLayerInteraction::trackSmoothingDistanceTolerance() const {
  return context_.trackSmoothingDistanceTolerance();
}
