// ZQChart.hpp: the chart the program has open. A raster chart (ZQARCSChart)
// with the active panel, that panel's datum shift in seconds of arc, the
// chart's tidal data and its display title. It converts positions in any
// datum into high-resolution pixel points on each panel, tells whether an
// object can be plotted on a panel, sets a position from a point clicked in a
// panel's local datum and builds range-circle paths.
//
// There is one shared instance, replaced on every chart change (the caller
// posts "NewMainChart"); related-chart thumbnails are further, unshared ones.
//
// Datum of an object (panelForLocal): -1 WGS84, N >= 0 panel N's local
// datum, -2 the chart's own datum on every panel. A point that belongs to
// another panel's datum, or a missing panel, gives (10000000, 10000000),
// which lies on no panel.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "charts/model/BezierPath.hpp"
#include "charts/model/ZQARCSChart.hpp"
#include "platform/Geometry.hpp"
#include "platform/Object.hpp"

class ZQARCSPanel;
class ZQKHFinder;
class ZQPosition;
class ZQTidalData;

class ZQChart : public ZQARCSChart {
 public:
  ZQChart() = default;
  ~ZQChart() override;
  std::string className() const override { return "ZQChart"; }

  // --- The shared instance -------------------------------------------------------
  /// The shared chart; an empty chart is made the first time when none is set.
  static const std::shared_ptr<ZQChart>& sharedChart();
  /// Makes the chart shared (null clears it). Posts nothing.
  static void replaceSharedChartWithChart(std::shared_ptr<ZQChart> chart);
  /// YES when a shared chart exists and has high-resolution tiles. Makes none.
  static bool aChartIsOpen();

  // --- Operations ------------------------------------------------------------------
  /// Copies the opened chart's values and builds numberAndTitle. The active
  /// panel is left as it was.
  void setValuesFromZQARCSChart(const ZQARCSChart& chart);
  /// 0 ... count-1: that panel becomes current and active with its shift; -1:
  /// no active panel, the current panel kept; both post "PanelSwitched". -2
  /// does nothing; any other index is logged and ignored.
  void switchToPanelIndex(int index);
  /// Sets lon, lat and panelForLocal of the position from a lon/lat point in
  /// the active panel's local datum: in WGS84 when that panel's shift is
  /// known, else in the panel's datum. Nothing for a null position.
  void setLonLatForPosition(ZQPosition* position, kh::Point localLonLat) const;
  bool canPlotOnActivePanelObject(const kh::Object* object) const;
  /// NO for no panel at the index or an object without a datum; a WGS84
  /// object when the panel's shift is known; otherwise when the object is in
  /// that panel's datum.
  bool canPlotObject(const kh::Object* object, int panelIndex) const;
  /// The pixel point of a lon/lat point with datum panelForLocal on panel
  /// (index panelIndex) at the resolution (1 low, 2 high). A WGS84 longitude
  /// pushed past 180 degrees by the panel's shift is folded back, unless
  /// foldLongitude is NO: a point carried round the meridian on purpose (the
  /// layer view's lines across 180 degrees) keeps its longitude.
  kh::Point xyPointForLonLat(kh::Point lonLat, const ZQARCSPanel* panel, int panelIndex,
                             int panelForLocal, int resolution, bool foldLongitude = true) const;
  /// One high-resolution screen point per panel while a chart is open;
  /// otherwise the position is left as it was.
  void createScreenPointsForPosition(ZQPosition* position) const;
  /// The position's range circle on the panel at high resolution; null
  /// without a position, a circle or a panel at the index.
  std::shared_ptr<kh::BezierPath> rangeCircleBezierHRForPosition(const ZQPosition* position,
                                                                 int panelIndex) const;
  std::shared_ptr<kh::BezierPath> rangeCircleBezierForRadius(double radiusNM, kh::Point lonLat,
                                                             int panelIndex, int resolution) const;
  /// Whether the high-resolution pixel point lies inside some panel's outline.
  bool pointLiesInAnyPanelBorderHR_(kh::Point point) const;

  // --- Accessors ---------------------------------------------------------------------
  const std::string& numberAndTitle() const { return numberAndTitle_; }
  void setNumberAndTitle(std::string value) { numberAndTitle_ = std::move(value); }
  int activePanelIndex() const { return activePanelIndex_; }
  void setActivePanelIndex(int value) { activePanelIndex_ = value; }
  const std::shared_ptr<ZQARCSPanel>& currentPanel() const { return currentPanel_; }
  void setCurrentPanel(std::shared_ptr<ZQARCSPanel> value) { currentPanel_ = std::move(value); }
  const std::shared_ptr<ZQTidalData>& tidalData() const { return tidalData_; }
  void setTidalData(std::shared_ptr<ZQTidalData> value) { tidalData_ = std::move(value); }
  bool showWGS84() const { return showWGS84_; }
  void setShowWGS84(bool value) { showWGS84_ = value; }
  bool shiftKnownForCurrentPanel() const { return shiftKnownForCurrentPanel_; }
  void setShiftKnownForCurrentPanel(bool value) { shiftKnownForCurrentPanel_ = value; }
  double shiftToLocalSecsN() const { return shiftToLocalSecsN_; }
  void setShiftToLocalSecsN(double value) { shiftToLocalSecsN_ = value; }
  double shiftToLocalSecsE() const { return shiftToLocalSecsE_; }
  void setShiftToLocalSecsE(double value) { shiftToLocalSecsE_ = value; }
  /// A small picture of the chart (related-chart thumbnails), opaque here.
  const kh::ObjectPtr& thumbnail() const { return thumbnail_; }
  void setThumbnail(kh::ObjectPtr value) { thumbnail_ = std::move(value); }

 private:
  std::string numberAndTitle_;
  int activePanelIndex_ = 0;
  std::shared_ptr<ZQARCSPanel> currentPanel_;
  std::shared_ptr<ZQTidalData> tidalData_;
  bool showWGS84_ = false;
  bool shiftKnownForCurrentPanel_ = false;
  double shiftToLocalSecsN_ = 0.0;
  double shiftToLocalSecsE_ = 0.0;
  kh::ObjectPtr thumbnail_;
};
