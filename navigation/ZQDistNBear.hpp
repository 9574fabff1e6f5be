// ZQDistNBear.hpp: range and bearing between two vessels at a time, and
// whether they converge (filled by the live layer's vessel wrapper).
#pragma once

#include <string>

#include "platform/Date.hpp"
#include "platform/Object.hpp"

class ZQDistNBear : public kh::Object {
 public:
  std::string className() const override { return "ZQDistNBear"; }

  double distance() const { return distance_; }  // NM
  void setDistance(double value) { distance_ = value; }
  double bearing() const { return bearing_; }  // degrees true, first vessel to second
  void setBearing(double value) { bearing_ = value; }
  double relativeSpeed() const { return relativeSpeed_; }  // knots; no calculation fills it
  void setRelativeSpeed(double value) { relativeSpeed_ = value; }
  kh::Date date() const { return date_; }
  void setDate(kh::Date value) { date_ = value; }
  /// 0 not assessed, 1 converging (values at closest approach), 2 no relative
  /// motion, 3 diverging.
  int convergenceStatus() const { return convergenceStatus_; }
  void setConvergenceStatus(int value) { convergenceStatus_ = value; }

 private:
  double distance_ = 0.0;
  double bearing_ = 0.0;
  double relativeSpeed_ = 0.0;
  kh::Date date_;
  int convergenceStatus_ = 0;
};
