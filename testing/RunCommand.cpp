/*
 * Runs a shell command to its end, collecting both its output streams, and makes temporary paths
 * told apart by process ID and a counter, without creating anything there.
 */
#include "testing/RunCommand.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include <cstdio>

namespace kh::testing {

int runCommand(const std::string& command, std::string* output) {
  output->clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) *output += buffer;
  const int status = pclose(pipe);
  // A command ended by a signal has no exit status and gives -1, as a failed popen does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path uniqueTemporaryPath(std::string_view name) {
  static std::atomic<int> counter{0};
  return std::filesystem::temp_directory_path() /
         ("keelhaven-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" +
          std::string(name));
}

}  // namespace kh::testing
