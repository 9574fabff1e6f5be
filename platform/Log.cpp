/*
 * Flattens each message to one line and gives it to the calling thread's newest deferral; without
 * one, it goes to the newest capture, and to standard error unless that capture silences it.
 * Captures and deferrals each stack through previous_, so they must end in the reverse order of
 * their creation.
 */
#include "platform/Log.hpp"
#include "platform/LogDeferral.hpp"

#include <cstdio>
#include <mutex>
#include <utility>

namespace kh {
namespace {
std::mutex gLogMutex;
LogCapture* gCapture = nullptr;
thread_local LogDeferral* tDeferral = nullptr;
}  // namespace

void log(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  // Asked before the lock, as deferrals are per thread; a kept line reaches no capture until it is
  // logged again.
  if (LogDeferral::keep(line)) return;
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

LogDeferral::LogDeferral() : previous_(tDeferral) {
  tDeferral = this;
}

LogDeferral::~LogDeferral() {
  tDeferral = previous_;
}

std::vector<std::string> LogDeferral::take() {
  return std::exchange(lines_, {});
}

bool LogDeferral::keep(std::string& line) {
  if (tDeferral == nullptr) return false;
  tDeferral->lines_.push_back(std::move(line));
  return true;
}

bool LogCapture::contains(std::string_view text) const {
  for (const std::string& line : lines_) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace kh
