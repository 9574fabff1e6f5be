#include "platform/Log.hpp"

#include <cstdio>
#include <mutex>

namespace kh {
namespace {
std::mutex gLogMutex;
LogCapture* gCapture = nullptr;
}  // namespace

void log(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::lock_guard<std::mutex> lock(gLogMutex);
  bool echo = true;
  if (gCapture != nullptr) {
    gCapture->lines_.push_back(line);
    echo = gCapture->echo_;
  }
  if (echo) std::fprintf(stderr, "Keelhaven: %s\n", line.c_str());
}

LogCapture::LogCapture() {
  std::lock_guard<std::mutex> lock(gLogMutex);
  previous_ = gCapture;
  gCapture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> lock(gLogMutex);
  gCapture = previous_;
}

bool LogCapture::contains(std::string_view text) const {
  for (const std::string& line : lines_) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace kh
