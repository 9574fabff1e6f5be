/*
 * Checks the lenient and strict readers and the formatters, mostly with tables of a text and its
 * expected value. The loops put each row's name in the failure trace, so a bad row can be told
 * from its neighbours. Two tests vary the surroundings rather than the text: one reads a view that
 * ends inside a longer buffer, the other switches the C library to a locale with a decimal comma.
 */
#include "platform/Numbers.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace kh {
namespace {

struct IntCase {
  const char* name;
  std::string_view text;
  std::int64_t expected;
};

TEST(LenientNumbers, Integers) {
  const IntCase cases[] = {
      {"blanks and plus", "  +42abc", 42},
      {"tabs and minus", "\t\t-17 m", -17},
      {"stops at the decimal point", "12.9", 12},
      {"no digits", "abc", 0},
      {"empty", "", 0},
      {"sign alone", "-", 0},
      {"two signs are not a number", "+-5", 0},
      {"blank after the sign stops", "- 5", 0},
      {"leading zeros", "000123", 123},
      {"largest", "9223372036854775807", INT64_MAX},
      {"smallest", "-9223372036854775808", INT64_MIN},
      {"overflow clamps high", "99999999999999999999999", INT64_MAX},
      {"overflow clamps low", "-99999999999999999999999", INT64_MIN},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lenientInt64(c.text), c.expected);
  }
  EXPECT_EQ(lenientInt("  +42abc"), 42);
  // The value fits 64 bits but not a 32-bit int, so lenientInt needs a clamp of its own: plain
  // narrowing of 3000000000 would give -1294967296.
  EXPECT_EQ(lenientInt("3000000000"), INT_MAX);
  EXPECT_EQ(lenientInt("-3000000000"), INT_MIN);
}

// The rows fix where the prefix ends and how wide the result is. In "0xZ" the x is no prefix
// without a digit after it, so the 0 is read and reading stops. FFFFFFFF is 4294967295, not -1;
// eighteen F digits need 72 bits, hence the clamp.
TEST(LenientNumbers, Hexadecimal) {
  const IntCase cases[] = {
      {"stops at Z", "1fZ", 31},
      {"upper case", "FF", 255},
      {"prefix", " 0x1A", 26},
      {"prefix without digit reads the zero", "0xZ", 0},
      {"minus negates", "-10", -16},
      {"thirty-two bits fit", "FFFFFFFF", 0xFFFFFFFFLL},
      {"overflow clamps", "FFFFFFFFFFFFFFFFFF", INT64_MAX},
      {"nothing", "g", 0},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lenientHex(c.text), c.expected);
  }
}

struct DoubleCase {
  const char* name;
  std::string_view text;
  double expected;
};

// Exact comparison works because the expected values are exact in binary. std::from_chars reports
// overflow and underflow by the same error code, so the rows 1e999 and 1e-999 hold the two apart;
// 0.000e999999 must stay 0 although its exponent alone looks like overflow.
TEST(LenientNumbers, Doubles) {
  const DoubleCase cases[] = {
      {"exponent then garbage", "3.5e2x", 350.0},
      {"blanks and sign", "  -0.25", -0.25},
      {"no integer part", ".5", 0.5},
      {"trailing point", "7.", 7.0},
      {"e without digits is not taken", "1e", 1.0},
      {"e with sign but no digits", "2e+x", 2.0},
      {"negative exponent", "25E-1", 2.5},
      {"decimal comma stops", "3,5", 3.0},
      {"point alone", ".", 0.0},
      {"inf is not a number", "inf", 0.0},
      {"nan is not a number", "nan", 0.0},
      {"hex float stops at x", "0x1p3", 0.0},
      {"overflow clamps", "1e999", DBL_MAX},
      {"negative overflow clamps", "-1e999", -DBL_MAX},
      {"long mantissa overflow", "123456789e400", DBL_MAX},
      {"underflow gives zero", "1e-999", 0.0},
      {"zeros with huge exponent", "0.000e999999", 0.0},
  };
  for (const DoubleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lenientDouble(c.text), c.expected);
  }
  // -0.0 == 0.0 holds, so EXPECT_EQ could not tell whether the sign was kept.
  EXPECT_TRUE(std::signbit(lenientDouble("-1e-999")));
}

TEST(LenientNumbers, NeverReadsPastTheView) {
  // The view ends inside a longer buffer: the characters after it must not count.
  const std::string buffer = "12345678";
  const std::string_view field(buffer.data(), 3);
  EXPECT_EQ(lenientInt(field), 123);
  EXPECT_EQ(lenientHex(field), 0x123);
  EXPECT_EQ(lenientDouble(std::string_view("1.5e3", 4)), 1.5);  // "1.5e": no exponent
  EXPECT_EQ(lenientDouble(std::string_view("0x12", 2)), 0.0);
  EXPECT_EQ(lenientHex(std::string_view("0x12", 2)), 0);  // "0x" alone: just the zero
}

// Archived texts ("{12.5, -3}", colour components) must be numbers whole:
// a trailing unit or a decimal comma is damage, not a shorter number.
TEST(StrictNumbers, TheWholeTextOrNothing) {
  // The expected value is optional so that a refusal differs from a real 0.
  const struct {
    const char* name;
    std::string_view text;
    std::optional<double> expected;
  } cases[] = {
      {"exponent", "1e3", 1000.0},
      {"blanks, tab and plus", " \t+2.5 ", 2.5},
      {"minus", "-0.25", -0.25},
      {"empty", "", std::nullopt},
      {"blanks only", "  ", std::nullopt},
      {"trailing letters", "1x", std::nullopt},
      {"decimal comma", "1,5", std::nullopt},
      {"sign alone", "+", std::nullopt},
      {"newline is not a blank here", "1\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(strictDouble(c.text), c.expected);
  }
}

TEST(FormatNumbers, FixedShortestAndIntegers) {
  EXPECT_EQ(formatDouble(3.14159, 3), "3.142");
  EXPECT_EQ(formatDouble(2.5, 0), "2");  // round half to even, as printf
  EXPECT_EQ(formatDouble(-0.0001, 3), "-0.000");
  EXPECT_EQ(formatDouble(1.0, -4), "1");
  EXPECT_EQ(formatDouble(12.0, 6), "12.000000");
  // DBL_MAX is about 1.8e308, so 309 digits stand before the point; the point and two decimals add
  // 3.
  EXPECT_EQ(formatDouble(DBL_MAX, 2).size(), 309u + 3u);
  EXPECT_EQ(formatDouble(std::nan(""), 2), "nan");
  EXPECT_EQ(formatDouble(-INFINITY, 2), "-inf");
  EXPECT_EQ(formatDoubleShortest(0.1), "0.1");
  EXPECT_EQ(formatDoubleShortest(1e22), "1e+22");
  EXPECT_EQ(lenientDouble(formatDoubleShortest(0.1 + 0.2)), 0.1 + 0.2);
  EXPECT_EQ(formatFloatShortest(0.1f), "0.1");  // not the double 0.10000000149011612
  EXPECT_EQ(formatInteger(7, 3), "007");
  EXPECT_EQ(formatInteger(-7, 3), "-007");
  EXPECT_EQ(formatInteger(123456, 3), "123456");
  // This value has no positive counterpart in 64 bits, so it cannot be written by negating it
  // first.
  EXPECT_EQ(formatInteger(INT64_MIN), "-9223372036854775808");
}

// Qt sets the C library's locale from the environment; a German one uses a
// decimal comma. Reading and writing must not notice.
TEST(FormatNumbers, SameUnderAGermanLocale) {
  const auto run = [] {
    return formatDouble(1234.5, 2) + "|" + formatDoubleShortest(0.25) + "|" +
           formatDouble(lenientDouble("3.5e2"), 1) + "|" + formatDouble(lenientDouble("2,5"), 1);
  };
  const std::string inC = run();
  // The literal guards against both runs being wrong in the same way.
  EXPECT_EQ(inC, "1234.50|0.25|350.0|2.0");
  // Copied into a string because a later setlocale call may overwrite the text it returned.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  const std::string inGerman = run();
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(inGerman, inC);
}

}  // namespace
}  // namespace kh
