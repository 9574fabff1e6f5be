/*
 * Turns a notice number held as text into its display line, with fixed wording for null and for
 * nine zeros.
 */
#include "charts/model/ZQARCSNMTransformer.hpp"

#include <string>

#include "platform/Numbers.hpp"
namespace {
constexpr std::size_t kYearDigits = 4;  // the notice number begins with its year
}  // namespace

kh::Value ZQARCSNMTransformer::transformedValue(const kh::Value& value) const {
  const std::string* text = value.string();
  if (!text) return "(Not installed)";
  if (*text == "000000000") return "(No NMs issued)";
  const std::string year = text->substr(0, kYearDigits);
  // substr throws when its start lies past the end, so a text shorter than the year gets an empty
  // number instead.
  const std::string number = text->size() > kYearDigits ? text->substr(kYearDigits) : std::string();
  // Going through an integer drops the leading zeros: "200900123" splits into "2009" and "00123"
  // and gives "NM 123/2009".
  return "NM " + std::to_string(kh::lenientInt64(number)) + "/" + year;
}
