// ZQChart.cpp: the open chart and its conversions between positions and
// panel pixels.
#include "navigation/ZQChart.hpp"

#include <utility>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQGeodesy.hpp"
#include "navigation/ZQKHFinder.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQRangeCircle.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Numbers.hpp"

// The panel and publisher classes of the chart model.
#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"

namespace {

// Keeps the process-wide chart and converts between its panels' local coordinates, WGS84 and
// pixels, with longitudes and latitudes in seconds of arc. A chart is filled from a ZQARCSChart,
// then switchToPanelIndex makes a panel active and caches its shift. setLonLatForPosition uses
// that cache to go from local to WGS84, while xyPointForLonLat goes towards pixels with the shift
// of the panel it is given. Whatever cannot be placed yields this far-off point, or null for a
// path.
constexpr kh::Point kOffPanelPoint{kZQOffPanelCoordinate, kZQOffPanelCoordinate};
constexpr double kSecondsPerMinute = 60.0;

// Gives access to the slot without filling it, so aChartIsOpen can look without creating a blank
// chart. Being a function static, it is ready whenever it is first used.
std::shared_ptr<ZQChart>& sharedSlot() {
  static std::shared_ptr<ZQChart> shared;
  return shared;
}

std::string countryAbbreviationOf(const ZQARCSChart& chart) {
  if (chart.publisher()) return std::string(chart.publisher()->countryAbbreviation());
  return "";
}

}  // namespace

ZQChart::~ZQChart() = default;

// Never returns null: an empty slot is filled with a blank chart. The result refers to the slot
// itself, so a caller that must keep this chart across a replacement has to copy the pointer.
const std::shared_ptr<ZQChart>& ZQChart::sharedChart() {
  std::shared_ptr<ZQChart>& shared = sharedSlot();
  if (!shared) shared = std::make_shared<ZQChart>();
  return shared;
}

// Posts no notification, so holders of the old chart keep it until "NewMainChart" is posted. Null
// is allowed and empties the slot.
void ZQChart::replaceSharedChartWithChart(std::shared_ptr<ZQChart> chart) {
  sharedSlot() = std::move(chart);
}

bool ZQChart::aChartIsOpen() {
  const std::shared_ptr<ZQChart>& shared = sharedSlot();
  // Judged by the high-resolution tiles, not by the isOpen flag, so the blank chart made on demand
  // does not count as open.
  return shared && !shared->tilesHR().empty();
}

// Copies the chart's data but does not itself choose a panel; the active index and the cached
// shift are set by switchToPanelIndex.
void ZQChart::setValuesFromZQARCSChart(const ZQARCSChart& c) {
  setCatEntryCurrent(c.catEntryCurrent());
  setUpdatedTiles(c.updatedTiles());
  setCatEntryCat(c.catEntryCat());
  setStatus(c.status());
  setIsOpen(c.isOpen());
  setPublisher(c.publisher());
  setChartService(c.chartService());
  setChartNumber(c.chartNumber());
  setFileIssueDate(c.fileIssueDate());
  setPaperEditionDate(c.paperEditionDate());
  setNInsetPlans(c.nInsetPlans());
  setLatestNMBase(c.latestNMBase());
  setTitle(c.storedTitle_());
  setIntChartNumber(c.intChartNumber());
  setIntProducer1CountryCode(c.intProducer1CountryCode());
  setIntProducer2CountryCode(c.intProducer2CountryCode());
  setHiLoScaleFactor(c.hiLoScaleFactor());
  setYTilesHR(c.yTilesHR());
  setYTilesLR(c.yTilesLR());
  setXTilesHR(c.xTilesHR());
  setXTilesLR(c.xTilesLR());
  setYPixelsHR(c.yPixelsHR());
  setYPixelsLR(c.yPixelsLR());
  setXPixelsHR(c.xPixelsHR());
  setXPixelsLR(c.xPixelsLR());
  setSddOrigin(c.sddOrigin());
  setSddScaleFactor(c.sddScaleFactor());
  setExplanatoryText(c.explanatoryText());
  setPanels(c.panels());
  setPanelBorderSDD(c.panelBorderSDD());
  setIsSheetOfPlans(c.isSheetOfPlans());
  setTilesHR(c.tilesHR());
  setTilesLR(c.tilesLR());
  // Built last, because chartNumber() and title() are read from this chart and must already hold
  // the copied values.
  numberAndTitle_ = countryAbbreviationOf(c) + " Chart " + chartNumber() + ": " + title();
}

void ZQChart::switchToPanelIndex(int index) {
  const int count = static_cast<int>(panels().size());
  // The accepted range runs from -2 to count - 1. With 3 panels, 2 is the highest index, and 3 is
  // logged and changes nothing.
  if (index < kZQPanelIndexNoPanel || index >= count) {
    kh::log("Attempted to switch to panel " + std::to_string(index) + " in chart " + chartNumber() +
            " which has " + std::to_string(count) + " panels");
    return;
  }
  if (index == kZQPanelIndexNoPanel) return;
  // Index -1 skips this block, so currentPanel_ and the cached shift keep their last values while
  // the active index becomes -1.
  if (index >= 0) {
    std::shared_ptr<ZQARCSPanel> panel = panelAtIndex(index);
    if (!panel) panel = panels()[static_cast<std::size_t>(index)];
    // Leaves before any member is changed, so a missing panel keeps the previous one active and no
    // notification goes out.
    if (!panel) {
      kh::log("Panel " + std::to_string(index) + " of chart " + chartNumber() +
              " is missing. Ignoring.");
      return;
    }
    currentPanel_ = panel;
    shiftKnownForCurrentPanel_ = panel->shiftKnown();
    // The panel gives its shift in minutes and positions are in seconds, so 0.05 minutes is cached
    // as 3 seconds.
    shiftToLocalSecsN_ = kh::lenientDouble(panel->shiftToLocalMinsN()) * kSecondsPerMinute;
    shiftToLocalSecsE_ = kh::lenientDouble(panel->shiftToLocalMinsE()) * kSecondsPerMinute;
  }
  activePanelIndex_ = index;
  // Posted once all members are set, so observers that ask the chart see the new panel. It is also
  // posted when the same index is chosen again.
  kh::NotificationCenter::defaultCenter().postNotificationName(kZQNPanelSwitched, this);
}

void ZQChart::setLonLatForPosition(ZQPosition* position, kh::Point local) const {
  if (position == nullptr) return;
  if (shiftKnownForCurrentPanel_) {
    // The shift leads from WGS84 to local, so it is subtracted here: local 7203 with a shift of 3
    // gives 7200. That step can cross the 180 degree meridian, hence the fold, which latitude does
    // not need.
    position->setLon(kh::foldLongitudeSeconds(static_cast<double>(local.x) - shiftToLocalSecsE_));
    position->setLat(static_cast<double>(local.y) - shiftToLocalSecsN_);
    position->setPanelForLocal(kZQPanelForLocalWGS84);
  } else {
    position->setLon(local.x);
    position->setLat(local.y);
    // With no known shift the local values are kept as they are and tagged with the active panel,
    // since they mean nothing in another panel's datum.
    position->setPanelForLocal(activePanelIndex_);
  }
}

bool ZQChart::canPlotOnActivePanelObject(const kh::Object* object) const {
  return canPlotObject(object, activePanelIndex_);
}

bool ZQChart::canPlotObject(const kh::Object* object, int panelIndex) const {
  if (panelIndex < 0 || panelIndex >= static_cast<int>(panels().size())) return false;
  const std::shared_ptr<ZQARCSPanel>& panel = panels()[static_cast<std::size_t>(panelIndex)];
  if (!panel) return false;
  const auto* finder = dynamic_cast<const ZQKHFinder*>(object);
  // A null object also ends here, as dynamic_cast of null gives null.
  if (finder == nullptr) return false;
  // A WGS84 object can go on any panel whose shift is known; one in local coordinates only on the
  // panel it belongs to.
  if (finder->isWGS84()) return panel->shiftKnown();
  return finder->panelForLocal() == panelIndex;
}

kh::Point ZQChart::xyPointForLonLat(kh::Point lonLat, const ZQARCSPanel* panel, int panelIndex,
                                    int panelForLocal, int resolution, bool fold) const {
  if (panel == nullptr) return kOffPanelPoint;
  if (panelForLocal == kZQPanelForLocalWGS84) {
    // Such a panel converts WGS84 itself, so the coordinates go in unshifted; adding the shift
    // below as well would apply it twice.
    if (panel->hasBuiltInShifts())
      return panel->convertPoint(lonLat, kZQConvertWGS84ToPixel, resolution);
    // The panel's own shift, known or not: an unknown one ("9999999") throws
    // the point far off every panel.
    const double shifted =
        lonLat.x + kSecondsPerMinute * kh::lenientDouble(panel->shiftToLocalMinsE());
    // Without folding, a longitude may run past 180 degrees: 647999 plus a shift of 3 stays
    // 648002.
    const double x = fold ? kh::foldLongitudeSeconds(shifted) : shifted;
    const double y = lonLat.y + kSecondsPerMinute * kh::lenientDouble(panel->shiftToLocalMinsN());
    return panel->convertPoint(kh::Point{static_cast<float>(x), static_cast<float>(y)},
                               kZQConvertLocalToPixel, resolution);
  }
  if (panelForLocal == panelIndex || panelForLocal == kZQPanelForLocalChartDatum)
    return panel->convertPoint(lonLat, kZQConvertLocalToPixel, resolution);
  // The coordinates belong to another panel's local datum, which this panel cannot convert.
  return kOffPanelPoint;
}

void ZQChart::createScreenPointsForPosition(ZQPosition* position) const {
  // On this early return the position keeps the screen points it had. The test looks at the shared
  // chart, whichever chart the call is made on.
  if (position == nullptr || !aChartIsOpen()) return;
  std::vector<ZQScreenPoint> points;
  points.reserve(panels().size());
  const kh::Point lonLat{static_cast<float>(position->lon()), static_cast<float>(position->lat())};
  // Every panel adds one point, a null one the off-panel point, so the point at index i belongs to
  // panel i.
  for (std::size_t i = 0; i < panels().size(); ++i) {
    ZQScreenPoint point;
    point.setXyPointHR(xyPointForLonLat(lonLat, panels()[i].get(), static_cast<int>(i),
                                        position->panelForLocal(), kZQResolutionHigh));
    points.push_back(point);
  }
  position->setScreenPoints(std::move(points));
}

std::shared_ptr<kh::BezierPath> ZQChart::rangeCircleBezierHRForPosition(const ZQPosition* position,
                                                                        int panelIndex) const {
  if (position == nullptr || !position->rangeCircle()) return nullptr;
  return rangeCircleBezierForRadius(position->rangeCircle()->radius(), position->lonLat(),
                                    panelIndex, kZQResolutionHigh);
}

std::shared_ptr<kh::BezierPath> ZQChart::rangeCircleBezierForRadius(double radiusNM,
                                                                    kh::Point lonLat,
                                                                    int panelIndex,
                                                                    int resolution) const {
  if (panelIndex < 0 || panelIndex >= static_cast<int>(panels().size())) return nullptr;
  const std::shared_ptr<ZQARCSPanel>& panel = panels()[static_cast<std::size_t>(panelIndex)];
  if (!panel) return nullptr;
  auto circle = panel->bezierForRadius(radiusNM, lonLat, resolution);
  // An empty result from the panel is passed on as null, so callers must test the path before
  // drawing it.
  return circle ? std::make_shared<kh::BezierPath>(std::move(*circle)) : nullptr;
}

// Panels that are missing or have no high-resolution border are skipped, so a chart without
// borders contains no point.
bool ZQChart::pointLiesInAnyPanelBorderHR_(kh::Point point) const {
  for (const auto& panel : panels()) {
    if (panel && panel->panelBorderHR() && panel->panelBorderHR()->containsPoint(point))
      return true;
  }
  return false;
}
