// Numbers.hpp: lenient, locale-independent number reading and writing.
//
// Reading is for outside text (chart-file fields, NMEA, catalogue lines): the
// text is a std::string_view and nothing past its end is ever read, so a field
// cut out of a larger buffer needs no terminator. Leading white space (blank,
// tab, CR, LF, VT, FF) and then one '+' or '-' are skipped; reading stops at
// the first character that cannot continue the number; no digits at all give 0.
//   kh::lenientInt("  +42abc") == 42      kh::lenientDouble("3.5e2x") == 350
//   kh::lenientHex("1fZ") == 31           kh::lenientInt("-") == 0
//
// Writing never depends on the C library's locale (Qt sets LC_NUMERIC from the
// environment, and a German locale would write "3,5"): both directions go
// through std::from_chars / std::to_chars.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kh {

/// Decimal integer. Overflow clamps to the type's range (INT64_MAX / INT64_MIN
/// for lenientInt64, INT_MAX / INT_MIN for lenientInt). "12.9" reads 12.
std::int64_t lenientInt64(std::string_view text);
int lenientInt(std::string_view text);

/// Decimal floating point: digits, an optional '.' and fraction, an optional
/// exponent ('e' or 'E', sign, digits; an 'e' without digits is not taken).
/// "inf", "nan" and hexadecimal floats are not numbers here (they give 0).
/// Overflow clamps to +-DBL_MAX (never infinity); underflow gives +-0.
double lenientDouble(std::string_view text);

/// Hexadecimal integer, with an optional "0x" or "0X" after the sign; a '-'
/// negates. Overflow clamps to INT64_MAX / INT64_MIN.
std::int64_t lenientHex(std::string_view text);

/// The whole text as one decimal number, as std::from_chars reads it ("1e3",
/// "-0.5"; also "inf" and "nan"), with blanks and tabs allowed at either end
/// and one '+' before it; nullopt for anything else ("", "1x", "1,5").
std::optional<double> strictDouble(std::string_view text);

/// Fixed notation with the given number of decimals, like "%.3f" in the C
/// locale ("3.142"; decimals below 0 count as 0, above 30 as 30). NaN gives
/// "nan", infinities "inf" and "-inf".
std::string formatDouble(double value, int decimals);
/// The shortest text that reads back as the same double ("0.1", "1e+22").
std::string formatDoubleShortest(double value);
/// The shortest text that reads back as the same float ("0.1" for 0.1f).
std::string formatFloatShortest(float value);
/// Decimal integer, zero-padded to at least minimumDigits digits after any
/// sign, like "%03d" ("007", "-007").
std::string formatInteger(std::int64_t value, int minimumDigits = 0);

}  // namespace kh
