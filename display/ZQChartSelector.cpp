/*
 * Decides which chart is shown and carries out the change. Requests from launch, a typed number, a
 * recent title, a notification, a set of positions or a new palette lead to openMainChart, which
 * saves the outgoing data, runs the chart opener, replaces the shared chart and then brings the
 * views up to date. The recent titles and the last chart live in the user defaults between runs.
 * awakeFromNib must come first: it makes the opener, loads the recent titles and registers the
 * observers. The views, layers and windows in c_ may be null and are tested before use.
 */
#include "display/ZQChartSelector.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "charts/model/ChartInstallationHooks.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSCatalogueEntry.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSChartOpener.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQARCSControllerOpenerHost.hpp"
#include "charts/model/ZQARCSPlanCatalogueEntry.hpp"
#include "charts/model/ZQCoverageRecord.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "charts/qt/ZQARCSChartOpenerWindow.hpp"
#include "display/ZQChartView.hpp"
#include "display/ZQLayerViewInterface.hpp"
#include "display/ZQLiveLayerInterface.hpp"
#include "display/ZQMainWindowInterface.hpp"
#include "display/ZQPlanningLayerInterface.hpp"
#include "display/ZQSmallChartView.hpp"
#include "live/ZQKHAISSender.hpp"
#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQLeg.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/Log.hpp"
#include "platform/Numbers.hpp"
#include "platform/RunLoop.hpp"
#include "shell/DefaultsKeys.hpp"
#include "shell/KeelhavenNotifications.hpp"

namespace {

// The selector constructed last; not owned.
ZQChartSelector* gShared = nullptr;

constexpr double kTidalDataDelaySeconds = 0.5;
constexpr std::size_t kFallbackRecentChartsLimit = 10;  // the preset's value
constexpr std::string_view kChartWord = "Chart ";       // a title without a publisher
constexpr std::size_t kNumberStartAfterCountry = 9;     // "GB Chart " comes first
constexpr std::string_view kTitleEnd = ": ";

// The three update notices.
constexpr std::string_view kNavigatorNotice =
    "You may be able to update your ARCS Navigator charts. Use the Chart Manager to check.";
constexpr std::string_view kSeafarerNotice =
    "You may be able to update your Seafarer RNC Update service charts. Use the Chart Manager "
    "to check.";
constexpr std::string_view kUpdatingNotice =
    "Some of your charts may need updating. Use the Chart Manager to check.";
constexpr std::int32_t kStatusMayUpdate = 2249;
constexpr std::int32_t kFirstStatusNeedsUpdate = 2251;
constexpr std::int32_t kLastStatusNeedsUpdate = 2260;

std::string upperCased(std::string_view text) {
  std::string out(text);
  // The cast is needed because toupper is undefined for negative values, which bytes of non-ASCII
  // text have where char is signed.
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));  // ASCII only
  return out;
}

// Returns a view into the caller's text, so it must not outlive that text. Text made only of
// blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

/// A number setting: the effective value when it is a finite number accepted
/// by `ok`, else (logged) the registered one if that is, else nullopt.
std::optional<double> checkedNumber(const kh::UserDefaults& defaults, std::string_view key,
                                    const std::function<bool(double)>& ok) {
  const auto accept = [&](const kh::Value& v) -> std::optional<double> {
    // Only true numbers count: a setting stored as the string "10" is refused, not converted.
    if (!v.isInteger() && !v.isReal()) return std::nullopt;
    const double number = v.doubleValue();
    // Finiteness is tested first, so ok never sees a NaN or an infinity.
    if (!std::isfinite(number) || !ok(number)) return std::nullopt;
    return number;
  };
  const kh::Value value = defaults.objectForKey(key);
  if (auto number = accept(value)) return number;
  // An absent setting is no mistake, so it is not logged.
  if (value.isNull()) return std::nullopt;
  kh::log("The setting " + std::string(key) + " (" + value.debugDescription() +
          ") is not usable. Ignoring it.");
  // The registered value has to pass the same test, so the caller gets either a number that ok
  // accepted or nullopt.
  return accept(defaults.registeredObjectForKey(key));
}

const std::shared_ptr<ZQHCRFPublisher>& publisherOfRecord(const ZQCoverageRecord& record) {
  // The function returns a reference, so a lasting null pointer is needed for a record with
  // neither chart nor plan.
  static const std::shared_ptr<ZQHCRFPublisher> none;
  if (record.chart) return record.chart->publisher();
  if (record.plan) return record.plan->publisher();
  return none;
}

}  // namespace

ZQChartSelectorWindows::~ZQChartSelectorWindows() = default;

// Null before a selector is constructed and after the registered one is destroyed.
ZQChartSelector* ZQChartSelector::sharedChartSelector() {
  return gShared;
}

ZQChartSelector::ZQChartSelector(Connections connections) : c_(std::move(connections)) {
  gShared = this;
}

// The observers and the delayed tidal read are filed under this and their callbacks belong to this
// selector's life, so both are withdrawn here.
ZQChartSelector::~ZQChartSelector() {
  center().removeObserver(this);
  kh::RunLoop::main().cancelPreviousPerformRequests(this);
  // A newer selector may have taken the place; its registration must stay.
  if (gShared == this) gShared = nullptr;
}

// Like the three accessors below, this prefers the object given in c_ and otherwise uses the
// program-wide one. Go through the accessors rather than c_, whose pointers may be null.
kh::UserDefaults& ZQChartSelector::defaults() const {
  return c_.defaults ? *c_.defaults : kh::UserDefaults::standard();
}

kh::NotificationCenter& ZQChartSelector::center() const {
  return c_.center ? *c_.center : kh::NotificationCenter::defaultCenter();
}

kh::AlertPresenter& ZQChartSelector::alerts() const {
  return c_.alerts ? *c_.alerts : kh::defaultAlertPresenter();
}

ZQARCSController& ZQChartSelector::chartController() const {
  return c_.chartController ? *c_.chartController : ZQARCSController::sharedARCSController();
}

void ZQChartSelector::beep(const std::string& logLine) const {
  // An empty line means a beep without a log entry, used where the user's input is merely of no
  // use.
  if (!logLine.empty()) kh::log(logLine);
  alerts().beep();
}

// --- Start-up
// -------------------------------------------------------------------------------------

void ZQChartSelector::awakeFromNib() {
  // A second run would register the observers twice and reset the palette.
  if (awake_) return;
  awake_ = true;
  // 1. The chart opener and the palette.
  chartOpener_ = c_.makeChartOpener
                     ? c_.makeChartOpener()
                     : kh::makeSharedChartOpener(std::make_unique<ZQARCSChartOpenerWindow>());
  paletteType_ = kZQPaletteDay;
  lookupTableTypeHR_ = 4;
  lookupTableTypeLR_ = 3;
  tickedPalette_ = kZQPaletteDay;
  // The windows may not be attached yet; the Qt ones keep the tag and apply it later.
  if (c_.windows) c_.windows->paletteTickChanged(tickedPalette_);
  // 2. The related-charts window starts collapsed.
  defaults().setBool(false, kh::keys::relatedChartsWindowOpen);
  // 3 to 5 and 8 set up the related charts' strip and the Chart Browser,
  // which come with their own parts of the program.
  // 6, 7. The recent charts from the settings.
  rebuildRecentChartsFromDefaults();
  // 9. The notifications, from any object.
  center().addObserver(this, kZQNAppFullyLaunched, nullptr,
                       [this](const kh::Notification&) { openChartAtLaunch(); });
  center().addObserver(this, ZQDARCSChartSelected, nullptr, [this](const kh::Notification& n) {
    // The cast gives null for a missing object or one of another type, and the notification is
    // then ignored.
    if (const auto* chart = dynamic_cast<const ZQARCSChart*>(n.object))
      loadARCSChartFromPortfolioManager(*chart);
  });
  center().addObserver(
      this, kZQNRelatedChartsThresholdChanged, nullptr,
      [this](const kh::Notification&) { arrangeRelatedChartsForPosition(lastUsedPosition_); });
}

// --- Launch
// -----------------------------------------------------------------------------------------

void ZQChartSelector::openChartAtLaunch() {
  if (!databaseRead_) {
    // Set before the read, so a second launch notification arriving meanwhile would not start
    // another.
    databaseRead_ = true;
    chartController().readInstalledCharts();  // behind the wait panel
  }
  // lastChart: {chartNumber, country} or a plain chart number.
  std::string number;
  std::shared_ptr<ZQHCRFPublisher> publisher;
  const kh::Value last = defaults().objectForKey(kh::keys::lastChart);
  bool malformed = false;
  if (const kh::Dictionary* d = last.dictionary()) {
    const std::string* n = d->get(kZQKLastChartNumber).string();
    const kh::Value& country = d->get(kZQKLastChartCountry);
    // The country may be missing, but one that is present must be a string, and the number must
    // hold more than blanks.
    if (!n || trimmed(*n).empty() || !(country.isNull() || country.isString())) {
      malformed = true;
    } else {
      number = std::string(trimmed(*n));
      if (const std::string* abbreviation = country.string())
        publisher = ZQHCRFPublisher::publisherWithCountryAbbreviation(*abbreviation);
    }
  } else if (const std::string* n = last.string()) {
    // The plain form is trimmed as well: " 2045 " gives "2045", and a string of blanks counts as
    // malformed.
    number = std::string(trimmed(*n));
    malformed = number.empty();
  } else {
    // Null means no chart was ever stored and passes quietly. Other types, an integer 2045 among
    // them, are malformed.
    malformed = !last.isNull();
  }
  if (malformed) {
    kh::log("The setting lastChart (" + last.debugDescription() +
            ") names no chart. Opening none.");
    return;
  }
  if (number.empty()) return;  // no last chart: nothing is opened
  // With this setting off the stored chart is not loaded, and the user gets the opening panel
  // instead.
  if (defaults().boolForKey(kh::keys::lastChartShouldOpenAtLaunch))
    openMainChart(number, publisher, nullptr, true);
  else
    openOpenPanel();
}

void ZQChartSelector::loadARCSChartFromPortfolioManager(const ZQARCSChart& chart) {
  openMainChart(chart.chartNumber(), chart.publisher(), chart.chartService(), true);
}

// --- The opening road
// ---------------------------------------------------------------------------------

void ZQChartSelector::openMainChart(std::string_view chartNumber,
                                    std::shared_ptr<ZQHCRFPublisher> publisher,
                                    std::shared_ptr<ZQHCRFChartService> chartService,
                                    bool recentre) {
  ZQMainWindowInterface* mainWindow = c_.interfaceController;
  ZQPlanningLayerInterface* planning = c_.planningLayerController;
  ZQLiveLayerInterface* live = c_.liveLayerController;
  ZQLayerViewInterface* layer = c_.layerView;
  ZQChartView* chartView = c_.chartView;
  // Tested before the chart-switch mode goes on, so this early return has no mode to turn off.
  if (!chartOpener_) {
    kh::log("openMainChart: no chart opener yet. Ignoring.");
    return;
  }
  // 1.
  if (mainWindow) mainWindow->turnOnMode(kZQModeChartSwitch);
  // 2.
  if (c_.windows) c_.windows->orderOutChartBrowser();
  // 3. The outgoing chart's data.
  if (planning) {
    // Saving comes before the opener runs, while the layers still hold the outgoing chart's data.
    // It therefore happens even when the opening then fails.
    planning->saveRoutes();
    planning->saveWaypoints();
  }
  if (live) live->saveCurrentTrackWithBackup(false);
  if (planning) planning->saveAllTidalData();
  // 4. The centre kept when the road does not recentre.
  kh::Point centre;
  if (chartView) {
    // Measured before any view changes. A visible rectangle at (200, 100) sized 800 by 600 gives
    // the centre (600, 400). With recentring this value is replaced or not used.
    const kh::Rect visible = chartView->visibleRect();
    centre = {visible.origin.x + visible.size.width / 2,
              visible.origin.y + visible.size.height / 2};
  }
  // 5.
  if (layer) layer->dismissFoundPositionLabel();
  // 6, 7. The opener ends its progress window itself on every way out.
  const std::shared_ptr<ZQARCSChart> opened =
      chartOpener_->openHCRFChartNumber(chartNumber, publisher, chartService, kh::kResolutionBoth,
                                        paletteType_, lookupTableTypeHR_, lookupTableTypeLR_);
  // 8. A failure changes nothing more (the opener has told the user).
  if (!opened) {
    // Without this the window would stay in chart-switch mode. The shown chart, the recent titles
    // and the lastChart setting have not been touched yet.
    if (mainWindow) mainWindow->turnOffMode(kZQModeChartSwitch);
    return;
  }
  // 9.
  if (chart_) chart_->setIsOpen(false);
  if (planning) planning->removeDiamondsFromLayerView();
  // 10. The shown chart is marked open.
  auto incoming = std::make_shared<ZQChart>();
  // The values go into a new ZQChart because the shared chart, the recent titles and the views
  // work with that type, while the opener returns a ZQARCSChart.
  incoming->setValuesFromZQARCSChart(*opened);
  incoming->setIsOpen(true);
  // 11. While chart_ is still the outgoing chart.
  updateRecentChartsWithNewChart(incoming.get());
  // 12.
  ZQChart::replaceSharedChartWithChart(incoming);
  // From here on chart_ is the incoming chart. It has to be in place before kZQNNewMainChart is
  // posted, so that observers asking the selector find the new one.
  chart_ = ZQChart::sharedChart();
  // 13.
  if (auto notice = splashWarningForChart(*chart_)) chart_->setExplanatoryText(*notice);
  // 14.
  center().postNotificationName(kZQNNewMainChart);
  // 15. The overview, at its magnification.
  if (c_.smallChartView) {
    c_.smallChartView->setArcsTiles(chart_->tilesLR());
    // A stored 0 or negative value is refused in favour of the registered one; if that fails too,
    // the overview keeps its present magnification.
    const auto m = checkedNumber(defaults(), kh::keys::magnificationOfSmallChart,
                                 [](double v) { return v > 0; });
    if (m) c_.smallChartView->setMagnification(float(*m));
  }
  if (c_.windows) c_.windows->orderFrontSmallChartWindow();
  if (mainWindow) mainWindow->redrawSmallChartWindow();
  // 16. (The chart is the selector's content: chart().)
  if (chartView) chartView->setArcsTiles(chart_->tilesHR());
  // 17. The passage data of the chart, with recentring only.
  const std::shared_ptr<ZQKHAISSender> boat = live ? live->ourBoat() : nullptr;
  // A palette change passes false: it reopens the same chart, so its passage data need not be read
  // again.
  if (recentre) {
    if (planning) {
      planning->readDatumShifts();
      planning->readRoutesRegionsAndWaypoints();
    }
    if (live) {
      if (boat) boat->setTrack(live->currentTrackFromFile());
      if (defaults().boolForKey(kh::keys::ArchiveLayerVisible))
        live->loadArchivedTracksIfNecessary();
    }
  }
  // 18.
  const bool diamonds = defaults().boolForKey(kh::keys::useDiamondsIfPossible) ||
                        (boat && boat->currentLeg() && boat->currentLeg()->useDiamonds());
  if (planning) {
    // The read waits half a second on the run loop, so this method finishes first. Filing it under
    // this lets the destructor cancel it.
    if (diamonds)
      kh::RunLoop::main().performAfterDelay(kTidalDataDelaySeconds, this,
                                            [planning] { planning->readTidalData(); });
    else
      planning->orderOutTideWindow();
  }
  // 19. The boat at its last recorded point on the new chart.
  if (boat) {
    // The old position belonged to the outgoing chart, so it is cleared before the legs are worked
    // out again.
    boat->setPosition(nullptr);
    if (live) live->resetLegsForAISSender(boat, nullptr, false);
  }
  // 20.
  if (layer) layer->redrawAISSender(boat, false);
  if (live) live->refreshAISGraphicsForNewChart();
  if (layer) layer->displayAISHistory();
  if (live) live->refreshArchivedTracksGraphicsForNewChart();
  // 21 to 26. Where the view goes, and the position of the related charts.
  std::shared_ptr<ZQPosition> position;
  // Read only after step 19, so that it is not the position held on the outgoing chart.
  const std::shared_ptr<ZQPosition> boatPosition = boat ? boat->position() : nullptr;
  // There are three outcomes: recentring with the boat on the chart goes to the boat, recentring
  // without it goes to the middle of the chart, and no recentring leaves the view alone and uses
  // the centre measured in step 4.
  if (recentre && boatPosition && boatPosition->onChart()) {
    if (live) live->findBoat();
    position = boatPosition;
  } else {
    if (recentre) {
      if (mainWindow) mainWindow->setMagnification(1.0f);
      // A chart of 8000 by 6000 pixels gives (4000, 3000). With 1000 by 800 visible, the rectangle
      // scrolled to starts at (3500, 2600).
      centre = {float(chart_->xPixelsHR() * 0.5), float(chart_->yPixelsHR() * 0.5)};
      if (chartView) {
        // Asked after the magnification is set, since that can change how much of the chart is
        // visible.
        const kh::Size size = chartView->visibleRect().size;
        chartView->scrollRectToVisible(
            {{centre.x - size.width / 2, centre.y - size.height / 2}, size});
      }
    }
    const int panel = chart_->panelForXYHighRes(centre);
    // On -2 no panel is switched to and position stays null; the related charts are then arranged
    // with a null position.
    if (panel != -2) {
      chart_->switchToPanelIndex(panel);
      const kh::Point lonLat = chart_->lonLatForXYHighRes(centre, panel);
      position =
          std::make_shared<ZQPosition>(kZQGraphicPlainPosition, kZQPanelForLocalWGS84, false);
      chart_->setLonLatForPosition(position.get(), lonLat);
    }
  }
  // 27. After mode 512 is off, on the next turn.
  if (mainWindow) mainWindow->turnOffMode(kZQModeRelatedChartsHeld);
  // The next-turn call is not filed under this, so the destructor cannot cancel it by target. The
  // weak pointer tells the callback whether the selector still exists.
  std::weak_ptr<bool> alive = alive_;
  kh::RunLoop::main().performOnNextTurn([this, alive, position] {
    if (!alive.expired()) arrangeRelatedChartsForPosition(position);
  });
  // 28.
  kh::Dictionary last{{std::string(kZQKLastChartNumber), kh::Value(chart_->chartNumber())}};
  if (chart_->publisher())
    last.set(std::string(kZQKLastChartCountry),
             kh::Value(chart_->publisher()->countryAbbreviation()));
  // Written only after a successful opening, so a failed one leaves the previous chart to be
  // offered at the next launch. The country is left out when there is no publisher, a form
  // openChartAtLaunch accepts.
  defaults().setObject(kh::Value(std::move(last)), kh::keys::lastChart);
  // 29.
  if (c_.smallChartView) c_.smallChartView->setNeedsDisplay();
  if (chartView) chartView->setNeedsDisplay();
  if (layer) {
    layer->setNeedsDisplay();
    layer->purgePermaLabels();
  }
  // 30.
  if (c_.windows) c_.windows->makeChartWindowKeyAndOrderFront();
  // 31.
  if (mainWindow) mainWindow->turnOffMode(kZQModeChartSwitch);
}

// --- Opening by number or recent title
// -------------------------------------------------------------

bool ZQChartSelector::isOpenChart(std::string_view number, const ZQHCRFPublisher* publisher) const {
  if (!chart_ || chart_->chartNumber() != number) return false;
  // A null publisher matches any: typing 2050 while a GB chart 2050 is shown counts as open.
  // Publishers are compared by address, so this relies on equal publishers being the same object.
  return !publisher || chart_->publisher().get() == publisher;
}

void ZQChartSelector::openMainChartFromTextFieldOrPopup(const Sender& sender) {
  std::string number;
  std::shared_ptr<ZQHCRFPublisher> publisher;
  // A recent item without a title falls through to the tag test, like a plain control.
  const bool titled = sender.kind != Sender::Kind::other && !sender.title.empty();
  if (titled) {
    const std::string_view title = sender.title;
    // The part before ": " is parsed; with no ": " find returns npos and the whole title is taken.
    // "GB Chart 2050: Haven & Merrow" gives "GB Chart 2050", hence publisher "GB" and number
    // "2050". "Chart 2050: Haven" gives the number alone.
    const std::string_view part = title.substr(0, title.find(kTitleEnd));
    const std::string malformed = "Attempted to open recent chart but chart number (" +
                                  std::string(part) + ") was not properly formed";
    if (part.starts_with(kChartWord)) {
      number = std::string(part.substr(kChartWord.size()));
    } else {
      if (part.size() > kNumberStartAfterCountry)
        publisher = ZQHCRFPublisher::publisherWithCountryAbbreviation(part.substr(0, 2));
      // The publisher is set only when part is longer than nine characters, so getting past this
      // line also keeps the substr below in range and its result non-empty.
      if (!publisher) return beep(malformed);
      number = std::string(part.substr(kNumberStartAfterCountry));
    }
    if (number.empty()) return beep(malformed);
  } else if (sender.tag == kZQChartNumberFieldTag) {
    // " 12a " becomes "12A".
    number = upperCased(trimmed(sender.text));
  } else {
    return;  // nothing to open from
  }
  // Comes before the panel is hidden, so after a beep the panel is still there for another try. An
  // empty number can only come from the text field here.
  if (number.empty() || isOpenChart(number, publisher.get())) return beep({});
  if (c_.windows) c_.windows->orderOutChartOpeningPanel();
  openMainChart(number, publisher, nullptr, true);
}

// --- Best chart for positions -------------------------------------------------------------------

bool ZQChartSelector::openBestChartContainingLonLats(const std::vector<kh::Point>& lonLats) {
  // False means no opener or no chart covering the positions, so the caller may try something
  // else.
  if (!chartOpener_) return false;
  const std::vector<ZQCoverageRecord> records = chartOpener_->panelsCoveringLonLatsInArray(lonLats);
  if (records.empty()) return false;
  // The first record is taken as it comes; the choice of best chart rests on the order in which
  // the opener returns them.
  const ZQCoverageRecord& best = records.front();
  const std::shared_ptr<ZQHCRFPublisher>& publisher = publisherOfRecord(best);
  // Already showing the best chart counts as success, and reopening it would needlessly move the
  // view.
  if (isOpenChart(best.chartNumber(), publisher.get())) return true;
  openMainChart(best.chartNumber(), publisher, nullptr, true);
  return true;  // whether or not the opening succeeded
}

// --- Colour palette
// --------------------------------------------------------------------------------

void ZQChartSelector::changeColourPalette(int tag) {
  // The range test relies on the palette tags being consecutive.
  if (tag < kZQPaletteDay || tag > kZQPaletteNight) return beep("Unexpected tag from Palette menu");
  if (tag == tickedPalette_) return;  // the ticked item: nothing changes
  tickedPalette_ = tag;
  // The tick moves before the chart is reopened, and it stays moved even if that opening fails.
  if (c_.windows) c_.windows->paletteTickChanged(tag);
  paletteType_ = tag;
  relatedCharts_.clear();  // rebuilt in the new colours at the next arrangement
  // Without a chart or its tiles there is nothing to redraw; paletteType_ is simply used at the
  // next opening. Otherwise the same chart is opened again with recentring off, which keeps the
  // user's place.
  if (chart_ && !chart_->tilesHR().empty())
    openMainChart(chart_->chartNumber(), chart_->publisher(), chart_->chartService(), false);
}

// --- Update notices
// --------------------------------------------------------------------------------

std::optional<std::string> ZQChartSelector::splashWarningForChart(const ZQChart& chart) {
  // Each notice is given at most once in a selector's life, so a second chart with the same
  // condition gets none. Status 2255 lies within 2251 to 2260 and gives the updating notice; 2250
  // gives nothing, and 2249 gives one only for the two services tested.
  const std::int32_t status = chart.status();
  const ZQHCRFChartService* service = chart.chartService().get();
  if (status == kStatusMayUpdate && service && service->isARCSNavigator() &&
      !navigatorNoticeGiven_) {
    navigatorNoticeGiven_ = true;
    return std::string(kNavigatorNotice);
  }
  if (status == kStatusMayUpdate && service && service->isSeafarerRNCUpdate() &&
      !seafarerNoticeGiven_) {
    seafarerNoticeGiven_ = true;
    return std::string(kSeafarerNotice);
  }
  if (status >= kFirstStatusNeedsUpdate && status <= kLastStatusNeedsUpdate &&
      !updatingNoticeGiven_) {
    updatingNoticeGiven_ = true;
    return std::string(kUpdatingNotice);
  }
  return std::nullopt;
}

// --- Recent charts
// -----------------------------------------------------------------------------------

std::size_t ZQChartSelector::recentChartsLimit() const {
  // The upper bound keeps the conversion to size_t in range. Fractions are cut off, so 12.7 gives
  // 12. Zero is allowed and means that no recent chart is kept.
  const auto limit = checkedNumber(defaults(), kh::keys::recentChartsListLimit,
                                   [](double v) { return v >= 0 && v <= 1e9; });
  return limit ? std::size_t(*limit) : kFallbackRecentChartsLimit;
}

void ZQChartSelector::rebuildRecentChartsFromDefaults() {
  menuTitles_.clear();
  // popUpTitles_ must start with this title item at all times: updateRecentChartsWithNewChart
  // inserts just behind it, and the pull-down skips index 0.
  popUpTitles_.assign(1, std::string(kZQRecentChartsTitle));
  const kh::Value stored = defaults().objectForKey(kh::keys::recentChartsList);
  const kh::Array* list = stored.array();
  if (!list && !stored.isNull())
    kh::log("The setting recentChartsList (" + stored.debugDescription() +
            ") is not a list. Ignoring it.");
  for (const kh::Value& entry : list ? *list : kh::Array{}) {
    const std::string* title = entry.string();
    if (!title || title->empty()) {
      // One bad entry is dropped without losing the rest of the list.
      kh::log("recentChartsList: " + entry.debugDescription() + " is no title. Skipping.");
      continue;
    }
    // The pull-down's title item once, each chart's title once.
    if (*title == kZQRecentChartsTitle) continue;
    if (std::find(menuTitles_.begin(), menuTitles_.end(), *title) != menuTitles_.end()) continue;
    menuTitles_.push_back(*title);
    popUpTitles_.push_back(*title);
  }
  // The limit is not applied here; a stored list that is too long is cut at the next opening.
  if (c_.windows) c_.windows->recentChartsChanged(menuTitles_, popUpTitles_);
}

// Must run while chart_ is still the outgoing chart. With A open and the menu holding C, B,
// opening B first gives A, C, B and then, with B taken out, A, C. The pull-down changes in the
// same way behind its title item.
void ZQChartSelector::updateRecentChartsWithNewChart(const ZQARCSChart* incoming) {
  const std::size_t limit = recentChartsLimit();
  // 2. The outgoing (open) chart to the top.
  if (chart_) {
    const std::string& title = chart_->numberAndTitle();
    // Erased before it is inserted, so a title already listed moves to the top instead of
    // appearing twice.
    std::erase(menuTitles_, title);
    menuTitles_.insert(menuTitles_.begin(), title);
    std::erase(popUpTitles_, title);
    popUpTitles_.insert(popUpTitles_.begin() + 1, title);
  }
  // 3. The incoming one out.
  if (const auto* chart = dynamic_cast<const ZQChart*>(incoming)) {
    // The shown chart is not listed among the recent ones. In a palette change both charts have
    // the same title, so the one just inserted goes out again.
    std::erase(menuTitles_, chart->numberAndTitle());
    std::erase(popUpTitles_, chart->numberAndTitle());
  }
  // 4. The oldest beyond the limit.
  if (menuTitles_.size() > limit) menuTitles_.resize(limit);
  // One more than the menu, for the title item: a limit of 2 leaves two menu titles and three
  // pull-down entries.
  if (popUpTitles_.size() > limit + 1) popUpTitles_.resize(limit + 1);
  // 5.
  storeRecentCharts();
  if (c_.windows) c_.windows->recentChartsChanged(menuTitles_, popUpTitles_);
}

void ZQChartSelector::storeRecentCharts() {
  kh::Array titles;
  // The pull-down's list is stored, title item included; rebuildRecentChartsFromDefaults skips
  // that item when it reads the list back.
  for (const std::string& title : popUpTitles_) titles.emplace_back(title);
  defaults().setObject(kh::Value(std::move(titles)), kh::keys::recentChartsList);
}

// --- Related charts
// ------------------------------------------------------------------------------------

void ZQChartSelector::arrangeRelatedChartsForPosition(std::shared_ptr<ZQPosition> position) {
  // While this mode is on, the new position is dropped and the earlier one kept. That is why
  // openMainChart turns the mode off before it schedules this call.
  if (c_.interfaceController && c_.interfaceController->isInMode(kZQModeRelatedChartsHeld)) return;
  lastUsedPosition_ = std::move(position);
}

// --- Toolbar, panels and validation
// ----------------------------------------------------------------

void ZQChartSelector::openOpenPanel() {
  if (!c_.windows) return;
  // The navigation panel is put away before the opening panel is brought up and given the focus.
  c_.windows->hideNavigationPanel();
  c_.windows->showChartOpeningPanel();
}

void ZQChartSelector::showChartPortfolio() {
  if (c_.windows) c_.windows->hideNavigationPanel();
  // A callback given in c_ takes precedence over the program-wide hook.
  if (c_.showChartPortfolio)
    c_.showChartPortfolio();
  else
    kh::chartInstallationHooks().showChartPortfolio();
}

bool ZQChartSelector::validateItem() const {
  if (!c_.windows) return false;
  using Key = ZQChartSelectorWindows::KeyWindow;
  const Key key = c_.windows->keyWindow();
  // Items are enabled only while one of these three windows is key. KeyWindow::other, which the Qt
  // windows also report when no window of the application is active, disables them.
  return key == Key::chartWindow || key == Key::navigationPanel || key == Key::chartOpeningPanel;
}
