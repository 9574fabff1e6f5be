/*
 * Takes the system clock in whole microseconds and shifts it to the reference date.
 */
#include "platform/Date.hpp"

#include <chrono>

namespace kh {

Date Date::now() {
  using namespace std::chrono;
  const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  return fromUnixSeconds(static_cast<double>(micros) / 1e6);
}

}  // namespace kh
