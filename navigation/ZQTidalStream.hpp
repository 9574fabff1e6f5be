// ZQTidalStream.hpp: a tidal stream computed for one place and moment by a
// tidal diamond: the direction it runs towards, its rate, and the time from
// the high water at the reference port that decided it. Not stored.
#pragma once

#include <memory>

#include "platform/Object.hpp"

class ZQTidalStream : public kh::Object {
 public:
  ZQTidalStream() = default;
  ZQTidalStream(double direction, double rate, double hoursSinceHW)
      : direction_(direction), rate_(rate), hoursSinceHW_(hoursSinceHW) {}
  std::string className() const override { return "ZQTidalStream"; }

  std::shared_ptr<ZQTidalStream> copy() const { return std::make_shared<ZQTidalStream>(*this); }

  /// Whole hours and whole minutes (truncated) of |hoursSinceHW|; true when
  /// hoursSinceHW >= 0 (after high water). -2.5 gives 2, 30 and false.
  bool timeRelativeToHWHours(int& hours, int& minutes) const;

  /// Degrees true, the way the stream runs, in [0, 360).
  double direction() const { return direction_; }
  void setDirection(double value) { direction_ = value; }
  /// Knots, never below 0.
  double rate() const { return rate_; }
  void setRate(double value) { rate_ = value; }
  /// Hours from the relevant high water, negative before it.
  double hoursSinceHW() const { return hoursSinceHW_; }
  void setHoursSinceHW(double value) { hoursSinceHW_ = value; }

 private:
  double direction_ = 0.0;
  double rate_ = 0.0;
  double hoursSinceHW_ = 0.0;
};
