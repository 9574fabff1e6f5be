// UserDefaultsSandbox.cpp: a temporary configuration folder per test run.
#include "testing/UserDefaultsSandbox.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace kh {

void useTemporaryUserDefaults() {
  static const bool done = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kh-defaults-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    return true;
  }();
  (void)done;
}

}  // namespace kh
