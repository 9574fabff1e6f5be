// ZQGraticule.hpp: the latitude/longitude formatter that the position
// formatters extend. It turns a value in decimal degrees (North and East
// positive) into text after a display pattern and reads typed text back.
//
// Patterns: up to three number fields (degrees, minutes, seconds) among
// literal text. A field is a run of '0' (a digit always shown) and '#' (a
// digit shown when needed), with '.' and more digits for decimals on the last
// field; "L" stands for the hemisphere letter (N or S, E or W). A pattern
// without "L" shows a leading "-" for values negative in the user's
// convention instead. The value is rounded to the last field's last digit
// before it is split, so 50° 59.9999' reads 51° 00.00'.
//   "#0° 00.00' L"      ->  "50° 07.25' N"
//   "#0° 00' 00.0\" L"  ->  "1° 30' 05.2\" W"
//
// Conventions: latitudes count North positive and longitudes East positive
// unless southPositive or westPositive is set; the convention decides the
// sign shown by a pattern without "L" and what typed text means when it has
// neither a hemisphere letter nor a sign.
//
// Reading is lenient: blanks anywhere, the degree, minute and second marks
// optional (a mark places its number: "30' 15\"" is 0° 30' 15"), a
// hemisphere letter in either case at the start or the end, or a leading
// sign. Malformed or out-of-range text gives false and an error text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.hpp"

class ZQGraticule {
 public:
  /// Latitudes, North positive, in the pattern "#0° 00.00' L".
  ZQGraticule();
  virtual ~ZQGraticule();

  /// A pattern without a number field is refused (logged, the old one kept).
  void setFormat(std::string pattern);
  const std::string& format() const { return format_; }
  void setSouthPositive(bool value) { southPositive_ = value; }
  bool southPositive() const { return southPositive_; }
  void setWestPositive(bool value) { westPositive_ = value; }
  bool westPositive() const { return westPositive_; }
  /// Longitudes (E/W, up to 180°) when YES, else latitudes (N/S, up to 90°).
  void setLongitude(bool value) { longitude_ = value; }
  bool longitude() const { return longitude_; }

  /// The text of a number of degrees; "" for anything else or a value that
  /// is not finite. Longitudes beyond ±180° are folded first.
  virtual std::string stringForObjectValue(const kh::Value& value) const;
  /// Reads typed text into degrees (North and East positive). False, with the
  /// value untouched and *errorDescription set, for text that is no
  /// latitude (longitude).
  virtual bool getObjectValue(double* value, std::string_view text,
                              std::string* errorDescription) const;

  /// Degrees folded into [-180, 180] by whole turns.
  static double foldedLongitude(double degrees);

 private:
  struct Element {
    enum class Kind { literal, field, hemisphere } kind = Kind::literal;
    std::string text;          // literal
    int minimumDigits = 0;     // field: integer digits always shown
    int decimals = 0;          // field: digits after the point (last field only)
    int optionalDecimals = 0;  // of those, trailing ones dropped when zero
  };
  bool parsePattern(const std::string& pattern);
  /// +1 when positive values are North (East), -1 when South (West).
  double conventionSign() const;

  std::string format_;
  std::vector<Element> elements_;
  int fieldCount_ = 0;
  bool hasHemisphere_ = false;
  bool southPositive_ = false;
  bool westPositive_ = false;
  bool longitude_ = false;
};
