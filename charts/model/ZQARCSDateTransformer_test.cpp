// The date, notice-number and catalogue-date converters.
#include "charts/model/ZQARCSDateTransformer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "charts/model/ZQARCSCatalogueDateVT.hpp"
#include "charts/model/ZQARCSNMTransformer.hpp"
#include "platform/Dates.hpp"

namespace {

TEST(ARCSDateTransformer, EightDigitDates) {
  ZQARCSDateTransformer vt;
  auto date = vt.transformedValue(kh::Value("20090305")).date();
  ASSERT_TRUE(date);
  EXPECT_EQ(*date, *kh::dateFromCalendar(2009, 3, 5, 0, 0, 0, kh::TimeZone::gmt()));
  // Besides null and the two blank forms, these are a date one digit short, 30 February, and a
  // number where a string is needed.
  for (const kh::Value& none : {kh::Value(), kh::Value("        "), kh::Value("00000000"),
                                kh::Value("2009030"), kh::Value("20090230"), kh::Value(20090305)})
    EXPECT_TRUE(vt.transformedValue(none).isNull()) << none.debugDescription();
}

TEST(ARCSNMTransformer, NoticeNumbers) {
  ZQARCSNMTransformer vt;
  // "2009" is a year with nothing after it, so its number reads as 0; the empty text lacks the
  // year as well.
  const std::pair<kh::Value, const char*> cases[] = {
      {kh::Value(), "(Not installed)"},        {kh::Value("000000000"), "(No NMs issued)"},
      {kh::Value("200900123"), "NM 123/2009"}, {kh::Value("200912345"), "NM 12345/2009"},
      {kh::Value("2009"), "NM 0/2009"},        {kh::Value(""), "NM 0/"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(vt.transformedValue(in), kh::Value(out));
}

TEST(ARCSCatalogueDateVT, TextsWestOfGreenwichToo) {
  const char* saved = std::getenv("TZ");
  // Copied at once, because the setenv calls below may invalidate the pointer that getenv
  // returned.
  const std::string previous = saved ? saved : "";
  ZQARCSCatalogueDateVT vt;
  // Midnight GMT on 5 March is still 4 March in Los Angeles, so formatting in local time would
  // show the wrong day there. Auckland tests the other side of Greenwich.
  for (const char* zone : {"UTC", "America/Los_Angeles", "Pacific/Auckland"}) {
    SCOPED_TRACE(zone);
    ::setenv("TZ", zone, 1);
    ::tzset();
    EXPECT_EQ(vt.transformedValue(kh::Value("20090305")), kh::Value(" 5 March 2009"));
    EXPECT_EQ(vt.transformedValue(kh::Value("20091231")), kh::Value("31 December 2009"));
  }
  // TZ belongs to the whole process, so it is put back for later tests. A variable that was unset
  // is removed again, since an empty TZ is not the same as none.
  if (saved)
    ::setenv("TZ", previous.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
  // Text that is no date passes through unchanged, while eight zeros and null both give null.
  EXPECT_EQ(vt.transformedValue(kh::Value("Never")), kh::Value("Never"));
  EXPECT_TRUE(vt.transformedValue(kh::Value("00000000")).isNull());
  EXPECT_TRUE(vt.transformedValue(kh::Value()).isNull());
}

}  // namespace
