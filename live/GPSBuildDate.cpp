// GPSBuildDate.cpp: the day this build was configured, given by the build
// (live/CMakeLists.txt) to this one file only, so a new day rebuilds nothing else.
#include <optional>

#include "live/GPSSentences.hpp"
#include "platform/Dates.hpp"

#ifndef KH_BUILD_DATE
#error "KH_BUILD_DATE (YYYYMMDD) is set by live/CMakeLists.txt"
#endif

namespace kh::gps {

kh::Date buildDate() {
  static const kh::Date date = kh::dateFromYYYYMMDD(KH_BUILD_DATE).value_or(kh::Date{});
  return date;
}

}  // namespace kh::gps
