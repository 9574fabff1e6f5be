// ZQARCSChartOpener.hpp: opening an installed chart for display, and finding
// charts by position.
//
// openHCRFChartNumber finds the chart's entry, checks its status (verifying
// its data on the first opening), has the publisher's terms accepted, reads
// the chart's files, builds its panels, outlines, palettes and packing-code
// tables, and decodes its rasters into tiles at high resolution, low
// resolution or both. It returns a new, filled chart, or null after the user
// has been told why (one alert; none after declined terms or Cancel).
//
// While HR tiles are decoded the progress window runs as a modal session
// that is run by hand after the window is shown, after the HR tiles and at
// the end: a press of Cancel takes effect there. The bar starts at 12, rises
// by 78 / g (g = tiles / 200, at least 1) at tiles 0, 200, 400, ... up to at
// most 90, and is set to 100 when the tiles are done.
//
// Decoding a large raster runs on all cores (generateChartTilesParallel of
// ZQARCSTileDecoder.hpp): worker threads decode disjoint tiles while the main
// thread decodes too and moves the bar as the count of finished tiles passes
// each step. This departs, for speed, from doing all chart work on the main
// thread; the window and Cancel stay on the main thread, and the tiles are
// those a one-thread decode gives.
//
// The chart database controller is reached through ZQChartOpenerHost and the
// publisher's terms through ZQChartAgreement, so the opening is tested
// headless with stubs.
//
// Example:
//   ZQARCSChartOpener opener(host, std::make_unique<ZQARCSChartOpenerWindow>(), agreementMaker);
//   auto chart = opener.openHCRFChartNumber("2000", gb, nullptr, kh::kResolutionBoth, 1, 4, 3);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "charts/model/CoverageIndex.hpp"
#include "charts/model/ZQARCSChartData.hpp"
#include "charts/model/ZQARCSPalette.hpp"
#include "charts/model/ZQARCSTileDecoder.hpp"
#include "charts/model/ZQChartAgreement.hpp"
#include "charts/model/ZQChartOpenerHost.hpp"
#include "charts/model/ZQChartOpenerWindow.hpp"
#include "charts/model/ZQSquareInfo.hpp"

class ZQARCSChart;
class ZQHCRFChartService;
class ZQHCRFPublisher;

class ZQARCSChartOpener {
 public:
  using AgreementMaker = std::function<std::unique_ptr<ZQChartAgreement>()>;

  /// `window` may be null (no progress is shown; a session always continues).
  /// The agreement controller is made by `makeAgreement` on first need and
  /// kept; without one (no maker, or it made none) no chart opens.
  ZQARCSChartOpener(ZQChartOpenerHost& host, std::unique_ptr<ZQChartOpenerWindow> window,
                    AgreementMaker makeAgreement);
  ~ZQARCSChartOpener();
  ZQARCSChartOpener(const ZQARCSChartOpener&) = delete;
  ZQARCSChartOpener& operator=(const ZQARCSChartOpener&) = delete;

  /// Opens the chart: resolution 1 LR only, 2 HR only, 3 both (any other
  /// builds the panels and no tiles); the palette
  /// subtype and the packing-code table subtypes for HR and LR. Null when it
  /// could not be opened (the user has been told, except after declined
  /// terms or Cancel).
  std::shared_ptr<ZQARCSChart> openHCRFChartNumber(
      std::string_view number, const std::shared_ptr<ZQHCRFPublisher>& publisher,
      const std::shared_ptr<ZQHCRFChartService>& chartService, std::int32_t resolution,
      std::int32_t paletteType, std::int32_t lookupTableTypeForHighRes,
      std::int32_t lookupTableTypeForLowRes);
  /// The Cancel button: stops the modal run of the progress window.
  void cancelOpening(const void* sender = nullptr);

  /// The palette index with every palette and table built; nullopt on failure.
  std::optional<ZQPaletteIndex> buildPalettesAndLookupTablesFromRawData(
      const ZQARCSRawChartData& data) const;
  std::optional<ZQPalette> paletteFromPALData(std::span<const std::uint8_t> data, int offset,
                                              int nColours) const;
  std::optional<ZQPackingCodeTable> packingCodeLookupTableFromPALData(
      std::span<const std::uint8_t> data, int offset) const;
  /// Decodes every tile of the index from the raster under `rasterKey` ("CHR"
  /// or "LOR") and counts the rows from the bottom; nullopt when the raster,
  /// palette or table is missing or a tile cannot be decoded.
  std::optional<std::vector<std::shared_ptr<ZQARCSTile>>> generateChartTilesFromRawData(
      const ZQARCSRawChartData& data, std::string_view rasterKey,
      const std::vector<std::shared_ptr<ZQARCSTile>>& tileIndex,
      const ZQPaletteIndex& colourLookupTables, std::int32_t paletteType,
      std::int32_t lookupTableType, std::int32_t xTiles, std::int32_t yTiles,
      const kh::TileProgress& progress = {}) const;

  // --- Lookups by position ---------------------------------------------------
  ZQSquareInfo tenDegreeSquareInfoAtLonLat(kh::Point lonLat);
  ZQSquareInfo oneDegreeSquareInfoAtLonLat(kh::Point lonLat);
  ZQSquareInfo squareInfoAtLonLat(kh::Point lonLat, int squareSize);
  /// The catalogue and plan records of the openable installed charts whose
  /// outlines contain the position, largest scale first, database order
  /// between equal scales. Stores "showRelatedChartsWarning".
  std::vector<ZQCoverageRecord> panelsCoveringLonLat(kh::Point lonLat);
  /// The records covering the largest number of the positions, sorted likewise.
  std::vector<ZQCoverageRecord> panelsCoveringLonLatsInArray(const std::vector<kh::Point>& lonLats);
  /// Drops the built coverage outlines (they are also rebuilt by themselves
  /// for an entry whose catalogue record changes).
  void invalidateCoverage_() { coverage_.clear(); }

  // --- State -------------------------------------------------------------------
  ZQChartAgreement* agreementController() const { return agreementController_.get(); }
  /// Whether the progress window runs for the current (or last) opening.
  bool modal() const { return modal_; }
  ZQChartOpenerWindow* progressWindow_() const { return window_.get(); }
  /// Threads decoding a large raster (default: the machine's cores; 1 decodes
  /// on the main thread alone).
  void setDecodeThreadCount_(unsigned count) { decodeThreads_ = count == 0 ? 1 : count; }
  unsigned decodeThreadCount_() const { return decodeThreads_; }

 private:
  ZQChartOpenerHost& host_;
  std::unique_ptr<ZQChartOpenerWindow> window_;
  AgreementMaker makeAgreement_;
  std::unique_ptr<ZQChartAgreement> agreementController_;
  bool modal_ = false;
  double progress_ = 0.0;
  unsigned decodeThreads_ = 1;
  kh::CoverageIndex coverage_;
};

namespace kh {

/// The bar's value after `step` progress calls (0, 1, ...) for a raster of
/// `tileCount` tiles: 12 + step x 78 / g, at most 90.
double chartOpenerProgressAfterSteps(std::size_t tileCount, std::size_t steps);

}  // namespace kh
