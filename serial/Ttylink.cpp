// Ttylink.cpp: serial devices over POSIX termios. See Ttylink.hpp.
#include "serial/Ttylink.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <utility>

#include "platform/ArchiveClassRegistry.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Log.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Observable.hpp"

namespace kh {
namespace {

// open and ioctl take variable arguments, so these functions with fixed parameters stand for them
// in the call table.
int systemOpen(const char* path, int flags) {
  return ::open(path, flags);
}
int systemSetExclusive(int fd, bool exclusive) {
  return ::ioctl(fd, exclusive ? TIOCEXCL : TIOCNXCL);
}
int systemBytesWaiting(int fd, int* count) {
  return ::ioctl(fd, FIONREAD, count);
}
// Counts the bytes still in the output queue; closePort polls it to see whether the output has
// left.
int systemBytesUnsent(int fd, int* count) {
  return ::ioctl(fd, TIOCOUTQ, count);
}
int systemGetModemLines(int fd, int* bits) {
  return ::ioctl(fd, TIOCMGET, bits);
}
// TIOCMBIS raises only the lines named in the mask and TIOCMBIC lowers only those, so the other
// lines keep their state. Both take the mask by pointer.
int systemSetModemLines(int fd, int bits) {
  return ::ioctl(fd, TIOCMBIS, &bits);
}
int systemClearModemLines(int fd, int bits) {
  return ::ioctl(fd, TIOCMBIC, &bits);
}
// Splits the time into whole seconds and nanoseconds: 0.01 becomes 0 s and 10,000,000 ns. When a
// signal interrupts the sleep, nanosleep writes the remaining time back into delay and the loop
// sleeps just that, so signals do not cut the pause short.
void systemPause(double seconds) {
  timespec delay{};
  delay.tv_sec = static_cast<time_t>(seconds);
  delay.tv_nsec = static_cast<long>((seconds - static_cast<double>(delay.tv_sec)) * 1e9);
  while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

// How often closing looks at the unsent output within kTtylinkDrainSecondsLimit.
constexpr double kDrainCheckSeconds = 0.01;

// One setting for the whole process, built at first use, so it also exists for a caller that runs
// during static initialization.
TtylinkDeviceSearch& searchSetting() {
  static TtylinkDeviceSearch search;
  return search;
}

// stat follows symbolic links, so a link to a device counts as the device, while a dangling link
// or a missing path gives false.
bool isCharacterDevice(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

// "Port /dev/ttyUSB0 (GPS)" as the poll's log lines name a device.
std::string portWords(const Ttylink& link) {
  return "Port " + link.name() + " (" + link.displayName() + ")";
}

std::string errorText(int error) {
  return std::to_string(error);
}

}  // namespace

TtylinkSystemCalls TtylinkSystemCalls::system() {
  TtylinkSystemCalls calls{};
  calls.open = systemOpen;
  calls.close = ::close;
  calls.fstat = ::fstat;
  calls.read = ::read;
  calls.write = ::write;
  calls.setExclusive = systemSetExclusive;
  calls.bytesWaiting = systemBytesWaiting;
  calls.bytesUnsent = systemBytesUnsent;
  calls.getModemLines = systemGetModemLines;
  calls.setModemLines = systemSetModemLines;
  calls.clearModemLines = systemClearModemLines;
  calls.tcgetattr = ::tcgetattr;
  calls.tcsetattr = ::tcsetattr;
  calls.cfsetispeed = ::cfsetispeed;
  calls.cfsetospeed = ::cfsetospeed;
  calls.tcflush = ::tcflush;
  calls.tcflow = ::tcflow;
  calls.pause = systemPause;
  return calls;
}

// The reference is to the one table used for every device call here, so an entry replaced through
// it takes effect from the next call on, for all links.
TtylinkSystemCalls& ttylinkSystemCalls() {
  static TtylinkSystemCalls calls = TtylinkSystemCalls::system();
  return calls;
}

// termios wants its own constants rather than plain rates. 9600 gives B9600; a rate not in the
// table, such as 14400, gives nothing, and configurePort then fails with EINVAL.
std::optional<speed_t> ttylinkSpeed(std::int32_t baudRate) {
  struct SpeedEntry {
    std::int32_t bitsPerSecond;
    speed_t constant;
  };
  static constexpr SpeedEntry kSpeeds[] = {
      {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
      {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},
      {38400, B38400},     {57600, B57600},     {115200, B115200},   {230400, B230400},
      {460800, B460800},   {500000, B500000},   {576000, B576000},   {921600, B921600},
      {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
      {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
  };
  for (const SpeedEntry& entry : kSpeeds) {
    if (entry.bitsPerSecond == baudRate) return entry.constant;
  }
  return std::nullopt;
}

// Works on a copy of the settings found, so flags not named here keep their values, and touches no
// device: configurePort adds the speed and writes the result.
termios ttylinkLineSettings(const termios& found, std::int32_t dataBits, std::int32_t parity,
                            std::int32_t stopBits, std::int32_t flowControl) {
  termios t = found;
  // Raw: bytes pass unchanged both ways and a read returns what is there.
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IUCLC | IMAXBEL | IXON | IXOFF | IXANY);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
  // Breaks are ignored instead of being read as a zero byte, and input parity is checked. As
  // PARMRK is cleared above, no marker bytes are put into the data for a bad byte.
  t.c_iflag |= IGNBRK | INPCK;
  // With both at 0 a read does not wait for bytes: on an empty queue it returns 0, which dataRead
  // treats as no data.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;

  // CSIZE is a mask of several bits, so the old size must be cleared before a new one is or-ed in,
  // or the two would mix. CREAD enables the receiver; CLOCAL makes the line ignore carrier loss.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CREAD | CLOCAL);
  // Eight bits is the fallback for any number other than 5, 6 or 7, including 0.
  tcflag_t size = CS8;
  if (dataBits == 5) size = CS5;
  if (dataBits == 6) size = CS6;
  if (dataBits == 7) size = CS7;
  t.c_cflag |= size | CREAD | CLOCAL;

  if (parity == kTtylinkParityEven) {
    t.c_cflag |= PARENB;
    // PARODD may be left on from the settings found, which would turn even parity into odd.
    t.c_cflag &= ~static_cast<tcflag_t>(PARODD);
  } else if (parity == kTtylinkParityOdd) {
    t.c_cflag |= PARENB | PARODD;
  } else {
    t.c_cflag &= ~static_cast<tcflag_t>(PARENB);
  }

  // CSTOPB means two stop bits. A value that is neither constant leaves the stop bits as they were
  // found.
  if (stopBits == kTtylinkStopBitsOne) t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
  if (stopBits == kTtylinkStopBitsTwo) t.c_cflag |= CSTOPB;

  // Software flow control pauses the sender with XOFF and XON bytes in the data itself, hardware
  // flow control with the RTS and CTS lines. An unknown value turns both off.
  if (flowControl == kTtylinkFlowControlSoftware) {
    t.c_iflag |= IXON | IXOFF | IXANY;
  } else if (flowControl == kTtylinkFlowControlHardware) {
    t.c_cflag |= CRTSCTS;
  } else {
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  }
  return t;
}

// "/dev/ttyUSB0" gives "Unnamed (ttyUSB0)"; a path outside /dev/ is shown whole.
std::string ttylinkDefaultDisplayName(std::string_view path) {
  constexpr std::string_view kDevPrefix = "/dev/";
  if (path.substr(0, kDevPrefix.size()) == kDevPrefix) path.remove_prefix(kDevPrefix.size());
  return "Unnamed (" + std::string(path) + ")";
}

}  // namespace kh

// --- Listing ---------------------------------------------------------------

const kh::TtylinkDeviceSearch& Ttylink::deviceSearch() {
  return kh::searchSetting();
}

void Ttylink::setDeviceSearch(kh::TtylinkDeviceSearch search) {
  kh::searchSetting() = std::move(search);
}

std::vector<std::string> Ttylink::availableTtylinks() {
  namespace fs = std::filesystem;
  // Works in three passes: collect the devices matching the patterns and the extra paths, drop
  // kernel names covered by a stable link, then sort. If a link under /dev/serial/by-id leads to
  // /dev/ttyUSB0 and both were found by patterns, only the link is listed.
  const kh::TtylinkDeviceSearch& search = deviceSearch();
  struct Found {
    std::string path;
    bool stableLink;
    bool extra;
  };
  std::vector<Found> found;
  for (const kh::TtylinkPattern& pattern : search.patterns) {
    std::string folder = search.deviceRoot;
    std::string namePattern = pattern.glob;
    const std::size_t slash = pattern.glob.rfind('/');
    if (slash != std::string::npos) {
      folder += "/" + pattern.glob.substr(0, slash);
      namePattern = pattern.glob.substr(slash + 1);
    }
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened adds nothing, and the other patterns still count.
    if (dir == nullptr) continue;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string entryName = entry->d_name;
      if (entryName == "." || entryName == "..") continue;
      // With FNM_PERIOD a leading dot must be written out in the pattern, so "*" does not match
      // hidden entries.
      if (::fnmatch(namePattern.c_str(), entryName.c_str(), FNM_PERIOD) != 0) continue;
      std::string path = folder + "/" + entryName;
      if (!kh::isCharacterDevice(path)) continue;
      if (pattern.backedByDevice) {
        std::error_code error;
        // Only a tty whose sysfs entry has "device" is kept, which leaves out virtual consoles.
        // The error-code overload makes a failed lookup count as absent instead of throwing.
        if (!fs::exists(fs::path(search.sysfsTtyRoot) / entryName / "device", error)) continue;
      }
      found.push_back({std::move(path), pattern.stableLinks, false});
    }
    ::closedir(dir);
  }
  for (const std::string& path : search.extraPaths) {
    // Extra paths skip the pattern and sysfs tests, and the extra mark keeps them from being
    // hidden below, but they must still be character devices.
    if (kh::isCharacterDevice(path)) found.push_back({path, false, true});
  }

  // A kernel name is hidden behind the stable link that names the same device.
  std::set<fs::path> linkedDevices;
  for (const Found& f : found) {
    std::error_code error;
    if (!f.stableLink) continue;
    // canonical follows the link to the device node, the form in which the kernel names are
    // compared below. A link that no longer resolves hides nothing.
    fs::path target = fs::canonical(f.path, error);
    if (!error) linkedDevices.insert(target);
  }
  std::vector<std::string> paths;
  for (const Found& f : found) {
    // Stable links are not compared with each other, so two links to one device are both listed. A
    // kernel name that cannot be resolved stays in the list as well.
    if (!f.stableLink && !f.extra && !linkedDevices.empty()) {
      std::error_code error;
      fs::path target = fs::canonical(f.path, error);
      if (!error && linkedDevices.count(target) != 0) continue;
    }
    paths.push_back(f.path);
  }
  std::sort(paths.begin(), paths.end());
  // unique removes only neighbours, so the sort must come first. Duplicates arise when two
  // patterns, or a pattern and an extra path, give the same path.
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

// --- Life and archives -----------------------------------------------------

std::shared_ptr<Ttylink> Ttylink::ttylinkWithName(std::string_view path) {
  return std::make_shared<Ttylink>(path);
}

Ttylink::Ttylink(std::string_view path)
    : name_(path), displayName_(kh::ttylinkDefaultDisplayName(path)) {}

Ttylink::~Ttylink() {
  // The owner closes the device; a running timer would hold this object, so
  // one left here is only a stopped or never-started one.
  if (timer_) timer_->invalidate();
}

// Stores the names and the five line settings, but neither the descriptor nor the connection
// state, so a decoded link starts unconnected. The keys must match those in initWithCoder, or
// existing archives lose the value.
void Ttylink::encodeWithCoder(kh::KeyedArchiver& coder) const {
  coder.encodeString(name_, "name");
  coder.encodeString(displayName_, "displayName");
  coder.encodeInt32(baudRate_, "baudRate");
  coder.encodeInt32(dataBits_, "dataBits");
  coder.encodeInt32(parity_, "parity");
  coder.encodeInt32(stopBits_, "stopBits");
  coder.encodeInt32(flowControl_, "flowControl");
}

std::shared_ptr<Ttylink> Ttylink::initWithCoder(kh::KeyedUnarchiver& coder) {
  // A missing name becomes the empty string, which openPort refuses with kTtylinkNoPath.
  auto link = std::make_shared<Ttylink>(coder.decodeStringForKey("name").value_or(""));
  // An archive without a display name shows the default one.
  link->displayName_ =
      coder.decodeStringForKey("displayName").value_or(kh::ttylinkDefaultDisplayName(link->name_));
  link->baudRate_ = coder.decodeInt32ForKey("baudRate");
  link->dataBits_ = coder.decodeInt32ForKey("dataBits");
  link->parity_ = coder.decodeInt32ForKey("parity");
  link->stopBits_ = coder.decodeInt32ForKey("stopBits");
  link->flowControl_ = coder.decodeInt32ForKey("flowControl");
  return link;
}

void Ttylink::registerArchiveClass() {
  kh::registerArchiveClass(
      "Ttylink", [](kh::KeyedUnarchiver& coder) -> kh::ObjectPtr { return initWithCoder(coder); });
}

namespace {
// Archives naming Ttylink decode as soon as the library is loaded.
[[maybe_unused]] const bool kArchiveClassRegistered = [] {
  Ttylink::registerArchiveClass();
  return true;
}();
}  // namespace

// The one table of numeric keys, shared by valueForKey and setValueForKey. The pointer leads into
// this object; an unknown key gives null.
const std::int32_t* Ttylink::settingForKey(std::string_view key) const {
  if (key == "baudRate") return &baudRate_;
  if (key == "dataBits") return &dataBits_;
  if (key == "parity") return &parity_;
  if (key == "stopBits") return &stopBits_;
  if (key == "flowControl") return &flowControl_;
  return nullptr;
}

kh::Value Ttylink::valueForKey(std::string_view key) const {
  if (key == "isConnected") return isConnected_;
  if (key == "name") return name_;
  if (key == "displayName") return displayName_;
  if (const std::int32_t* setting = settingForKey(key)) return *setting;
  return Object::valueForKey(key);
}

// Returns false and changes nothing for an unknown key, a value of the wrong type or a number out
// of range. isConnected can be read by key but not set, as it follows the port.
bool Ttylink::setValueForKey(std::string_view key, const kh::Value& value) {
  if (key == "name" || key == "displayName") {
    const std::string* text = value.string();
    if (text == nullptr) return false;
    kh::setAndNotify(*this, key, key == "name" ? name_ : displayName_, *text);
    return true;
  }
  const std::int32_t* setting = settingForKey(key);
  if (setting == nullptr || !value.isNumber()) return false;
  const std::int64_t number = value.integerValue();
  // Checked before narrowing: 4294976896 is 2^32 + 9600 and would otherwise become 9600 without
  // notice.
  if (number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  // settingForKey is const so that valueForKey can use it too; this method is not const, so
  // writing to the member is allowed.
  kh::setAndNotify(*this, key, *const_cast<std::int32_t*>(setting),
                   static_cast<std::int32_t>(number));
  return true;
}

void Ttylink::setName(std::string name) {
  kh::setAndNotify(*this, "name", name_, std::move(name));
}
void Ttylink::setDisplayName(std::string displayName) {
  kh::setAndNotify(*this, "displayName", displayName_, std::move(displayName));
}
// Like the other setters of line settings, this writes nothing to the device; connect() uses the
// stored numbers when it next runs.
void Ttylink::setBaudRate(std::int32_t value) {
  kh::setAndNotify(*this, "baudRate", baudRate_, value);
}
void Ttylink::setDataBits(std::int32_t value) {
  kh::setAndNotify(*this, "dataBits", dataBits_, value);
}
void Ttylink::setParity(std::int32_t value) {
  kh::setAndNotify(*this, "parity", parity_, value);
}
void Ttylink::setStopBits(std::int32_t value) {
  kh::setAndNotify(*this, "stopBits", stopBits_, value);
}
void Ttylink::setFlowControl(std::int32_t value) {
  kh::setAndNotify(*this, "flowControl", flowControl_, value);
}

void Ttylink::setIsConnected(bool connected) {
  kh::setAndNotify(*this, "isConnected", isConnected_, connected);
}

// --- Opening, configuring, closing -----------------------------------------

int Ttylink::openPort() {
  // Gives kTtylinkOpened for a fresh open, kTtylinkAlreadyOpen with the port left as it is, or an
  // error. configurePort needs the first two kept apart to decide whether a failure may close the
  // port.
  if (isOpen()) return kh::kTtylinkAlreadyOpen;
  if (name_.empty()) return kh::kTtylinkNoPath;
  kh::TtylinkSystemCalls& sys = kh::ttylinkSystemCalls();
  // O_NOCTTY keeps the device from becoming the controlling terminal of the process. O_NONBLOCK
  // keeps open from waiting for a carrier, and stays in force for later reads and writes.
  const int fd = sys.open(name_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno != 0 ? errno : EIO;

  // Only a terminal is configured and read: a stored path naming a plain
  // file or a pipe is refused before anything is done to it.
  struct stat info {};
  int error = 0;
  // Looks at the descriptor, not the path, so the thing checked is the thing opened. A character
  // device that is no terminal, such as /dev/null, passes the S_ISCHR test but then fails
  // setExclusive.
  if (sys.fstat(fd, &info) != 0) {
    error = errno != 0 ? errno : EIO;
  } else if (!S_ISCHR(info.st_mode)) {
    error = ENOTTY;
  } else if (sys.setExclusive(fd, true) != 0) {
    // No other program may open the device while we hold it, so no one
    // splits its bytes with us.
    error = errno != 0 ? errno : EIO;
  }
  // fd_ is assigned only after every check has passed, so a failure must close the local
  // descriptor here or it would leak.
  if (error != 0) {
    sys.close(fd);
    return error;
  }
  fd_ = fd;
  return kh::kTtylinkOpened;
}

// The common end of every failed step in configurePort: it logs, closes the port only if this
// attempt opened it, and returns the error for the caller to pass on.
int Ttylink::failConfiguring(const char* call, int error, bool wasOpen) {
  if (error <= 0) error = EIO;
  const std::string words = "Failed to configure serial port " + displayName_ + " (" + name_ +
                            "): " + call + " gave error " + kh::errorText(error) + ".";
  if (wasOpen) {
    // Another service may be reading the port with the settings it has: it
    // stays open with them.
    kh::log(words + " Keeping it open with its settings.");
    return error;
  }
  kh::log(words + " Closing it.");
  closePort();
  return error;
}

int Ttylink::configurePort(std::int32_t baudRate, std::int32_t dataBits, std::int32_t parity,
                           std::int32_t stopBits, std::int32_t flowControl) {
  const int result = openPort();
  // Tests the port rather than the result, because kTtylinkAlreadyOpen is no failure here.
  if (!isOpen()) return result;
  const bool wasOpen = result == kh::kTtylinkAlreadyOpen;
  kh::TtylinkSystemCalls& sys = kh::ttylinkSystemCalls();
  // errno is passed as an argument, so it is read before the logging and closing in
  // failConfiguring can change it.
  auto fail = [&](const char* call, int error) { return failConfiguring(call, error, wasOpen); };

  termios current{};
  if (sys.tcgetattr(fd_, &current) != 0) return fail("tcgetattr", errno);
  // The settings to restore are those the device had before we first changed
  // it; configuring again while open keeps them.
  if (!previousSettings_) previousSettings_ = current;

  termios wanted = kh::ttylinkLineSettings(current, dataBits, parity, stopBits, flowControl);
  const std::optional<speed_t> speed = kh::ttylinkSpeed(baudRate);
  // The new settings are built completely before the device is touched, so a rate without a
  // constant fails while the line still runs as it did.
  if (!speed) return fail(("speed " + std::to_string(baudRate)).c_str(), EINVAL);
  // The two cfset calls only edit the struct; tcsetattr below is what applies the speed.
  if (sys.cfsetispeed(&wanted, *speed) != 0) return fail("cfsetispeed", errno);
  if (sys.cfsetospeed(&wanted, *speed) != 0) return fail("cfsetospeed", errno);

  // Stale bytes from before go; output held by an earlier XOFF restarts.
  sys.tcflush(fd_, TCIOFLUSH);
  sys.tcflow(fd_, TCOON);
  if (sys.tcsetattr(fd_, TCSANOW, &wanted) != 0) return fail("tcsetattr", errno);

  // Any successful configuration ends the retries, including a connect() made from outside the
  // poll.
  reconnectPending_ = false;
  setIsConnected(true);
  return result;
}

int Ttylink::connect() {
  return configurePort(baudRate_, dataBits_, parity_, stopBits_, flowControl_);
}

void Ttylink::closePort() {
  // Closing a closed port does nothing, so callers need not check first. The steps below need a
  // valid descriptor, so close comes after draining, flushing, restoring the settings and giving
  // up exclusive use.
  if (!isOpen()) return;
  kh::TtylinkSystemCalls& sys = kh::ttylinkSystemCalls();

  // Wait a little for the output to leave; a receiver that holds the line
  // (flow control) must not keep us here, nor make close() wait for it.
  bool drained = false;
  // A limit of 1 second would give 100 pauses of 0.01 s, with a look at the queue before each and
  // one last look after them.
  const int checks = static_cast<int>(kh::kTtylinkDrainSecondsLimit / kh::kDrainCheckSeconds);
  for (int check = 0;; ++check) {
    int unsent = 0;
    // A device that can no longer be asked, for instance an unplugged one, counts as not drained
    // and ends the wait at once.
    if (sys.bytesUnsent(fd_, &unsent) != 0) break;
    if (unsent <= 0) {
      drained = true;
      break;
    }
    if (check >= checks) break;
    sys.pause(kh::kDrainCheckSeconds);
  }
  if (!drained) {
    kh::log("Failed to drain serial port " + displayName_ + " (" + name_ + ") on closing");
  }
  // Unread input is dropped in either case, unsent output only when it did not drain in time.
  sys.tcflush(fd_, drained ? TCIFLUSH : TCIOFLUSH);

  // previousSettings_ is empty if the settings could never be read. A failed restore is only
  // logged, as the descriptor must be closed regardless.
  if (previousSettings_ && sys.tcsetattr(fd_, TCSANOW, &*previousSettings_) != 0) {
    kh::log("Failed to restore previous settings on closing serial port " + displayName_ + " (" +
            name_ + ")");
  }
  sys.setExclusive(fd_, false);
  sys.close(fd_);
  fd_ = -1;
  // Forgotten so that the next open records the settings the device has then. This and fd_ are
  // reset before the notification, so observers already find the port closed.
  previousSettings_.reset();
  if (isConnected_) setIsConnected(false);
}

// Asks the file system anew by path, because a descriptor can stay open after its device node is
// gone.
bool Ttylink::stillAvailable() const {
  return !name_.empty() && kh::isCharacterDevice(name_);
}

// --- Polling ---------------------------------------------------------------

void Ttylink::setTimer(kh::TimerPtr timer) {
  if (timer_) timer_->invalidate();
  if (!timer) reconnectPending_ = false;  // polling stops: nothing is left to retry
  timer_ = std::move(timer);
}

void Ttylink::startTimerWithInterval(double intervalSeconds) {
  // A running timer is replaced only by one at least as frequent: with 0.5 s running, a request
  // for 1 s is ignored, while 0.5 s or 0.2 s takes over.
  if (timer_ && timer_->isValid() && intervalSeconds > timer_->timeInterval()) return;
  nMissedCycles_ = 0;
  // The timer holds this object while it runs, as the poll needs it; the
  // owner stops the timer (setTimer(nullptr)) before letting the object go.
  std::shared_ptr<Ttylink> self = std::static_pointer_cast<Ttylink>(weak_from_this().lock());
  Ttylink* raw = this;
  kh::TimerPtr timer = kh::Timer::make(intervalSeconds, true, [self, raw](kh::Timer& fired) {
    (self ? self.get() : raw)->readWithTimer(fired);
  });
  setTimer(timer);
  kh::RunLoop::main().addTimer(timer, kh::kRunLoopCommonModes);
}

// One poll has one of three outcomes: a reconnect after a gap, a read that is posted, or one more
// missed cycle.
void Ttylink::readWithTimer(kh::Timer& timer) {
  if (stillAvailable()) {
    if (nMissedCycles_ > 0 || reconnectPending_) {
      // A device that comes back may not open at once (udev still setting
      // its permissions, another program holding it): the following polls
      // try again, and post nothing until it is connected.
      if (nMissedCycles_ > 0) kh::log(kh::portWords(*this) + " reappeared. Reconnecting");
      // The old descriptor belongs to the device that went away. It must be closed first, or
      // connect() would find the port open and return kTtylinkAlreadyOpen, which the next line
      // counts as a failure.
      closePort();
      const int result = connect();
      // Remembers the failure because nMissedCycles_ is reset below: if this open fails with
      // EACCES, the flag alone sends the next poll back into this branch.
      reconnectPending_ = result != kh::kTtylinkOpened;
      if (reconnectPending_) {
        kh::log("Failed to reconnect " + kh::portWords(*this) + ": error " + kh::errorText(result) +
                ". Trying again at the next poll.");
      }
      nMissedCycles_ = 0;
      return;
    }
    std::optional<kh::Bytes> data = dataRead();
    kh::Value userInfo;
    // The notification is posted even when nothing was read, then without user info, so observers
    // must expect the data key to be missing.
    if (data) userInfo = kh::Dictionary{{std::string(ZQKTtylinkData), std::move(*data)}};
    kh::NotificationCenter::defaultCenter().postNotificationName(ZQNTtylinkDidRead, this,
                                                                 std::move(userInfo));
    return;
  }
  ++nMissedCycles_;
  kh::log(kh::portWords(*this) + " has disappeared for " + std::to_string(nMissedCycles_) +
          " cycles");
  // Time counts from the first missed poll, hence the minus 1: at 0.5 s a poll, the fifth miss
  // stands for 4 × 0.5 = 2 seconds.
  if (static_cast<double>(nMissedCycles_ - 1) * timer.timeInterval() >
      kh::kTtylinkMissingSecondsLimit) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%3.1f", kh::kTtylinkMissingSecondsLimit);
    kh::log(kh::portWords(*this) + " missing for more than " + seconds +
            " seconds. Stopping and cleaning up.");
    // Counting starts afresh, so if the observer leaves the timer running and the device stays
    // away, the notification comes again after another full wait.
    nMissedCycles_ = 0;
    // Stopping the timer and closing are the observer's work.
    kh::NotificationCenter::defaultCenter().postNotificationName(ZQNTtylinkDisappeared, this);
  }
}

// A closed port, a failed call and an empty queue all give nullopt, so a result always holds at
// least one byte.
std::optional<kh::Bytes> Ttylink::dataRead() {
  if (!isOpen()) return std::nullopt;
  kh::TtylinkSystemCalls& sys = kh::ttylinkSystemCalls();
  int waiting = 0;
  if (sys.bytesWaiting(fd_, &waiting) != 0 || waiting <= 0) return std::nullopt;
  // Takes at most one buffer a call; what does not fit stays queued for the next one. read may
  // also deliver less than asked, so only the bytes it got are copied.
  const std::size_t wanted = std::min(static_cast<std::size_t>(waiting), buffer_.size());
  const ssize_t got = sys.read(fd_, buffer_.data(), wanted);
  if (got <= 0) return std::nullopt;
  return kh::Bytes(buffer_.begin(), buffer_.begin() + got);
}

// Returns what write returns: the number of bytes taken, or -1 on an error. The port is
// non-blocking, so the number can be less than data.size(), and the rest is not sent again here.
int Ttylink::writeData(const kh::Bytes& data) {
  if (!isOpen()) return kh::kTtylinkNotOpen;
  return static_cast<int>(kh::ttylinkSystemCalls().write(fd_, data.data(), data.size()));
}

// --- Modem lines -------------------------------------------------------------

int Ttylink::modemLine(int bit, const char* lineName) {
  // A result of 0 means either that the line is off or that it could not be read; only the log
  // tells the two apart.
  int bits = 0;
  if (!isOpen() || kh::ttylinkSystemCalls().getModemLines(fd_, &bits) != 0) {
    kh::log(std::string("Failed to read modem line ") + lineName + " of serial port " +
            displayName_ + " (" + name_ + "). Returning 0.");
    return 0;
  }
  return (bits & bit) != 0 ? 1 : 0;
}

// Reads the lines first to learn which way to switch, then changes the one bit: with DTR on, only
// TIOCM_DTR is cleared and RTS stays as it is.
void Ttylink::toggleModemLine(int bit, const char* lineName) {
  kh::TtylinkSystemCalls& sys = kh::ttylinkSystemCalls();
  int bits = 0;
  if (!isOpen() || sys.getModemLines(fd_, &bits) != 0) {
    kh::log(std::string("Failed to read modem line ") + lineName + " of serial port " +
            displayName_ + " (" + name_ + "). Ignoring.");
    return;
  }
  const int result =
      (bits & bit) != 0 ? sys.clearModemLines(fd_, bit) : sys.setModemLines(fd_, bit);
  if (result != 0) {
    kh::log(std::string("Failed to toggle modem line ") + lineName + " of serial port " +
            displayName_ + " (" + name_ + ")");
  }
}

int Ttylink::getDTR() {
  return modemLine(TIOCM_DTR, "DTR");
}
int Ttylink::getRTS() {
  return modemLine(TIOCM_RTS, "RTS");
}
// TIOCM_CAR is the termios name for the carrier detect line.
int Ttylink::getDCD() {
  return modemLine(TIOCM_CAR, "DCD");
}
int Ttylink::getDSR() {
  return modemLine(TIOCM_DSR, "DSR");
}
int Ttylink::getCTS() {
  return modemLine(TIOCM_CTS, "CTS");
}
int Ttylink::getRNG() {
  return modemLine(TIOCM_RNG, "RNG");
}
// Only DTR and RTS have toggles, as they are the lines the computer drives; the other four are
// inputs set by the device.
void Ttylink::toggleDTR() {
  toggleModemLine(TIOCM_DTR, "DTR");
}
void Ttylink::toggleRTS() {
  toggleModemLine(TIOCM_RTS, "RTS");
}
