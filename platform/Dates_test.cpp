/*
 * Checks that instants convert to calendar fields and back, to eight-digit day strings and to
 * formatted English text, in GMT, at fixed offsets and in the process's own zone. Expected
 * instants are mostly built from GMT fields, so the tests of the reference date and of the round
 * trip underpin the others. Tables of cases run in loops that name the failing case. Tests of the
 * local zone change the process-wide TZ variable through a fixture that restores it afterwards.
 */
#include "platform/Dates.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace kh {
namespace {

// Fields that name no real date make value() throw, so a mistyped date fails its test instead of
// passing as an empty optional.
Date gmt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return dateFromCalendar(y, mo, d, h, mi, s, TimeZone::gmt()).value();
}

TEST(Dates, ReferenceDateIsTheFirstOf2001) {
  const CalendarDate c = calendarDate(kReferenceDate, TimeZone::gmt());
  // Weekdays count from 0 for Sunday, so Monday is 1; the day of the year, next to it, counts from
  // 1.
  EXPECT_EQ(c, (CalendarDate{2001, 1, 1, 0, 0, 0, /*Monday*/ 1, 1, 0}));
  EXPECT_EQ(gmt(2001, 1, 1).secondsSinceReference, 0.0);
  EXPECT_EQ(gmt(1970, 1, 1).unixSeconds(), 0.0);
}

struct CalendarCase {
  const char* name;
  double secondsSinceReference;
  CalendarDate expected;
};

TEST(Dates, CalendarFieldsInGMT) {
  // The leap day: 2000 has 366 days, so 307 days before 1 January 2001 is 59 days after 1 January
  // 2000, which is day 60. Half a second before the reference has to round down to -1; cutting the
  // fraction off would give 0 and land in 2001.
  const CalendarCase cases[] = {
      {"a second before the reference", -1, {2000, 12, 31, 23, 59, 59, 0, 366, 0}},
      {"half a second before rounds down", -0.5, {2000, 12, 31, 23, 59, 59, 0, 366, 0}},
      {"leap day 2000", -86400.0 * 307, {2000, 2, 29, 0, 0, 0, 2, 60, 0}},
      {"5 March 2009, a Thursday", 257904000, {2009, 3, 5, 0, 0, 0, 4, 64, 0}},
      {"Unix epoch, a Thursday", -kReferenceDateUnixSeconds, {1970, 1, 1, 0, 0, 0, 4, 1, 0}},
      {"far future clamps to 9999", 1e300, {9999, 12, 31, 23, 59, 59, 5, 365, 0}},
  };
  for (const CalendarCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(calendarDate(Date{c.secondsSinceReference}, TimeZone::gmt()), c.expected);
  }
  // NaN has no calendar fields of its own; the year expected is that of the reference date.
  EXPECT_EQ(calendarDate(Date{std::nan("")}, TimeZone::gmt()).year, 2001);
}

TEST(Dates, CalendarFieldsAreCheckedAndRoundTrip) {
  // 1900 divides by 100 but not by 400, so it has no 29 February; 2000 divides by 400 and has one.
  EXPECT_FALSE(dateFromCalendar(1900, 2, 29, 0, 0, 0, TimeZone::gmt()));  // not a leap year
  EXPECT_TRUE(dateFromCalendar(2000, 2, 29, 0, 0, 0, TimeZone::gmt()));
  EXPECT_FALSE(dateFromCalendar(2009, 4, 31, 0, 0, 0, TimeZone::gmt()));
  EXPECT_FALSE(dateFromCalendar(2009, 13, 1, 0, 0, 0, TimeZone::gmt()));
  EXPECT_FALSE(dateFromCalendar(2009, 1, 1, 24, 0, 0, TimeZone::gmt()));
  EXPECT_FALSE(dateFromCalendar(2009, 1, 1, 0, 60, 0, TimeZone::gmt()));
  EXPECT_FALSE(dateFromCalendar(0, 1, 1, 0, 0, 0, TimeZone::gmt()));
  // Every day of a leap year and its neighbours survives the trip.
  for (Date d = gmt(1999, 12, 31, 13, 14, 15); d < gmt(2001, 1, 2); d = d.addingSeconds(86400)) {
    // Steps of 86400 seconds keep the time at 13:14:15, as GMT has no clock changes.
    const CalendarDate c = calendarDate(d, TimeZone::gmt());
    EXPECT_EQ(dateFromCalendar(c.year, c.month, c.day, c.hour, c.minute, c.second, TimeZone::gmt()),
              d);
  }
}

TEST(Dates, FixedOffsetZones) {
  const Date d = gmt(2009, 3, 5, 22, 10);
  // Offsets are seconds east of GMT: 22:10 plus 5:30 is 03:40 on the next day.
  const TimeZone plusFiveThirty = TimeZone::fixedOffset(5 * 3600 + 1800);
  EXPECT_EQ(formatDate(d, "%e %b %Y %H:%M (%z) %Z", plusFiveThirty),
            " 6 Mar 2009 03:40 (+0530) GMT+5:30");
  EXPECT_EQ(formatDate(d, "%H:%M %z %Z", TimeZone::fixedOffset(-5 * 3600)), "17:10 -0500 GMT-5");
  EXPECT_EQ(formatDate(d, "%z %Z", TimeZone::fixedOffset(0)), "+0000 GMT");
  // Offsets are limited to 18 hours, so 100 hours comes back as 64800 seconds.
  EXPECT_EQ(TimeZone::fixedOffset(100 * 3600).secondsFromGMT(d), 18 * 3600);
  EXPECT_EQ(dateFromCalendar(2009, 3, 6, 3, 40, 0, plusFiveThirty), d);
}

struct EightDigitCase {
  const char* name;
  std::string_view text;
  std::optional<Date> expected;
};

TEST(Dates, EightDigitDates) {
  // Exactly eight digits that name a real day are accepted. The signed and blank-padded texts are
  // also eight characters long, so a length check alone would let them through.
  const EightDigitCase cases[] = {
      {"plain", "20090305", gmt(2009, 3, 5)},     {"leap day", "20080229", gmt(2008, 2, 29)},
      {"zeros", "00000000", std::nullopt},        {"eight blanks", "        ", std::nullopt},
      {"no such day", "20090230", std::nullopt},  {"month 13", "20091301", std::nullopt},
      {"seven digits", "2009030", std::nullopt},  {"nine digits", "200903051", std::nullopt},
      {"a letter O", "2009O305", std::nullopt},   {"signed", "+2009030", std::nullopt},
      {"blank padded", " 2009035", std::nullopt}, {"empty", "", std::nullopt},
  };
  for (const EightDigitCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dateFromYYYYMMDD(c.text), c.expected);
  }
  EXPECT_EQ(yyyymmddString(gmt(2009, 3, 5, 23, 59)), "20090305");
  // One hour east, 23:59 is already 00:59 on the 6th.
  EXPECT_EQ(yyyymmddString(gmt(2009, 3, 5, 23, 59), TimeZone::fixedOffset(3600)), "20090306");
  // Read from the middle of a larger buffer: the view's end is the field's end.
  const std::string line = "xx20090305yy";
  EXPECT_EQ(dateFromYYYYMMDD(std::string_view(line).substr(2, 8)), gmt(2009, 3, 5));
}

struct FormatCase {
  const char* format;
  const char* expected;
};

TEST(Dates, FormatsInGMT) {
  // A quarter of a second is exact in binary, so %F gives 250 while %S stays at 09.
  const Date d = gmt(2009, 3, 5, 14, 5, 9).addingSeconds(0.25);
  // %e pads with a blank and %d with a zero; a dash after the percent sign drops the padding.
  // Unknown or unfinished conversions, such as %Q, %-q or a lone % at the end, come out as
  // written.
  const FormatCase cases[] = {
      {"%e %B %Y", " 5 March 2009"},
      {"%Y-%m-%d %H-%M-%S", "2009-03-05 14-05-09"},
      {"%d %b %Y", "05 Mar 2009"},
      {"%H:%M", "14:05"},
      {"%A", "Thursday"},
      {"%a %e %b %y", "Thu  5 Mar 09"},
      {"Log beginning %-e %b %y", "Log beginning 5 Mar 09"},
      {"%-d/%m, %-q %-", "5/03, %-q %-"},
      {"%A %e %B %Y  %H:%M (%z)", "Thursday  5 March 2009  14:05 (+0000)"},
      {"%Y-%m-%dT%H:%M:%S.000Z", "2009-03-05T14:05:09.000Z"},
      {"%d %b %Y %H%M", "05 Mar 2009 1405"},
      {"%I %p, day %j, %F ms", "02 PM, day 064, 250 ms"},
      {"100%% %Z", "100% GMT"},
      {"%Q and %", "%Q and %"},
      {"", ""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(formatDate(d, c.format, TimeZone::gmt()), c.expected);
  }
  EXPECT_EQ(formatDate(gmt(2009, 3, 15), "%e", TimeZone::gmt()), "15");
  EXPECT_EQ(formatDate(gmt(2009, 3, 15), "%-e", TimeZone::gmt()), "15");
  // The twelve-hour clock has no hour 0: midnight is 12 AM.
  EXPECT_EQ(formatDate(gmt(2009, 3, 5), "%I %p", TimeZone::gmt()), "12 AM");
}

TEST(Dates, EnglishNames) {
  EXPECT_EQ(monthName(1), "January");
  EXPECT_EQ(monthName(12), "December");
  EXPECT_EQ(abbreviatedMonthName(9), "Sep");
  EXPECT_EQ(weekdayName(0), "Sunday");
  EXPECT_EQ(abbreviatedWeekdayName(6), "Sat");
  // Numbers out of range give an empty name. Months run from 1 to 12, weekdays from 0 to 6.
  EXPECT_EQ(monthName(0), "");
  EXPECT_EQ(monthName(13), "");
  EXPECT_EQ(weekdayName(7), "");
  EXPECT_EQ(abbreviatedWeekdayName(-1), "");
}

// Sets TZ for the test and puts the old value back.
class InZone : public ::testing::Test {
 protected:
  void use(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied, because a later setenv may invalidate the pointer getenv returned.
    if (tz != nullptr) saved_ = tz;
  }
  void TearDown() override {
    // An unset TZ means the system's default zone, which an empty value does not, so the two are
    // restored differently.
    if (saved_)
      ::setenv("TZ", saved_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(InZone, WestOfGreenwichGMTDatesKeepTheirDay) {
  use("America/New_York");
  // Midnight GMT on the 5th is 19:00 on the 4th in New York, so the day only stays right when it
  // is formatted in GMT.
  const Date d = dateFromYYYYMMDD("20090305").value();
  EXPECT_EQ(formatDate(d, "%e %B %Y", TimeZone::gmt()), " 5 March 2009");
  EXPECT_EQ(formatDate(d, "%e %B %Y %H:%M (%z) %Z", TimeZone::local()),
            " 4 March 2009 19:00 (-0500) EST");
  EXPECT_EQ(formatDate(gmt(2009, 7, 1, 12), "%H:%M %z %Z", TimeZone::local()), "08:00 -0400 EDT");
  // The offset depends on the date asked about: -5 hours here in March, -4 in July.
  EXPECT_EQ(TimeZone::local().secondsFromGMT(d), -5 * 3600);
  EXPECT_EQ(dateFromCalendar(2009, 3, 4, 19, 0, 0, TimeZone::local()), d);
}

TEST_F(InZone, SummerTimeChangesInTheLocalZone) {
  use("America/New_York");
  // 2009-03-08 02:30 does not exist there: read with the offset from before (EST).
  EXPECT_EQ(dateFromCalendar(2009, 3, 8, 2, 30, 0, TimeZone::local()), gmt(2009, 3, 8, 7, 30));
  // 2009-11-01 01:30 happens twice: the first (EDT) wins.
  EXPECT_EQ(dateFromCalendar(2009, 11, 1, 1, 30, 0, TimeZone::local()), gmt(2009, 11, 1, 5, 30));
  // Changing TZ is seen at once.
  use("Europe/Berlin");
  // Berlin is an hour ahead in winter, so 23:30 GMT is 00:30 on the 6th.
  EXPECT_EQ(formatDate(gmt(2009, 3, 5, 23, 30), "%e %b %H:%M %Z", TimeZone::local()),
            " 6 Mar 00:30 CET");
}

TEST_F(InZone, GermanLocaleStillGivesEnglish) {
  use("Europe/Berlin");
  // A null locale only queries the current one. The answer is copied because the next setlocale
  // call may overwrite it.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  const Date d = dateFromYYYYMMDD("20090305").value();
  const std::string inGMT = formatDate(d, "%e %B %Y, %A %d %b", TimeZone::gmt());
  const std::string local =
      formatDate(d.addingSeconds(3 * 86400), "%A %e %B %Y", TimeZone::local());
  // Both texts are made under the German locale and compared after it is put back. Three days
  // after Thursday the 5th is Sunday the 8th, 01:00 in Berlin.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(inGMT, " 5 March 2009, Thursday 05 Mar");
  EXPECT_EQ(local, "Sunday  8 March 2009");
}

}  // namespace
}  // namespace kh
