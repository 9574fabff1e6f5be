// ZQDefaultLayerView.hpp: the layer view's working default: a layer with
// nothing plotted yet. It draws nothing and never has a rollover; redraws mark
// the chart view for display; the Shift read-out shows the pointer's
// latitude and longitude (WGS84 where the panel's shift is known) in a real
// callout label, placed by ZQSimpleLabelPlacer.
#pragma once

#include <QPointer>

#include <memory>
#include <string>

#include "display/ZQLabelView.hpp"
#include "display/ZQLayerViewInterface.hpp"

class ZQSimpleLabelPlacer;

class ZQDefaultLayerView : public ZQLayerViewInterface {
 public:
  explicit ZQDefaultLayerView(ZQChartView& chartView);
  ~ZQDefaultLayerView() override;

  void drawRect(kh::QtPainter&, kh::Rect) override {}
  QMenu* menuForEvent(kh::Point) override { return nullptr; }
  std::shared_ptr<ZQTrackingRect> rolloverTrackingRect() const override { return nullptr; }
  bool showingRollover() const override { return false; }
  void startEschewingTrackingRects() override { eschewing_ = true; }
  void stopEschewingTrackingRects() override { eschewing_ = false; }
  void displayCoordinatesLabelAtPoint(kh::Point viewPoint) override;
  void displayRangeCircleLabelAtPoint(kh::Point) override {}  // no rollover, no circle
  void dismissTransientLabel() override;
  void redrawGraphic(const std::shared_ptr<kh::Object>& graphic) override;
  void redrawAISSender(const std::shared_ptr<kh::Object>& vessel, bool lastSegmentOnly) override;
  void removeRangeCircle() override {}
  void deletePosition() override {}
  void deletePath() override {}
  bool temporarilyHideOurBoat() const override { return hideOurBoat_; }
  void setTemporarilyHideOurBoat(bool value) override { hideOurBoat_ = value; }
  bool planningLayerVisible() const override;
  void setGraphicSizes(float) override {}  // nothing plotted
  void setFrameSize(kh::Size) override {}  // it draws in the chart view itself
  void dismissFoundPositionLabel() override {}  // it shows none
  void displayAISHistory() override {}
  void purgePermaLabels() override {}
  void setNeedsDisplay() override;
  void dismissPermaLabelsForGraphic(const kh::Object*) override {}  // no name flags

  bool eschewingTrackingRects() const { return eschewing_; }
  /// The read-out's label while it shows, else null.
  ZQLabelView* transientLabel() const { return transientLabel_; }

  /// "50 12.345' N  001 23.456' W" (degrees and minutes) for a lon/lat in
  /// seconds of arc.
  static std::string coordinatesText(kh::Point lonLat);

 private:
  ZQChartView& chartView_;
  std::unique_ptr<ZQSimpleLabelPlacer> placer_;
  QPointer<ZQLabelView> transientLabel_;
  bool eschewing_ = false;
  bool hideOurBoat_ = false;
};
