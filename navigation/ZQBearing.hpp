// ZQBearing.hpp: one hand-bearing line taken on a charted feature (three make
// a fix by bearings); the layer view draws it.
#pragma once

#include <memory>
#include <string>

#include "charts/model/BezierPath.hpp"
#include "platform/Geometry.hpp"
#include "platform/Object.hpp"

class ZQBearing : public kh::Object {
 public:
  std::string className() const override { return "ZQBearing"; }

  const std::string& featureName() const { return featureName_; }
  void setFeatureName(std::string value) { featureName_ = std::move(value); }
  /// The feature's high-resolution pixel point, y up.
  kh::Point featurePoint() const { return featurePoint_; }
  void setFeaturePoint(kh::Point value) { featurePoint_ = value; }
  double magBearing() const { return magBearing_; }  // degrees magnetic
  void setMagBearing(double value) { magBearing_ = value; }
  double magVariation() const { return magVariation_; }  // degrees East
  void setMagVariation(double value) { magVariation_ = value; }
  bool drawn() const { return drawn_; }
  void setDrawn(bool value) { drawn_ = value; }
  const std::shared_ptr<kh::BezierPath>& bezier() const { return bezier_; }
  void setBezier(std::shared_ptr<kh::BezierPath> value) { bezier_ = std::move(value); }
  int panel() const { return panel_; }
  void setPanel(int value) { panel_ = value; }

 private:
  std::string featureName_;
  kh::Point featurePoint_;
  double magBearing_ = 0.0;
  double magVariation_ = 0.0;
  bool drawn_ = false;
  std::shared_ptr<kh::BezierPath> bezier_;
  int panel_ = 0;
};
