// Dates.hpp: calendars and date texts over kh::Date. A Date is a moment
// (seconds since 2001-01-01 00:00:00 GMT); a CalendarDate is that moment
// seen in one time zone: GMT, the machine's local zone (TZ, read through the C
// library's zone data, never its locale) or a fixed offset from GMT.
//
// Month and day names are English whatever the locale, and formatting is our
// own code: the C library's strftime and locale are never used, because Qt
// sets the locale from the environment and a German desktop must not turn
// "March" into "März" in a chart's catalogue date.
//
// Example:
//   auto d = kh::dateFromYYYYMMDD("20090305");                     // 00:00 GMT
//   kh::formatDate(*d, "%e %B %Y", kh::TimeZone::gmt());            // " 5 March 2009"
//   kh::formatDate(kh::Date::now(), "%Y-%m-%d %H:%M:%S", kh::TimeZone::local());
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Date.hpp"

namespace kh {

/// The reference date itself, 2001-01-01 00:00:00 GMT.
inline constexpr Date kReferenceDate{0.0};

/// Which zone a date is seen in.
class TimeZone {
 public:
  enum class Kind { gmt, local, fixedOffset };

  static TimeZone gmt() { return TimeZone(Kind::gmt, 0); }
  /// The machine's zone as TZ names it now (read again on every use, so a
  /// change of TZ followed by tzset() is seen at once).
  static TimeZone local() { return TimeZone(Kind::local, 0); }
  /// A zone a fixed number of seconds east of GMT (negative west), without
  /// summer time. Offsets are clamped to +-18 hours.
  static TimeZone fixedOffset(int secondsEastOfGMT);

  Kind kind() const { return kind_; }
  /// Seconds east of GMT at the given moment (local zones change with summer time).
  int secondsFromGMT(Date at) const;
  /// "GMT"; a fixed offset as "GMT+1", "GMT-5" or "GMT+5:30"; the local zone's
  /// own abbreviation at that moment ("EST", "CET"), or its offset form when it has none.
  std::string abbreviation(Date at) const;

  friend bool operator==(const TimeZone&, const TimeZone&) = default;

 private:
  TimeZone(Kind kind, int offset) : kind_(kind), offsetSeconds_(offset) {}
  Kind kind_;
  int offsetSeconds_;
};

/// A moment's calendar fields in one zone. Seconds are whole (the moment is
/// rounded down to the second); weekday 0 is Sunday ... 6 Saturday.
struct CalendarDate {
  int year = 2001;
  int month = 1;   // 1 ... 12
  int day = 1;     // 1 ... 31
  int hour = 0;    // 0 ... 23
  int minute = 0;  // 0 ... 59
  int second = 0;  // 0 ... 59
  int weekday = 1;
  int dayOfYear = 1;       // 1 ... 366
  int secondsFromGMT = 0;  // the zone's offset at that moment
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

/// The calendar fields of a moment in a zone. Years outside 1 ... 9999 are
/// clamped to that range (a moment that far out is not a navigator's date).
CalendarDate calendarDate(Date date, TimeZone zone);

/// The moment of the given calendar fields in the zone. nullopt when a field is
/// out of its range (month 1-12, day 1 to the month's length, hour 0-23,
/// minute and second 0-59, year 1-9999). In a local zone, a time skipped by a
/// summer-time change is taken with the offset from before the change.
std::optional<Date> dateFromCalendar(int year, int month, int day, int hour, int minute, int second,
                                     TimeZone zone);

/// Days in the month (1-12) of the year, Gregorian; 0 for a month out of range.
int daysInMonth(int year, int month);

/// An eight-digit "YYYYMMDD" text to 00:00:00 GMT of that day. Exactly eight
/// ASCII digits forming a real date are accepted; anything else ("00000000",
/// eight blanks, "20090230", "2009035", a ninth character) gives nullopt.
std::optional<Date> dateFromYYYYMMDD(std::string_view text);
/// The day of the moment in the zone as "YYYYMMDD".
std::string yyyymmddString(Date date, TimeZone zone = TimeZone::gmt());

/// English names, whatever the locale. Month 1-12, weekday 0 (Sunday) to 6;
/// an empty view out of range.
std::string_view monthName(int month);                 // "March"
std::string_view abbreviatedMonthName(int month);      // "Mar"
std::string_view weekdayName(int weekday);             // "Thursday"
std::string_view abbreviatedWeekdayName(int weekday);  // "Thu"

/// strftime-style formatting in the zone, English names always:
///   %Y year (4 digits)   %y year % 100 (2)    %m month (01-12)   %d day (01-31)
///   %e day padded with a blank (" 5")          %-e or %-d the day unpadded ("5")
///   %j day of the year (001-366)
///   %H hour (00-23)      %I hour (01-12)      %p "AM"/"PM"       %M minute   %S second
///   %F milliseconds (000-999)                  %B "March"         %b "Mar"
///   %A "Thursday"        %a "Thu"             %z "+0100"          %Z the zone's abbreviation
///   %% a percent sign.
/// Any other conversion, and a lone % at the end, is copied as it stands.
std::string formatDate(Date date, std::string_view format, TimeZone zone);

}  // namespace kh
