/*
 * Drives observation through a small Object whose status feeds a text and, through the text, a
 * label. Recorder callbacks turn each change into a string, so a test can compare the order and
 * values of all calls with one expected list. The tests go from plain sets, through nested and
 * re-entrant changes, to registrations and objects that vanish during delivery. LogCapture catches
 * the warnings that some tests provoke.
 */
#include "platform/Observable.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Log.hpp"

namespace kh {
namespace {

// A link with an observable status code and a status text derived from it,
// and a label derived from the text (a dependency two levels deep).
class Link : public Object {
 public:
  Value valueForKey(std::string_view key) const override {
    if (key == "status") return status_;
    if (key == "statusText") return "status " + std::to_string(status_);
    if (key == "label") return "[" + valueForKey("statusText").stringValue() + "]";
    return Object::valueForKey(key);
  }
  // Each key names only its direct source; addObserver follows label to statusText to status.
  std::vector<std::string> keyPathsForValuesAffectingValueForKey(
      std::string_view key) const override {
    if (key == "statusText") return {"status"};
    if (key == "label") return {"statusText"};
    return {};
  }
  bool setValueForKey(std::string_view key, const Value& value) override {
    if (key != "status") return false;
    setStatus(value.integerValue());
    return true;
  }
  int status() const { return status_; }
  void setStatus(std::int64_t status) { setAndNotify(*this, "status", status_, status); }

 private:
  std::int64_t status_ = 100;
};

// Records every change it is told of as "key:old->new".
struct Recorder {
  std::vector<std::string> seen;
  ObservationCallback operator()(const char* who = "") {
    // The callback holds a pointer to this recorder, so the recorder must be alive at each
    // delivery; the text behind who must be too, which holds for literals.
    return [this, who](const Change& c) {
      seen.push_back(std::string(who) + c.key + ":" + c.oldValue.debugDescription() + "->" +
                     c.newValue.debugDescription());
    };
  }
  static std::string entry(const std::string& who, const std::string& key, const Value& from,
                           const Value& to) {
    return who + key + ":" + from.debugDescription() + "->" + to.debugDescription();
  }
};

using Seen = std::vector<std::string>;

TEST(Observable, OldAndNewValuesOnEverySet) {
  Link link;
  Recorder r;
  const auto token = addObserver(link, "status", &r, r());
  link.setStatus(101);
  link.setStatus(101);  // equal values are told too
  EXPECT_TRUE(link.setValueForKey("status", 102));
  EXPECT_FALSE(link.setValueForKey("colour", 1));
  EXPECT_EQ(r.seen,
            (Seen{Recorder::entry("", "status", 100, 101), Recorder::entry("", "status", 101, 101),
                  Recorder::entry("", "status", 101, 102)}));
  removeObserver(token);
  link.setStatus(103);
  EXPECT_EQ(r.seen.size(), 3u);
}

TEST(Observable, DependentKeysCarryTheirOwnValues) {
  Link link;
  Recorder r;
  addObserver(link, "statusText", &r, r());
  addObserver(link, "label", &r, r());
  link.setStatus(105);
  EXPECT_EQ(r.seen, (Seen{Recorder::entry("", "statusText", "status 100", "status 105"),
                          Recorder::entry("", "label", "[status 100]", "[status 105]")}));
  removeObserver(&r);
}

TEST(Observable, NestedWillAndDidPairs) {
  Link link;
  Recorder r;
  addObserver(link, "status", &r, r());
  addObserver(link, "statusText", &r, r());
  willChangeValueForKey(link, "status");
  willChangeValueForKey(link, "statusText");
  // The inner pair reads 100 and 101 for both keys and gives two entries. Closing statusText adds
  // one, and closing status adds two, since statusText depends on it: five in all, each with the
  // old value from its own will.
  link.setStatus(101);  // a whole pair inside the open ones
  didChangeValueForKey(link, "statusText");
  didChangeValueForKey(link, "status");
  EXPECT_EQ(r.seen, (Seen{
                        Recorder::entry("", "status", 100, 101),
                        Recorder::entry("", "statusText", "status 100", "status 101"),
                        Recorder::entry("", "statusText", "status 100", "status 101"),
                        Recorder::entry("", "status", 100, 101),
                        Recorder::entry("", "statusText", "status 100", "status 101"),
                    }));
  removeObserver(&r);

  LogCapture capture;
  capture.setEcho(false);
  didChangeValueForKey(link, "status");
  EXPECT_TRUE(capture.contains("without willChangeValueForKey"));
}

TEST(Observable, ChangeMadeDuringDeliveryComesAfterIt) {
  Link link;
  Recorder r;
  int clamp = 0;
  addObserver(link, "status", &clamp, [&](const Change& c) {
    r.seen.push_back(Recorder::entry("clamp ", c.key, c.oldValue, c.newValue));
    // The change to 109 waits in the queue, which is why the other observer still hears 100 to 150
    // first. In the second delivery 109 is not above the limit, so nothing further changes.
    if (c.newValue.integerValue() > 109) link.setStatus(109);
  });
  addObserver(link, "status", &r, r("after "));
  link.setStatus(150);
  EXPECT_EQ(r.seen, (Seen{Recorder::entry("clamp ", "status", 100, 150),
                          Recorder::entry("after ", "status", 100, 150),
                          Recorder::entry("clamp ", "status", 150, 109),
                          Recorder::entry("after ", "status", 150, 109)}));
  EXPECT_EQ(link.status(), 109);
}

TEST(Observable, SettingTheSameValueFromAnObserverDoesNotLoop) {
  Link link;
  int calls = 0;
  addObserver(link, "status", &calls, [&](const Change&) {
    ++calls;
    // The nested set goes from 101 to 101 on the key being delivered, so it is dropped and calls
    // stays 1.
    link.setStatus(link.status());  // re-asserts the value it was told of
  });
  link.setStatus(101);
  EXPECT_EQ(calls, 1);
  removeObserver(&calls);
}

TEST(Observable, ObserversThatNeverSettleAreStopped) {
  Link link;
  int calls = 0;
  addObserver(link, "status", &calls, [&](const Change&) {
    ++calls;
    // Each call queues one more change with a different value, so the equal-value check does not
    // end it. The limit does, after 10000 calls; the log line shows it was reached.
    link.setStatus(link.status() + 1);
  });
  LogCapture capture;
  capture.setEcho(false);
  link.setStatus(0);
  EXPECT_TRUE(capture.contains("keep changing"));
  EXPECT_GT(calls, 1);
  removeObserver(&calls);
}

TEST(Observable, RegistrationsChangingDuringDelivery) {
  Link link;
  Recorder r;
  ObservationToken second = 0;
  int first = 0, added = 0;
  addObserver(link, "status", &first, [&](const Change&) {
    if (first++ == 0) {
      // The token in second is captured by reference and assigned only after this lambda is
      // registered; it is read at the first delivery, when it is set.
      removeObserver(second);
      addObserver(link, "status", &added, r("added "));
    }
  });
  second = addObserver(link, "status", &r, r("second "));
  link.setStatus(101);
  EXPECT_TRUE(r.seen.empty()) << "removed before its turn, added too late";
  link.setStatus(102);
  EXPECT_EQ(r.seen, (Seen{Recorder::entry("added ", "status", 101, 102)}));
  removeObserver(&first);
  removeObserver(&added);
}

TEST(Observable, DestroyedObjectsDropTheirRegistrations) {
  auto held = std::make_shared<int>(0);
  auto link = std::make_unique<Link>();
  auto observer = std::make_unique<Link>();  // an Object observing another
  Link other;
  addObserver(*link, "status", nullptr, [held](const Change&) {});
  // Passing the object's own address as observer is what lets its destructor find this
  // registration.
  addObserver(other, "status", observer.get(), [held](const Change&) { FAIL(); });
  // One reference is the local, the other two are the copies captured by the callbacks; a count
  // back at 1 shows that the callbacks were freed too.
  EXPECT_EQ(held.use_count(), 3);
  link.reset();
  observer.reset();
  EXPECT_EQ(held.use_count(), 1);
  // Would reach FAIL if the dead observer were still registered.
  other.setStatus(1);
}

TEST(Observable, ObjectDestroyedByAnObserverDuringDelivery) {
  auto link = std::make_unique<Link>();
  int later = 0;
  // This destroys the link whose change is being told. The delivery keeps both registrations alive
  // while it runs, and the second is skipped because the destructor marked it removed.
  addObserver(*link, "status", nullptr, [&](const Change&) { link.reset(); });
  addObserver(*link, "status", nullptr, [&](const Change&) { ++later; });
  // The setter returns into a destroyed object; drive the pair by hand instead.
  Link* raw = link.get();
  willChangeValueForKey(*raw, "status");
  didChangeValueForKey(*raw, "status");
  EXPECT_EQ(link, nullptr);
  EXPECT_EQ(later, 0);
}

TEST(Observable, EmptyKeyOrCallbackIsRefused) {
  Link link;
  LogCapture capture;
  capture.setEcho(false);
  EXPECT_EQ(addObserver(link, "", nullptr, [](const Change&) {}), 0u);
  EXPECT_EQ(addObserver(link, "status", nullptr, nullptr), 0u);
  // The type is spelt out because a plain 0 would be ambiguous between the token and pointer
  // overloads. Tokens start at 1, so nothing is found.
  removeObserver(ObservationToken{0});
}

}  // namespace
}  // namespace kh
