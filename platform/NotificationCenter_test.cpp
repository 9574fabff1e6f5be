/*
 * Exercises the notification centre: matching, delivery order, registrations changed during a
 * delivery, nested posts, removals, and the clean-up after an object's destruction. Each test but
 * the last builds its own centre, so no registration carries over, and its callbacks count calls
 * or append to a list that is then compared. Observers are null or bare addresses, often of local
 * ints, because the centre only compares them.
 */
#include "platform/NotificationCenter.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Log.hpp"

namespace kh {
namespace {

struct Port : Object {};

struct MatchCase {
  const char* name;
  const char* registeredName;  // "" = any
  bool registeredForObject;    // false = any object
  const char* postedName;
  bool postedFromObject;  // false: posted from another object
  bool delivered;
};

constexpr MatchCase kMatchCases[] = {
    {"name and object match", "DidRead", true, "DidRead", true, true},
    {"other object", "DidRead", true, "DidRead", false, false},
    {"other name", "DidRead", true, "Closed", true, false},
    {"any object", "DidRead", false, "DidRead", false, true},
    {"any name, this object", "", true, "Closed", true, true},
    {"any name, other object", "", true, "Closed", false, false},
    {"any name, any object", "", false, "Closed", false, true},
};

TEST(NotificationCenter, MatchesByNameAndObject) {
  for (const MatchCase& c : kMatchCases) {
    SCOPED_TRACE(c.name);
    // A new centre for each row, or the callbacks of earlier rows would still be registered when
    // this one posts.
    NotificationCenter center;
    Port port, other;
    int calls = 0;
    center.addObserver(nullptr, c.registeredName, c.registeredForObject ? &port : nullptr,
                       [&](const Notification&) { ++calls; });
    // In the "other object" row the name matches but &other is posted against a registration for
    // &port, so calls stays 0.
    center.postNotificationName(c.postedName, c.postedFromObject ? &port : &other);
    EXPECT_EQ(calls, c.delivered ? 1 : 0);
  }
}

TEST(NotificationCenter, DeliversInRegistrationOrderWithUserInfo) {
  NotificationCenter center;
  Port port;
  std::vector<std::string> seen;
  for (const char* who : {"first", "second", "third"}) {
    // who is captured by value: the callback runs after the loop has ended, when a reference to
    // the loop variable would dangle.
    center.addObserver(nullptr, "DidRead", nullptr, [&seen, who, &port](const Notification& n) {
      EXPECT_EQ(n.name, "DidRead");
      EXPECT_EQ(n.object, &port);
      seen.push_back(std::string(who) + ":" + std::to_string(n.userInfo["count"].integerValue()));
    });
  }
  center.postNotificationName("DidRead", &port, Dictionary{{"count", 7}});
  EXPECT_EQ(seen, (std::vector<std::string>{"first:7", "second:7", "third:7"}));
}

TEST(NotificationCenter, ObserversChangingRegistrationsDuringDelivery) {
  NotificationCenter center;
  int a = 0, b = 0, c = 0;
  int observerA = 0, observerB = 0, observerC = 0;
  NotificationCenter::Token tokenA = 0;
  // tokenA is captured by reference because it gets its value only when addObserver returns, after
  // the lambda was made.
  tokenA = center.addObserver(&observerA, "Tick", nullptr, [&](const Notification&) {
    ++a;
    // The running callback survives this: the delivery holds its own reference to the
    // registration.
    center.removeObserver(tokenA);      // itself
    // B is already in the list this delivery collected, so only its removed flag keeps it from
    // being called.
    center.removeObserver(&observerB);  // one registered after it, not yet called
    center.addObserver(&observerC, "Tick", nullptr, [&](const Notification&) { ++c; });
  });
  center.addObserver(&observerB, "Tick", nullptr, [&](const Notification&) { ++b; });
  center.postNotificationName("Tick");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0) << "removed during the delivery before its turn";
  EXPECT_EQ(c, 0) << "added during the delivery";
  center.postNotificationName("Tick");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 1);
  // Only C's registration is left. A ran once, so it added C once, and it removed itself and B.
  EXPECT_EQ(center.observerCount(), 1u);
}

TEST(NotificationCenter, PostingFromAnObserverDeliversNestedAtOnce) {
  NotificationCenter center;
  std::vector<std::string> seen;
  center.addObserver(nullptr, "Outer", nullptr, [&](const Notification&) {
    seen.push_back("outer-1");
    center.postNotificationName("Inner");
  });
  center.addObserver(nullptr, "Outer", nullptr,
                     [&](const Notification&) { seen.push_back("outer-2"); });
  center.addObserver(nullptr, "Inner", nullptr,
                     [&](const Notification&) { seen.push_back("inner"); });
  center.postNotificationName("Outer");
  // "inner" comes before "outer-2" because the nested post finishes before the outer delivery
  // moves on.
  EXPECT_EQ(seen, (std::vector<std::string>{"outer-1", "inner", "outer-2"}));
}

TEST(NotificationCenter, Removals) {
  NotificationCenter center;
  Port gps, ais;
  int observer = 0, otherObserver = 0;
  std::vector<std::string> seen;
  auto record = [&seen](const char* what) {
    return [&seen, what](const Notification&) { seen.push_back(what); };
  };
  const auto token = center.addObserver(&observer, "DidRead", &gps, record("gps"));
  center.addObserver(&observer, "DidRead", &ais, record("ais"));
  center.addObserver(&observer, "Closed", nullptr, record("closed"));
  center.addObserver(&otherObserver, "DidRead", &gps, record("other"));

  center.removeObserver(token);
  center.removeObserver(token);  // twice is harmless
  center.postNotificationName("DidRead", &gps);
  // The gps token is gone and the ais registration names another object, which leaves the other
  // observer's.
  EXPECT_EQ(seen, (std::vector<std::string>{"other"}));

  seen.clear();
  // Drops the ais registration; "Closed" stays because its name differs.
  center.removeObserver(&observer, "DidRead", nullptr);  // any object
  center.postNotificationName("DidRead", &ais);
  center.postNotificationName("Closed", &ais);
  EXPECT_EQ(seen, (std::vector<std::string>{"closed"}));

  center.removeObserver(&observer);
  EXPECT_EQ(center.observerCount(), 1u);
  EXPECT_EQ(center.addObserver(&observer, "X", nullptr, nullptr), 0u) << "no callback";
}

TEST(NotificationCenter, DestroyedObjectDropsItsRegistrations) {
  NotificationCenter center;
  auto held = std::make_shared<int>(0);
  auto port = std::make_unique<Port>();
  auto observingPort = std::make_unique<Port>();
  center.addObserver(nullptr, "DidRead", port.get(), [held](const Notification&) {});
  center.addObserver(observingPort.get(), "", nullptr, [held](const Notification&) {});
  // One reference is held here and one by each of the two callbacks.
  EXPECT_EQ(held.use_count(), 3);
  port.reset();
  // This port was named as observer, not as object, so both ways of naming a destroyed object are
  // covered.
  observingPort.reset();
  EXPECT_EQ(center.observerCount(), 0u);
  EXPECT_EQ(held.use_count(), 1) << "callbacks released";
}

TEST(NotificationCenter, SharedCentresAreDistinct) {
  EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
  EXPECT_NE(&NotificationCenter::defaultCenter(), &NotificationCenter::workspaceCenter());
}

}  // namespace
}  // namespace kh
