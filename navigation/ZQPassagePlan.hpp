// ZQPassagePlan.hpp: what the own boat follows while it navigates to a
// point: a plain go-to (a point clicked on the chart) or a planned route
// joined at one of its points. The active leg is a two-point route (the
// "rolling" route); the plan measures the boat against it (cross-track
// error, distance made good, time to go allowing for tacking, ETA), gives the
// instruments window its texts, notices the approach to and the arrival at
// the go-to position, moves on to the route's next leg and sends the NMEA
// 0183 sentences APB, RMB, BWC and XTE for an autopilot ("SendNMEA").
//
// Codes: passageStatus 0 not started, 1 active, 2 finished; activeLegIndex
// -2 no active leg, -1 the ad hoc leg from the boat to the go-to position,
// N >= 0 the route's leg from position N to N + 1.
//
// "Now" is the main run loop's clock, and update() runs its cycle on the next
// turn of that loop, so tests drive a plan with a virtual clock. Plans live
// in a std::shared_ptr (the deferred cycle holds the plan weakly).
//
// Example:
//   auto plan = std::make_shared<ZQPassagePlan>(boat, route);
//   plan->setRollingSingleLegRoute(goToLeg);   // boat's position -> route point 2
//   plan->setFirstPlannedLegIndex(2);
//   plan->setActiveLegIndex(-1);
//   plan->setPassageStatus(1);
//   plan->update();                            // after each fix
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/ZQNMEASentences.hpp"
#include "navigation/ZQPassagePlanBoat.hpp"
#include "navigation/ZQPlannedLeg.hpp"
#include "platform/AlertPresenter.hpp"
#include "platform/Date.hpp"
#include "platform/Object.hpp"

class ZQPath;
class ZQPosition;

class ZQPassagePlan : public kh::Object {
 public:
  /// A plan for the own boat without a route.
  ZQPassagePlan();
  /// A go-to plan for the boat (not owned).
  explicit ZQPassagePlan(const std::shared_ptr<ZQPassagePlanBoat>& boat);
  /// A plan along the route (none: a go-to): activeLegIndex -2, status 0, posting NMEA.
  ZQPassagePlan(const std::shared_ptr<ZQPassagePlanBoat>& boat,
                std::shared_ptr<ZQPath> plannedRoute);
  ~ZQPassagePlan() override;

  std::string className() const override { return "ZQPassagePlan"; }

  // --- The cycle ----------------------------------------------------------------
  /// Schedules one update cycle on the next turn of the main run loop.
  void update();
  /// Builds the sentences of the mask's bits and posts "SendNMEA" when the
  /// plan posts NMEA and the text is not empty.
  void sendNMEASentencesOfTypes(int mask);
  std::string sentenceGPAPB();
  std::string sentenceGPRMB();
  std::string sentenceGPBWC();
  std::string sentenceGPXTE();

  // --- State ------------------------------------------------------------------------
  bool active() const { return passageStatus_ == kStatusActive; }
  bool followingPlannedRoute() const { return plannedRoute_ != nullptr; }
  bool activeLegIsAdHoc() const { return activeLegIndex_ == kAdHocLeg; }
  /// Route positions - 1; -1 without a route.
  int numberOfPlannedLegs() const;
  /// firstPlannedLegIndex after the ad hoc leg, else activeLegIndex + 1.
  int nextLegIndex() const;

  // --- Legs -------------------------------------------------------------------------
  std::shared_ptr<ZQPlannedLeg> plannedLegAtIndex(int index);
  std::shared_ptr<ZQPlannedLeg> firstPlannedLeg() { return plannedLegAtIndex(0); }
  std::shared_ptr<ZQPlannedLeg> finalPlannedLeg() {
    return plannedLegAtIndex(numberOfPlannedLegs() - 1);
  }
  std::shared_ptr<ZQPlannedLeg> nextLeg() { return plannedLegAtIndex(nextLegIndex()); }
  /// Built from the rolling route on first use; null (logged) unless it has two positions.
  std::shared_ptr<ZQPlannedLeg> activeLeg();
  std::shared_ptr<ZQPosition> gotoPosition();
  std::shared_ptr<ZQPosition> currentPosition() const;
  std::optional<double> currentCourseOverGround() const;
  std::optional<double> currentSpeedOverGround() const;
  /// From the boat to the go-to position, starting now, at the current speed.
  std::shared_ptr<ZQPlannedLeg> directLeg();
  std::optional<double> recentAverageSpeedOverGround() const;

  // --- Measures -----------------------------------------------------------------------
  /// NM, positive when the boat lies to starboard of the active leg.
  std::optional<double> crossTrackError();
  /// Tacking allowed; none without a direct leg or a recent speed above 0.
  std::optional<double> secondsToGo();
  std::optional<kh::Date> etaAtGotoPosition();
  std::optional<kh::Date> revisedEndDateOfRoute();
  /// Degrees in [-180, 180], positive to starboard; none without a next leg or course.
  std::optional<double> upcomingTurn();
  std::optional<kh::Date> plannedEndDateOfActiveLeg();
  std::optional<kh::Date> plannedEndDateOfRoute();
  bool canSequenceDates();
  /// Legs i ... j of the route sequenced from the date; none when they can't be.
  std::optional<std::vector<std::shared_ptr<ZQPlannedLeg>>> legsFromIndex(
      int i, int j, std::optional<kh::Date> startDate);
  bool nearGotoPosition();
  bool reachedGotoPosition();
  void flipToNextLeg();

  // --- Texts ("" when what they describe is missing) -------------------------------------
  std::string gotoPositionString();
  std::string gotoBearingString();
  std::string gotoETAString();
  std::string endOfRouteString();
  std::string crossTrackErrorString();
  std::string approachingString();
  std::string arrivedString();

  // --- Fields -------------------------------------------------------------------------------
  std::shared_ptr<ZQPassagePlanBoat> boat() const { return boat_.lock(); }
  void setBoat(const std::shared_ptr<ZQPassagePlanBoat>& boat) { boat_ = boat; }
  const std::shared_ptr<ZQPath>& plannedRoute() const { return plannedRoute_; }
  void setPlannedRoute(std::shared_ptr<ZQPath> route);
  const std::shared_ptr<ZQPath>& rollingSingleLegRoute() const { return rollingSingleLegRoute_; }
  /// Marks the route focused.
  void setRollingSingleLegRoute(std::shared_ptr<ZQPath> route);
  /// On a plan along a route, an empty start date becomes now and stays.
  std::optional<kh::Date> startDate();
  void setStartDate(std::optional<kh::Date> date) { startDate_ = date; }
  /// The planned speeds, knots; when their count doesn't match the route's
  /// legs they count as none, and the user is told once per route length.
  std::vector<double> legSpeeds();
  void setLegSpeeds(std::vector<double> speeds) { legSpeeds_ = std::move(speeds); }
  int firstPlannedLegIndex() const { return firstPlannedLegIndex_; }
  void setFirstPlannedLegIndex(int index) { firstPlannedLegIndex_ = index; }
  int activeLegIndex() const { return activeLegIndex_; }
  /// Drops the cached active leg and clears didGetClose.
  void setActiveLegIndex(int index);
  int passageStatus() const { return passageStatus_; }
  void setPassageStatus(int status);
  const std::optional<std::string>& comment() const { return comment_; }
  void setComment(std::optional<std::string> comment);
  bool postsNMEA() const { return postsNMEA_; }
  void setPostsNMEA(bool posts) { postsNMEA_ = posts; }
  const std::optional<kh::Date>& lastUpdated() const { return lastUpdated_; }
  void setLastUpdated(std::optional<kh::Date> date);
  /// The boat's speeds over ground of the last 10 seconds, by update time.
  const std::map<kh::Date, double>& recentSpeeds() const { return recentSpeeds_; }
  bool didGetClose() const { return didGetClose_; }
  /// Where the leg-speed alert goes (tests script it); the default presenter otherwise.
  void setAlertPresenter(kh::AlertPresenter* presenter) { alertPresenter_ = presenter; }

  // --- Key-value coding -----------------------------------------------------------------------
  kh::Value valueForKey(std::string_view key) const override;
  std::vector<std::string> keyPathsForValuesAffectingValueForKey(
      std::string_view key) const override;

  static constexpr int kStatusNotStarted = 0;
  static constexpr int kStatusActive = 1;
  static constexpr int kStatusFinished = 2;
  static constexpr int kNoActiveLeg = -2;
  static constexpr int kAdHocLeg = -1;

 private:
  void runUpdateCycle();
  kh::Date now() const;
  /// The route's leg that follows the active one, from its positions alone
  /// (no dates or speeds needed); null after the last.
  std::shared_ptr<ZQPlannedLeg> nextLegOnRoute() const;
  ZQNMEASentenceData sentenceData();
  std::string compassTrueText(double trueBearing);
  /// "date (time to go)", "" without a date.
  std::string dateAndTimeToGoText(std::optional<kh::Date> date) const;

  std::weak_ptr<ZQPassagePlanBoat> boat_;
  std::shared_ptr<ZQPath> plannedRoute_;
  std::shared_ptr<ZQPath> rollingSingleLegRoute_;
  std::shared_ptr<ZQPlannedLeg> activeLeg_;
  std::optional<kh::Date> startDate_;
  std::vector<double> legSpeeds_;
  int firstPlannedLegIndex_ = 0;
  int activeLegIndex_ = kNoActiveLeg;
  int passageStatus_ = kStatusNotStarted;
  std::optional<std::string> comment_;
  bool postsNMEA_ = true;
  std::optional<kh::Date> lastUpdated_;
  std::map<kh::Date, double> recentSpeeds_;
  bool didGetClose_ = false;
  std::optional<std::size_t> legSpeedsAlertedForPoints_;
  kh::AlertPresenter* alertPresenter_ = nullptr;
};
