#include "platform/Dates.hpp"

namespace kh {
TimeZone TimeZone::fixedOffset(int s) {
  return TimeZone(Kind::fixedOffset, s);
}
int TimeZone::secondsFromGMT(Date) const {
  return offsetSeconds_;
}
std::string TimeZone::abbreviation(Date) const {
  return "GMT";
}
CalendarDate calendarDate(Date, TimeZone) {
  return {};
}
std::optional<Date> dateFromCalendar(int, int, int, int, int, int, TimeZone) {
  return std::nullopt;
}
int daysInMonth(int, int) {
  return 0;
}
std::optional<Date> dateFromYYYYMMDD(std::string_view) {
  return std::nullopt;
}
std::string yyyymmddString(Date, TimeZone) {
  return {};
}
std::string_view monthName(int) {
  return {};
}
std::string_view abbreviatedMonthName(int) {
  return {};
}
std::string_view weekdayName(int) {
  return {};
}
std::string_view abbreviatedWeekdayName(int) {
  return {};
}
std::string formatDate(Date, std::string_view, TimeZone) {
  return {};
}
}  // namespace kh
