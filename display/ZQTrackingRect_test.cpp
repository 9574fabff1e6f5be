// Tests of the tracking rect's deletion rules as one table: layer locks,
// locked points and owners, rectangular regions, midpoints, tracks and
// vessels; and the type words the context menu shows.
#include "display/ZQTrackingRect.hpp"

#include <gtest/gtest.h>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQPath.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQTrack.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/ChartViewFakes.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// Checks the deletion rules by building one record for each table row and comparing both answers,
// then checks the type words on a few records made by hand. The constant exists for its
// initializer, which calls useTemporaryUserDefaults before the test bodies run, because the table
// test writes lock settings. The rows share one defaults object, so each row sets all the lock
// keys again.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

// A rectangular region has the same graphic type as a plain one and differs only in the flag set
// on its path, hence its own value here.
enum class Owner { waypoint, route, region, rectangularRegion, track, aisTarget, ownBoat };

struct Case {
  const char* name;
  Owner owner;
  const char* layerLock;  // a BOOL setting set for the case, or null
  // ownerLocked reaches only paths and tracks, and otherPointLocked only paths. A waypoint is
  // locked through positionLocked, which locks its owner too because they are one object.
  bool positionLocked, ownerLocked, otherPointLocked, midpoint;
  bool canDeletePosition, canDeleteParent;
};

// The last two columns are the expected answers. For example, the row with another point locked
// expects true, then false: the point itself is free, but the route holds a locked one.
const Case kCases[] = {
    {"waypoint", Owner::waypoint, nullptr, false, false, false, false, true, true},
    {"waypoint, lockWaypoints", Owner::waypoint, "lockWaypoints", false, false, false, false, false,
     false},
    {"locked waypoint", Owner::waypoint, nullptr, true, true, false, false, false, false},
    {"waypoint, lockRoutes only", Owner::waypoint, "lockRoutes", false, false, false, false, true,
     true},
    {"route point", Owner::route, nullptr, false, false, false, false, true, true},
    {"locked route point", Owner::route, nullptr, true, false, false, false, false, false},
    {"route with another point locked", Owner::route, nullptr, false, false, true, false, true,
     false},
    {"locked route", Owner::route, nullptr, false, true, false, false, false, false},
    {"route, lockRoutes", Owner::route, "lockRoutes", false, false, false, false, false, false},
    {"route midpoint", Owner::route, nullptr, false, false, false, true, false, true},
    {"region point, lockRegions", Owner::region, "lockRegions", false, false, false, false, false,
     false},
    {"rectangular region corner", Owner::rectangularRegion, nullptr, false, false, false, false,
     false, true},
    {"track point", Owner::track, nullptr, false, false, false, false, true, true},
    {"track point of a locked track: the track still goes", Owner::track, nullptr, false, true,
     false, false, false, true},
    {"AIS target", Owner::aisTarget, nullptr, false, false, false, false, false, false},
    {"own boat", Owner::ownBoat, nullptr, false, false, false, false, false, false},
};

TEST(TrackingRect, DeletionRules) {
  kh::UserDefaults defaults;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Writing false to the keys a row does not name clears what the previous row left. The null
    // test comes first because comparing a std::string with a null pointer is undefined, and the
    // std::string makes the comparison one of text, not addresses.
    for (const char* key : {"lockWaypoints", "lockRoutes", "lockRegions"})
      defaults.setBool(c.layerLock && std::string(key) == c.layerLock, key);
    std::shared_ptr<kh::Object> owner;
    std::shared_ptr<ZQPosition> position;
    switch (c.owner) {
      case Owner::waypoint:
        position = kh::fakes::positionAt({10, 10});
        // Sharing the object is what sends canDeleteParent down its waypoint branch.
        owner = position;
        break;
      case Owner::route:
      case Owner::region:
      case Owner::rectangularRegion: {
        // Four corners leave room for two separate points: index 1 is the one under test and index
        // 3 is the other one that may be locked.
        auto path =
            kh::fakes::pathThrough(c.owner == Owner::route ? kZQGraphicRoute : kZQGraphicRegion,
                                   {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        path->setRectangular(c.owner == Owner::rectangularRegion);
        path->setLocked(c.ownerLocked);
        path->positions()[3]->setLocked(c.otherPointLocked);
        position = path->positions()[1];
        owner = path;
        break;
      }
      case Owner::track: {
        auto track = std::make_shared<ZQTrack>(kZQGraphicTrack, 0, true);
        position = kh::fakes::positionAt({5, 5}, kZQGraphicTrackPoint);
        track->addNewSegment()->appendPosition(position);
        track->setLocked(c.ownerLocked);
        owner = track;
        break;
      }
      case Owner::aisTarget:
        // The position is a separate, unlocked object, so the refusal expected here has to come
        // from the kind of owner.
        owner = kh::fakes::aisTarget();
        position = kh::fakes::positionAt({5, 5}, kZQGraphicAISTarget);
        break;
      case Owner::ownBoat:
        owner = kh::fakes::anOwnBoat();
        position = kh::fakes::positionAt({5, 5}, kZQGraphicOwnVessel);
        break;
    }
    // Done after the switch, once each kind of owner has supplied its position.
    if (c.positionLocked) position->setLocked(true);
    // The index 1 and panel 0 are fixed for all rows, as the deletion rules read neither.
    const ZQTrackingRect record(owner, position, c.midpoint, 1, 0);
    EXPECT_EQ(record.canDeletePosition(defaults), c.canDeletePosition);
    EXPECT_EQ(record.canDeleteParent(defaults), c.canDeleteParent);
  }
}

TEST(TrackingRect, TypeWords) {
  auto route = kh::fakes::pathThrough(kZQGraphicRoute, {{0, 0}, {1, 1}});
  const ZQTrackingRect point(route, route->positions()[0], false, 0, 0);
  EXPECT_EQ(point.positionTypeAsString(), "Point");
  EXPECT_EQ(point.parentTypeAsString(), "Route");
  auto waypoint = kh::fakes::positionAt({1, 1});
  EXPECT_EQ(ZQTrackingRect(waypoint, waypoint, false, 0, 0).parentTypeAsString(), "Waypoint");
  // The waypoint passed as position must not lend its word to the parent: only the owner is asked,
  // and an AIS target gives an empty one.
  EXPECT_EQ(ZQTrackingRect(kh::fakes::aisTarget(), waypoint, false, 0, 0).parentTypeAsString(), "");
  EXPECT_EQ(ZQTrackingRect().positionTypeAsString(), "");
}

}  // namespace
