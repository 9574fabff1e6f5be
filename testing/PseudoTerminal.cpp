// PseudoTerminal.cpp: see PseudoTerminal.hpp.
#include "testing/PseudoTerminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace kh {
namespace {

using Clock = std::chrono::steady_clock;

// The steady clock keeps time-outs right when the system time is changed. The cast is needed
// because fractional seconds don't convert to whole clock ticks by themselves.
Clock::time_point deadlineAfter(double seconds) {
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Waits up to 10 ms for the descriptor to become ready for the events.
void waitBriefly(int fd, short events) {
  // The result of the poll isn't looked at: callers try their own call again and check their
  // deadline, which can therefore be overrun by about one wait.
  pollfd entry{fd, events, 0};
  ::poll(&entry, 1, 10);
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
  char name[256] = {};
  if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    // With both at -1, ok() is false and the destructor closes nothing.
    master_ = slave_ = -1;
    return;
  }
  slavePath_ = name;
  // The far end never blocks the test.
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

bool PseudoTerminal::makeSlaveRaw() {
  termios settings{};
  // The settings are read first because cfmakeraw changes only some of them; the others go back as
  // they were.
  if (::tcgetattr(slave_, &settings) != 0) return false;
  ::cfmakeraw(&settings);
  // With both at zero a read returns at once, with no bytes when none are waiting.
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  return ::tcsetattr(slave_, TCSANOW, &settings) == 0;
}

bool PseudoTerminal::writeFromFarEnd(const Bytes& bytes) {
  std::size_t done = 0;
  // One deadline covers the whole call, not each piece. After a false return some of the bytes may
  // already have crossed.
  const Clock::time_point deadline = deadlineAfter(5.0);
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
      continue;
    }
    // EAGAIN means the pair's buffer is full until the device end is read, and EINTR a signal;
    // both are tried again.
    if (wrote < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (Clock::now() > deadline) return false;
    waitBriefly(master_, POLLOUT);
  }
  return true;
}

bool PseudoTerminal::waitUntilWaiting(std::size_t count, double timeoutSeconds) const {
  const Clock::time_point deadline = deadlineAfter(timeoutSeconds);
  for (;;) {
    int waiting = 0;
    // FIONREAD counts the bytes without taking them, so the code under test can still read them
    // all. The count is tested before the deadline, so even a zero time-out gets one look.
    if (::ioctl(slave_, FIONREAD, &waiting) == 0 && waiting >= 0 &&
        static_cast<std::size_t>(waiting) >= count) {
      return true;
    }
    if (Clock::now() > deadline) return false;
    waitBriefly(slave_, POLLIN);
  }
}

Bytes PseudoTerminal::readAtFarEnd(std::size_t count, double timeoutSeconds) {
  Bytes got;
  std::vector<std::uint8_t> buffer(4096);
  const Clock::time_point deadline = deadlineAfter(timeoutSeconds);
  while (got.size() < count) {
    // Each read takes all that fits the buffer, so the result can be longer than asked: with count
    // 10 and 30 bytes waiting, all 30 may come back.
    const ssize_t n = ::read(master_, buffer.data(), buffer.size());
    if (n > 0) {
      got.insert(got.end(), buffer.begin(), buffer.begin() + n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    if (Clock::now() > deadline) break;
    waitBriefly(master_, POLLIN);
  }
  return got;
}

FakeDeviceFolder::FakeDeviceFolder() {
  std::error_code error;
  // mkdtemp writes the final name over the X's, so the string must be modifiable. On failure path_
  // stays empty and the destructor removes nothing.
  std::string pattern = (std::filesystem::temp_directory_path(error) / "kh-dev-XXXXXX").string();
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

FakeDeviceFolder::~FakeDeviceFolder() {
  std::error_code error;
  // remove_all deletes symbolic links without following them, so the linked devices stay.
  if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

std::string FakeDeviceFolder::operator/(std::string_view relative) const {
  // The name must not start with a slash, or the join would drop path_ altogether.
  return (path_ / relative).string();
}

bool FakeDeviceFolder::link(std::string_view relative, const std::string& target) const {
  std::error_code error;
  const std::filesystem::path where = path_ / relative;
  std::filesystem::create_directories(where.parent_path(), error);
  // create_symlink fails on an existing entry, so that goes first. Each call resets the error, so
  // the last one alone decides the result; the target needn't exist.
  std::filesystem::remove(where, error);
  std::filesystem::create_symlink(target, where, error);
  return !error;
}

bool FakeDeviceFolder::makeFolder(std::string_view relative) const {
  std::error_code error;
  std::filesystem::create_directories(path_ / relative, error);
  return !error;
}

bool FakeDeviceFolder::makeFile(std::string_view relative) const {
  const std::filesystem::path where = path_ / relative;
  std::error_code error;
  std::filesystem::create_directories(where.parent_path(), error);
  // An existing file is emptied. If the folders couldn't be made, this open fails too, which is
  // why their error isn't checked.
  const int fd = ::open(where.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool FakeDeviceFolder::remove(std::string_view relative) const {
  std::error_code error;
  // Also false when there was nothing to remove.
  return std::filesystem::remove(path_ / relative, error);
}

}  // namespace kh
