// Tests of tidal diamonds and tidal data: the stream at a moment from the
// reference port's table, the unsaved-table alert, the arrow a view is given,
// the nearest diamond, undoable edits and the archived form.
#include "navigation/ZQDiamond.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "navigation/NavigationConstants.hpp"
#include "navigation/ZQChart.hpp"
#include "navigation/ZQDiamondView.hpp"
#include "navigation/ZQPosition.hpp"
#include "navigation/ZQReferencePort.hpp"
#include "navigation/ZQTidalData.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/UserDefaults.hpp"
#include "testing/ScriptedAlertPresenter.hpp"
#include "testing/UserDefaultsSandbox.hpp"

namespace {

// The comma expression makes the call run while this file's globals are set up, ahead of its
// tests, so the setBool calls in ArrowTest come after it.
const bool kSandboxed = (kh::useTemporaryUserDefaults(), true);

constexpr double kHour = 3600.0;

// A day in GMT: 10 March 2008, 00:00.
const kh::Date kDay = *kh::dateFromCalendar(2008, 3, 10, 0, 0, 0, kh::TimeZone::gmt());

// Plain seconds added to midnight GMT, so at(14, 30) is kDay + 52200 s whatever the time zone of
// the machine.
kh::Date at(int hour, int minute) {
  return kDay.addingSeconds(hour * kHour + minute * 60.0);
}

// Streams that tell their hour: direction 10 x index, springs 1 + index,
// neaps (1 + index) / 2.
ZQDiamond::Streams hourlyStreams() {
  // Each hour differs from its neighbours in all three values, so a stream taken from the wrong
  // index shows up in the result. HW+2, for example, is index 8: direction 80, springs 9, neaps
  // 4.5. The objects are new on each call, so a test may change them freely.
  ZQDiamond::Streams streams;
  for (int i = 0; i < 13; ++i)
    streams.push_back(std::make_shared<ZQDiamondStream>(10.0 * i, 1.0 + i, (1.0 + i) / 2.0));
  return streams;
}

// The time is written as clock digits: 1810 is 18:10 and 25 is 00:25. A time smaller than the one
// before it falls on the next day, as the 18:30 case below relies on.
struct TypedTide {
  int time;
  float height;
};

class TidalTest : public ::testing::Test {
 protected:
  // A diamond finds its port through the shared chart and that chart's tidal data, so the whole
  // chain has to be in place before a stream can be asked for. The ranges 4 and 2 are the ones
  // expectedRate has built in; change them together.
  void SetUp() override {
    chart_ = std::make_shared<ZQChart>();
    ZQChart::replaceSharedChartWithChart(chart_);
    tides_ = std::make_shared<ZQTidalData>();
    tides_->setReferencePortName("Dover");
    chart_->setTidalData(tides_);
    port_ = std::make_shared<ZQReferencePort>();
    port_->setName("Dover");
    port_->setSpringsRange(4.0f);
    port_->setNeapsRange(2.0f);
    tides_->setReferencePort(port_);
    diamond_ = std::make_shared<ZQDiamond>();
    diamond_->setDiamondStreams(hourlyStreams());
    tides_->setDiamonds({diamond_});
    ZQTidalData::setTideTableUnlocked(false);
  }
  // The shared chart and the unlocked flag are global and outlive the fixture. A flag left set
  // would make later tests get no stream, and without any alert to explain it.
  void TearDown() override {
    ZQChart::replaceSharedChartWithChart(nullptr);
    ZQTidalData::setTideTableUnlocked(false);
  }
  // Replaces the port's table, so a test can call it once per case. The port is locked at the end
  // because tidalStreamAtDate without a port argument gives no stream for an unlocked one; a test
  // of the unlocked state must unlock it after this call.
  void table(const std::vector<TypedTide>& typed) {
    ZQReferencePort::TideTable tides;
    for (const TypedTide& t : typed) tides.push_back(std::make_shared<ZQTide>(t.height, t.time));
    port_->setStartDate(2008, 3, 10);
    port_->setTides(std::move(tides));
    port_->generateTideTable();
    port_->setLocked(true);
  }
  // The rate the diamond's formula gives between two streams for range R.
  static double expectedRate(double neap, double spring, double range) {
    // A straight line that gives the neap rate at range 2 and the spring rate at range 4, and goes
    // on beyond both. With neap 4.75, spring 9.5 and range 3.5 it gives 4.75 + 1.5 * 4.75 / 2 =
    // 8.3125.
    return neap + (range - 2.0) * (spring - neap) / (4.0 - 2.0);
  }

  std::shared_ptr<ZQChart> chart_;
  std::shared_ptr<ZQTidalData> tides_;
  std::shared_ptr<ZQReferencePort> port_;
  std::shared_ptr<ZQDiamond> diamond_;
};

TEST_F(TidalTest, StreamsBetweenTheHours) {
  struct Case {
    const char* name;
    std::vector<TypedTide> typed;
    kh::Date date;
    int k;     // hour from HW of the earlier stream
    double f;  // towards the later one
    double range;
    double hoursSinceHW;
  };
  // The first case traced: 14:30 is 2.5 h after HW, so the stream lies halfway between HW+2 and
  // HW+3 (k = 2, f = 0.5), and the range is 4.5 - 1.0 = 3.5. In the second, HW at 00:25 is 5 h 55
  // min ahead, which is one twelfth of the way from HW-6 to HW-5. In the last, only the range
  // tells which pair was used: 4.6 - 1.2 = 3.4 for the pair starting at 12:20, against 3.6 for the
  // one ending there.
  const Case cases[] = {
      {"falling, HW 12:00 to LW 18:10, at 14:30",
       {{1200, 4.5f}, {1810, 1.0f}, {25, 4.4f}},
       at(14, 30),
       2,
       0.5,
       3.5,
       2.5},
      {"at 18:30 the next pair (rising to 00:25) decides",
       {{1200, 4.5f}, {1810, 1.0f}, {25, 4.4f}},
       at(18, 30),
       -6,
       1.0 / 12.0,
       3.4,
       -(5.0 + 55.0 / 60.0)},
      {"rising, LW 06:00 to HW 12:20, at 09:50",
       {{600, 1.0f}, {1220, 4.6f}},
       at(9, 50),
       -3,
       0.5,
       3.6,
       -2.5},
      {"at 06:10 more than 6 h before HW: HW-6 unchanged",
       {{600, 1.0f}, {1220, 4.6f}},
       at(6, 10),
       -6,
       0.0,
       3.6,
       -(6.0 + 10.0 / 60.0)},
      {"6.5 h after HW, the LW not yet come: HW+6 towards HW-6",
       {{1200, 4.5f}, {1900, 1.0f}},
       at(18, 30),
       6,
       0.5,
       3.5,
       6.5},
      {"a moment at a tide's time belongs to the pair it starts",
       {{600, 1.0f}, {1220, 4.6f}, {1830, 1.2f}},
       at(12, 20),
       0,
       0.0,
       3.4,
       0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table(c.typed);
    auto stream = diamond_->tidalStreamAtDate(c.date);
    ASSERT_TRUE(stream);
    const int i0 = c.k + 6;
    // From hour to index. After HW+6 the next stream is HW-6 again, index 0, since the tide is
    // heading for the following high water. In the 6.5 h case index 12 meets index 0 halfway:
    // neaps (6.5 + 0.5) / 2 = 3.5, springs (13 + 1) / 2 = 7, direction 60.
    const int i1 = c.k == 6 ? 0 : c.k + 7;
    const double neap = (1.0 + i0) / 2.0 + c.f * ((1.0 + i1) / 2.0 - (1.0 + i0) / 2.0);
    const double spring = (1.0 + i0) + c.f * ((1.0 + i1) - (1.0 + i0));
    EXPECT_NEAR(stream->rate(), expectedRate(neap, spring, c.range), 1e-6);
    double turn = 10.0 * i1 - 10.0 * i0;
    if (turn < -180.0) turn += 360.0;
    EXPECT_NEAR(stream->direction(), std::fmod(10.0 * i0 + c.f * turn + 360.0, 360.0), 1e-6);
    // The hours are the true distance from high water even where the stream is held at HW-6: at
    // 06:10 the expected value is -6.17, not -6.
    EXPECT_NEAR(stream->hoursSinceHW(), c.hoursSinceHW, 1e-9);
  }
}

// The table covers its first tide but not its last, because a moment belongs to the pair it starts
// and the last tide starts none.
TEST_F(TidalTest, NoStreamOutsideTheTable) {
  table({{600, 1.0f}, {1220, 4.6f}, {1830, 1.2f}});
  EXPECT_FALSE(diamond_->tidalStreamAtDate(at(5, 59)));
  EXPECT_TRUE(diamond_->tidalStreamAtDate(at(6, 0)));
  EXPECT_TRUE(diamond_->tidalStreamAtDate(at(18, 29)));
  EXPECT_FALSE(diamond_->tidalStreamAtDate(at(18, 30)));  // at the last tide
  EXPECT_FALSE(diamond_->tidalStreamAtDate(at(23, 0)));
  // NaN compares false with every number, so no pair can be said to bracket it.
  EXPECT_FALSE(diamond_->tidalStreamAtDate(kh::Date{std::nan("")}));
}

TEST_F(TidalTest, TablesEditedOrOutOfOrderAreSearchedAsTheyStand) {
  table({{600, 1.0f}, {1220, 4.6f}, {1830, 1.2f}});
  // This first search has to succeed: it gives any remembered result the chance to go stale before
  // the tides are changed underneath it.
  ASSERT_TRUE(diamond_->tidalStreamAtDate(at(7, 0)));
  // A moment changed after a search: the next search sees it.
  port_->tides()[0]->setDateAndTime(at(8, 0));
  // The table now begins at 08:00, so 07:00 lies before it.
  EXPECT_FALSE(diamond_->tidalStreamAtDate(at(7, 0)));
  // Out of order: the first pair in table order that brackets the moment.
  port_->tides()[2]->setDateAndTime(at(3, 0));
  EXPECT_FALSE(diamond_->tidalStreamAtDate(at(13, 0)));  // 08:00-12:20 no, 12:20-03:00 no
  // 09:00 lies in the first pair, 08:00 to 12:20, and is therefore 3 h 20 min before high water,
  // although the tide after that pair is out of order.
  auto stream = diamond_->tidalStreamAtDate(at(9, 0));
  ASSERT_TRUE(stream);
  EXPECT_NEAR(stream->hoursSinceHW(), -(3.0 + 20.0 / 60.0), 1e-9);
  // What remains is 12:20 followed by 03:00, a pair running backwards that brackets no moment.
  port_->removeObjectFromTidesAtIndex(0);
  EXPECT_FALSE(diamond_->tidalStreamAtDate(at(9, 0)));
}

// Halfway from 350 to 10 is north when the turn goes through 0; averaging the bare numbers would
// give 180. A result of 360 would fail as well, as directions stay below 360.
TEST_F(TidalTest, DirectionsTurnTheShortWay) {
  ZQDiamond::Streams streams = hourlyStreams();
  streams[8]->setDirection(350.0);  // HW+2
  streams[9]->setDirection(10.0);   // HW+3
  diamond_->setDiamondStreams(streams);
  table({{1200, 4.5f}, {1810, 1.0f}});
  auto stream = diamond_->tidalStreamAtDate(at(14, 30));
  ASSERT_TRUE(stream);
  EXPECT_NEAR(stream->direction(), 0.0, 1e-9);
}

// 14:00 is exactly HW+2, so no interpolation between hours is involved and only the day's range
// moves the rate. Range 6 gives 4.5 + (6 - 2) * 4.5 / 2 = 13.5. Range 0.1 with neaps 3 would give
// 4.5 - 2.9 * 4.5 = -8.55, which must come out as 0. Equal ranges would divide by zero, hence the
// mean; nearly equal ones divide by about 1e-7 and must still give a finite rate.
TEST_F(TidalTest, RateFollowsTheDaysRange) {
  struct Case {
    const char* name;
    float springs, neaps, low, high;
    double rate;  // at HW+2 (springs 9, neaps 4.5)
  };
  const Case cases[] = {
      {"neap range", 4.0f, 2.0f, 1.0f, 3.0f, 4.5},
      {"spring range", 4.0f, 2.0f, 1.0f, 5.0f, 9.0},
      {"twice springs minus neaps", 4.0f, 2.0f, 0.0f, 6.0f, 2 * 9.0 - 4.5},
      {"equal ranges: the mean", 0.0f, 0.0f, 1.0f, 3.0f, (9.0 + 4.5) / 2.0},
      {"far below neaps: slack, not reversed", 4.0f, 3.0f, 2.0f, 2.1f, 0.0},
      {"nearly equal ranges stay finite", 2.0f, 1.9999999f, 1.0f, 1.5f, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    port_->setSpringsRange(c.springs);
    port_->setNeapsRange(c.neaps);
    table({{1200, c.high}, {1800, c.low}});
    auto stream = diamond_->tidalStreamAtDate(at(14, 0));
    ASSERT_TRUE(stream);
    EXPECT_TRUE(std::isfinite(stream->rate()));
    EXPECT_GE(stream->rate(), 0.0);
    // The tolerance is wider than elsewhere because heights and ranges are floats: 2.1f - 2.0f is
    // not exactly 0.1.
    EXPECT_NEAR(stream->rate(), c.rate, 1e-4);
  }
}

TEST_F(TidalTest, AnUnsavedTableIsToldOnceAndThenSilent) {
  auto alerts = std::make_shared<kh::ScriptedAlertPresenter>();
  kh::ScriptedAlertPresenter::Installed installed(alerts);
  table({{1200, 4.5f}, {1810, 1.0f}});
  // Must follow table(), which locks the port.
  port_->setLocked(false);
  int posted = 0;
  auto token = kh::NotificationCenter::defaultCenter().addObserver(
      this, kZQNRefPortUnlocked, nullptr, [&posted](const kh::Notification& n) {
        ++posted;
        EXPECT_EQ(n.object, nullptr);
      });
  // The copy shows that the silence is not kept per diamond: the flag belongs to ZQTidalData as a
  // whole, so the second diamond raises no alert of its own.
  auto second = diamond_->copy();
  EXPECT_FALSE(diamond_->tidalStreamAtDate(at(14, 0)));
  EXPECT_FALSE(second->tidalStreamAtDate(at(14, 0)));
  EXPECT_FALSE(diamond_->tidalStreamAtDate(at(15, 0)));
  ASSERT_EQ(alerts->shown().size(), 1u);
  EXPECT_EQ(alerts->shown()[0].alert.messageText, "Tide table not saved");
  EXPECT_EQ(alerts->shown()[0].alert.informativeText,
            "Please save the tide table before continuing.");
  EXPECT_EQ(posted, 1);
  EXPECT_TRUE(ZQTidalData::tideTableUnlocked());

  port_->setLocked(true);  // locked again, but the flag still holds until cleared
  EXPECT_FALSE(diamond_->tidalStreamAtDate(at(14, 0)));
  ZQTidalData::setTideTableUnlocked(false);
  EXPECT_TRUE(diamond_->tidalStreamAtDate(at(14, 0)));
  EXPECT_EQ(alerts->shown().size(), 1u);
  // The observer writes to the local variable posted, so it has to go before the test returns.
  kh::NotificationCenter::defaultCenter().removeObserver(token);
}

// Each step takes away one more thing, and the full 13 streams are put back first, so that the
// second failure can only come from the missing port and not from the damaged streams.
TEST_F(TidalTest, NoStreamWithoutPortOrWithDamagedStreams) {
  table({{1200, 4.5f}, {1810, 1.0f}});
  ZQDiamond::Streams twelve = hourlyStreams();
  twelve.pop_back();
  diamond_->setDiamondStreams(twelve);
  EXPECT_FALSE(diamond_->tidalStreamAtDate(at(14, 0)));
  diamond_->setDiamondStreams(hourlyStreams());
  tides_->setReferencePort(nullptr);
  EXPECT_FALSE(diamond_->tidalStreamAtDate(at(14, 0)));
  chart_->setTidalData(nullptr);
  EXPECT_FALSE(diamond_->tidalStreamAtDate(at(14, 0)));
}

// --- The arrow -----------------------------------------------------------------------

class RecordingView : public ZQDiamondView {
 public:
  // The magnification is whatever the test puts in m. Requests are kept in call order, and the
  // diamonds in removed are bare pointers used for comparison only.
  double magnification() const override { return m; }
  void setNeedsDisplayInRect(kh::Rect rect) override { redrawn.push_back(rect); }
  void removeDiamondButton(ZQDiamond& diamond) override { removed.push_back(&diamond); }
  double m = 1.0;
  std::vector<kh::Rect> redrawn;
  std::vector<ZQDiamond*> removed;
};

// Frames are float and come out of sines and cosines, where cos(90°) is not exactly 0, so they are
// compared within a thousandth of a pixel.
void expectRect(kh::Rect actual, kh::Rect expected) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3);
  EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3);
  EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
  EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

class ArrowTest : public TidalTest {
 protected:
  // The base fixture comes first because it makes chart_ and diamond_. The pixel point (500, 300)
  // is the origin of every expected frame below. The layer setting is switched on for each test,
  // since a test may leave it off and the button would then stay hidden.
  void SetUp() override {
    TidalTest::SetUp();
    kh::UserDefaults::standard().setBool(true, kZQDTideLayerVisible);
    ZQScreenPoint point;
    point.setXyPointHR({500.0f, 300.0f});
    diamond_->position()->setScreenPoints({point});
    diamond_->position()->setName("A");
    chart_->setActivePanelIndex(-1);  // counts as panel 0
    // HW at 12:00: at 14:30 the stream is between HW+2 and HW+3.
    table({{1200, 4.0f}, {1800, 2.0f}});
  }
  // With the same stream at every hour and equal rates at springs and neaps, neither the moment
  // nor the range matters: the arrow is drawn with exactly this direction and rate.
  void streamsOf(double direction, double rate) {
    ZQDiamond::Streams streams;
    for (int i = 0; i < 13; ++i)
      streams.push_back(std::make_shared<ZQDiamondStream>(direction, rate, rate));
    diamond_->setDiamondStreams(streams);
  }
  RecordingView view_;
};

TEST_F(ArrowTest, FrameAndBoundsByDirectionAndMagnification) {
  struct Case {
    const char* name;
    double direction, rate, m;
    kh::Rect frame;  // u = 10 / m: the head 3u up, the shaft (rate + 0.1)u down, 2u wide
  };
  // North at rate 2 and magnification 1: u = 10, so the shaft reaches 2.1 * 10 = 21 down to y =
  // 279 and the head 30 up to y = 330, a height of 51, with x from 490 to 510. At magnification 2,
  // u is 5 and every length halves, which keeps the arrow one size on screen. For east the same
  // extents lie along x.
  const Case cases[] = {
      {"north, rate 0: a 0.1u shaft", 0, 0, 1, {{490, 299}, {20, 31}}},
      {"north, rate 2", 0, 2, 1, {{490, 279}, {20, 51}}},
      {"north at magnification 2", 0, 2, 2, {{495, 289.5f}, {10, 25.5f}}},
      {"east", 90, 2, 1, {{479, 290}, {51, 20}}},
      {"east at magnification 2", 90, 2, 2, {{489.5f, 295}, {25.5f, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    streamsOf(c.direction, c.rate);
    view_.m = c.m;
    diamond_->updateBeziersInView(view_, at(14, 30));
    EXPECT_FALSE(diamond_->hidden());
    expectRect(diamond_->frame(), c.frame);
    ASSERT_TRUE(diamond_->bezier());
    const kh::BezierPath& path = *diamond_->bezier();
    expectRect(path.bounds(), {{0, 0}, c.frame.size});
    EXPECT_DOUBLE_EQ(path.lineWidth, 2.0 / c.m);
    // The tip lies 3u along the stream from the diamond, in the frame's terms.
    const double u = 10.0 / c.m;
    // A bearing runs clockwise from north with y up, so the sine gives x and the cosine y.
    // Subtracting the frame's origin turns view coordinates into the button's own, in which the
    // path is built.
    const double tipX =
        500 + 3 * u * std::sin(c.direction * M_PI / 180) - diamond_->frame().origin.x;
    const double tipY =
        300 + 3 * u * std::cos(c.direction * M_PI / 180) - diamond_->frame().origin.y;
    // The tip has to be a corner of the first subpath; the bounds alone would not show which end
    // the arrow points to.
    bool tipFound = false;
    for (const kh::Point& p : path.subpaths()[0].points)
      tipFound |= std::hypot(p.x - tipX, p.y - tipY) < 1e-3;
    EXPECT_TRUE(tipFound);
  }
  // Each rebuild asked the view to redraw the frame the button had before.
  ASSERT_EQ(view_.redrawn.size(), 5u);
  // Entry 1 was asked for by the second case and is the first case's frame. Without that redraw
  // the old arrow would stay on screen when the button moves or shrinks.
  expectRect(view_.redrawn[1], {{490, 299}, {20, 31}});
}

TEST_F(ArrowTest, TheHeadIsHollowAndTheShaftSolid) {
  streamsOf(0, 2);
  diamond_->updateBeziersInView(view_, at(14, 30));
  const kh::BezierPath& path = *diamond_->bezier();
  // Even-odd filling leaves empty what lies inside two nested outlines, and that is what makes the
  // head hollow.
  EXPECT_EQ(path.windingRule, kh::BezierPath::WindingRule::evenOdd);
  // The frame's (10, 21) is the diamond itself; u = 10.
  EXPECT_TRUE(path.containsPoint({10.0f, 11.0f}));   // shaft
  // One u above the diamond, in the middle of the head, which reaches from y = 21 to its tip at y
  // = 51.
  EXPECT_FALSE(path.containsPoint({10.0f, 31.0f}));  // inside the head
  EXPECT_TRUE(path.containsPoint({10.0f, 49.5f}));   // the head's wall near the tip
  EXPECT_TRUE(path.containsPoint({1.0f, 21.5f}));    // the head's base corner
}

// The direction is rounded to whole degrees and padded to three digits, the rate has one decimal.
// 1.25 is exact in binary, so the text shows that this tie goes to 1.2. The sign of the hours
// becomes a word: 14:30 is 2 h 30 min after the 12:00 high water, 09:45 is 2 h 15 min before it.
TEST_F(ArrowTest, Tooltip) {
  streamsOf(5.4, 1.25);
  diamond_->updateBeziersInView(view_, at(14, 30));
  EXPECT_EQ(diamond_->toolTip(), "A\n005\u00B0T  1.2kn\n2h:30m after HW (Dover)");
  table({{600, 2.0f}, {1200, 4.0f}});
  diamond_->updateBeziersInView(view_, at(9, 45));
  EXPECT_EQ(diamond_->toolTip(), "A\n005\u00B0T  1.2kn\n2h:15m before HW (Dover)");
}

TEST_F(ArrowTest, HiddenWithoutAStreamOrWithTheTideLayerOff) {
  streamsOf(0, 1);
  diamond_->updateBeziersInView(view_, at(14, 30));
  ASSERT_FALSE(diamond_->hidden());
  diamond_->updateBeziersInView(view_, at(20, 0));  // past the table
  EXPECT_TRUE(diamond_->hidden());
  diamond_->updateBeziersInView(view_, at(14, 30));
  // Hiding must not stick: a moment back inside the table shows the button again.
  EXPECT_FALSE(diamond_->hidden());
  kh::UserDefaults::standard().setBool(false, kZQDTideLayerVisible);
  // With the layer off, the update is made through the tidal data, so this also covers the path
  // that reaches all its diamonds. The moment has a stream, so only the setting can hide the
  // button.
  tides_->updateDiamondVisualsInView(view_, at(14, 30));
  EXPECT_TRUE(diamond_->hidden());
  EXPECT_FALSE(diamond_->visible());
}

// --- Tidal data ----------------------------------------------------------------------

std::shared_ptr<ZQDiamond> diamondAt(float lon, float lat, const char* name) {
  auto diamond = std::make_shared<ZQDiamond>();
  diamond->position()->setLon(lon);
  diamond->position()->setLat(lat);
  diamond->position()->setName(name);
  return diamond;
}

// West and east lie 600 either side of longitude 0, north 1000 further up. From longitude 500,
// east is 100 away and west 1100. The position at latitude 180900 is only 100 below north.
TEST(TidalData, NearestDiamond) {
  ZQTidalData data;
  EXPECT_FALSE(data.diamondForLonLat({0, 0}));
  auto west = diamondAt(-600, 180000, "W");
  auto east = diamondAt(600, 180000, "E");
  auto north = diamondAt(0, 181000, "N");
  data.setDiamonds({west, east, north});
  EXPECT_EQ(data.diamondForLonLat({0, 180000}), west);  // a tie: the first in the list
  EXPECT_EQ(data.diamondForLonLat({500, 180000}), east);
  ZQPosition p(kZQGraphicPlainPosition, kZQPanelForLocalWGS84, false);
  p.setLat(180900);
  EXPECT_EQ(data.diamondForPosition(&p), north);
  EXPECT_FALSE(data.diamondForPosition(nullptr));
}

TEST(TidalData, EditsUndoAndTakeTheButtonOff) {
  kh::UndoManager undo;
  // With grouping by event off, the explicit begin and end calls decide what one undo step is. The
  // two inserts below form a single step, which is why one undo later removes both.
  undo.setGroupsByEvent(false);
  auto data = std::make_shared<ZQTidalData>();
  data->setUndoManager(&undo);
  std::vector<const kh::Object*> added;
  auto token = kh::NotificationCenter::defaultCenter().addObserver(
      &added, kZQNItemAddedToTable, nullptr,
      [&added](const kh::Notification& n) { added.push_back(n.object); });
  auto a = diamondAt(0, 0, "A");
  auto b = diamondAt(60, 0, "B");
  undo.beginUndoGrouping();
  data->insertObjectInDiamondsAtIndex(a, 0);
  // Inserted at 0 too, so the list becomes b, a, while the notifications arrive in the order of
  // insertion: a, b.
  data->insertObjectInDiamondsAtIndex(b, 0);
  undo.endUndoGrouping();
  EXPECT_EQ(undo.undoActionName(), "Add Diamond");
  EXPECT_EQ(added, (std::vector<const kh::Object*>{a.get(), b.get()}));

  RecordingView view;
  // The diamond remembers the view even when it ends up hidden. Without this call the removal
  // would have no view to tell, and view.removed would stay empty.
  b->updateBeziersInView(view, kh::Date{});  // placed on the view (hidden: no stream)
  undo.beginUndoGrouping();
  data->removeObjectFromDiamondsAtIndex(0);
  undo.endUndoGrouping();
  EXPECT_EQ(undo.undoActionName(), "Delete Diamond");
  EXPECT_EQ(view.removed, std::vector<ZQDiamond*>{b.get()});
  // The button is taken off without asking for a redraw.
  EXPECT_TRUE(view.redrawn.empty());
  EXPECT_EQ(data->diamonds(), (ZQTidalData::Diamonds{a}));
  undo.undo();
  // Undo puts b back at its old index 0, not at the end.
  EXPECT_EQ(data->diamonds(), (ZQTidalData::Diamonds{b, a}));
  EXPECT_EQ(undo.redoActionName(), "Delete Diamond");
  undo.undo();
  EXPECT_TRUE(data->diamonds().empty());
  kh::NotificationCenter::defaultCenter().removeObserver(token);
  data.reset();
  EXPECT_FALSE(undo.canUndo());
}

TEST(TidalData, ArchiveRoundTripAndCopies) {
  auto data = std::make_shared<ZQTidalData>();
  data->setReferencePortName("Dover");
  auto diamond = diamondAt(-3600, 180000, "A");
  diamond->setDiamondStreams(hourlyStreams());
  // Set to something other than the default, so that reading back 0 proves the state was not
  // archived.
  diamond->setState(1);
  auto wrongType = diamondAt(0, 0, "B");
  // Archives a position with the wrong graphic type on purpose: reading it must give the diamond
  // type again.
  wrongType->position()->setGraphicType(kZQGraphicWaypoint);
  data->setDiamonds({diamond, wrongType});
  auto bytes = kh::KeyedArchiver::archivedDataWithRootObject(data);
  ASSERT_TRUE(bytes);
  auto read = std::dynamic_pointer_cast<ZQTidalData>(
      kh::KeyedUnarchiver::unarchiveObjectWithData(*bytes, ZQTidalData::archiveClasses_()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->referencePortName(), "Dover");
  EXPECT_FALSE(read->referencePort());
  ASSERT_EQ(read->diamonds().size(), 2u);
  const ZQDiamond& a = *read->diamonds()[0];
  EXPECT_EQ(a.localizedName(), "A");
  EXPECT_EQ(a.lonLatValues(), (std::vector<kh::Point>{{-3600, 180000}}));
  EXPECT_EQ(a.position()->panelForLocal(), kZQPanelForLocalChartDatum);
  EXPECT_EQ(a.state(), 0);  // nothing of the button is stored
  ASSERT_EQ(a.diamondStreams().size(), 13u);
  EXPECT_EQ(a.diamondStreams()[12]->direction(), 120.0);
  EXPECT_EQ(a.diamondStreams()[12]->springsRate(), 13.0);
  EXPECT_EQ(a.diamondStreams()[12]->neapsRate(), 6.5);
  EXPECT_EQ(read->diamonds()[1]->graphicType(), kZQGraphicDiamondPosition);

  // The copy is shallow. Both comparisons are of pointers, so a stream edited through the copy
  // changes in the original too.
  auto copy = diamond->copy();
  EXPECT_NE(copy, diamond);
  EXPECT_EQ(copy->position(), diamond->position());
  EXPECT_EQ(copy->diamondStreams(), diamond->diamondStreams());
}

// The defaults a new diamond has with no chart or port set up. The name "XX" comes from its
// position, where the other tests put "A".
TEST(TidalData, NewDiamond) {
  ZQDiamond diamond;
  EXPECT_EQ(diamond.localizedName(), "XX");
  EXPECT_EQ(diamond.graphicType(), kZQGraphicDiamondPosition);
  EXPECT_EQ(diamond.position()->panelForLocal(), kZQPanelForLocalChartDatum);
  EXPECT_EQ(diamond.diamondStreams().size(), 13u);
  EXPECT_TRUE(diamond.onChart());
  EXPECT_FALSE(diamond.rectangular());
}

}  // namespace
