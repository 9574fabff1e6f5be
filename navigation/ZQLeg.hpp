// ZQLeg.hpp: one leg of a vessel's movement between two timed positions, with
// the water track that explains it (compass heading, speed through the water,
// leeway, variation) and the tidal stream that sets the vessel off it. The own
// boat's current and projected legs, each AIS target's legs, the log book's
// entries, the course-to-steer leg and the dragged bearing line are legs.
//
// Two calculations:
//   doEstimatedPositionCalculations  dead reckoning: heading, speed and stream
//                                    give the end position, course and speed
//                                    over ground (results 0 done, 1 no positive
//                                    duration or no heading, 2 the tide table
//                                    ran out);
//   calculateCourseToSteer           a wanted course over ground and distance
//                                    give the compass heading and the time
//                                    (results 0 done, 1 no boat speed, 2 the tide
//                                    table ran out, 3 six hours or more, 4 no
//                                    heading can make the course good).
// Both take the stream either from the leg (tideDirection, tideRate) or, with
// useDiamonds, minute by minute from the open chart's tidal diamonds.
//
// Units: positions in seconds of arc (the start taken in single precision),
// distances NM, speeds knots, angles degrees (headings compass, courses and
// streams true, variation East positive), duration seconds. A leg has no
// stored form of its own (the log book keeps its entries).
//
// Example (50N 0E, heading 090 at 6 kn for an hour, stream 180 at 2 kn):
//   ZQLeg leg;
//   leg.startPosition()->setLat(180000); leg.startPosition()->setDateCreated(start);
//   leg.endPosition()->setDateCreated(start.addingSeconds(3600));
//   leg.setMagHeading(90.0); leg.setSpeedThroughWater(6.0);
//   leg.setTideDirection(180.0); leg.setTideRate(2.0);
//   leg.doEstimatedPositionCalculations();  // 0: ends at 49 58'N 560.06"E, 108.37 at 6.33 kn
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "charts/model/BezierPath.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Date.hpp"
#include "platform/Geometry.hpp"
#include "platform/Object.hpp"

class ZQDiamond;
class ZQPosition;
class ZQTidalData;
class ZQTidalStream;

class ZQLeg : public kh::Object {
 public:
  /// Start and end: fresh track points (103) in WGS84, visible, not on the
  /// chart; useDiamonds from the user default "useDiamondsIfPossible";
  /// everything else 0 or empty.
  ZQLeg();
  ~ZQLeg() override;
  std::string className() const override { return "ZQLeg"; }

  /// Every number, useDiamonds and magHeading; copies of both positions; the
  /// same nearest diamond and stream; no drawing paths.
  std::shared_ptr<ZQLeg> copy() const;

  /// A leg from the earlier of the two positions (copied) to the later, with
  /// great-circle distance and course, the speed between them and the start's
  /// variation; null when either is missing or their dates are equal.
  static std::shared_ptr<ZQLeg> legFromPosition(const ZQPosition* a, const ZQPosition* b);
  /// Degrees East at the position and its date (ZQPosition::computedMagVariation);
  /// 0 for no position.
  static double computedMagVariationForPosition(const ZQPosition* position);

  /// Plane sailing from the start along courseOverGround at speedOverGround
  /// for duration; the end is dated start + duration.
  void projectEndPosition();
  /// A projected copy lasting t seconds; null for t < 0 or not a number.
  std::shared_ptr<ZQLeg> subLegWithDuration(double seconds) const;
  /// Where the leg's motion puts the vessel at the date (plane sailing);
  /// changes nothing.
  kh::Point lonLatAtDate(kh::Date date) const;

  /// Dead reckoning to the end position's date. With diamonds the stream is
  /// looked up each minute (a leg shorter than a minute in one step of its own
  /// length), and the motion covers whole steps: ceil(duration / step), so 6
  /// minutes take 6 steps and 10.5 minutes 11.
  int doEstimatedPositionCalculations();
  /// Course to steer for courseOverGround and distance at speedThroughWater.
  /// Results 1 to 3 are told through the alert presenter; 2 and 3 clear the
  /// heading (none), duration, speed over ground and stream; 4 changes nothing.
  int calculateCourseToSteer();
  /// Takes the nearest diamond of the open chart's tidal data for the
  /// position and its stream at the position's date; with a stream, adopt
  /// copies it into tideDirection and tideRate and sets useDiamonds from the
  /// user default, and the nearest diamond alone is highlighted (state 1).
  /// Without a stream useDiamonds is NO.
  void reflectTidalStreamAtPosition(const ZQPosition* position, bool adopt);

  /// YES exactly when tidalStream is set (observable; follows "tidalStream").
  bool canUseDiamonds() const { return tidalStream_ != nullptr; }
  /// YES exactly when speedThroughWater is below 0.05 kn (observable).
  bool boatStationary() const;

  // --- Accessors -------------------------------------------------------------------
  const std::shared_ptr<ZQPosition>& startPosition() const { return startPosition_; }
  void setStartPosition(std::shared_ptr<ZQPosition> value);
  const std::shared_ptr<ZQPosition>& endPosition() const { return endPosition_; }
  void setEndPosition(std::shared_ptr<ZQPosition> value);
  double distance() const { return distance_; }
  void setDistance(double value);
  /// Degrees on the steering compass; none when there is no heading.
  const std::optional<double>& magHeading() const { return magHeading_; }
  void setMagHeading(std::optional<double> value);
  double speedThroughWater() const { return speedThroughWater_; }
  void setSpeedThroughWater(double value);
  double tideDirection() const { return tideDirection_; }
  void setTideDirection(double value);
  double tideRate() const { return tideRate_; }
  void setTideRate(double value);
  double leeway() const { return leeway_; }
  void setLeeway(double value);
  double magVariation() const { return magVariation_; }
  void setMagVariation(double value);
  double duration() const { return duration_; }
  void setDuration(double value);
  double speedOverGround() const { return speedOverGround_; }
  void setSpeedOverGround(double value);
  double courseOverGround() const { return courseOverGround_; }
  void setCourseOverGround(double value);
  const std::shared_ptr<ZQDiamond>& nearestDiamond() const { return nearestDiamond_; }
  void setNearestDiamond(std::shared_ptr<ZQDiamond> value) { nearestDiamond_ = std::move(value); }
  bool useDiamonds() const { return useDiamonds_; }
  void setUseDiamonds(bool value);
  const std::shared_ptr<ZQTidalStream>& tidalStream() const { return tidalStream_; }
  void setTidalStream(std::shared_ptr<ZQTidalStream> value);
  const std::vector<std::shared_ptr<kh::BezierPath>>& beziersHR() const { return beziersHR_; }
  void setBeziersHR(std::vector<std::shared_ptr<kh::BezierPath>> value) {
    beziersHR_ = std::move(value);
  }

  /// Where the course-to-steer alerts go; none: the default presenter.
  void setAlertPresenter(kh::AlertPresenter* presenter) { alertPresenter_ = presenter; }

  /// The numbers, "magHeading" (a number or null), "useDiamonds",
  /// "canUseDiamonds" and "boatStationary" by key; the settable ones tell observers.
  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;
  std::vector<std::string> keyPathsForValuesAffectingValueForKey(
      std::string_view key) const override;

 private:
  struct Bare {};
  explicit ZQLeg(Bare) {}
  kh::AlertPresenter& presenter() const;
  void showAlert(const char* message, std::string informative) const;
  /// Results 2 and 3: no answer is left standing.
  void clearCourseToSteer();
  int courseToSteerWithDiamonds(const ZQTidalData* tides, double& heading, double& made,
                                double& hours);

  std::shared_ptr<ZQPosition> startPosition_;
  std::shared_ptr<ZQPosition> endPosition_;
  double distance_ = 0.0;
  std::optional<double> magHeading_;
  double speedThroughWater_ = 0.0;
  double tideDirection_ = 0.0;
  double tideRate_ = 0.0;
  double leeway_ = 0.0;
  double magVariation_ = 0.0;
  double duration_ = 0.0;
  double speedOverGround_ = 0.0;
  double courseOverGround_ = 0.0;
  std::shared_ptr<ZQDiamond> nearestDiamond_;
  bool useDiamonds_ = false;
  std::shared_ptr<ZQTidalStream> tidalStream_;
  std::vector<std::shared_ptr<kh::BezierPath>> beziersHR_;
  kh::AlertPresenter* alertPresenter_ = nullptr;
};
