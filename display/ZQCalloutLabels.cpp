// ZQCalloutLabels.cpp: the label kinds, their fills and buttons, name flags
// and placement.
#include "display/ZQCalloutLabels.hpp"

#include <QString>

#include <algorithm>
#include <map>
#include <tuple>

#include "ais/ZQAISSender.hpp"
#include "charts/model/ZQARCSPanel.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQGraphicSizes.hpp"
#include "display/ZQLabelPlacement.hpp"
#include "display/ZQLayerContext.hpp"
#include "display/ZQLayerRedraw.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQDiamond.hpp"
#include "navigation/ZQKHFinder.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTidalData.hpp"
#include "platform/Log.hpp"
#include "platform/Resources.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/qt/QtPainter.hpp"

namespace {

// Navigation methods of the own boat that are live fixes: no manual fix to confirm.
constexpr int kNavigationGPS = 1;
constexpr int kNavigationAISOwnVessel = 3;
// A chart pixel's behaviour for scrollToPosition: show a found object.
constexpr int kScrollToShow = 2;
// Also the fallback where a colour setting or an object's own label colour is absent.
const kh::Color kWhite = kh::Color::rgb(1, 1, 1);
const kh::Color kHistoryFill = kh::Color::grey(0.85);  // light grey
// Bounds the measured boxes and the drawn pictures separately. A cache that has reached 4096
// entries is emptied whole before the next one goes in.
constexpr std::size_t kKeptFlagPictures = 4096;

const ZQCalloutLabels::Button kClearFound{"SmallGreyCross", "SmallGreyCrossHighlighted",
                                          ZQCalloutLabels::ButtonAction::dismissFoundPositionLabel,
                                          "Clear"};
const ZQCalloutLabels::Button kConfirmFix{"SmallGreenBackTick", "SmallGreenBackTickHighlighted",
                                          ZQCalloutLabels::ButtonAction::confirmManualFix,
                                          "Confirm fix"};
const ZQCalloutLabels::Button kAISDetail{"SmallBlueArrow", "SmallBlueArrowHighlighted",
                                         ZQCalloutLabels::ButtonAction::showAISDetail,
                                         "Show full details of this target in the AIS Library"};
const ZQCalloutLabels::Button kClearCTS{"SmallGreyCross", "SmallGreyCrossHighlighted",
                                        ZQCalloutLabels::ButtonAction::dismissCTSLabel, "Clear"};
const ZQCalloutLabels::Button kCalculateCTS{"SmallBlueArrow", "SmallBlueArrowHighlighted",
                                            ZQCalloutLabels::ButtonAction::showCourseToSteerTab,
                                            "Calculate course to steer"};
const ZQCalloutLabels::Button kCloseHistory{"SmallGreyCross", "SmallGreyCrossHighlighted",
                                            ZQCalloutLabels::ButtonAction::dismissAISHistory, ""};

// dynamic_cast of null gives null, so a null object and an object of another class both yield 0.
int graphicTypeOf(const kh::Object* g) {
  const auto* graphic = dynamic_cast<const ZQKHGraphic*>(g);
  return graphic ? graphic->graphicType() : 0;
}

kh::Color settingColour(const kh::UserDefaults& defaults, std::string_view key) {
  return defaults.colorForKey(key).value_or(kWhite);
}

// A region's or track's own label colour; white when it has no colour.
kh::Color labelColourOf(const kh::Object* g) {
  const auto* finder = dynamic_cast<const ZQKHFinder*>(g);
  return finder ? finder->labelColour().value_or(kWhite) : kWhite;
}

// Whether some panel's border holds the position's point on that panel.
bool onSomePanel(const ZQChart& chart, const ZQPosition& position) {
  const auto& panels = chart.panels();
  const auto& points = position.screenPoints();
  // Panels and points pair up by index, and the loop ends with the shorter list: a position with 2
  // points on a chart of 3 panels is tested against the first 2.
  for (std::size_t i = 0; i < panels.size() && i < points.size(); ++i)
    if (panels[i] && panels[i]->panelBorderHR() &&
        panels[i]->panelBorderHR()->containsPoint(points[i].xyPointHR()))
      return true;
  return false;
}

// The position's point on the panel, when it has one there.
std::optional<kh::Point> pointOnPanel(const ZQPosition* position, int panel) {
  // A negative index, as when the chart has no active panel, has no point. Callers take the empty
  // value as "not drawn there".
  if (!position || panel < 0) return std::nullopt;
  const auto& points = position->screenPoints();
  if (std::size_t(panel) >= points.size()) return std::nullopt;
  return points[std::size_t(panel)].xyPointHR();
}

}  // namespace

// --- Contents by type ----------------------------------------------------------------------

std::optional<kh::Color> ZQCalloutLabels::rolloverFill(const kh::Object* owner,
                                                       const kh::UserDefaults& defaults) {
  switch (graphicTypeOf(owner)) {
    case kZQGraphicTrack:
    case kZQGraphicRegion:
      return labelColourOf(owner);
    case kZQGraphicRoute:
    case kZQGraphicGotoLine:
      return settingColour(defaults, "colourRoutepointFlag");
    case kZQGraphicWaypoint:
    case kZQGraphicOwnVessel:
    case kZQGraphicAISTarget:
      return settingColour(defaults, "colourWaypointFlag");
    default:
      // Kinds not listed, a fix among them, get no rollover label: displayRolloverLabel stops on
      // the empty value.
      return std::nullopt;
  }
}

std::optional<ZQCalloutLabels::FoundContent> ZQCalloutLabels::foundContent(
    const kh::Object* owner, const kh::UserDefaults& defaults, int ourBoatNavigationMethod) {
  // Gives the fill and the buttons that follow Clear. Clear itself is not listed here, because
  // foundPositionLabel adds it when it makes the view.
  switch (graphicTypeOf(owner)) {
    case kZQGraphicTrack:
    case kZQGraphicRegion:
      return FoundContent{labelColourOf(owner), {}};
    case kZQGraphicRoute:
    case kZQGraphicGotoLine:
      return FoundContent{settingColour(defaults, "colourRoutepointFlag"), {}};
    case kZQGraphicWaypoint:
    case kZQGraphicOwnVessel:
      return FoundContent{settingColour(defaults, "colourWaypointFlag"), {}};
    case kZQGraphicFix: {
      FoundContent content{settingColour(defaults, "colourWaypointFlag"), {}};
      // With methods 1 and 3 a fix gets Clear alone. Any other value, including the 0 passed when
      // there is no own boat, adds the confirm button after it.
      if (ourBoatNavigationMethod != kNavigationGPS &&
          ourBoatNavigationMethod != kNavigationAISOwnVessel)
        content.buttons.push_back(kConfirmFix);
      return content;
    }
    case kZQGraphicAISTarget:
      return FoundContent{settingColour(defaults, "colourWaypointFlag"), {kAISDetail}};
    default:
      return std::nullopt;
  }
}

// Loads each picture once for the whole program. A failed load is kept too, as a null image, so it
// is logged once per name and not for each new label. The returned references stay valid because a
// std::map does not move its entries and none is erased here.
const QImage& ZQCalloutLabels::image(const std::string& name) {
  static std::map<std::string, QImage> images;
  const auto it = images.find(name);
  if (it != images.end()) return it->second;
  QImage loaded;
  if (auto path = kh::pathForResource(name, "png", "images"))
    loaded.load(QString::fromStdString(path->string()));
  if (loaded.isNull()) kh::log("Failed to load the label button image " + name);
  return images.emplace(name, loaded).first->second;
}

// --- Construction -------------------------------------------------------------------------------

ZQCalloutLabels::ZQCalloutLabels(ZQLayerContext& context) : context_(context) {}

ZQCalloutLabels::~ZQCalloutLabels() {
  // In the order the layer releases them: transient, found, course to steer,
  // history, then the name flags.
  delete transientLabel_;
  delete foundPositionLabel_;
  delete ctsLabel_;
  // The entries are QPointers: a label that Qt has already deleted reads as null, and deleting
  // null does nothing.
  for (auto& label : aisHistoryLabels_) delete label;
}

// Makes a hidden label with the look shared by all kinds. The caller still has to give it a string
// and a focus point, and then display it.
ZQLabelView* ZQCalloutLabels::createStandardLabelView() {
  kh::UserDefaults& defaults = context_.defaults();
  auto* label = new ZQLabelView({}, defaults);
  label->setDelegate(this);
  label->setFillColour(kWhite);
  label->setStrokeColour(settingColour(defaults, "colourHighlight"));
  label->setStrokeWidth(defaults.floatForKey("widthOfMarkers"));  // screen points
  label->setPaletteTypeProvider(&context_.chartView().paletteTypeProvider());
  label->setSuperview(&context_.chartView());
  label->hide();
  const double m = context_.magnification();
  // The label is scaled by the inverse of the zoom so that it keeps its size on the screen: at
  // magnification 2 it is scaled by 0.5. Within one hundredth of 1 the scaling is skipped.
  if (m > 1.01 || m < 0.99) label->scaleUnitSquareToSize({float(1 / m), float(1 / m)});
  return label;
}

// One view serves the rollover, bearing, coordinates and range circle labels in turn. A fill or
// highlight setting made for one use therefore stays in force until another use changes it or the
// label is dismissed.
ZQLabelView* ZQCalloutLabels::transientLabel() {
  if (!transientLabel_) transientLabel_ = createStandardLabelView();
  return transientLabel_;
}

ZQLabelView* ZQCalloutLabels::foundPositionLabel() {
  if (!foundPositionLabel_) {
    foundPositionLabel_ = createStandardLabelView();
    // Clear is added as soon as the view exists, so it has index 0. The owner's buttons follow
    // from index 1, and the code that removes them relies on this.
    addButton(*foundPositionLabel_, kClearFound);
  }
  return foundPositionLabel_;
}

const std::shared_ptr<ZQPosition>& ZQCalloutLabels::foundPosition() const {
  return context_.redraw().foundPosition();
}
const kh::Object* ZQCalloutLabels::foundParentGraphic() const {
  return context_.redraw().foundParentGraphic().get();
}
const std::shared_ptr<kh::Object>& ZQCalloutLabels::foundParentGraphicPtr() const {
  return context_.redraw().foundParentGraphic();
}
// Clearing the owner clears the position as well, so no found position is left without an owner.
// Setting an owner leaves the position alone, and the caller stores it separately.
void ZQCalloutLabels::setFoundParentGraphic(std::shared_ptr<kh::Object> owner) {
  if (!owner) context_.redraw().setFoundPosition(nullptr);
  context_.redraw().setFoundParentGraphic(std::move(owner));
}
void ZQCalloutLabels::setFoundPosition(std::shared_ptr<ZQPosition> position) {
  context_.redraw().setFoundPosition(std::move(position));
}

void ZQCalloutLabels::addButton(ZQLabelView& label, const Button& button) {
  // The action is copied for the lambda because the button may belong to a local FoundContent that
  // is gone by the time of the click.
  const ButtonAction action = button.action;
  // The present button count is the next free index, so a new button goes last: with Clear in
  // place the count is 1 and the next button gets index 1.
  label.addButtonAtIndex(
      int(label.buttons().size()), image(button.image), image(button.rolloverImage),
      [this, action] { runButtonAction(action); }, button.toolTip);
}

void ZQCalloutLabels::runButtonAction(ButtonAction action) {
  switch (action) {
    case ButtonAction::dismissFoundPositionLabel:
      dismissFoundPositionLabel();
      break;
    case ButtonAction::confirmManualFix:
      context_.live().confirmManualFix();
      break;
    case ButtonAction::showAISDetail:
      // The detail is open now: the label loses the button that opened it.
      if (foundPositionLabel_) foundPositionLabel_->removeButtonAtIndex(1);
      context_.live().showAISDetail(foundParentGraphicPtr());
      break;
    case ButtonAction::dismissCTSLabel:
      dismissCTSLabel();
      break;
    case ButtonAction::showCourseToSteerTab:
      context_.planning().showCourseToSteerTab();
      break;
    case ButtonAction::dismissAISHistory:
      dismissAISHistory();
      break;
  }
}

// Hides the label at once but leaves its deletion to the event loop. The call can come from a
// button of this very label, which must outlive its own click handler. The caller has to drop its
// pointer itself.
void ZQCalloutLabels::discard(ZQLabelView* label) {
  if (!label) return;
  label->hide();
  label->deleteLater();
}

// --- The rollover ------------------------------------------------------------------------------

ZQCalloutLabels::PermaLabels::iterator ZQCalloutLabels::findPermaLabel(const ZQPosition* position,
                                                                       int panelIndex) {
  if (!position) return visiblePermaLabels_.end();
  const std::weak_ptr<const kh::Object> identity = position->weak_from_this();
  if (identity.expired()) return visiblePermaLabels_.end();  // not a shared object: no flag
  // The panel is part of the key because one position can carry a separate flag on each panel
  // where it is drawn.
  return visiblePermaLabels_.find(PermaKey{identity, panelIndex});
}

const ZQCalloutLabels::NameFlag* ZQCalloutLabels::permaLabel(const ZQPosition* position,
                                                              int panelIndex) const {
  // The cast lets the const method share the lookup above, which changes nothing.
  auto* self = const_cast<ZQCalloutLabels*>(this);
  const auto it = self->findPermaLabel(position, panelIndex);
  return it == visiblePermaLabels_.end() ? nullptr : it->second.get();
}

// Looks the flag up afresh from the tracking record on each call. A stored pointer could go stale,
// since flags are recycled and destroyed while the rollover lasts.
ZQCalloutLabels::NameFlag* ZQCalloutLabels::rolloverFlag() {
  const auto& r = tracking_ ? tracking_->rolloverTrackingRect() : nullptr;
  if (!r) return nullptr;
  const auto it = findPermaLabel(r->position().get(), r->panelIndex());
  return it == visiblePermaLabels_.end() ? nullptr : it->second.get();
}

void ZQCalloutLabels::clearRollover() {
  // This must come before the record is cleared: rolloverFlag finds the flag through that record,
  // and without it the flag would stay at alpha 0.
  if (NameFlag* flag = rolloverFlag()) setFlagAlpha(*flag, 1);
  if (tracking_) tracking_->setRolloverTrackingRect(nullptr);
}

void ZQCalloutLabels::displayRolloverLabel() {
  // Held by value, so the record stays alive while the label is built even if the tracking object
  // drops it.
  const auto r = tracking_ ? tracking_->rolloverTrackingRect() : nullptr;
  if (!r) return;
  const kh::Object* g = r->ultimateParentGraphic().get();
  const auto fill = rolloverFill(g, context_.defaults());
  if (!fill) return;
  std::optional<std::string> text;
  if (r->isMidpoint()) {
    const auto* path = dynamic_cast<const ZQPath*>(g);
    // The leg ends at the record's position: its index now, not at the rebuild.
    int index = r->positionIndex();
    if (path) {
      const auto& points = path->positions();
      // If a point has been inserted earlier in the path, a record made with index 2 is found at
      // 3, and the text is that of the leg now ending there. If the position has left the path,
      // the record's own index stands.
      const auto at = std::find(points.begin(), points.end(), r->position());
      if (at != points.end()) index = int(at - points.begin());
    }
    text = context_.texts().stringForMidpointIndex(index, path);
  } else {
    text = context_.texts().stringForPosition(r->position().get(), g);
  }
  // Neither the label nor the flag has been touched yet, so an owner without a text leaves both as
  // they were.
  if (!text) return;
  ZQLabelView* label = transientLabel();
  label->setFillColour(*fill);
  // A bearing, coordinates or range circle label may have switched the highlight off on this
  // shared view.
  if (graphicTypeOf(g) == kZQGraphicTrack) label->setSuppressesHighlight(false);
  // The flag gives way to the fuller label at the same point. clearRollover sets it back to 1.
  if (NameFlag* flag = rolloverFlag()) setFlagAlpha(*flag, 0);
  label->setString(*text);
  label->setFocusPoint(r->trackingPoint());
  label->displayAtFocusPoint();
}

// --- Bearings, coordinates, range circles ----------------------------------------------------

void ZQCalloutLabels::displayBearingLabel() {
  const auto& chart = context_.chart();
  if (!chart || chart->activePanelIndex() < 0) return;
  const std::shared_ptr<ZQLeg> leg = context_.planning().draggedLeg();
  if (!leg || !leg->endPosition()) return;
  // The label belongs at the leg's end as drawn on the active panel. If the end has no point
  // there, the label is left as it was.
  const auto focus = pointOnPanel(leg->endPosition().get(), chart->activePanelIndex());
  if (!focus) return;
  ZQLabelView* label = transientLabel();
  label->setSuppressesHighlight(true);
  label->setString(context_.texts().stringForDraggedBearing(leg.get()));
  label->setFocusPoint(*focus);
  // For other mouse actions the label keeps the fill it already has.
  if (context_.chartMouseAction() == kZQMouseActionBearingFromPosition)
    label->setFillColour(kWhite);
  label->displayAtFocusPoint();
}

void ZQCalloutLabels::displayCoordinatesLabelAtPoint(kh::Point p) {
  const auto& chart = context_.chart();
  if (!chart) return;
  const kh::Point lonLat = ZQLabelTexts::readOutLonLatAtPoint(*chart, p);
  ZQLabelView* label = transientLabel();
  label->setSuppressesHighlight(true);
  label->setString(context_.texts().stringForCursorLabel(lonLat));
  label->setFocusPoint(p);
  label->displayAtFocusPoint();
}

void ZQCalloutLabels::displayRangeCircleLabelAtPoint(kh::Point p) {
  const auto r = tracking_ ? tracking_->rolloverTrackingRect() : nullptr;
  const auto text = context_.texts().stringForRangeCircleLabel(r ? r->position().get() : nullptr);
  ZQLabelView* label = transientLabel();
  label->setSuppressesHighlight(true);
  label->setString(text.value_or(""));  // empty while the radius is not above 0
  label->setFocusPoint(p);
  label->displayAtFocusPoint();
}

// --- The found-position label ----------------------------------------------------------------

void ZQCalloutLabels::displayLabelForFoundPosition(const std::shared_ptr<ZQPosition>& q,
                                                   const std::shared_ptr<kh::Object>& g) {
  const auto& chart = context_.chart();
  // A position on the chart but inside no panel's border also counts as having nowhere to show,
  // and the label on display is dismissed with its owner.
  if (!q || !g || !chart || !q->onChart() || !onSomePanel(*chart, *q)) {
    dismissFoundPositionLabel();  // nothing to point at
    return;
  }
  ZQChartView& view = context_.chartView();
  kh::Point focus;
  // The same owner, compared by pointer, means its label is being refreshed. A different one goes
  // through the other branch, which sets up fill and buttons before the shared steps at the end
  // write the text.
  if (g == foundParentGraphicPtr()) {
    // A refresh: colours and buttons stay.
    if (const auto* boat = dynamic_cast<const ZQKHAISSender*>(g.get());
        boat && boat->graphicType() == kZQGraphicOwnVessel && tracking_) {
      focus = tracking_->scrollToCentreAISSender(*boat);
    } else if (const auto p = pointOnPanel(q.get(), chart->activePanelIndex())) {
      focus = *p;
    } else {
      focus = view.scrollToPosition(q.get(), 0);  // no active panel: the largest-scale one's point
    }
  } else {
    // A diamond is scrolled into view and its panel made active, but it gets no label of its own.
    if (graphicTypeOf(g.get()) == kZQGraphicDiamondPosition) {
      const kh::Point p = view.scrollToPosition(q.get(), kScrollToShow);
      const int panel = chart->panelForXYHighRes(p);
      if (panel != chart->activePanelIndex()) chart->switchToPanelIndex(panel);
      // This clears the found position too, so finding the same diamond again takes this path
      // again and not the refresh.
      setFoundParentGraphic(nullptr);
      return;
    }
    const auto boat = context_.ourBoat();
    const auto content =
        foundContent(g.get(), context_.defaults(), boat ? boat->navigationMethod() : 0);
    // A kind without content returns before anything changes: the label on show keeps its text,
    // buttons and owner.
    if (!content) return;
    ZQLabelView* label = foundPositionLabel();
    // A new owner: its own buttons after Clear, none of the last owner's.
    while (label->buttons().size() > 1)
      label->removeButtonAtIndex(int(label->buttons().size()) - 1);
    label->setFillColour(content->fill);
    for (const Button& button : content->buttons) addButton(*label, button);
    focus = view.scrollToPosition(q.get(), kScrollToShow);
    // The scroll gives back the point it showed. The panel under that point becomes the active
    // one, with no switch when it already is.
    const int panel = chart->panelForXYHighRes(focus);
    if (panel != chart->activePanelIndex()) chart->switchToPanelIndex(panel);
  }
  const auto text = context_.texts().stringForPosition(q.get(), g.get());
  ZQLabelView* label = foundPositionLabel();
  // An owner without a text still gets a label, holding a single space.
  label->setString(text.value_or(" "));
  label->setFocusPoint(focus);
  label->displayAtFocusPoint();
  // Stored last, because the test above compares the new owner with the former one to tell a
  // refresh from a new find.
  setFoundParentGraphic(g);
  setFoundPosition(q);
}

// --- Course to steer ---------------------------------------------------------------------------

void ZQCalloutLabels::convertBearingLabelToCTSLabel() {
  // Hands the transient view over to the course-to-steer label instead of making a second view, so
  // what the user sees stays in place and gains two buttons.
  ZQLabelView* label = transientLabel();
  addButton(*label, kClearCTS);
  addButton(*label, kCalculateCTS);
  // Has to run while transientLabel_ still points at this view: it writes to the transient label
  // and so lays this one out again with its new buttons.
  displayBearingLabel();
  discard(ctsLabel_);  // one course-to-steer label at a time
  ctsLabel_ = label;
  // The view now belongs to ctsLabel_. Left set, this pointer would let the next rollover write
  // over the course-to-steer text, or a dismissal delete the view.
  transientLabel_ = nullptr;
  clearRollover();
}

void ZQCalloutLabels::displayCTSLabel() {
  if (!ctsLabel_) return;
  // Renews the text alone; the label stays at the focus point it already has.
  ctsLabel_->setString(
      context_.texts().stringForDraggedBearing(context_.planning().draggedLeg().get()));
  ctsLabel_->displayAtFocusPoint();
}

// --- AIS history ---------------------------------------------------------------------------------

const std::vector<std::shared_ptr<ZQKHAISSender>>& ZQCalloutLabels::aisHistoryReps() {
  ZQLayerRedraw& redraw = context_.redraw();
  // The list is built once and kept in the redraw object. Without a sender, or with a sender that
  // has no sightings yet, the built mark stays unset and a later call tries again.
  if (aisHistoryRepsBuilt_ || !aisSenderWithHistory_) return redraw.aisHistoryReps();
  const auto& sightings = aisSenderWithHistory_->sightings();
  if (sightings.empty()) return redraw.aisHistoryReps();
  aisHistoryRepsBuilt_ = true;
  std::vector<std::shared_ptr<ZQKHAISSender>> reps;
  const auto& chart = context_.chart();
  for (const kh::Value& sighting : sightings) {
    // Each sighting becomes a copy of the sender with the values of that time, so the sender
    // itself is not altered by showing its history.
    auto copy = aisSenderWithHistory_->copyWithHistoricalValuesFromSighting(sighting);
    if (!copy) continue;
    auto h = ZQKHAISSender::initWithAISSender(copy);
    h->setLastSeen(copy->lastSeen());
    // Each representation gets a position of its own, filled with the sighting's latitude and
    // longitude, so it does not follow the sender's present place.
    auto p = std::make_shared<ZQPosition>(kZQGraphicTrackPoint, kZQPanelForLocalWGS84, true);
    p->setLargeness(h->imageSizeMultiple());
    p->setLat(copy->lat());
    p->setLon(copy->lon());
    if (chart) chart->createScreenPointsForPosition(p.get());
    p->setWhetherOnCurrentChart();
    if (!p->onChart()) continue;  // sightings off the chart leave no representation
    h->setPosition(p);
    reps.push_back(std::move(h));
  }
  redraw.setAisHistoryReps(std::move(reps));
  return redraw.aisHistoryReps();
}

const std::vector<QPointer<ZQLabelView>>& ZQCalloutLabels::aisHistoryLabels() {
  if (aisHistoryLabelsBuilt_) return aisHistoryLabels_;
  aisHistoryLabelsBuilt_ = true;
  for (const auto& h : aisHistoryReps()) {
    const auto& position = h->position();
    if (!position) continue;
    const auto& beziers = position->beziersHR();
    // The index serves for the outline and for the panel alike. A sighting with outlines on two
    // panels gets two labels, and an empty outline or a missing point gets none.
    for (std::size_t j = 0; j < beziers.size(); ++j) {
      if (!beziers[j] || beziers[j]->isEmpty()) continue;
      const auto focus = pointOnPanel(position.get(), int(j));
      if (!focus) continue;
      ZQLabelView* label = createStandardLabelView();
      label->setString(h->labelStringHistorical());
      label->setFillColour(kHistoryFill);
      addButton(*label, kCloseHistory);
      label->setFocusPoint(*focus);
      // The labels are collected while still hidden. displayAISHistory shows them once the icons
      // have been redrawn.
      aisHistoryLabels_.push_back(label);
    }
  }
  return aisHistoryLabels_;
}

void ZQCalloutLabels::displayAISHistory() {
  dismissAISHistory();
  const auto& reps = aisHistoryReps();
  if (reps.empty()) return;  // nothing on this chart: no scroll, no label
  const auto& chart = context_.chart();
  // The representations keep the order of the sightings, so back() is the last listed sighting
  // that lies on this chart, and the view scrolls to that one.
  const kh::Point p =
      context_.chartView().scrollToPosition(reps.back()->position().get(), kScrollToShow);
  if (chart) {
    const int panel = chart->panelForXYHighRes(p);
    if (panel != chart->activePanelIndex()) chart->switchToPanelIndex(panel);
  }
  context_.redraw().redrawAISHistory();
  // A QPointer reads as null once Qt has deleted its label, so each entry is tested first.
  for (const auto& label : aisHistoryLabels())
    if (label) label->displayAtFocusPoint();
}

// --- Dismissals
// ------------------------------------------------------------------------------------

void ZQCalloutLabels::dismissTransientLabel() {
  discard(transientLabel_);
  transientLabel_ = nullptr;
  // Brings back the name flag that the rollover label had hidden; without this it would stay
  // invisible.
  clearRollover();
}

void ZQCalloutLabels::dismissFoundPositionLabel() {
  discard(foundPositionLabel_);
  foundPositionLabel_ = nullptr;
  // The state of every diamond on the chart is reset, not just that of a found one.
  if (const auto& chart = context_.chart(); chart && chart->tidalData())
    for (const auto& diamond : chart->tidalData()->diamonds())
      if (diamond) diamond->setState(0);
  // Read before the owner is cleared on the next step; afterwards the type would be 0 and the fix
  // would not be recognised.
  const bool wasFix = graphicTypeOf(foundParentGraphic()) == kZQGraphicFix;
  setFoundParentGraphic(nullptr);  // before the live layer hears of it, which may find again
  if (wasFix) context_.live().clearFix();
}

void ZQCalloutLabels::dismissCTSLabel() {
  discard(ctsLabel_);
  ctsLabel_ = nullptr;
  // The label's text comes from the dragged leg, so the bearing goes when its label is dismissed.
  context_.planning().clearDraggedBearing();
}

void ZQCalloutLabels::dismissAISHistory() {
  if (!aisHistoryLabelsBuilt_) return;
  for (auto& label : aisHistoryLabels_) discard(label);
  aisHistoryLabels_.clear();
  aisHistoryLabelsBuilt_ = false;
  context_.redraw().redrawAISHistory();  // the icons' area, while they still exist
  context_.redraw().setAisHistoryReps({});
  // With both marks unset, the next request builds representations and labels anew from the sender
  // held then.
  aisHistoryRepsBuilt_ = false;
}

// --- Name flags
// ---------------------------------------------------------------------------------------

void ZQCalloutLabels::prepareLabelForPosition(const std::shared_ptr<ZQPosition>& position,
                                              const std::shared_ptr<kh::Object>& owner,
                                              kh::Point viewPoint, int panelIndex,
                                              const kh::Color& fill, const kh::Color& stroke) {
  // Finds or makes the flag of this position on this panel, updates its text and colours, and
  // queues it. Its frame is not changed here: redisplayAffectedPermaLabels places the queued flags
  // together.
  if (!position) return;
  PermaKey key{std::static_pointer_cast<const kh::Object>(position), panelIndex};
  NameFlag* flag = nullptr;
  if (const auto it = visiblePermaLabels_.find(key); it != visiblePermaLabels_.end()) {
    flag = it->second.get();
    // A renamed or recoloured object's flag shows its new text and colours.
    const auto text = context_.texts().shortStringForPosition(position.get(), owner.get());
    if (text && *text != flag->text) {
      // Marked here because placeFlag asks for no redraw when the frame stays the same, as it can
      // when the new text has the same size as the old.
      markFlag(*flag);
      flag->text = *text;
      flag->box = {};  // measured again when it is placed
      flag->picture = {};
    }
    if (fill != flag->fill || stroke != flag->stroke) {
      // Colours do not affect the size, so the measured box is kept and just the picture is
      // dropped. An unmoved flag would not be redrawn by placeFlag, hence the mark.
      markFlag(*flag);
      flag->fill = fill;
      flag->stroke = stroke;
      flag->picture = {};
    }
  } else {
    const auto text = context_.texts().shortStringForPosition(position.get(), owner.get());
    if (!text) return;  // an owner without name flags
    std::unique_ptr<NameFlag> made;
    if (!recycledPermaLabels_.empty()) {
      // A flag taken from the recycled list is reset to its defaults before use; otherwise it
      // would carry the frame, alpha and picture of its former object.
      made = std::move(recycledPermaLabels_.back());
      recycledPermaLabels_.pop_back();
      *made = NameFlag{};
    } else {
      made = std::make_unique<NameFlag>();
      ++permaLabelsMade_;
    }
    made->text = *text;
    made->fill = fill;
    made->stroke = stroke;
    // Taken before the unique_ptr moves into the map. The move does not relocate the flag itself,
    // so this pointer stays good.
    flag = made.get();
    visiblePermaLabels_[key] = std::move(made);
    // Tested after the insertion, since rolloverFlag searches the map and could not find the flag
    // before.
    if (flag == rolloverFlag()) flag->alpha = 0;  // made under the rollover's label
  }
  flag->focusPoint = viewPoint;
  // The queue is a set: a flag prepared twice before the next redisplay is placed once, at the
  // last point given.
  affectedPermaLabels_.insert(flag);
}

// The two settings that shape a flag's box and border. purgePermaLabels compares them with those
// the painter was made with.
ZQCalloutLabels::FlagLook ZQCalloutLabels::flagLook() const {
  const kh::UserDefaults& defaults = context_.defaults();
  return {defaults.floatForKey("radiusOfMarkers"), defaults.floatForKey("widthOfMarkers")};
}

// One label view measures and draws all name flags, so a flag needs no widget of its own. It is
// made on first use and again after purgePermaLabels has dropped it.
ZQLabelView& ZQCalloutLabels::flagPainter() {
  if (!flagPainter_) {
    // The label view reads the markers' radius from the defaults.
    flagPainterLook_ = flagLook();
    flagPainter_ = std::make_unique<ZQLabelView>(kh::Rect{}, context_.defaults());
    flagPainter_->setSuppressesHighlight(true);  // name flags have none
    flagPainter_->setStrokeWidth(flagPainterLook_.widthOfMarkers);
  }
  return *flagPainter_;
}

// Compares each field that can alter the picture. A field added to the key must be added here too,
// or two different pictures would count as the same one.
bool ZQCalloutLabels::PictureKeyLess::operator()(const PictureKey& a, const PictureKey& b) const {
  // The parameter is a reference, so the tied references point into a and b and outlive the
  // lambda's call. Taken by value, they would dangle.
  const auto tie = [](const PictureKey& k) {
    return std::tie(k.quadrant, k.text, k.fill.red, k.fill.green, k.fill.blue, k.fill.alpha,
                    k.stroke.red, k.stroke.green, k.stroke.blue, k.stroke.alpha);
  };
  return tie(a) < tie(b);
}

kh::Size ZQCalloutLabels::flagBox(const std::string& text) {
  if (const auto it = flagBoxes_.find(text); it != flagBoxes_.end()) return it->second;
  // Emptied before the new entry goes in. The box is returned by value, so no caller is left
  // holding a reference into the cleared map.
  if (flagBoxes_.size() >= kKeptFlagPictures) flagBoxes_.clear();
  ZQLabelView& painter = flagPainter();
  painter.setString(text);  // laying the text out is most of a flag's cost
  return flagBoxes_.emplace(text, painter.boxSize()).first->second;
}

// The reference holds until the map is next emptied, so drawPermaLabels copies the image straight
// away. The flag's box must already be measured, because it sets the size of the picture.
const QImage& ZQCalloutLabels::flagPicture(const NameFlag& flag) {
  PictureKey key{flag.text, flag.fill, flag.stroke, flag.quadrant};
  if (const auto it = flagPictures_.find(key); it != flagPictures_.end()) return it->second;
  // A bound on what is kept (some 8 kB a picture); the flags keep their own copies.
  if (flagPictures_.size() >= kKeptFlagPictures) flagPictures_.clear();
  ZQLabelView& drawer = flagPainter();
  drawer.setString(flag.text);
  drawer.setFillColour(flag.fill);
  drawer.setStrokeColour(flag.stroke);
  const float edge = drawer.highlightEdge();  // the marker's corner, screen points
  // The picture is the box plus the marker's corner in both directions: a box of 60 by 14 with an
  // edge of 3 gives 63 by 17.
  QImage picture =
      drawer.renderedImage({flag.box.width + edge, flag.box.height + edge}, flag.quadrant);
  ++flagPicturesDrawn_;
  return flagPictures_.emplace(std::move(key), std::move(picture)).first->second;
}

// An unplaced flag covers nothing, so nothing is marked. For a placed one the current frame is
// marked, which is why callers mark before they move a flag or take it away.
void ZQCalloutLabels::markFlag(const NameFlag& flag) const {
  if (flag.placed) context_.chartView().setNeedsDisplayInRect(flag.frame);
}

void ZQCalloutLabels::setFlagAlpha(NameFlag& flag, float alpha) {
  // An equal value asks for no redraw, so repeated rollover calls cost nothing.
  if (flag.alpha == alpha) return;
  flag.alpha = alpha;
  markFlag(flag);
}

void ZQCalloutLabels::placeFlag(NameFlag& flag) {
  // A width of 0 means not yet measured, as in a new flag or after a change of text.
  if (flag.box.width <= 0) flag.box = flagBox(flag.text);
  // Passed in as the present quadrant and possibly changed by the placement. The copy keeps the
  // flag's own value intact for the comparison below.
  int quadrant = flag.quadrant;
  const std::optional<kh::Rect> frame = frameForLabelOfSize(flag.box, flag.focusPoint, &quadrant);
  // Without a frame the flag stays as it was: a placed one keeps its place, a new one stays
  // unplaced.
  if (!frame) return;
  if (flag.placed && *frame == flag.frame && quadrant == flag.quadrant) return;
  markFlag(flag);  // where it was
  flag.frame = *frame;
  flag.quadrant = quadrant;
  flag.placed = true;
  markFlag(flag);  // where it is
}

void ZQCalloutLabels::redisplayAffectedPermaLabels() {
  // The queue holds plain pointers. They are valid here because each method that takes a flag out
  // of the map also takes it out of the queue.
  for (NameFlag* flag : affectedPermaLabels_) placeFlag(*flag);
  affectedPermaLabels_.clear();
  // Flags of objects that are gone (a list read anew) are taken away.
  for (auto it = visiblePermaLabels_.begin(); it != visiblePermaLabels_.end();) {
    if (!it->first.position.expired()) {
      ++it;
      continue;
    }
    // Marked before placed is set to false, because markFlag ignores an unplaced flag and its old
    // image would stay on the chart.
    markFlag(*it->second);
    it->second->placed = false;
    recycledPermaLabels_.push_back(std::move(it->second));
    it = visiblePermaLabels_.erase(it);
  }
}

void ZQCalloutLabels::recycleOffscreenPermaLabels() {
  const kh::Rect visible = context_.chartView().visibleRect();
  for (auto it = visiblePermaLabels_.begin(); it != visiblePermaLabels_.end();) {
    NameFlag& flag = *it->second;
    // The test is on the point the flag names, not on its frame: once that point has scrolled out,
    // the flag goes even if part of its box could still be seen.
    if (visible.contains(flag.focusPoint)) {
      if (flag.placed) placeFlag(flag);  // the visible rect's edges may turn it round
      ++it;
      continue;
    }
    markFlag(flag);
    flag.placed = false;
    // Left in the queue, the recycled flag would be placed by the next redisplay although no
    // position owns it any more.
    affectedPermaLabels_.erase(&flag);
    recycledPermaLabels_.push_back(std::move(it->second));
    it = visiblePermaLabels_.erase(it);
  }
}

void ZQCalloutLabels::purgePermaLabels() {
  // The frames are lost with the flags, so the areas to repaint are marked first.
  for (auto& [key, flag] : visiblePermaLabels_) markFlag(*flag);
  visiblePermaLabels_.clear();
  recycledPermaLabels_.clear();
  affectedPermaLabels_.clear();
  // A zoom leaves the flags' look as it was: their pictures are kept.
  if (flagPainter_ && flagLook() != flagPainterLook_) {
    // The kept pictures show the old marker radius and width. Dropping the painter as well makes
    // flagPainter build one with the new settings.
    flagPainter_.reset();
    dropFlagPictures();
  }
}

void ZQCalloutLabels::dismissPermaLabelsForPosition(const ZQPosition* position) {
  const auto& chart = context_.chart();
  if (!position || !chart) return;
  // The cast matters: compared with the unsigned size, -1 would become a huge number and the loop
  // would never start. With 3 panels it visits -1, 0, 1 and 2.
  for (int i = -1; i < int(chart->panels().size()); ++i) {  // -1: the SDD inset
    const auto it = findPermaLabel(position, i);
    if (it == visiblePermaLabels_.end()) continue;
    markFlag(*it->second);
    // The flag is destroyed here, not recycled, so its pointer must leave the queue first or the
    // next redisplay would follow a dangling one.
    affectedPermaLabels_.erase(it->second.get());
    visiblePermaLabels_.erase(it);
  }
}

void ZQCalloutLabels::drawPermaLabels(kh::QtPainter& painter, kh::Rect dirtyRect) {
  for (auto& [key, flag] : visiblePermaLabels_) {
    // Flags that are not showing or lie outside the dirty area are passed over before any picture
    // is made.
    if (!flag->showing() || !flag->frame.intersects(dirtyRect)) continue;
    // A flag's picture is fetched when it is first drawn, and again when it has turned to another
    // quadrant, since its marker corner then points another way.
    if (flag->picture.isNull() || flag->pictureQuadrant != flag->quadrant) {
      flag->picture = flagPicture(*flag);
      flag->pictureQuadrant = flag->quadrant;
    }
    painter.drawImageCentredAt({flag->frame.midX(), flag->frame.midY()}, flag->picture);
  }
}

void ZQCalloutLabels::dismissPermaLabelsForGraphic(const kh::Object* owner) {
  // The casts below are static: they rely on each graphic type going with the class named in its
  // case. A new type must be added with the class it really has.
  switch (graphicTypeOf(owner)) {
    case kZQGraphicRoute:
    case kZQGraphicRegion:
    case kZQGraphicGotoLine:
      for (const auto& p : static_cast<const ZQPath*>(owner)->positions())
        dismissPermaLabelsForPosition(p.get());
      break;
    case kZQGraphicWaypoint:
    case kZQGraphicRoutePoint:
      dismissPermaLabelsForPosition(static_cast<const ZQPosition*>(owner));
      break;
    case kZQGraphicOwnVessel:
    case kZQGraphicAISTarget:
      dismissPermaLabelsForPosition(static_cast<const ZQKHAISSender*>(owner)->position().get());
      break;
    default:
      break;
  }
}

// --- Placement
// -------------------------------------------------------------------------------------

std::optional<kh::Point> ZQCalloutLabels::windowOrigin(QWidget* window) const {
  // A missing or hidden window gives no origin, so the placement is told of no window there.
  if (!window || !window->isVisible()) return std::nullopt;
  ZQChartView& view = context_.chartView();
  // Widget y runs downwards, so (0, height) is the window's lower left corner. It goes through
  // global coordinates into the viewport and then into the chart view's own.
  const QPoint corner =
      view.viewport()->mapFromGlobal(window->mapToGlobal(QPoint(0, window->height())));
  return view.convertFromViewport(QPointF(corner));
}

std::optional<kh::Rect> ZQCalloutLabels::frameForLabelOfSize(kh::Size size, kh::Point focus,
                                                             int* quadrant) {
  // Gathers the zoom, marker sizes, visible area and overlay windows as they are at this moment,
  // so a flag placed earlier may get another frame after a scroll.
  const ZQGraphicSizes& sizes = context_.sizes();
  ZQLabelPlacement placement{.labelSize = size,
                             .focusPoint = focus,
                             .magnification = context_.magnification(),
                             .radiusOfMarkers = sizes.radiusOfMarkers,
                             .widthOfMarkers = sizes.widthOfMarkers,
                             .visibleRect = context_.chartView().visibleRect(),
                             .smallChartOrigin = windowOrigin(context_.smallChartWindow()),
                             .relatedChartsOrigin = windowOrigin(context_.relatedChartsWindow())};
  if (QWidget* related = context_.relatedChartsWindow())
    placement.relatedChartsHeight = float(related->height());
  // The quadrant goes in as the caller's present choice and may come back changed. The caller
  // stores it together with the frame.
  return placement.frame(quadrant);
}
