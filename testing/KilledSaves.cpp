#include "testing/KilledSaves.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace kh::testing {

namespace {

// Kills the child (when still running) and reaps it; the wait status, or -1.
int killAndReap(pid_t child) {
  ::kill(child, SIGKILL);
  int status = 0;
  pid_t reaped;
  do reaped = ::waitpid(child, &status, 0);
  while (reaped < 0 && errno == EINTR);
  return reaped == child ? status : -1;
}

}  // namespace

::testing::AssertionResult killWhileSaving(const std::function<void(int readyFd)>& saveLoop,
                                           std::chrono::microseconds delay) {
  int ready[2];
  if (::pipe(ready) != 0)
    return ::testing::AssertionFailure() << "no pipe: " << std::strerror(errno);
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(ready[0]);
    ::close(ready[1]);
    return ::testing::AssertionFailure() << "no child: " << std::strerror(error);
  }
  if (child == 0) {
    ::close(ready[0]);
    saveLoop(ready[1]);
    ::_exit(127);  // the loop ended, or the program it started couldn't be run
  }
  ::close(ready[1]);
  char byte = 0;
  ssize_t got;
  do got = ::read(ready[0], &byte, 1);
  while (got < 0 && errno == EINTR);
  ::close(ready[0]);
  if (got != 1) {
    const int status = killAndReap(child);
    return ::testing::AssertionFailure() << "the child never said it was saving: " << status;
  }
  // The moment is random within the child's saving, however slowly it started.
  std::this_thread::sleep_for(delay);
  const int status = killAndReap(child);
  if (status == -1) return ::testing::AssertionFailure() << "the child couldn't be reaped";
  if (!WIFSIGNALED(status))
    return ::testing::AssertionFailure() << "the child ended by itself: " << status;
  return ::testing::AssertionSuccess();
}

void sayReady(int readyFd) {
  [[maybe_unused]] ssize_t written = ::write(readyFd, "r", 1);
  ::close(readyFd);
}

}  // namespace kh::testing
