// Ttylink.hpp: one serial device of the machine with its line settings.
//
// A Ttylink lists the serial devices present, opens one exclusively in raw
// non-blocking mode with its settings, polls it with a repeating run-loop
// timer, announces every poll with the bytes that were waiting
// (ZQNTtylinkDidRead on the default notification centre), notices when the
// device vanishes (a USB adapter pulled out: ZQNTtylinkDisappeared) or comes
// back (reopened silently), writes to it and closes it, restoring the
// terminal settings it found. There is no reading thread: all input arrives
// through the poll timer, on the main thread.
//
//   auto gps = Ttylink::ttylinkWithName("/dev/serial/by-id/usb-GPS-if00");
//   if (gps->connect() == kh::kTtylinkOpened) gps->startTimerWithInterval(2.0);
//   ...
//   gps->setTimer(nullptr);  // the timer keeps the object alive: stop it first
//   gps->closePort();
//
// Checked on pseudo-terminals (which ignore character size, parity and
// hardware flow control); the settings themselves are tested through
// kh::ttylinkLineSettings. Example: Ttylink_test.cpp.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ArchiveClassRegistry.hpp"
#include "platform/Codable.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Value.hpp"
#include "serial/TtylinkConstants.hpp"

namespace kh {

/// One pattern of device names to list.
struct TtylinkPattern {
  /// Relative to the device root; wildcards (fnmatch) in the last component
  /// only: "ttyUSB*", "serial/by-id/*".
  std::string glob;
  /// The entries are stable links to kernel devices (udev's by-id names): a
  /// kernel name they point to is not listed besides them.
  bool stableLinks = false;
  /// Keep only names with <sysfs tty root>/<name>/device: the kernel makes
  /// every ttyS node whether or not a port stands behind it.
  bool backedByDevice = false;
};

/// Where and how Ttylink looks for serial devices. Tests point the roots at
/// a temporary folder.
struct TtylinkDeviceSearch {
  std::string deviceRoot = "/dev";
  std::string sysfsTtyRoot = "/sys/class/tty";
  std::vector<TtylinkPattern> patterns = {
      {"serial/by-id/*", true, false}, {"ttyUSB*", false, false}, {"ttyACM*", false, false},
      {"ttyS*", false, true},          {"ttyAMA*", false, false}, {"rfcomm*", false, false},
  };
  /// Full paths listed too when present (a device the patterns miss).
  std::vector<std::string> extraPaths;
};

/// The device calls Ttylink makes, so a test can make any of them fail.
/// Each returns what the system call returns (-1 and errno on failure).
struct TtylinkSystemCalls {
  int (*open)(const char* path, int flags);
  int (*close)(int fd);
  int (*fstat)(int fd, struct stat* info);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*setExclusive)(int fd, bool exclusive);  // TIOCEXCL, TIOCNXCL
  int (*bytesWaiting)(int fd, int* count);      // FIONREAD
  int (*bytesUnsent)(int fd, int* count);       // TIOCOUTQ
  int (*getModemLines)(int fd, int* bits);      // TIOCMGET
  int (*setModemLines)(int fd, int bits);       // TIOCMBIS
  int (*clearModemLines)(int fd, int bits);     // TIOCMBIC
  int (*tcgetattr)(int fd, termios* settings);
  int (*tcsetattr)(int fd, int when, const termios* settings);
  int (*cfsetispeed)(termios* settings, speed_t speed);
  int (*cfsetospeed)(termios* settings, speed_t speed);
  int (*tcflush)(int fd, int queues);
  int (*tcflow)(int fd, int action);
  /// Waits between two looks at the unsent output while closing.
  void (*pause)(double seconds);

  static TtylinkSystemCalls system();
};

/// The table every Ttylink uses; the real calls unless a test replaced some.
TtylinkSystemCalls& ttylinkSystemCalls();

/// The termios speed constant of a line speed in bits per second, for the
/// standard speeds from 300 to 4000000; nullopt for any other value.
std::optional<speed_t> ttylinkSpeed(std::int32_t baudRate);

/// The terminal settings Ttylink applies to a device whose current settings
/// are `found`: raw (no line editing, echo, signals, CR/LF translation, output
/// processing or flow-control characters; reads return at once), receiver on,
/// modem lines ignored, breaks ignored, then character size, parity, stop bits
/// and flow control by their codes (kTtylink... in TtylinkConstants.hpp).
/// Stop bits 0 and flow-control flags the code leaves alone keep `found`'s
/// value. The speeds are left as found.
termios ttylinkLineSettings(const termios& found, std::int32_t dataBits, std::int32_t parity,
                            std::int32_t stopBits, std::int32_t flowControl);

/// "Unnamed (cu.gps)" for "/dev/cu.gps": the path less a leading "/dev/".
std::string ttylinkDefaultDisplayName(std::string_view path);

}  // namespace kh

class Ttylink : public kh::Object, public kh::Codable {
 public:
  /// A device object with the default settings (4800 baud, 8 data bits, no
  /// parity, stop bits as found, no flow control), closed.
  static std::shared_ptr<Ttylink> ttylinkWithName(std::string_view path);
  /// The serial devices present: the paths matching the search's patterns
  /// that stat() as character devices (dangling links are not), less the
  /// kernel names a listed by-id link points to, plus the present extra
  /// paths; sorted, each once. Empty when the device root can't be read.
  static std::vector<std::string> availableTtylinks();
  static const kh::TtylinkDeviceSearch& deviceSearch();
  static void setDeviceSearch(kh::TtylinkDeviceSearch search);
  /// Makes "Ttylink" archives decodable (done when the library loads; safe to
  /// call again).
  static void registerArchiveClass();

  explicit Ttylink(std::string_view path);
  ~Ttylink() override;
  Ttylink(const Ttylink&) = delete;
  Ttylink& operator=(const Ttylink&) = delete;

  std::string className() const override { return "Ttylink"; }
  std::string archiveClassName() const override { return "Ttylink"; }
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;
  /// The archived form: the two names and the five settings; closed, not
  /// connected, no timer.
  static std::shared_ptr<Ttylink> initWithCoder(kh::KeyedUnarchiver& coder);

  /// Opens and configures the device with its own settings; configurePort's result.
  int connect();
  /// Opens the device (openPort) and, when it is open afterwards (also when it
  /// was already open: -4), applies the settings. Returns openPort's code, or
  /// a positive error number after an unsupported speed or a failing settings
  /// call. After such a failure a device this call opened is closed again; one
  /// that was already open (another service may share it) stays open with the
  /// settings it had.
  int configurePort(std::int32_t baudRate, std::int32_t dataBits, std::int32_t parity,
                    std::int32_t stopBits, std::int32_t flowControl);
  /// 0 opened, -4 already open, -5 no path, else the error number (16 when
  /// another program holds the device).
  int openPort();
  /// Waits at most half a second for unsent output (then discards it),
  /// restores the settings found when the device was configured, closes it.
  /// Does nothing to a closed device.
  void closePort();
  bool isOpen() const { return fd_ != -1; }
  /// The device path is present as a character device.
  bool stillAvailable() const;

  /// Starts polling at the interval, in the default, event-tracking and
  /// modal-panel modes; a timer already polling faster is kept as it is.
  void startTimerWithInterval(double intervalSeconds);
  /// One poll: the timer's action.
  void readWithTimer(kh::Timer& timer);
  /// The bytes now waiting, at most kTtylinkReadLimit; nullopt when none are
  /// or the read fails.
  std::optional<kh::Bytes> dataRead();
  /// One write of all the bytes: the number written (possibly fewer), -1 on
  /// failure, or -6 when the device is not open.
  int writeData(const kh::Bytes& data);

  /// Modem lines, 0 or 1; 0 with a log line when the device has none or is closed.
  int getDTR();
  int getRTS();
  int getDCD();
  int getDSR();
  int getCTS();
  int getRNG();
  void toggleDTR();
  void toggleRTS();

  // The names and settings are observable under their own names (the
  // preferences window binds to them); every setter notifies.
  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& displayName() const { return displayName_; }
  void setDisplayName(std::string displayName);
  std::int32_t baudRate() const { return baudRate_; }
  void setBaudRate(std::int32_t value);
  std::int32_t dataBits() const { return dataBits_; }
  void setDataBits(std::int32_t value);
  std::int32_t parity() const { return parity_; }
  void setParity(std::int32_t value);
  std::int32_t stopBits() const { return stopBits_; }
  void setStopBits(std::int32_t value);
  std::int32_t flowControl() const { return flowControl_; }
  void setFlowControl(std::int32_t value);
  /// Observable under "isConnected".
  bool isConnected() const { return isConnected_; }
  void setIsConnected(bool connected);
  const kh::TimerPtr& timer() const { return timer_; }
  /// Invalidates the timer held so far, then holds the new one; null stops polling.
  void setTimer(kh::TimerPtr timer);

  std::int32_t nMissedCycles() const { return nMissedCycles_; }
  int fd() const { return fd_; }
  /// The settings the device had when it was configured after opening; they
  /// are written back on closing.
  const std::optional<termios>& previousSettings() const { return previousSettings_; }

  kh::Value valueForKey(std::string_view key) const override;
  /// The two names (strings) and the five settings (numbers, in the 32-bit range).
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

 private:
  const std::int32_t* settingForKey(std::string_view key) const;
  int failConfiguring(const char* call, int error, bool wasOpen);
  int modemLine(int bit, const char* lineName);
  void toggleModemLine(int bit, const char* lineName);

  std::string name_;
  std::string displayName_;
  std::int32_t baudRate_ = kh::kTtylinkDefaultBaudRate;
  std::int32_t dataBits_ = kh::kTtylinkDefaultDataBits;
  std::int32_t parity_ = kh::kTtylinkParityNone;
  std::int32_t stopBits_ = kh::kTtylinkStopBitsAsFound;
  std::int32_t flowControl_ = kh::kTtylinkFlowControlNone;
  bool isConnected_ = false;
  kh::TimerPtr timer_;
  std::int32_t nMissedCycles_ = 0;
  /// A reconnect after the device came back failed: the next polls try again.
  bool reconnectPending_ = false;
  int fd_ = -1;
  std::optional<termios> previousSettings_;
  std::array<std::uint8_t, kh::kTtylinkReadLimit> buffer_{};
};
