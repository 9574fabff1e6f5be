// ZQARCSPanel.hpp: one panel of a raster chart (the main chart or an inset
// plan): its projection, datum, scale and datum shifts as the panel file pNN
// gives them, its outline, its notes, and the polynomials that convert
// between positions and pixels.
//
// Positions are points of two floats in seconds of arc, x the longitude (east
// positive), y the latitude (north positive). Pixel points are HR pixels
// (resolution 2) or LR pixels (resolution 1) with y counted upwards from the
// bottom of the raster; the panel file counts y downwards from the top.
//
// Conversion through coefficient set t (conversion type t: 0 local position
// to pixel, 1 pixel to local, 2 WGS84 to pixel, 3 pixel to WGS84), in double
// precision: dx = X - c0, dy = Y - c1;
//   P1 = c4 + c5 dx + c6 dy + c7 dx2 + c8 dx dy + c9 dy2 + c10 dx3 + c11 dx2 dy
//        + c12 dx dy2 + c13 dy3
//   P2 = c14 + ... + c23 dy3 + c24 dy4 + c25 dy5
// with the pixel's y turned between upwards and the file's downwards and
// scaled by hiLoScaleFactor at low resolution. A panel without a complete set
// (fewer than 26 coefficients, the General Notes panel) converts to the zero
// point; type 2 on a panel whose first WGS84 coefficient text begins with "9"
// gives (9999999, 9999999).
//
// Example:
//   kh::Point pixel = panel.convertPoint(lonLat, kh::kConvertLocalToPixel, kh::kResolutionHigh);
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/model/BezierPath.hpp"
#include "charts/model/PortolanConstants.hpp"
#include "charts/model/ZQARCSChartNote.hpp"
#include "platform/Geometry.hpp"
#include "platform/Object.hpp"

class ZQARCSPanel : public kh::Object {
 public:
  ZQARCSPanel() = default;
  std::string className() const override { return "ZQARCSPanel"; }

  /// Draws the outline of every panel with vertices at the resolution (1 LR,
  /// 2 HR) into panelBorderLR or panelBorderHR. False for a null list or
  /// another resolution.
  static bool createBordersForPanels(const std::vector<std::shared_ptr<ZQARCSPanel>>* panels,
                                     int resolution);

  /// The point converted with conversion type 0 to 3 at resolution 1 (LR) or
  /// 2 (HR). The zero point for another type or resolution, or when the set
  /// is incomplete.
  kh::Point convertPoint(kh::Point point, int conversionType, int resolution) const;

  /// An oval of radius `radiusNM` nautical miles round the position, in
  /// pixels at the resolution (the position is taken as WGS84 when the shift
  /// is known, else as local); nullopt for a radius of 0 or less.
  std::optional<kh::BezierPath> bezierForRadius(double radiusNM, kh::Point lonLat,
                                                int resolution) const;

  /// Metres of latitude per pixel: sscale / 39.37 / 128, times
  /// hiLoScaleFactor at resolution 1.
  double metresPerLatitudePixelForResolution(int resolution) const;

  /// Whether the north shift is known (not "9999999"); follows later changes,
  /// unlike hasBuiltInShifts.
  bool shiftKnown() const;

  // --- Accessors ------------------------------------------------------------
  std::int32_t subPanelNumber() const { return subPanelNumber_; }
  void setSubPanelNumber(std::int32_t value) { subPanelNumber_ = value; }
  std::int32_t nSubPanelsInPanel() const { return nSubPanelsInPanel_; }
  void setNSubPanelsInPanel(std::int32_t value) { nSubPanelsInPanel_ = value; }
  const std::string& panelTitle() const { return panelTitle_; }
  void setPanelTitle(std::string value) { panelTitle_ = std::move(value); }
  const std::string& projection() const { return projection_; }
  void setProjection(std::string value) { projection_ = std::move(value); }
  const std::string& spheroid() const { return spheroid_; }
  void setSpheroid(std::string value) { spheroid_ = std::move(value); }
  const std::string& semiMajorAxis() const { return semiMajorAxis_; }
  void setSemiMajorAxis(std::string value) { semiMajorAxis_ = std::move(value); }
  const std::string& eSquared() const { return eSquared_; }
  void setESquared(std::string value) { eSquared_ = std::move(value); }
  std::int32_t sscale() const { return sscale_; }
  void setSscale(std::int32_t value) { sscale_ = value; }
  const std::string& projectionParameter1() const { return projectionParameter1_; }
  void setProjectionParameter1(std::string value) { projectionParameter1_ = std::move(value); }
  const std::string& projectionParameter2() const { return projectionParameter2_; }
  void setProjectionParameter2(std::string value) { projectionParameter2_ = std::move(value); }
  const std::string& projectionParameter3() const { return projectionParameter3_; }
  void setProjectionParameter3(std::string value) { projectionParameter3_ = std::move(value); }
  const std::string& projectionParameter4() const { return projectionParameter4_; }
  void setProjectionParameter4(std::string value) { projectionParameter4_ = std::move(value); }
  const std::string& horizontalDatum() const { return horizontalDatum_; }
  void setHorizontalDatum(std::string value) { horizontalDatum_ = std::move(value); }
  const std::string& horizontalDatumSubArea() const { return horizontalDatumSubArea_; }
  void setHorizontalDatumSubArea(std::string value) { horizontalDatumSubArea_ = std::move(value); }
  const std::string& depthUnits() const { return depthUnits_; }
  void setDepthUnits(std::string value) { depthUnits_ = std::move(value); }
  const std::string& depthDatum() const { return depthDatum_; }
  void setDepthDatum(std::string value) { depthDatum_ = std::move(value); }
  const std::string& heightUnits() const { return heightUnits_; }
  void setHeightUnits(std::string value) { heightUnits_ = std::move(value); }
  const std::string& heightDatum() const { return heightDatum_; }
  void setHeightDatum(std::string value) { heightDatum_ = std::move(value); }
  /// Datum shift from WGS84 to the local datum in minutes, 7 characters;
  /// "9999999" (ZQD9999999) means unknown. Observable under its key.
  const std::string& shiftToLocalMinsN() const { return shiftToLocalMinsN_; }
  void setShiftToLocalMinsN(std::string value);
  const std::string& shiftToLocalMinsE() const { return shiftToLocalMinsE_; }
  void setShiftToLocalMinsE(std::string value);
  const std::string& shiftNSAccuracyMins() const { return shiftNSAccuracyMins_; }
  void setShiftNSAccuracyMins(std::string value) { shiftNSAccuracyMins_ = std::move(value); }
  const std::string& shiftEWAccuracyMins() const { return shiftEWAccuracyMins_; }
  void setShiftEWAccuracyMins(std::string value) { shiftEWAccuracyMins_ = std::move(value); }
  /// The four coefficient sets as stored: 0 local position to pixel, 1 pixel
  /// to local, 2 WGS84 to pixel, 3 pixel to WGS84, each of 26 texts. Setting
  /// them parses the numbers once for convertPoint.
  const std::vector<std::vector<std::string>>& positionConversionCoefficients() const {
    return positionConversionCoefficients_;
  }
  void setPositionConversionCoefficients(std::vector<std::vector<std::string>> value);
  /// Outline as positions in the local datum.
  const std::vector<kh::Point>& vertices() const { return vertices_; }
  void setVertices(std::vector<kh::Point> value) { vertices_ = std::move(value); }
  /// Test points as positions, and as raster pixels as stored (y downwards).
  const std::vector<kh::Point>& testPointsLatLon() const { return testPointsLatLon_; }
  void setTestPointsLatLon(std::vector<kh::Point> value) { testPointsLatLon_ = std::move(value); }
  const std::vector<kh::Point>& testPointsXY() const { return testPointsXY_; }
  void setTestPointsXY(std::vector<kh::Point> value) { testPointsXY_ = std::move(value); }
  /// Outlines in HR and LR pixels, y upwards; null when the panel has none.
  const std::shared_ptr<kh::BezierPath>& panelBorderHR() const { return panelBorderHR_; }
  void setPanelBorderHR(std::shared_ptr<kh::BezierPath> value) {
    panelBorderHR_ = std::move(value);
  }
  const std::shared_ptr<kh::BezierPath>& panelBorderLR() const { return panelBorderLR_; }
  void setPanelBorderLR(std::shared_ptr<kh::BezierPath> value) {
    panelBorderLR_ = std::move(value);
  }
  /// The notes of the panel's note file (shared by the file's sub-panels).
  const std::vector<std::shared_ptr<ZQARCSChartNote>>& chartNotes() const { return chartNotes_; }
  void setChartNotes(std::vector<std::shared_ptr<ZQARCSChartNote>> value) {
    chartNotes_ = std::move(value);
  }
  /// Copies of the chart's values.
  double yPixelsHR() const { return yPixelsHR_; }
  void setYPixelsHR(double value) { yPixelsHR_ = value; }
  double yPixelsLR() const { return yPixelsLR_; }
  void setYPixelsLR(double value) { yPixelsLR_ = value; }
  double hiLoScaleFactor() const { return hiLoScaleFactor_; }
  void setHiLoScaleFactor(double value) { hiLoScaleFactor_ = value; }
  /// Both shifts were given in the panel file (fixed when it is read).
  bool hasBuiltInShifts() const { return hasBuiltInShifts_; }
  void setHasBuiltInShifts(bool value) { hasBuiltInShifts_ = value; }

  // --- Observation (the datum-shift window sets the shifts by key) ------------
  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

 private:
  std::int32_t subPanelNumber_ = 0;
  std::int32_t nSubPanelsInPanel_ = 0;
  std::string panelTitle_;
  std::string projection_;
  std::string spheroid_;
  std::string semiMajorAxis_;
  std::string eSquared_;
  std::int32_t sscale_ = 0;
  std::string projectionParameter1_;
  std::string projectionParameter2_;
  std::string projectionParameter3_;
  std::string projectionParameter4_;
  std::string horizontalDatum_;
  std::string horizontalDatumSubArea_;
  std::string depthUnits_;
  std::string depthDatum_;
  std::string heightUnits_;
  std::string heightDatum_;
  std::string shiftToLocalMinsN_;
  std::string shiftToLocalMinsE_;
  std::string shiftNSAccuracyMins_;
  std::string shiftEWAccuracyMins_;
  std::vector<std::vector<std::string>> positionConversionCoefficients_;
  std::vector<kh::Point> vertices_;
  std::vector<kh::Point> testPointsLatLon_;
  std::vector<kh::Point> testPointsXY_;
  std::shared_ptr<kh::BezierPath> panelBorderHR_;
  std::shared_ptr<kh::BezierPath> panelBorderLR_;
  std::vector<std::shared_ptr<ZQARCSChartNote>> chartNotes_;
  double yPixelsHR_ = 0.0;
  double yPixelsLR_ = 0.0;
  double hiLoScaleFactor_ = 0.0;
  bool hasBuiltInShifts_ = false;

  // The coefficient sets as numbers, parsed when the texts are set.
  struct ParsedSet_ {
    std::array<double, kh::kConversionCoefficientCount> c{};
    bool complete = false;  // all 26 coefficients are there
    bool noWGS84 = false;   // the first text begins with "9" (set 2: no WGS84 relation)
  };
  std::array<ParsedSet_, 4> parsed_{};
};
