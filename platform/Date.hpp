// Date.hpp: a moment in time as the archives store it, seconds since the
// reference date 2001-01-01 00:00:00 GMT (negative before it). Calendars,
// formats and eight-digit dates are in platform/Dates.hpp.
#pragma once

#include <compare>

namespace kh {

/// Seconds between the Unix epoch (1970-01-01 GMT) and the reference date.
inline constexpr double kReferenceDateUnixSeconds = 978307200.0;

struct Date {
  double secondsSinceReference = 0.0;

  static Date fromUnixSeconds(double unixSeconds) {
    return Date{unixSeconds - kReferenceDateUnixSeconds};
  }
  double unixSeconds() const { return secondsSinceReference + kReferenceDateUnixSeconds; }
  /// The current moment from the system clock, to the microsecond.
  static Date now();

  Date addingSeconds(double seconds) const { return Date{secondsSinceReference + seconds}; }
  double secondsSince(Date other) const { return secondsSinceReference - other.secondsSinceReference; }

  friend auto operator<=>(const Date&, const Date&) = default;
};

}  // namespace kh
