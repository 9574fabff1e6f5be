// PseudoTerminal.hpp: pseudo-terminals standing for serial devices in tests,
// and a temporary folder standing for /dev with links to them.
//
//   kh::PseudoTerminal pty;                      // far end: pty.master()
//   kh::FakeDeviceFolder dev;                    // removed with its contents
//   dev.link("ttyUSB0", pty.slavePath());        // <dev>/ttyUSB0 -> /dev/pts/N
//   pty.writeFromFarEnd(bytes);                  // what a GPS would send
//   pty.waitUntilWaiting(bytes.size(), 2.0);     // bytes crossed the pair
//
// The test keeps its own descriptor of the device end (slave()), so the pair
// lives while the code under test opens and closes the path, and the test
// can read the device's terminal settings.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Value.hpp"

namespace kh {

class PseudoTerminal {
 public:
  /// Opens a pair; ok() tells whether that worked.
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  /// The far end: what is written here arrives at the device end.
  int master() const { return master_; }
  /// The test's own descriptor of the device end.
  int slave() const { return slave_; }
  /// "/dev/pts/N".
  const std::string& slavePath() const { return slavePath_; }

  /// Puts the device end in raw mode so bytes cross unchanged (code under test
  /// normally does this itself).
  bool makeSlaveRaw();
  /// Writes all the bytes at the far end; false when that fails or stalls.
  bool writeFromFarEnd(const Bytes& bytes);
  /// Waits (at most timeoutSeconds, polling) until the device end has at least
  /// `count` bytes waiting to be read; false on time-out.
  bool waitUntilWaiting(std::size_t count, double timeoutSeconds) const;
  /// Reads what reached the far end, waiting at most timeoutSeconds for
  /// `count` bytes; returns what arrived (possibly fewer).
  Bytes readAtFarEnd(std::size_t count, double timeoutSeconds);

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

/// A fresh temporary folder, removed with everything in it when destroyed.
class FakeDeviceFolder {
 public:
  FakeDeviceFolder();
  ~FakeDeviceFolder();
  FakeDeviceFolder(const FakeDeviceFolder&) = delete;
  FakeDeviceFolder& operator=(const FakeDeviceFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// path()/relative as a string.
  std::string operator/(std::string_view relative) const;
  /// Makes path()/relative a symbolic link to the target (folders on the way
  /// are created); an existing entry there is replaced. False on failure.
  bool link(std::string_view relative, const std::string& target) const;
  /// Makes an empty folder (and those on the way).
  bool makeFolder(std::string_view relative) const;
  /// Makes an empty plain file.
  bool makeFile(std::string_view relative) const;
  /// Removes the entry (not what a link points to).
  bool remove(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace kh
