// ZQLiveLayerInterface.hpp: what the chart view calls of the live layer
// controller: the range circles whose alarms it watches, hand-bearing lines
// and fixes made by clicking.
//
// The live layer controller (ZQLiveLayerController) implements it. Until it is
// connected, ZQDefaultLiveLayer answers: it keeps the list of range circles
// (each at most once), makes a fix where the chart is Command-clicked in fix
// mode, and has no hand-bearing line to place (beep).
//
// Example:
//   live.addRangeCircle(position->attachRangeCircle());
#pragma once

#include <memory>
#include <vector>

#include "platform/Geometry.hpp"
#include "platform/Object.hpp"

class ZQChartView;
class ZQPosition;
class ZQRangeCircle;

class ZQLiveLayerInterface {
 public:
  virtual ~ZQLiveLayerInterface();
  /// Adds the circle to the list whose alarms are evaluated; a circle
  /// already listed is not listed again.
  virtual void addRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) = 0;
  virtual void removeRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) = 0;
  /// The selected hand-bearing line takes the view point as its feature point.
  virtual void createBearingLineFromPoint(kh::Point viewPoint) = 0;
  /// A proposed fix at the lon/lat (active panel's datum).
  virtual void createFixAtLonLat(kh::Point lonLat) = 0;
};

/// The working default (see the file comment).
class ZQDefaultLiveLayer : public ZQLiveLayerInterface {
 public:
  /// Beeps and alerts go through the chart view's presenter.
  explicit ZQDefaultLiveLayer(ZQChartView& chartView);
  ~ZQDefaultLiveLayer() override;

  void addRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) override;
  void removeRangeCircle(const std::shared_ptr<ZQRangeCircle>& circle) override;
  void createBearingLineFromPoint(kh::Point viewPoint) override;
  void createFixAtLonLat(kh::Point lonLat) override;

  const std::vector<std::shared_ptr<ZQRangeCircle>>& rangeCircles() const { return rangeCircles_; }
  /// The proposed fix (type 105, named "Fix"), or null.
  const std::shared_ptr<ZQPosition>& fixPosition() const { return fixPosition_; }

 private:
  ZQChartView& chartView_;
  std::vector<std::shared_ptr<ZQRangeCircle>> rangeCircles_;
  std::shared_ptr<ZQPosition> fixPosition_;
};
