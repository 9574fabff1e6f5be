// ZQARCSChartOpener.cpp: the opening sequence, the parallel tile decoder and
// the lookups by position.
#include "charts/model/ZQARCSChartOpener.hpp"

#include <algorithm>
#include <string>
#include <thread>

#include "charts/model/ChartSquares.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "charts/model/ZQARCSPanel.hpp"
#include "charts/model/ZQARCSPanelReader.hpp"
#include "charts/model/ZQARCSTile.hpp"
#include "charts/model/ZQChartLookup.hpp"
#include "charts/model/ZQHCRFChartService.hpp"
#include "charts/model/ZQHCRFPublisher.hpp"
#include "platform/Log.hpp"
#include "platform/Printf.hpp"
#include "platform/UserDefaults.hpp"

namespace {

// The progress bar: 12 when the window shows, 78 shared among the HR tile
// steps, 100 at the end.
constexpr double kProgressShown = 12.0;
constexpr double kProgressDecodeShare = 78.0;
// 12 + 78 = 90 is the ceiling while HR tiles are decoded; the last 10 are filled in one jump when
// the decoding steps are over.
constexpr double kProgressDecoded = kProgressShown + kProgressDecodeShare;
constexpr double kProgressDone = 100.0;

// The standard library may report 0 cores when it cannot tell. That becomes 1, so the decoder
// still gets a usable thread count.
unsigned machineThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

// The modal session of one opening: ended on every way out once begun.
class ModalSession {
 public:
  // The window is borrowed, not owned, and may be null. The session is a local of one opening, so
  // the opener's window outlives it.
  explicit ModalSession(ZQChartOpenerWindow* window) : window_(window) {}
  ~ModalSession() { end(); }
  ModalSession(const ModalSession&) = delete;
  ModalSession& operator=(const ModalSession&) = delete;

  void begin() {
    // Set even without a window, so the opening follows the same path through its final steps
    // whether or not progress is shown.
    running_ = true;
    if (window_) window_->beginModalSession();
  }
  bool running() const { return running_; }
  /// Runs the session once; false when it no longer continues (Cancel).
  bool runOnce() { return window_ == nullptr || window_->runModalSessionOnce(); }
  void end() {
    // Makes a second call harmless: the opening ends the session by hand before an alert, and the
    // destructor then calls this again.
    if (!running_) return;
    running_ = false;
    if (window_) window_->endModalSession();
  }

 private:
  ZQChartOpenerWindow* window_;
  bool running_ = false;
};

}  // namespace

ZQARCSChartOpener::ZQARCSChartOpener(ZQChartOpenerHost& host,
                                     std::unique_ptr<ZQChartOpenerWindow> window,
                                     AgreementMaker makeAgreement)
    : host_(host),
      window_(std::move(window)),
      makeAgreement_(std::move(makeAgreement)),
      decodeThreads_(machineThreads()) {
  // The action captures a bare pointer to this opener, which is why the class cannot be copied and
  // why the destructor takes the action back.
  if (window_) window_->setCancelAction([this] { cancelOpening(); });
}

ZQARCSChartOpener::~ZQARCSChartOpener() {
  if (window_) window_->setCancelAction({});
}

// Nothing is interrupted here. The stop is noticed when the opening next looks at the result of
// runOnce, so a decode already under way runs to its end first.
void ZQARCSChartOpener::cancelOpening(const void* /*sender*/) {
  if (window_) window_->stopModal();
}

std::shared_ptr<ZQARCSChart> ZQARCSChartOpener::openHCRFChartNumber(
    std::string_view number, const std::shared_ptr<ZQHCRFPublisher>& publisher,
    const std::shared_ptr<ZQHCRFChartService>& chartService, std::int32_t resolution,
    std::int32_t paletteType, std::int32_t lookupTableTypeForHighRes,
    std::int32_t lookupTableTypeForLowRes) {
  // Reset first, so that modal() reads false after an opening refused before the tile stage.
  modal_ = false;
  // 1. The entry.
  std::shared_ptr<ZQARCSChart> entry = chartService
                                           ? host_.chartForChartNumber(number, chartService.get())
                                           : host_.chartForChartNumber(number, publisher.get());
  if (!entry) {
    host_.displayReason(202, number);  // not in the chart database
    return nullptr;
  }
  // 2. May it be opened? (verifies the data on the first opening of a run)
  const std::int32_t status = host_.statusWithVerification(*entry, true);
  // A status below the threshold doubles as the reason code: status 2100, for example, is shown as
  // reason 2100.
  if (status < kh::kChartStatusOpenable) {
    host_.displayReason(status, number);
    return nullptr;
  }
  // 3. The publisher's terms; a refusal has spoken for itself.
  if (!agreementController_ && makeAgreement_) agreementController_ = makeAgreement_();
  // Reached only after the status check, so terms are not asked for a chart that cannot be opened.
  // The controller is kept, but the question is put to it on each opening.
  if (!agreementController_ ||
      !agreementController_->acceptAgreementForPublisher(entry->publisher()))
    return nullptr;
  // 4., 5. A fresh copy and its files.
  std::shared_ptr<ZQARCSChart> chart = ZQARCSChart::chartWithChartKernel(*entry);
  // Panels and tiles are set on this copy; the host's entry stays free of them, and each opening
  // yields its own chart.
  std::shared_ptr<ZQARCSRawChartData> data = host_.readDataForChart(*chart);
  // No alert is raised here, because the reading step reports its own reason through the host.
  if (!data) return nullptr;
  // 6. Panels.
  auto panels = kh::panelsForChart(*chart, &data->pArray, &data->nArray, host_.chartCodeLookup());
  if (!panels) {
    host_.displayReason(kh::kReasonPanelDataFailed, number);
    return nullptr;
  }
  chart->setPanels(*panels);
  // 7. Outlines.
  const bool hr = resolution == kh::kResolutionHigh || resolution == kh::kResolutionBoth;
  // With a resolution other than these three, both flags are false: the steps below skip outlines
  // and tiles and return a chart with panels alone.
  const bool lr = resolution == kh::kResolutionLow || resolution == kh::kResolutionBoth;
  if (hr) ZQARCSPanel::createBordersForPanels(&chart->panels(), kh::kResolutionHigh);
  if (lr) ZQARCSPanel::createBordersForPanels(&chart->panels(), kh::kResolutionLow);
  // 8. Palettes and packing-code tables.
  auto tables = buildPalettesAndLookupTablesFromRawData(*data);
  if (!tables) {
    host_.displayReason(kh::kReasonColourDataFailed, number);
    return nullptr;
  }
  // The header decides how many tile images are made: a chart whose tiles at
  // these resolutions would together pass the limit is refused before the
  // first image is allocated.
  if (!kh::chartTileCountsAreReasonable(chart->xTilesHR(), chart->yTilesHR(), chart->xTilesLR(),
                                        chart->yTilesLR(), resolution)) {
    kh::log(kh::printfString(
        "Chart %s asks for %d x %d HR and %d x %d LR tiles, more than can be held. "
        "Returning nil.",
        chart->chartNumber().c_str(), int(chart->xTilesHR()), int(chart->yTilesHR()),
        int(chart->xTilesLR()), int(chart->yTilesLR())));
    // Chooses which raster to blame. HR is tested alone, with 0 x 0 for LR: if it passes, or was
    // not asked for, the LR reason is given. With 160 x 120 tiles in each raster HR fits by
    // itself, so the LR reason is shown.
    const bool hrFits = !hr || kh::chartTileCountsAreReasonable(
                                   chart->xTilesHR(), chart->yTilesHR(), 0, 0, kh::kResolutionHigh);
    host_.displayReason(hrFits ? kh::kReasonNoLowResTiles : kh::kReasonNoHighResTiles, number);
    return nullptr;
  }
  // 9. HR tiles under the progress window.
  modal_ = hr;
  // Declared outside the HR branch so that it covers every return below. For an LR-only opening it
  // is never begun, and its end() does nothing.
  ModalSession session(window_.get());
  std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> tilesHR, tilesLR;
  if (hr) {
    session.begin();
    progress_ = kProgressShown;
    if (window_) {
      window_->setProgress(progress_);
      window_->setChartNumber(chart->chartNumber());
      window_->display();
    }
    // The result is ignored here; a Cancel pressed during this run is acted on at the run after
    // the HR tiles, provided the window remembers the stop.
    session.runOnce();
    if (!data->highResTileIndex) {
      // The session is ended by hand before each alert, so the alert does not appear while the
      // progress window is still modal.
      session.end();
      host_.displayReason(kh::kReasonNoHighResIndex, number);
      return nullptr;
    }
    const std::size_t tileCount = data->highResTileIndex->size();
    std::size_t steps = 0;
    const kh::TileProgress progress = [&](std::size_t) {
      // Steps are counted by calls and the callback's argument is ignored. The count rises first,
      // so the call for tile 0 already moves the bar: 425 tiles give 51, 90, 90.
      progress_ = kh::chartOpenerProgressAfterSteps(tileCount, ++steps);
      if (window_) {
        window_->setProgress(progress_);
        window_->display();
      }
    };
    // A failed decode is not reported until step 12, so Cancel takes precedence over it, and so
    // does a missing LR index.
    tilesHR = generateChartTilesFromRawData(*data, ZQDCHR, *data->highResTileIndex, *tables,
                                            paletteType, lookupTableTypeForHighRes,
                                            chart->xTilesHR(), chart->yTilesHR(), progress);
    if (!session.runOnce()) return nullptr;  // Cancel: no chart, no alert
  }
  // 10. LR tiles.
  if (lr) {
    if (!data->lowResTileIndex) {
      session.end();
      host_.displayReason(kh::kReasonNoLowResIndex, number);
      return nullptr;
    }
    // No progress callback is passed, so the bar rests at its last HR value during this decode.
    tilesLR = generateChartTilesFromRawData(*data, ZQDLOR, *data->lowResTileIndex, *tables,
                                            paletteType, lookupTableTypeForLowRes,
                                            chart->xTilesLR(), chart->yTilesLR());
  }
  // 11.
  if (modal_) {
    progress_ = kProgressDone;
    if (window_) {
      window_->setProgress(progress_);
      window_->display();
    }
  }
  // 12.
  if (hr) {
    if (!tilesHR) {
      session.end();
      host_.displayReason(kh::kReasonNoHighResTiles, number);
      return nullptr;
    }
    chart->setTilesHR(std::move(*tilesHR));
  }
  if (lr) {
    if (!tilesLR) {
      session.end();
      host_.displayReason(kh::kReasonNoLowResTiles, number);
      return nullptr;
    }
    chart->setTilesLR(std::move(*tilesLR));
  }
  // 13.
  if (!session.running()) return chart;
  // Last chance for Cancel: a chart that is already complete is dropped if the session was
  // stopped.
  const bool continues = session.runOnce();
  session.end();
  if (!continues) return nullptr;
  progress_ = 0.0;
  if (window_) window_->setProgress(progress_);
  return chart;
}

std::optional<ZQPaletteIndex> ZQARCSChartOpener::buildPalettesAndLookupTablesFromRawData(
    const ZQARCSRawChartData& data) const {
  return kh::buildPalettesAndLookupTablesFromRawData(data);
}

std::optional<ZQPalette> ZQARCSChartOpener::paletteFromPALData(std::span<const std::uint8_t> data,
                                                               int offset, int nColours) const {
  return kh::paletteFromPALData(data, offset, nColours);
}

std::optional<ZQPackingCodeTable> ZQARCSChartOpener::packingCodeLookupTableFromPALData(
    std::span<const std::uint8_t> data, int offset) const {
  return kh::packingCodeLookupTableFromPALData(data, offset);
}

std::optional<std::vector<std::shared_ptr<ZQARCSTile>>>
ZQARCSChartOpener::generateChartTilesFromRawData(
    const ZQARCSRawChartData& data, std::string_view rasterKey,
    const std::vector<std::shared_ptr<ZQARCSTile>>& tileIndex,
    const ZQPaletteIndex& colourLookupTables, std::int32_t paletteType,
    std::int32_t lookupTableType, std::int32_t xTiles, std::int32_t yTiles,
    const kh::TileProgress& progress) const {
  return kh::generateChartTilesFromRawData(data, rasterKey, tileIndex, colourLookupTables,
                                           paletteType, lookupTableType, xTiles, yTiles, progress,
                                           decodeThreads_);
}

// --- Lookups by position ---------------------------------------------------------

ZQSquareInfo ZQARCSChartOpener::tenDegreeSquareInfoAtLonLat(kh::Point lonLat) {
  return squareInfoAtLonLat(lonLat, 10);
}

ZQSquareInfo ZQARCSChartOpener::oneDegreeSquareInfoAtLonLat(kh::Point lonLat) {
  return squareInfoAtLonLat(lonLat, 1);
}

ZQSquareInfo ZQARCSChartOpener::squareInfoAtLonLat(kh::Point lonLat, int squareSize) {
  return kh::squareInfoAtLonLat(lonLat, squareSize, host_.publishers());
}

std::vector<ZQCoverageRecord> ZQARCSChartOpener::panelsCoveringLonLat(kh::Point lonLat) {
  bool warning = false;
  auto result = coverage_.panelsCoveringLonLat(host_.installedCharts(), lonLat, &warning);
  // The flag is written on each lookup, so the stored value describes the latest one.
  kh::storeRelatedChartsWarning(host_.defaults(), warning);
  return result;
}

std::vector<ZQCoverageRecord> ZQARCSChartOpener::panelsCoveringLonLatsInArray(
    const std::vector<kh::Point>& lonLats) {
  bool warning = false;
  auto result = coverage_.panelsCoveringLonLats(host_.installedCharts(), lonLats, &warning);
  // The flag does not depend on the position: the last position's is this one.
  if (!lonLats.empty()) kh::storeRelatedChartsWarning(host_.defaults(), warning);
  return result;
}

namespace kh {

double chartOpenerProgressAfterSteps(std::size_t tileCount, std::size_t steps) {
  // Whole-number division: 425 tiles give g = 2, and fewer than 200 would give 0, which max raises
  // to 1 to avoid dividing by zero. For 1000 tiles g is 5, so three steps give 12 + 3 x 78 / 5 =
  // 58.8.
  const std::size_t g = std::max<std::size_t>(1, tileCount / kTileProgressStep);
  // Tile counts that are not a multiple of 200 (above 200) have more steps
  // than g: the bar stops at 90 rather than running past 100.
  return std::min(kProgressDecoded,
                  kProgressShown + double(steps) * kProgressDecodeShare / double(g));
}

}  // namespace kh
