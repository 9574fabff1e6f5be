// Dates.cpp: civil-calendar arithmetic on whole days (the proleptic Gregorian
// calendar, counted from the Unix epoch), zone offsets from localtime_r (which
// follows TZ but not the locale), and a formatter of our own.
#include "platform/Dates.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

#include "platform/Numbers.hpp"

namespace kh {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr int kMaxOffsetSeconds = 18 * 3600;

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Days since 1970-01-01 of a civil date (H. Hinnant's days_from_civil).
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // January and February count as the end of the previous year, which puts the leap day last in
  // the counting year.
  y -= m <= 2 ? 1 : 0;
  // Integer division truncates towards zero, so negative years are shifted first to round down: -1
  // gives -400 / 400 = -1.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Months count from March as 0, and (153 * month + 2) / 5 is the number of days before each: 155
  // / 5 = 31 for April, 308 / 5 = 61 for May.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, always 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so
  // 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

struct Civil {
  std::int64_t year;
  int month;
  int day;
};

constexpr Civil civilFromDays(std::int64_t z) {
  z += 719468;
  // Rounds down for negative days, as daysFromCivil does for negative years.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing by 365. Without that the last day of an era, 146096,
  // would land in year 400; with it, (146096 - 100 + 4 - 1) / 365 gives 399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverts the month formula of daysFromCivil: day 30 gives 152 / 153 = 0, March, and day 31
  // gives 157 / 153 = 1, April.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the civil year they were moved out of.
  return Civil{yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool isLeapYear(std::int64_t y) {
  // Century years are leap only when 400 divides them: 2000 is, 1900 is not.
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The range we calculate in: 0001-01-01 to 9999-12-31 23:59:59, Unix seconds.
constexpr std::int64_t kMinUnixSeconds = daysFromCivil(1, 1, 1) * kSecondsPerDay;
constexpr std::int64_t kMaxUnixSeconds = daysFromCivil(9999, 12, 31) * kSecondsPerDay + 86399;

// Whole Unix seconds of the moment, rounded down, clamped to our range. NaN
// counts as the reference date.
std::int64_t wholeUnixSeconds(Date date) {
  const double s = date.unixSeconds();
  if (std::isnan(s)) return static_cast<std::int64_t>(kReferenceDateUnixSeconds);
  const double lo = static_cast<double>(kMinUnixSeconds);
  const double hi = static_cast<double>(kMaxUnixSeconds);
  // Clamping comes before the cast, because converting a double that doesn't fit the integer is
  // undefined. floor rounds -0.5 to -1, where the cast alone would give 0.
  return static_cast<std::int64_t>(std::floor(std::clamp(s, lo, hi)));
}

struct LocalZoneInfo {
  int offset = 0;
  std::string abbreviation;
};

LocalZoneInfo localZoneAt(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  // On failure the zone reads as offset 0 without an abbreviation, which TimeZone::abbreviation
  // then shows as "GMT".
  if (localtime_r(&t, &parts) == nullptr) return {};
  LocalZoneInfo info;
  info.offset =
      static_cast<int>(std::clamp<long>(parts.tm_gmtoff, -kMaxOffsetSeconds, kMaxOffsetSeconds));
  // Copied into a string, since tm_zone points to storage of the C library.
  if (parts.tm_zone != nullptr) info.abbreviation = parts.tm_zone;
  return info;
}

// Works on Unix seconds, so dateFromCalendar can probe moments without building a Date for each.
int offsetAt(TimeZone zone, std::int64_t unixSeconds) {
  switch (zone.kind()) {
    case TimeZone::Kind::gmt:
      return 0;
    case TimeZone::Kind::local:
      return localZoneAt(unixSeconds).offset;
    case TimeZone::Kind::fixedOffset:
      break;
  }
  // A fixed offset doesn't depend on the moment, so an empty Date will do.
  return zone.secondsFromGMT(Date{});
}

// "GMT", "GMT+1", "GMT-5", "GMT+5:30".
std::string offsetAbbreviation(int offset) {
  if (offset == 0) return "GMT";
  std::string text = offset < 0 ? "GMT-" : "GMT+";
  // The sign is already written, so the parts come from the magnitude: -19800 gives 5 hours and 30
  // minutes, "GMT-5:30". Seconds beyond whole minutes are left out.
  const int magnitude = std::abs(offset);
  text += formatInteger(magnitude / 3600);
  const int minutes = magnitude % 3600 / 60;
  if (minutes != 0) text += ":" + formatInteger(minutes, 2);
  return text;
}

std::string_view nameAt(const auto& names, int index) {
  // The sign is tested before the cast, which would turn a negative index into a huge one. The
  // views returned point into the static tables and stay valid.
  if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return {};
  return names[static_cast<std::size_t>(index)];
}

}  // namespace

TimeZone TimeZone::fixedOffset(int secondsEastOfGMT) {
  return TimeZone(Kind::fixedOffset,
                  std::clamp(secondsEastOfGMT, -kMaxOffsetSeconds, kMaxOffsetSeconds));
}

int TimeZone::secondsFromGMT(Date at) const {
  switch (kind_) {
    case Kind::gmt:
      return 0;
    case Kind::local:
      return localZoneAt(wholeUnixSeconds(at)).offset;
    case Kind::fixedOffset:
      return offsetSeconds_;
  }
  return 0;
}

std::string TimeZone::abbreviation(Date at) const {
  switch (kind_) {
    case Kind::gmt:
      return "GMT";
    case Kind::local: {
      LocalZoneInfo info = localZoneAt(wholeUnixSeconds(at));
      if (!info.abbreviation.empty()) return info.abbreviation;
      return offsetAbbreviation(info.offset);
    }
    case Kind::fixedOffset:
      return offsetAbbreviation(offsetSeconds_);
  }
  return "GMT";
}

CalendarDate calendarDate(Date date, TimeZone zone) {
  const std::int64_t unixSeconds = wholeUnixSeconds(date);
  // The offset belongs to the moment, so it is looked up before the shift to wall time. The
  // shifted seconds are then split as if they were GMT.
  const int offset = offsetAt(zone, unixSeconds);
  // A zone's offset can't carry the wall time past the range either.
  const std::int64_t wall = std::clamp(unixSeconds + offset, kMinUnixSeconds, kMaxUnixSeconds);
  // Rounds down before 1970 too: wall -1 gives -86400 / 86400 = -1, leaving second 86399 of
  // 1969-12-31.
  const std::int64_t days = wall >= 0 ? wall / kSecondsPerDay : (wall - 86399) / kSecondsPerDay;
  const std::int64_t secondOfDay = wall - days * kSecondsPerDay;
  const Civil civil = civilFromDays(days);
  CalendarDate result;
  result.year = static_cast<int>(civil.year);
  result.month = civil.month;
  result.day = civil.day;
  result.hour = static_cast<int>(secondOfDay / 3600);
  result.minute = static_cast<int>(secondOfDay % 3600 / 60);
  result.second = static_cast<int>(secondOfDay % 60);
  // 1970-01-01 was a Thursday (4).
  result.weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);
  result.dayOfYear = static_cast<int>(days - daysFromCivil(civil.year, 1, 1) + 1);
  result.secondsFromGMT = offset;
  return result;
}

int daysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && isLeapYear(year)) return 29;
  return kDays[static_cast<std::size_t>(month - 1)];
}

std::optional<Date> dateFromCalendar(int year, int month, int day, int hour, int minute, int second,
                                     TimeZone zone) {
  // Fields out of range are refused, not carried over: 30 February is no date, rather than 2
  // March. A leap second, 60, is refused as well.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59) {
    return std::nullopt;
  }
  const std::int64_t wall =
      daysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
  // In GMT the wall time is already the answer.
  std::int64_t unixSeconds = wall;
  if (zone.kind() != TimeZone::Kind::gmt) {
    // A local zone changes offset at most once within a day around the wall
    // time. Try the offsets before and after; the earlier reading wins where a
    // wall time happens twice, and the offset before the change where a wall
    // time is skipped.
    const int before = offsetAt(zone, wall - kSecondsPerDay);
    const int after = offsetAt(zone, wall + kSecondsPerDay);
    const std::int64_t withBefore = wall - before;
    const std::int64_t withAfter = wall - after;
    // A reading holds only if the zone has the assumed offset at the resulting moment. Take a
    // change from +1 to +2 hours at 01:00 GMT and a wall time of 02:30: the first reading, 01:30
    // GMT, already has +2, and the second, 00:30 GMT, still has +1, so both fail.
    if (offsetAt(zone, withBefore) == before) {
      unixSeconds = withBefore;
    } else if (offsetAt(zone, withAfter) == after) {
      unixSeconds = withAfter;
    } else {
      // The skipped time: in that example 01:30 GMT, which the local clock shows as 03:30.
      unixSeconds = withBefore;
    }
  }
  return Date::fromUnixSeconds(static_cast<double>(unixSeconds));
}

std::optional<Date> dateFromYYYYMMDD(std::string_view text) {
  // The fixed positions read below rely on this length.
  if (text.size() != 8) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const auto field = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  // "00000000" passes the digit test and is refused here, by the ranges of dateFromCalendar.
  return dateFromCalendar(field(0, 4), field(4, 2), field(6, 2), 0, 0, 0, TimeZone::gmt());
}

std::string yyyymmddString(Date date, TimeZone zone) {
  const CalendarDate c = calendarDate(date, zone);
  // calendarDate keeps the year within 1 to 9999, so it fits four digits.
  return formatInteger(c.year, 4) + formatInteger(c.month, 2) + formatInteger(c.day, 2);
}

std::string_view monthName(int month) {
  return nameAt(kMonthNames, month - 1);
}
std::string_view abbreviatedMonthName(int month) {
  // Taking a substring from position 0 is valid on an empty view too, so a month out of range
  // stays empty.
  return monthName(month).substr(0, 3);
}
std::string_view weekdayName(int weekday) {
  return nameAt(kWeekdayNames, weekday);
}
std::string_view abbreviatedWeekdayName(int weekday) {
  return weekdayName(weekday).substr(0, 3);
}

std::string formatDate(Date date, std::string_view format, TimeZone zone) {
  const CalendarDate c = calendarDate(date, zone);
  std::string out;
  out.reserve(format.size() + 16);
  for (std::size_t i = 0; i < format.size(); ++i) {
    // The second test keeps the read of the next character inside the format when a % ends it.
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    char conversion = format[++i];
    // "%-e" and "%-d": the day without padding ("5 Mar 09").
    if (conversion == '-' && i + 1 < format.size() &&
        (format[i + 1] == 'e' || format[i + 1] == 'd')) {
      ++i;
      out += formatInteger(c.day);
      continue;
    }
    // A '-' not followed by e or d falls to the default case, and its letter is then copied as
    // plain text: "%-m" comes out unchanged.
    switch (conversion) {
      case 'Y':
        out += formatInteger(c.year, 4);
        break;
      case 'y':
        out += formatInteger(c.year % 100, 2);
        break;
      case 'm':
        out += formatInteger(c.month, 2);
        break;
      case 'd':
        out += formatInteger(c.day, 2);
        break;
      case 'e':
        if (c.day < 10) out += ' ';
        out += formatInteger(c.day);
        break;
      case 'j':
        out += formatInteger(c.dayOfYear, 3);
        break;
      case 'H':
        out += formatInteger(c.hour, 2);
        break;
      case 'I':
        // Hours 0 and 12 both leave remainder 0 and are written as 12; hour 13 becomes 01.
        out += formatInteger(c.hour % 12 == 0 ? 12 : c.hour % 12, 2);
        break;
      case 'p':
        out += c.hour < 12 ? "AM" : "PM";
        break;
      case 'M':
        out += formatInteger(c.minute, 2);
        break;
      case 'S':
        out += formatInteger(c.second, 2);
        break;
      case 'F': {
        const double s = date.unixSeconds();
        // CalendarDate has whole seconds only, so the fraction comes from the moment itself. floor
        // matches the rounding of %S before 1970: -0.25 gives 0.75, or 750. An infinite value
        // would make the subtraction NaN, hence the test.
        const double fraction = std::isfinite(s) ? s - std::floor(s) : 0.0;
        out += formatInteger(std::clamp(static_cast<int>(fraction * 1000.0), 0, 999), 3);
        break;
      }
      case 'B':
        out += monthName(c.month);
        break;
      case 'b':
        out += abbreviatedMonthName(c.month);
        break;
      case 'A':
        out += weekdayName(c.weekday);
        break;
      case 'a':
        out += abbreviatedWeekdayName(c.weekday);
        break;
      case 'z': {
        const int magnitude = std::abs(c.secondsFromGMT);
        // The sign comes from the whole offset, because the hours alone can be 0: -1800 gives
        // "-0030".
        out += c.secondsFromGMT < 0 ? '-' : '+';
        out += formatInteger(magnitude / 3600, 2) + formatInteger(magnitude % 3600 / 60, 2);
        break;
      }
      case 'Z':
        // Needs the moment, since a local zone's abbreviation can change with summer time.
        out += zone.abbreviation(date);
        break;
      case '%':
        out += '%';
        break;
      default:
        out += '%';
        out += conversion;
        break;
    }
  }
  return out;
}

}  // namespace kh
