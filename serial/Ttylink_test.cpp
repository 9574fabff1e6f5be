// Ttylink_test.cpp: the serial device on pseudo-terminals behind links in a
// temporary folder standing for /dev, with the run loop on a virtual clock.
// Settings a pseudo-terminal ignores (character size, parity, hardware flow
// control) are checked on the settings Ttylink builds; failures of the
// system calls are injected through kh::ttylinkSystemCalls().
#include "serial/Ttylink.hpp"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Observable.hpp"
#include "platform/RunLoop.hpp"
#include "platform/VirtualClock.hpp"
#include "serial/TtylinkConstants.hpp"
#include "testing/PseudoTerminal.hpp"

namespace {

// Upper bound passed to waitUntilWaiting and readAtFarEnd. It has nothing to do with poll
// intervals: those pass through clock_.advance, so raising this bound changes no count of polls.
constexpr double kCrossingSeconds = 2.0;  // bound for bytes to cross a pseudo-terminal

// One notification as an observer saw it.
struct Posted {
  std::string name;
  // Kept apart from data so that a poll which found nothing (no user information at all) can be
  // told from one that carried a byte array.
  bool hasUserInfo = false;
  kh::Bytes data;
};

// Fixture that gives each test one pseudo-terminal reachable as ttyUSB0 in a temporary device
// folder, a captured log and a virtual clock. A test typically connects a link, records its
// notifications in posted_, then advances clock_ so that the poll timer fires. Pulling the adapter
// out is played by removing the ttyUSB0 link, which leaves the pseudo-terminal itself alive;
// linking it again plugs the adapter back in. The device search and the system-call table are
// process-wide, so SetUp points the search at the folder and TearDown puts both back.
class TtylinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_.setEcho(false);
    ASSERT_TRUE(pty_.ok());
    ASSERT_FALSE(dev_.path().empty());
    kh::TtylinkDeviceSearch search;
    search.deviceRoot = dev_.path().string();
    search.sysfsTtyRoot = dev_ / "sys";
    Ttylink::setDeviceSearch(search);
    // A link rather than a node: a test can remove and recreate the name while pty_ stays open
    // underneath.
    ASSERT_TRUE(dev_.link("ttyUSB0", pty_.slavePath()));
  }

  // Undoes what would leak into the next test of the process: replaced system calls, the temporary
  // search roots, and observers registered under this fixture, whose callback writes to posted_
  // and must not outlive it.
  void TearDown() override {
    kh::ttylinkSystemCalls() = kh::TtylinkSystemCalls::system();
    Ttylink::setDeviceSearch({});
    kh::NotificationCenter::defaultCenter().removeObserver(this);
  }

  // Records every notification the link posts.
  void watch(const Ttylink& link) {
    kh::NotificationCenter::defaultCenter().addObserver(
        this, "", &link, [this](const kh::Notification& n) {
          Posted p{n.name, !n.userInfo.isNull(), {}};
          // The pointer is null when the notification carries no bytes; data then stays empty, and
          // hasUserInfo tells the two cases apart.
          if (const kh::Bytes* data = n.userInfo[ZQKTtylinkData].data()) p.data = *data;
          posted_.push_back(p);
        });
  }

  // Connects with the default settings (4800 baud, 8N). It uses EXPECT because a fatal ASSERT only
  // compiles in a function returning void, so a failed connect is reported but the test goes on
  // with the returned link.
  std::shared_ptr<Ttylink> connectedLink() {
    auto link = Ttylink::ttylinkWithName(dev_ / "ttyUSB0");
    EXPECT_EQ(link->connect(), kh::kTtylinkOpened);
    return link;
  }

  // Reads the settings through the fixture's own slave descriptor. They belong to the terminal,
  // not to a descriptor, so this shows what Ttylink applied and still works after the link has
  // closed its own.
  termios slaveSettings() const {
    termios t{};
    EXPECT_EQ(::tcgetattr(pty_.slave(), &t), 0);
    return t;
  }

  speed_t outputSpeed() const {
    const termios t = slaveSettings();
    return cfgetospeed(&t);
  }

  kh::LogCapture log_;
  kh::VirtualClock clock_{kh::Date{0.0}};
  kh::PseudoTerminal pty_;
  kh::FakeDeviceFolder dev_;
  // Grows until cleared; tests clear it just before the step they measure, so that its size is the
  // number of notifications from that step.
  std::vector<Posted> posted_;
};

// The i / 256 term shifts each block of 256 by one, so the pattern doesn't repeat at block
// borders: byte 0 is 0, byte 256 is 1792 + 1, stored as 1, and byte 2048 is 14336 + 8, stored as
// 8. Two swapped or repeated 2048-byte chunks therefore compare unequal, which i * 7 alone would
// miss.
kh::Bytes countingBytes(std::size_t count) {
  kh::Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return bytes;
}

// --- Pure parts --------------------------------------------------------------

TEST(TtylinkSpeed, StandardSpeedsOnly) {
  struct Case {
    std::int32_t baud;
    std::optional<speed_t> speed;
  };
  // The refusals probe the edges: 299 and 4000001 lie one outside the supported range, and 7200
  // lies between two supported speeds and must not be rounded to either. The last row passes the
  // termios constant as if it were a speed; the argument is bits per second, so it is refused.
  const Case cases[] = {
      {300, B300},          {4800, B4800},         {9600, B9600},           {38400, B38400},
      {115200, B115200},    {4000000, B4000000},   {0, std::nullopt},       {299, std::nullopt},
      {7200, std::nullopt}, {-4800, std::nullopt}, {4000001, std::nullopt}, {B9600, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    EXPECT_EQ(kh::ttylinkSpeed(c.baud), c.speed);
  }
}

TEST(TtylinkLineSettings, RawWhateverTheDeviceHad) {
  termios cooked{};
  cooked.c_iflag = ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK | IXON | IXOFF | IXANY;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN;
  // CREAD and CLOCAL are missing here and must be added, while HUPCL must survive: the control
  // flags are edited, not replaced.
  cooked.c_cflag = CS7 | HUPCL;
  cooked.c_cc[VMIN] = 1;
  cooked.c_cc[VTIME] = 5;
  cooked.c_cc[VINTR] = 3;
  const termios t = kh::ttylinkLineSettings(cooked, 8, 0, 0, 0);
  // Compared as a whole, so one translation or flow-control flag left over from cooked fails the
  // test, not only a missing IGNBRK or INPCK.
  EXPECT_EQ(t.c_iflag, static_cast<tcflag_t>(IGNBRK | INPCK));
  // Only OPOST is checked: with it off the terminal does no output processing, so a leftover ONLCR
  // has no effect.
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN), 0u);
  EXPECT_EQ(t.c_cflag, static_cast<tcflag_t>(CS8 | CREAD | CLOCAL | HUPCL));
  // With VMIN and VTIME both 0 a read returns at once with whatever is there, possibly nothing. A
  // poll on the main thread depends on this; the found values 1 and 5 would make it wait.
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(t.c_cc[VTIME], 0);
  EXPECT_EQ(t.c_cc[VINTR], 3) << "other control characters stay";
}

TEST(TtylinkLineSettings, CodesTable) {
  constexpr tcflag_t kSoftware = IXON | IXOFF | IXANY;
  // The found flags go in first, then the four codes, then the expected outcome. Rows whose found
  // flags contradict the code show which bits get overwritten and which are left alone.
  struct Case {
    const char* name;
    tcflag_t foundCflag;
    tcflag_t foundIflag;
    std::int32_t dataBits, parity, stopBits, flowControl;
    tcflag_t size;
    bool parenb, parodd, cstopb, crtscts, software;
  };
  // The less obvious rows: an unknown parity code turns PARENB off but leaves PARODD as found,
  // which has no effect without PARENB; software flow control leaves CRTSCTS as found, whereas
  // hardware flow control clears the XON/XOFF flags; codes 0 and 9 clear both. A data size other
  // than 5, 6 or 7 becomes 8, and a stop code other than 1 or 2 keeps the found bit.
  const Case cases[] = {
      {"defaults: 8N, stop bits as found (one)", CS7, 0, 8, 0, 0, 0, CS8, false, false, false,
       false, false},
      {"defaults: stop bits as found (two)", CS7 | CSTOPB, 0, 8, 0, 0, 0, CS8, false, false, true,
       false, false},
      {"5 data bits", 0, 0, 5, 0, 0, 0, CS5, false, false, false, false, false},
      {"6 data bits", 0, 0, 6, 0, 0, 0, CS6, false, false, false, false, false},
      {"7 data bits", 0, 0, 7, 0, 0, 0, CS7, false, false, false, false, false},
      {"9 data bits is 8", CS5, 0, 9, 0, 0, 0, CS8, false, false, false, false, false},
      {"even parity clears odd", PARODD, 0, 8, 1, 0, 0, CS8, true, false, false, false, false},
      {"odd parity", 0, 0, 8, 2, 0, 0, CS8, true, true, false, false, false},
      {"unknown parity is none", PARENB | PARODD, 0, 8, 3, 0, 0, CS8, false, true, false, false,
       false},
      {"one stop bit", CSTOPB, 0, 8, 0, 1, 0, CS8, false, false, false, false, false},
      {"two stop bits", 0, 0, 8, 0, 2, 0, CS8, false, false, true, false, false},
      {"unknown stop code keeps found", CSTOPB, 0, 8, 0, 7, 0, CS8, false, false, true, false,
       false},
      {"software flow keeps hardware as found", CRTSCTS, 0, 8, 0, 0, 1, CS8, false, false, false,
       true, true},
      {"software flow, no hardware found", 0, 0, 8, 0, 0, 1, CS8, false, false, false, false, true},
      {"hardware flow, no flow characters", 0, kSoftware, 8, 0, 0, 2, CS8, false, false, false,
       true, false},
      {"no flow clears both", CRTSCTS, kSoftware, 8, 0, 0, 0, CS8, false, false, false, false,
       false},
      {"unknown flow code is none", CRTSCTS, kSoftware, 8, 0, 0, 9, CS8, false, false, false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    termios found{};
    found.c_cflag = c.foundCflag;
    found.c_iflag = c.foundIflag;
    const termios t =
        kh::ttylinkLineSettings(found, c.dataBits, c.parity, c.stopBits, c.flowControl);
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parenb);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.parodd);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.cstopb);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.crtscts);
    // Compares all three flags at once, so setting only IXON, for example, fails both a row that
    // expects software flow control and one that doesn't.
    EXPECT_EQ(t.c_iflag & kSoftware, c.software ? kSoftware : 0u);
    EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
  }
}

TEST(TtylinkNames, DefaultDisplayNameDropsOnlyALeadingDev) {
  // "/devices/x" begins with "/dev" but not with "/dev/", and "/tmp/dev/ttyUSB0" has it in the
  // middle; both stay whole. The loop checks the function and a new object, so the two can't drift
  // apart.
  const std::pair<const char*, const char*> cases[] = {
      {"/dev/cu.gps", "Unnamed (cu.gps)"},
      {"abc", "Unnamed (abc)"},
      {"/dev/serial/by-id/usb-GPS", "Unnamed (serial/by-id/usb-GPS)"},
      {"/devices/x", "Unnamed (/devices/x)"},
      {"/tmp/dev/ttyUSB0", "Unnamed (/tmp/dev/ttyUSB0)"},
      {"", "Unnamed ()"},
  };
  for (const auto& [path, shown] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(kh::ttylinkDefaultDisplayName(path), shown);
    EXPECT_EQ(Ttylink::ttylinkWithName(path)->displayName(), shown);
  }
}

// Creating an object opens nothing, so the path need not exist and no fixture is used.
TEST(TtylinkNames, NewObjectHasDefaults) {
  auto link = Ttylink::ttylinkWithName("/dev/ttyUSB0");
  EXPECT_EQ(link->name(), "/dev/ttyUSB0");
  EXPECT_EQ(link->baudRate(), 4800);
  EXPECT_EQ(link->dataBits(), 8);
  EXPECT_EQ(link->parity(), 0);
  EXPECT_EQ(link->stopBits(), 0);
  EXPECT_EQ(link->flowControl(), 0);
  EXPECT_FALSE(link->isOpen());
  EXPECT_FALSE(link->isConnected());
  EXPECT_EQ(link->fd(), -1);
  EXPECT_EQ(link->timer(), nullptr);
}

// --- Listing -------------------------------------------------------------------

TEST_F(TtylinkTest, ListingTable) {
  kh::PseudoTerminal second, third, fourth;
  ASSERT_TRUE(second.ok() && third.ok() && fourth.ok());
  ASSERT_TRUE(dev_.link("ttyACM0", second.slavePath()));
  // The target is relative to the link's own folder: two levels up from serial/by-id is the device
  // root. The listing has to resolve it to see that it names ttyACM0, which is then dropped in
  // favour of the by-id name.
  ASSERT_TRUE(dev_.link("serial/by-id/usb-u-blox_GPS-if00", "../../ttyACM0"));
  ASSERT_TRUE(dev_.link("ttyS0", third.slavePath()));  // a real UART: sysfs says so
  ASSERT_TRUE(dev_.makeFolder("sys/ttyS0/device"));
  ASSERT_TRUE(dev_.link("ttyS1", fourth.slavePath()));  // no port behind it
  ASSERT_TRUE(dev_.link("ttyAMA0", fourth.slavePath()));
  ASSERT_TRUE(dev_.link("rfcomm3", third.slavePath()));
  ASSERT_TRUE(dev_.link("ttyUSB9", "/nonexistent/pts/99"));  // dangling
  ASSERT_TRUE(dev_.makeFile("ttyUSB7"));                     // not a character device
  ASSERT_TRUE(dev_.makeFolder("ttyACM5"));                   // a folder
  ASSERT_TRUE(dev_.link("cu.usbserial", pty_.slavePath()));  // matches no pattern
  ASSERT_TRUE(dev_.link("tty0", pty_.slavePath()));
  ASSERT_TRUE(dev_.link(".ttyUSB1", pty_.slavePath()));  // hidden entry

  // Sorted by character, so capitals after "tty" decide: A, S, U. ttyACM0 is missing because the
  // by-id link stands for it, ttyS1 because it has no sysfs device folder. ttyS0 and rfcomm3 lead
  // to the same pseudo-terminal and are both listed: a shared target merges names only for by-id
  // links.
  const std::vector<std::string> expected = {
      dev_ / "rfcomm3", dev_ / "serial/by-id/usb-u-blox_GPS-if00", dev_ / "ttyAMA0", dev_ / "ttyS0",
      dev_ / "ttyUSB0",
  };
  EXPECT_EQ(Ttylink::availableTtylinks(), expected);
}

TEST_F(TtylinkTest, ListingExtraPathsAndUnreadableRoot) {
  kh::TtylinkDeviceSearch search = Ttylink::deviceSearch();
  // The same path twice and one that doesn't exist: the result must hold the first once and the
  // second not at all.
  search.extraPaths = {pty_.slavePath(), dev_ / "missing", pty_.slavePath()};
  Ttylink::setDeviceSearch(search);
  // ttyUSB0 links to this very slave path, yet both appear, since duplicates are judged by path.
  // The order relies on the slave path sorting before the temporary folder.
  const std::vector<std::string> expected = {pty_.slavePath(), dev_ / "ttyUSB0"};
  EXPECT_EQ(Ttylink::availableTtylinks(), expected) << "extra paths listed once, when present";

  // An extra path could fill the list by itself, so it is removed to leave the unreadable root as
  // the only thing tested.
  search.extraPaths.clear();
  search.deviceRoot = dev_ / "no-such-folder";
  Ttylink::setDeviceSearch(search);
  EXPECT_TRUE(Ttylink::availableTtylinks().empty());
}

// The same object answers differently as the folder changes, so presence is looked up at each call
// and not remembered. The link is never opened here: presence doesn't depend on a descriptor.
TEST_F(TtylinkTest, PresenceFollowsTheLink) {
  auto link = Ttylink::ttylinkWithName(dev_ / "ttyUSB0");
  EXPECT_TRUE(link->stillAvailable());
  ASSERT_TRUE(dev_.remove("ttyUSB0"));
  EXPECT_FALSE(link->stillAvailable());
  ASSERT_TRUE(dev_.makeFile("ttyUSB0"));
  EXPECT_FALSE(link->stillAvailable()) << "a plain file is no device";
  EXPECT_FALSE(Ttylink::ttylinkWithName("")->stillAvailable());
}

// --- Opening and configuring ------------------------------------------------------

TEST_F(TtylinkTest, OpenResults) {
  ASSERT_TRUE(dev_.makeFolder("ttyUSB3"));
  ASSERT_TRUE(dev_.makeFile("ttyUSB4"));
  struct Case {
    const char* name;
    std::string path;
    int result;
  };
  // A folder can't be opened for writing, hence EISDIR. A plain file can be opened, so its ENOTTY
  // comes from a terminal call made afterwards, and the descriptor has to be closed again for
  // isOpen to be false.
  const Case cases[] = {
      {"no name", "", kh::kTtylinkNoPath},
      {"missing path", dev_ / "ttyUSB8", ENOENT},
      {"a folder", dev_ / "ttyUSB3", EISDIR},
      {"a plain file", dev_ / "ttyUSB4", ENOTTY},
      {"a terminal", dev_ / "ttyUSB0", kh::kTtylinkOpened},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto link = Ttylink::ttylinkWithName(c.path);
    EXPECT_EQ(link->connect(), c.result);
    EXPECT_EQ(link->isOpen(), c.result == kh::kTtylinkOpened);
    EXPECT_EQ(link->isConnected(), c.result == kh::kTtylinkOpened);
    link->closePort();
  }
}

// A second connect on an open link returns -4 but still applies the settings: the speed goes from
// 4800 to 9600 on the same descriptor. Callers must therefore not read -4 as a refusal. The
// settings to restore stay those saved at the first connect.
TEST_F(TtylinkTest, AlreadyOpenReconfiguresAndKeepsTheFoundSettings) {
  const termios found = slaveSettings();
  auto link = connectedLink();
  const int fd = link->fd();
  EXPECT_EQ(outputSpeed(), static_cast<speed_t>(B4800));

  link->setBaudRate(9600);
  EXPECT_EQ(link->connect(), kh::kTtylinkAlreadyOpen);
  EXPECT_EQ(link->fd(), fd);
  EXPECT_EQ(outputSpeed(), static_cast<speed_t>(B9600));
  EXPECT_EQ(link->openPort(), kh::kTtylinkAlreadyOpen);

  // Regression: reconfiguring used to save our own raw settings as the ones
  // to restore, so closing left the device raw.
  link->closePort();
  const termios after = slaveSettings();
  EXPECT_EQ(after.c_lflag, found.c_lflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&found));
}

TEST_F(TtylinkTest, RawSettingsReachTheDevice) {
  auto link = connectedLink();
  const termios t = slaveSettings();
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B4800));
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B4800));
  link->closePort();
}

TEST_F(TtylinkTest, OldSettingsRestoredFieldByFieldOnClose) {
  // Starts from the terminal's real settings and gives the fields values that raw mode changes, so
  // that a field not restored on closing shows up in the comparisons below.
  termios distinct = slaveSettings();
  distinct.c_iflag = ICRNL | IXON | IMAXBEL;
  distinct.c_oflag = OPOST | ONLCR;
  distinct.c_lflag = ICANON | ECHO | ECHOE | ISIG | IEXTEN;
  distinct.c_cc[VMIN] = 1;
  distinct.c_cc[VTIME] = 3;
  distinct.c_cc[VERASE] = 8;
  cfsetispeed(&distinct, B19200);
  cfsetospeed(&distinct, B19200);
  ASSERT_EQ(::tcsetattr(pty_.slave(), TCSANOW, &distinct), 0);
  // Read back instead of reusing distinct, because a terminal driver may adjust what it is given;
  // only what it accepted can be expected after closing.
  const termios before = slaveSettings();

  auto link = connectedLink();
  ASSERT_TRUE(link->previousSettings().has_value());
  // Proves that connecting did change the settings. Without this the comparisons after closing
  // would also pass if nothing had ever been applied.
  EXPECT_NE(slaveSettings().c_lflag, before.c_lflag);
  link->closePort();
  EXPECT_FALSE(link->isOpen());
  EXPECT_FALSE(link->isConnected());

  const termios after = slaveSettings();
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_line, before.c_line);
  EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof before.c_cc), 0);
  EXPECT_EQ(cfgetispeed(&after), cfgetispeed(&before));
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

// Injected failures: each fails with its error number once set.
int gFailOpenWith = 0;
// Affects only requests to take exclusive use; giving it up still reaches the real call, so
// closing works while this is set.
int gFailExclusiveWith = 0;
int gFailSpeedCall = 0;  // 1 input speed, 2 output speed
// A countdown instead of a switch: with 1, the first tcsetattr fails and later ones reach the
// device, so a failed apply can be followed by a working restore.
int gFailSetattrCount = 0;

// Passes on to a fresh system() table. Going through kh::ttylinkSystemCalls() would find this very
// function installed there and recurse without end.
int failingOpen(const char* path, int flags) {
  if (gFailOpenWith != 0) {
    errno = gFailOpenWith;
    return -1;
  }
  return kh::TtylinkSystemCalls::system().open(path, flags);
}
int failingExclusive(int fd, bool exclusive) {
  if (exclusive && gFailExclusiveWith != 0) {
    errno = gFailExclusiveWith;
    return -1;
  }
  return kh::TtylinkSystemCalls::system().setExclusive(fd, exclusive);
}
int failingInputSpeed(termios* t, speed_t s) {
  if (gFailSpeedCall == 1) {
    errno = EINVAL;
    return -1;
  }
  return ::cfsetispeed(t, s);
}
int failingOutputSpeed(termios* t, speed_t s) {
  if (gFailSpeedCall == 2) {
    errno = EINVAL;
    return -1;
  }
  return ::cfsetospeed(t, s);
}
int failingSetattr(int fd, int when, const termios* t) {
  if (gFailSetattrCount > 0) {
    --gFailSetattrCount;
    errno = EIO;
    return -1;
  }
  return ::tcsetattr(fd, when, t);
}

TEST_F(TtylinkTest, BusyDeviceGivesTheBusyResult) {
  kh::ttylinkSystemCalls().open = failingOpen;
  kh::ttylinkSystemCalls().setExclusive = failingExclusive;
  // The first pair fails in open itself. In the second, open succeeds and only the exclusive
  // request fails, so a descriptor already exists and must be closed for isOpen to be false. The
  // third shows that an error other than busy is passed on unchanged.
  for (auto [open, exclusive] : {std::pair{EBUSY, 0}, std::pair{0, EBUSY}, std::pair{EACCES, 0}}) {
    gFailOpenWith = open;
    gFailExclusiveWith = exclusive;
    auto link = Ttylink::ttylinkWithName(dev_ / "ttyUSB0");
    EXPECT_EQ(link->connect(), open != 0 ? open : exclusive);
    EXPECT_FALSE(link->isOpen());
    EXPECT_FALSE(link->isConnected());
  }
  gFailOpenWith = gFailExclusiveWith = 0;
  EXPECT_EQ(EBUSY, 16) << "the live side's alert expects 16";
}

// A device that this connect opened must not stay open half configured. The rows fail at
// successive stages: no termios constant for the speed, then cfsetispeed, cfsetospeed and
// tcsetattr.
TEST_F(TtylinkTest, FailedConfigurationClosesTheDevice) {
  kh::ttylinkSystemCalls().cfsetispeed = failingInputSpeed;
  kh::ttylinkSystemCalls().cfsetospeed = failingOutputSpeed;
  kh::ttylinkSystemCalls().tcsetattr = failingSetattr;
  const termios before = slaveSettings();
  struct Case {
    const char* name;
    std::int32_t baud;
    int speedCall;
    int setattrFailures;
    int result;
  };
  // 7200 and 0 are refused without any injected failure. Zero needs its own row because termios
  // has a B0, which means hang up and not a line speed.
  const Case cases[] = {
      {"unsupported speed", 7200, 0, 0, EINVAL},   {"zero speed", 0, 0, 0, EINVAL},
      {"input speed refused", 4800, 1, 0, EINVAL}, {"output speed refused", 4800, 2, 0, EINVAL},
      {"settings refused", 4800, 0, 1, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    gFailSpeedCall = c.speedCall;
    // Set anew for each row, before connect, because failingSetattr counts it down as it is used.
    gFailSetattrCount = c.setattrFailures;
    auto link = Ttylink::ttylinkWithName(dev_ / "ttyUSB0");
    link->setBaudRate(c.baud);
    EXPECT_EQ(link->connect(), c.result);
    EXPECT_FALSE(link->isOpen());
    EXPECT_FALSE(link->isConnected());
    EXPECT_TRUE(log_.contains("Failed to configure serial port Unnamed ("));
    const termios after = slaveSettings();
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "device left as found";
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
  }
  gFailSpeedCall = gFailSetattrCount = 0;
}

// A port open for one service (the GPS) that a second service (the AIS) connects
// again with settings that fail: the first service keeps reading.
TEST_F(TtylinkTest, FailedReconfigurationKeepsASharedPortOpen) {
  // Only tcsetattr needs replacing: 7200 is refused for lack of a speed constant, while 9600 is
  // valid and so gets as far as the injected EIO.
  kh::ttylinkSystemCalls().tcsetattr = failingSetattr;
  struct Case {
    const char* name;
    std::int32_t baud;
    int setattrFailures;
    int result;
  };
  for (const Case& c :
       {Case{"unsupported speed", 7200, 0, EINVAL}, Case{"settings refused", 9600, 1, EIO}}) {
    SCOPED_TRACE(c.name);
    log_.clear();
    auto link = connectedLink();
    const int fd = link->fd();
    link->setBaudRate(c.baud);
    // Armed after connectedLink, otherwise the first connect would use up the one failure and the
    // reconfiguration would succeed.
    gFailSetattrCount = c.setattrFailures;
    EXPECT_EQ(link->connect(), c.result);
    EXPECT_EQ(link->fd(), fd);
    EXPECT_TRUE(link->isConnected());
    // 4800 is what the first connect applied. The link's own baudRate already says c.baud, so the
    // device and the object differ after such a failure.
    EXPECT_EQ(outputSpeed(), static_cast<speed_t>(B4800)) << "the settings it had";
    EXPECT_TRUE(log_.contains("Keeping it open with its settings."));
    link->closePort();
  }
  gFailSetattrCount = 0;
}

// --- Polling -----------------------------------------------------------------------

TEST_F(TtylinkTest, PollPostsExactlyTheBytesInChunksOfAtMost2048) {
  auto link = connectedLink();
  watch(*link);
  link->startTimerWithInterval(2.0);
  const kh::Bytes sent = countingBytes(5000);
  ASSERT_TRUE(pty_.writeFromFarEnd(sent));

  kh::Bytes received;
  // 5000 bytes at 2048 per poll make 2048 + 2048 + 904. What a poll leaves stays in the terminal
  // for the next one.
  for (std::size_t expected : {2048u, 2048u, 904u}) {
    SCOPED_TRACE(expected);
    // Bytes reach the slave side with a delay that the virtual clock knows nothing about. Without
    // this wait a poll could find fewer bytes than expected and the chunk sizes would vary from
    // run to run.
    ASSERT_TRUE(pty_.waitUntilWaiting(expected, kCrossingSeconds));
    posted_.clear();
    clock_.advance(2.0);
    ASSERT_EQ(posted_.size(), 1u);
    EXPECT_EQ(posted_[0].name, ZQNTtylinkDidRead);
    ASSERT_TRUE(posted_[0].hasUserInfo);
    EXPECT_EQ(posted_[0].data.size(), expected);
    received.insert(received.end(), posted_[0].data.begin(), posted_[0].data.end());
  }
  EXPECT_EQ(received, sent);

  posted_.clear();
  clock_.advance(2.0);
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].name, ZQNTtylinkDidRead);
  EXPECT_FALSE(posted_[0].hasUserInfo) << "nothing waiting: no user information";

  link->setTimer(nullptr);
  link->closePort();
}

TEST_F(TtylinkTest, FasterPollIntervalWins) {
  auto link = Ttylink::ttylinkWithName(dev_ / "ttyUSB0");
  link->startTimerWithInterval(2.0);
  const kh::TimerPtr fast = link->timer();
  // With the device gone, each poll raises nMissedCycles. The count then serves as a marker: it
  // keeps its value when the running timer is kept and drops to 0 when a new one starts.
  ASSERT_TRUE(dev_.remove("ttyUSB0"));
  clock_.advance(2.0);
  ASSERT_EQ(link->nMissedCycles(), 1);

  link->startTimerWithInterval(5.0);
  EXPECT_EQ(link->timer(), fast) << "the slower request keeps the running timer";
  EXPECT_EQ(link->nMissedCycles(), 1);

  link->setTimer(nullptr);
  link->startTimerWithInterval(5.0);
  const kh::TimerPtr slow = link->timer();
  clock_.advance(5.0);
  // Still 1 and not 2: starting the new timer set the count to 0 before this poll missed.
  ASSERT_EQ(link->nMissedCycles(), 1);
  // 2.0 is faster than the running 5.0, so the timer is replaced. The old one must be invalidated,
  // or both would poll the same device.
  link->startTimerWithInterval(2.0);
  EXPECT_NE(link->timer(), slow);
  EXPECT_FALSE(slow->isValid());
  EXPECT_EQ(link->timer()->timeInterval(), 2.0);
  EXPECT_EQ(link->nMissedCycles(), 0);
  link->setTimer(nullptr);
}

TEST_F(TtylinkTest, PollingGoesOnInEveryMode) {
  auto link = connectedLink();
  watch(*link);
  link->startTimerWithInterval(1.0);
  kh::RunLoop& loop = kh::RunLoop::main();
  for (std::string_view mode :
       {kh::kDefaultRunLoopMode, kh::kEventTrackingRunLoopMode, kh::kModalPanelRunLoopMode}) {
    SCOPED_TRACE(mode);
    // Runs the loop in this mode until the end of the round. A timer registered for the default
    // mode alone would stop while a menu is tracked or a modal panel is open.
    kh::RunLoop::ModeScope scope(loop, mode);
    posted_.clear();
    clock_.advance(3.0);
    EXPECT_EQ(posted_.size(), 3u);
  }
  link->setTimer(nullptr);
  posted_.clear();
  clock_.advance(3.0);
  EXPECT_TRUE(posted_.empty()) << "no timer, no polls";
  link->closePort();
}

TEST_F(TtylinkTest, VanishedDeviceIsAnnouncedAfterTwentySecondsOfMissedPolls) {
  struct Case {
    double interval;
    int announcedAt;
  };
  // The figures fit a test of the polls missed before the current one, times the interval, against
  // more than 20 seconds. At 1.0 the 22nd poll has 21 behind it (21 s); at 2.0 the 12th has 11 (22
  // s), while the 11th has just 20 s, which isn't more; at 5.0 the 6th has 5 (25 s).
  for (const Case& c : {Case{1.0, 22}, Case{2.0, 12}, Case{5.0, 6}}) {
    SCOPED_TRACE(c.interval);
    // The previous round removed the link, so it is made again before connecting.
    ASSERT_TRUE(dev_.link("ttyUSB0", pty_.slavePath()));
    auto link = connectedLink();
    watch(*link);
    link->startTimerWithInterval(c.interval);
    ASSERT_TRUE(dev_.remove("ttyUSB0"));
    posted_.clear();
    log_.clear();
    for (int tick = 1; tick < c.announcedAt; ++tick) clock_.advance(c.interval);
    EXPECT_TRUE(posted_.empty()) << "nothing one poll before";
    EXPECT_EQ(link->nMissedCycles(), c.announcedAt - 1);
    clock_.advance(c.interval);
    ASSERT_EQ(posted_.size(), 1u);
    EXPECT_EQ(posted_[0].name, ZQNTtylinkDisappeared);
    EXPECT_FALSE(posted_[0].hasUserInfo);
    // The count starts over after the announcement, so if nobody stops the timer the wait begins
    // again instead of announcing at each following poll.
    EXPECT_EQ(link->nMissedCycles(), 0);
    EXPECT_TRUE(link->isOpen()) << "stopping and closing are the observer's work";
    const std::string words = "Port " + link->name() + " (" + link->displayName() + ")";
    EXPECT_TRUE(
        log_.contains(words + " has disappeared for " + std::to_string(c.announcedAt) + " cycles"));
    EXPECT_TRUE(
        log_.contains(words + " missing for more than 20.0 seconds. Stopping and cleaning up."));
    // Each round watches a new link. Dropping the old registration keeps a link that happens to
    // get the same address from being recorded twice.
    kh::NotificationCenter::defaultCenter().removeObserver(this);
    link->setTimer(nullptr);
    link->closePort();
  }
}

TEST_F(TtylinkTest, DeviceBackBeforeTheAnnouncementIsReopenedSilently) {
  auto link = connectedLink();
  watch(*link);
  link->startTimerWithInterval(2.0);
  ASSERT_TRUE(dev_.remove("ttyUSB0"));
  // 6 seconds at an interval of 2 are three missed polls, well short of the announcement.
  clock_.advance(6.0);
  ASSERT_EQ(link->nMissedCycles(), 3);
  ASSERT_TRUE(dev_.link("ttyUSB0", pty_.slavePath()));
  posted_.clear();
  log_.clear();
  // One poll, spent on closing the gap: it sees the device again, reconnects and posts nothing.
  // Reading resumes with the poll after it, as the next lines check.
  clock_.advance(2.0);
  EXPECT_TRUE(posted_.empty()) << "the reopening poll posts nothing";
  EXPECT_EQ(link->nMissedCycles(), 0);
  EXPECT_TRUE(link->isConnected());
  EXPECT_TRUE(log_.contains("Port " + link->name() + " (" + link->displayName() +
                            ") reappeared. Reconnecting"));

  ASSERT_TRUE(pty_.writeFromFarEnd({'$', 'G', 'P'}));
  ASSERT_TRUE(pty_.waitUntilWaiting(3, kCrossingSeconds));
  clock_.advance(2.0);
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].data, (kh::Bytes{'$', 'G', 'P'}));
  link->setTimer(nullptr);
  link->closePort();
}

TEST_F(TtylinkTest, FailedReconnectIsLoggedAndRetriedAtTheFollowingPolls) {
  auto link = connectedLink();
  watch(*link);
  link->startTimerWithInterval(2.0);
  ASSERT_TRUE(dev_.remove("ttyUSB0"));
  clock_.advance(4.0);
  ASSERT_TRUE(dev_.link("ttyUSB0", pty_.slavePath()));
  // Installed only now, so that the first connect and the two missed polls run with the real open.
  kh::ttylinkSystemCalls().open = failingOpen;
  gFailOpenWith = EACCES;  // udev has not yet given the new node its permissions
  posted_.clear();
  log_.clear();
  // Two polls, each trying to reconnect once, which accounts for the two log lines counted below.
  // The second try shows that the failure is remembered: the device is present by then and no
  // longer newly back.
  clock_.advance(4.0);
  EXPECT_FALSE(link->isOpen());
  EXPECT_TRUE(posted_.empty()) << "no empty reads of a closed port";
  const std::string failed = "Failed to reconnect Port " + link->name();
  EXPECT_EQ(std::count_if(log_.lines().begin(), log_.lines().end(),
                          [&](const std::string& line) { return line.find(failed) != line.npos; }),
            2);

  gFailOpenWith = 0;
  clock_.advance(2.0);
  EXPECT_TRUE(link->isConnected());
  EXPECT_TRUE(posted_.empty()) << "the reopening poll posts nothing";
  ASSERT_TRUE(pty_.writeFromFarEnd({'!', 'A', 'I'}));
  ASSERT_TRUE(pty_.waitUntilWaiting(3, kCrossingSeconds));
  clock_.advance(2.0);
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].data, (kh::Bytes{'!', 'A', 'I'}));
  link->setTimer(nullptr);
  link->closePort();
}

TEST_F(TtylinkTest, DeviceBackAfterTheAnnouncementIsReadWithoutReopening) {
  auto link = connectedLink();
  watch(*link);
  link->startTimerWithInterval(5.0);
  ASSERT_TRUE(dev_.remove("ttyUSB0"));
  // 30 seconds at 5 per poll are six polls, and the announcement falls on the sixth. It also
  // resets the missed count, so the next poll treats the returned device as one that never left
  // and reads from the descriptor that is still open.
  clock_.advance(30.0);
  ASSERT_EQ(posted_.size(), 1u);
  ASSERT_EQ(posted_[0].name, ZQNTtylinkDisappeared);
  ASSERT_TRUE(dev_.link("ttyUSB0", pty_.slavePath()));
  posted_.clear();
  log_.clear();
  clock_.advance(5.0);
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].name, ZQNTtylinkDidRead);
  EXPECT_FALSE(log_.contains("reappeared"));
  link->setTimer(nullptr);
  link->closePort();
}

// Regression: polling ran on the wall clock, so setting the computer's clock
// back a minute stopped it for a minute.
TEST_F(TtylinkTest, SettingTheComputersClockBackNeverStopsPolling) {
  auto link = connectedLink();
  watch(*link);
  link->startTimerWithInterval(2.0);
  clock_.advance(2.0);
  ASSERT_EQ(posted_.size(), 1u);
  // Sets only the wall clock back by a minute; the next advance must still fire the timer 2
  // seconds after the last poll.
  clock_.setWallClock(clock_.now().addingSeconds(-60.0));
  clock_.advance(2.0);
  EXPECT_EQ(posted_.size(), 2u);
  link->setTimer(nullptr);
  link->closePort();
}

TEST_F(TtylinkTest, RunningTimerKeepsTheObjectAlive) {
  std::weak_ptr<Ttylink> weak;
  {
    auto link = Ttylink::ttylinkWithName(dev_ / "ttyUSB0");
    link->startTimerWithInterval(2.0);
    // At the closing brace the last outside owner goes, and only the running timer holds the
    // object. That is why the timer has to be stopped before a link can be released.
    weak = link;
  }
  ASSERT_FALSE(weak.expired());
  clock_.advance(4.0);  // still polls
  // lock() gives a temporary owner that lives to the end of this statement, so the object survives
  // its own setTimer call while the timer lets go of it. It is destroyed before the next line
  // looks.
  weak.lock()->setTimer(nullptr);
  EXPECT_TRUE(weak.expired());
}

// --- Writing, closing, modem lines --------------------------------------------------

TEST_F(TtylinkTest, WritingNeedsAnOpenDevice) {
  auto link = Ttylink::ttylinkWithName(dev_ / "ttyUSB0");
  const kh::Bytes sentence = {'$', 'G', 'P', 'A', 'P', 'B', '\r', '\n'};
  // The closed device gives -6, distinct from the -1 of a failed write, so a caller can tell that
  // it has to connect first.
  EXPECT_EQ(link->writeData(sentence), kh::kTtylinkNotOpen);
  ASSERT_EQ(link->connect(), kh::kTtylinkOpened);
  EXPECT_EQ(link->writeData(sentence), static_cast<int>(sentence.size()));
  EXPECT_EQ(pty_.readAtFarEnd(sentence.size(), kCrossingSeconds), sentence)
      << "no output processing: CR LF stays CR LF";
  link->closePort();
  EXPECT_EQ(link->writeData(sentence), kh::kTtylinkNotOpen);
}

int gUnsentBytes = 0;
double gPausedSeconds = 0.0;
int gLastFlush = -1;
// Reports the same count however often it is asked, so output never drains and closing has to run
// into its time limit.
int stuckOutput(int, int* count) {
  *count = gUnsentBytes;
  return 0;
}
// Adds up the requested waits without sleeping: the limit is measured from the sum and the test
// takes no real time.
void countPause(double seconds) {
  gPausedSeconds += seconds;
}
// Keeps the last queue selector only, then does the real flush.
int recordFlush(int fd, int queues) {
  gLastFlush = queues;
  return ::tcflush(fd, queues);
}

TEST_F(TtylinkTest, ClosingWaitsAtMostHalfASecondForOutput) {
  kh::ttylinkSystemCalls().bytesUnsent = stuckOutput;
  kh::ttylinkSystemCalls().pause = countPause;
  kh::ttylinkSystemCalls().tcflush = recordFlush;
  for (int unsent : {0, 100}) {
    SCOPED_TRACE(unsent);
    auto link = connectedLink();
    gUnsentBytes = unsent;
    gPausedSeconds = 0.0;
    log_.clear();
    link->closePort();
    EXPECT_FALSE(link->isOpen());
    // The small margin allows for rounding when many short pauses are added up as doubles.
    EXPECT_LE(gPausedSeconds, kh::kTtylinkDrainSecondsLimit + 1e-9);
    const bool stuck = unsent != 0;
    // The lower bound shows that stuck output is given most of the half second before it is
    // dropped; with nothing unsent the pauses must stay below it.
    EXPECT_EQ(gPausedSeconds > 0.4, stuck);
    // Unsent output is discarded along with the input (TCIOFLUSH). If the output has drained, only
    // the input queue is flushed.
    EXPECT_EQ(gLastFlush, stuck ? TCIOFLUSH : TCIFLUSH) << "unsent output is discarded";
    EXPECT_EQ(log_.contains("Failed to drain serial port Unnamed ("), stuck);
  }
}

TEST_F(TtylinkTest, ClosingAClosedDeviceDoesNothing) {
  auto link = Ttylink::ttylinkWithName(dev_ / "ttyUSB0");
  link->closePort();
  EXPECT_TRUE(log_.lines().empty());
  EXPECT_FALSE(link->isOpen());
}

TEST_F(TtylinkTest, IsConnectedIsObservable) {
  auto link = Ttylink::ttylinkWithName(dev_ / "ttyUSB0");
  std::vector<bool> seen;
  kh::addObserver(*link, "isConnected", this,
                  [&](const kh::Change& c) { seen.push_back(c.newValue.boolValue()); });
  link->connect();
  link->closePort();
  // The callback holds a reference to the local seen, so it is removed before the test returns.
  kh::removeObserver(this);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(TtylinkTest, SettingsAreObservableAndSettableByKey) {
  auto link = Ttylink::ttylinkWithName("/dev/ttyUSB0");
  std::vector<std::string> changed;
  // One observer on three keys. The refused values and the refused key further down must not
  // notify, so exactly three changes are expected, in the order they were made.
  for (const char* key : {"displayName", "baudRate", "flowControl"}) {
    kh::addObserver(*link, key, this, [&](const kh::Change& c) { changed.push_back(c.key); });
  }
  link->setDisplayName("Masthead GPS");
  EXPECT_TRUE(link->setValueForKey("baudRate", kh::Value(38400)));
  EXPECT_TRUE(link->setValueForKey("flowControl", kh::Value(2)));
  EXPECT_FALSE(link->setValueForKey("baudRate", kh::Value("fast")));
  // 2 to the 40th is a valid 64-bit number but doesn't fit the 32-bit setting. It is refused
  // instead of cut down, which would have stored 0.
  EXPECT_FALSE(link->setValueForKey("baudRate", kh::Value(std::int64_t{1} << 40)));
  // Only the names and the line settings can be set by key; a descriptor set from outside would
  // make a closed link look open.
  EXPECT_FALSE(link->setValueForKey("fd", kh::Value(3)));
  kh::removeObserver(this);
  EXPECT_EQ(changed, (std::vector<std::string>{"displayName", "baudRate", "flowControl"}));
  EXPECT_EQ(link->baudRate(), 38400);
  EXPECT_EQ(link->valueForKey("displayName"), kh::Value("Masthead GPS"));
  EXPECT_EQ(link->valueForKey("flowControl"), kh::Value(2));
  EXPECT_EQ(link->fd(), -1);
}

int gModemBits = 0;
// One entry per call in order: '+' for setting lines and '-' for clearing them, with the bits
// passed.
std::vector<std::pair<char, int>> gModemCalls;
int fakeGetModem(int, int* bits) {
  *bits = gModemBits;
  return 0;
}
int fakeSetModem(int, int bits) {
  gModemCalls.push_back({'+', bits});
  return 0;
}
int fakeClearModem(int, int bits) {
  gModemCalls.push_back({'-', bits});
  return 0;
}

TEST_F(TtylinkTest, ModemLinesWithoutModemGiveZeroAndALogLine) {
  auto link = Ttylink::ttylinkWithName(dev_ / "ttyUSB0");
  EXPECT_EQ(link->getDTR(), 0) << "closed";
  EXPECT_TRUE(log_.contains("Failed to read modem line DTR"));
  ASSERT_EQ(link->connect(), kh::kTtylinkOpened);
  log_.clear();
  // A pseudo-terminal has no modem lines.
  for (int value : {link->getDTR(), link->getRTS(), link->getDCD(), link->getDSR(), link->getCTS(),
                    link->getRNG()}) {
    EXPECT_EQ(value, 0);
  }
  // Six getters, six log lines: each failed read is logged once.
  EXPECT_EQ(log_.lines().size(), 6u);
  link->toggleDTR();
  link->toggleRTS();
  EXPECT_TRUE(log_.contains("Failed to read modem line RTS"));
  link->closePort();
}

TEST_F(TtylinkTest, ModemLinesReadAndToggle) {
  kh::ttylinkSystemCalls().getModemLines = fakeGetModem;
  kh::ttylinkSystemCalls().setModemLines = fakeSetModem;
  kh::ttylinkSystemCalls().clearModemLines = fakeClearModem;
  auto link = connectedLink();
  // Data carrier detect is TIOCM_CAR among the modem bits, so DCD reads 1 here although no bit
  // bears that name.
  gModemBits = TIOCM_DTR | TIOCM_CAR | TIOCM_RNG;
  EXPECT_EQ(link->getDTR(), 1);
  EXPECT_EQ(link->getRTS(), 0);
  EXPECT_EQ(link->getDCD(), 1);
  EXPECT_EQ(link->getDSR(), 0);
  EXPECT_EQ(link->getCTS(), 0);
  EXPECT_EQ(link->getRNG(), 1);
  gModemBits = TIOCM_DSR | TIOCM_CTS | TIOCM_RTS;
  EXPECT_EQ(link->getDSR(), 1);
  EXPECT_EQ(link->getCTS(), 1);
  gModemCalls.clear();
  link->toggleDTR();  // clear: set it
  link->toggleRTS();  // set: clear it
  // A toggle reads the lines first and then touches only its own bit, with the call that sets or
  // clears. DTR is off in gModemBits and gets set, RTS is on and gets cleared. The fakes leave
  // gModemBits alone, so the first toggle doesn't affect the second.
  const std::vector<std::pair<char, int>> expected = {{'+', TIOCM_DTR}, {'-', TIOCM_RTS}};
  EXPECT_EQ(gModemCalls, expected);
  link->closePort();
}

// --- Archive -------------------------------------------------------------------------

TEST_F(TtylinkTest, KeyedArchiveRoundTripsClosed) {
  auto link = connectedLink();
  link->setDisplayName("Masthead GPS");
  link->setBaudRate(38400);
  link->setDataBits(7);
  link->setParity(2);
  link->setStopBits(1);
  link->setFlowControl(2);
  // The link is archived while connected and polling, so the checks on the decoded copy show that
  // neither the descriptor nor the timer travels with it.
  link->startTimerWithInterval(2.0);

  for (kh::PlistFormat format : {kh::PlistFormat::binary, kh::PlistFormat::xml}) {
    const std::optional<kh::Bytes> bytes =
        kh::KeyedArchiver::archivedDataWithRootObject(link, format);
    ASSERT_TRUE(bytes.has_value());
    auto back = std::dynamic_pointer_cast<Ttylink>(
        kh::KeyedUnarchiver::unarchiveObjectWithData(*bytes, {"Ttylink"}));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name(), link->name());
    EXPECT_EQ(back->displayName(), "Masthead GPS");
    EXPECT_EQ(back->baudRate(), 38400);
    EXPECT_EQ(back->dataBits(), 7);
    EXPECT_EQ(back->parity(), 2);
    EXPECT_EQ(back->stopBits(), 1);
    EXPECT_EQ(back->flowControl(), 2);
    EXPECT_EQ(back->fd(), -1);
    EXPECT_FALSE(back->isOpen());
    EXPECT_FALSE(back->isConnected());
    EXPECT_EQ(back->timer(), nullptr);
    EXPECT_EQ(back->nMissedCycles(), 0);
    // The list names the classes that may be decoded; when it is empty even a valid archive gives
    // null.
    EXPECT_EQ(kh::KeyedUnarchiver::unarchiveObjectWithData(*bytes, {}), nullptr)
        << "not allowed, not decoded";
  }
  link->setTimer(nullptr);
  link->closePort();
}

TEST_F(TtylinkTest, KeyedArchiveForm) {
  auto link = Ttylink::ttylinkWithName("/dev/ttyUSB0");
  kh::KeyedArchiver coder;
  coder.encodeObject(link, kh::kArchiveRootKey);
  const std::optional<kh::Value> archive = coder.archiveValue();
  ASSERT_TRUE(archive.has_value());
  // A keyed archive stores its objects in one flat table and links them by uid, so the port's
  // fields, its name strings and its class description are separate entries.
  const kh::Value& objects = (*archive)["$objects"];
  const kh::Value* entry = nullptr;
  bool classNamed = false;
  for (std::size_t i = 0; i < objects.count(); ++i) {
    // The port is recognised by its integer baudRate, not by a fixed position in the table.
    if (objects.at(i).isDictionary() && objects.at(i)["baudRate"].isInteger())
      entry = &objects.at(i);
    if (objects.at(i)["$classname"].stringValue() == "Ttylink") classNamed = true;
  }
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(classNamed);
  EXPECT_EQ((*entry)["baudRate"].integerValue(), 4800);
  for (const char* key : {"dataBits", "parity", "stopBits", "flowControl"}) {
    EXPECT_TRUE((*entry)[key].isInteger()) << key;
  }
  EXPECT_TRUE((*entry)["name"].isUid()) << "the names are objects";
  EXPECT_TRUE((*entry)["displayName"].isUid());
}

// A stored archive is outside input: wrong types and missing keys decode to
// a closed port with empty or zero fields, never a crash.
TEST_F(TtylinkTest, DamagedArchiveDecodesSafely) {
  kh::KeyedArchiver coder;
  coder.encodeObject(Ttylink::ttylinkWithName("/dev/ttyUSB0"), kh::kArchiveRootKey);
  std::optional<kh::Value> archive = coder.archiveValue();
  ASSERT_TRUE(archive.has_value());
  // A reference into archive, so the edits below damage the very value the unarchiver is given
  // later.
  kh::Array& objects = *archive->dictionary()->find("$objects")->array();
  for (kh::Value& object : objects) {
    kh::Dictionary* entry = object.dictionary();
    if (entry == nullptr || !entry->contains("baudRate")) continue;
    entry->set("name", kh::Value(12));                         // not an object reference
    entry->set("baudRate", kh::Value("4800"));                 // not a number
    entry->set("dataBits", kh::Value(std::int64_t{1} << 40));  // out of range
    entry->remove("displayName");
  }
  kh::KeyedUnarchiver unarchiver(*archive, {"Ttylink"});
  auto back =
      std::dynamic_pointer_cast<Ttylink>(unarchiver.decodeObjectForKey(kh::kArchiveRootKey));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->name(), "");
  // A missing display name is rebuilt from the path, which decoded as empty here.
  EXPECT_EQ(back->displayName(), "Unnamed ()");
  // A damaged number becomes 0, not the default of 4800, and connecting with speed 0 would be
  // refused.
  EXPECT_EQ(back->baudRate(), 0);
  EXPECT_EQ(back->dataBits(), 0);
  // The empty name is caught before the speed is looked at, hence -5 and not EINVAL.
  EXPECT_EQ(back->connect(), kh::kTtylinkNoPath);
}

TEST_F(TtylinkTest, ArrayOfPortsRoundTrips) {
  std::vector<kh::ObjectPtr> ports = {Ttylink::ttylinkWithName("/dev/ttyUSB0"),
                                      Ttylink::ttylinkWithName("/dev/rfcomm0")};
  const std::optional<kh::Bytes> bytes = kh::KeyedArchiver::archivedDataWithRootObjects(ports);
  ASSERT_TRUE(bytes.has_value());
  const auto back = kh::KeyedUnarchiver::unarchiveArrayOfObjectsWithData(*bytes, {"Ttylink"});
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), 2u);
  // Checks the second element, so the order of the array has to survive as well as its size.
  EXPECT_EQ(std::dynamic_pointer_cast<Ttylink>((*back)[1])->name(), "/dev/rfcomm0");
}

}  // namespace
