/*
 * Reads the steady clock, cut to whole microseconds, and gives the count as fractional seconds.
 */
#include "platform/MonotonicTime.hpp"

#include <chrono>

namespace kh {

MonotonicTime MonotonicTime::now() {
  using namespace std::chrono;
  const auto micros = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  return MonotonicTime{static_cast<double>(micros) / 1e6};
}

}  // namespace kh
