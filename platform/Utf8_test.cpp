#include "platform/Utf8.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace kh {
namespace {

// Text from files and from AIS and NMEA feeds is checked before it is stored
// in a property list or shown.
TEST(Utf8, AcceptsUtf8AndRefusesEverythingElse) {
  const struct {
    const char* name;
    std::string_view text;
    bool valid;
  } cases[] = {
      {"empty", "", true},
      {"ASCII", "ZQ 2000", true},
      {"two, three and four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8A", true},
      {"last code point", "\xF4\x8F\xBF\xBF", true},
      {"stray continuation byte", "a\x80", false},
      {"cut short", "\xE2\x82", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isValidUtf8(c.text), c.valid);
  }
}

}  // namespace
}  // namespace kh
