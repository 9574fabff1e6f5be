// ZQAISCountryVT.cpp: the country of three maritime identification digits.
#include "ais/ZQAISCountryVT.hpp"

#include <algorithm>
#include <iterator>
#include <optional>

#include "ais/AisTransformerInput.hpp"

namespace {

// Turns a number into a country name by binary search in a constant table, or into a text holding
// the number when no row matches. transformedValue gets an integer out of a kh::Value and passes
// it to textForValue, which also works without an instance. Table names go through kh::aisText,
// while the fall-back is built by kh::aisFormatInteger. shared() hands out one instance that lasts
// for the whole program.
struct CountryRow {
  long long mid;
  const char* name;
};

// Maritime identification digits and their countries, sorted by MID.
constexpr CountryRow kCountries[] = {
    {205, "Belgium"},
    {209, "Cyprus"},
    {210, "Cyprus"},
    {211, "Germany"},
    {212, "Cyprus"},
    {215, "Malta"},
    {218, "Germany"},
    {219, "Denmark"},
    {220, "Denmark"},
    {224, "Spain"},
    {225, "Spain"},
    {226, "France"},
    {227, "France"},
    {228, "France"},
    {229, "Malta"},
    {230, "Finland"},
    {231, "Faroe Islands"},
    {232, "UK"},
    {233, "UK"},
    {234, "UK"},
    {235, "UK"},
    {236, "Gibraltar"},
    {237, "Greece"},
    {238, "Croatia"},
    {239, "Greece"},
    {240, "Greece"},
    {241, "Greece"},
    {244, "Netherlands"},
    {245, "Netherlands"},
    {246, "Netherlands"},
    {247, "Italy"},
    {248, "Malta"},
    {249, "Malta"},
    {250, "Ireland"},
    {251, "Iceland"},
    {256, "Malta"},
    {257, "Norway"},
    {258, "Norway"},
    {259, "Norway"},
    {265, "Sweden"},
    {266, "Sweden"},
    {271, "Turkey"},
    {272, "Ukraine"},
    {273, "Russia"},
    {275, "Latvia"},
    {276, "Estonia"},
    {277, "Lithuania"},
    {304, "Antigua & Barbuda"},
    {305, "Antigua & Barbuda"},
    {306, "Netherlands Antilles"},
    {307, "Aruba"},
    {308, "Bahamas"},
    {309, "Bahamas"},
    {310, "Bermuda"},
    {311, "Bahamas"},
    {312, "Belize"},
    {314, "Barbados"},
    {316, "Canada"},
    {319, "Cayman Islands"},
    {321, "Costa Rica"},
    {330, "Grenada"},
    {338, "USA"},
    {351, "Panama"},
    {352, "Panama"},
    {353, "Panama"},
    {354, "Panama"},
    {355, "Panama"},
    {356, "Panama"},
    {357, "Panama"},
    {364, "Turks & Caicos"},
    {366, "USA"},
    {367, "USA"},
    {368, "USA"},
    {369, "USA"},
    {370, "Panama"},
    {371, "Panama"},
    {372, "Panama"},
    {375, "St Vincent & Grenadines"},
    {376, "St Vincent & Grenadines"},
    {377, "St Vincent & Grenadines"},
    {379, "US Virgin Islands"},
    {403, "Saudi Arabia"},
    {408, "Bahrain"},
    {412, "China"},
    {413, "China"},
    {416, "Taiwan"},
    {419, "India"},
    {428, "Israel"},
    {431, "Japan"},
    {432, "Japan"},
    {440, "Korea"},
    {441, "Korea"},
    {453, "Macau"},
    {463, "Pakistan"},
    {470, "United Arab Emirates"},
    {477, "Hong Kong"},
    {503, "Australia"},
    {512, "New Zealand"},
    {518, "Cook Islands"},
    {533, "Malaysia"},
    {538, "Marshall Islands"},
    {548, "Philippines"},
    {563, "Singapore"},
    {564, "Singapore"},
    {565, "Singapore"},
    {566, "Singapore"},
    {567, "Thailand"},
    {572, "Tuvalu"},
    {574, "Vietnam"},
    {601, "South Africa"},
    {635, "Kerguelen Islands"},
    {636, "Liberia"},
    {637, "Liberia"},
    {701, "Argentina"},
    {710, "Brazil"},
    {725, "Chile"},
    {735, "Ecuador"},
    {760, "Peru"},
    {775, "Venezuela"},
};

}  // namespace

std::string ZQAISCountryVT::textForValue(long long value) {
  const auto* end = std::end(kCountries);
  // Finds the first row whose mid is not below value. This needs ascending rows: one added out of
  // place could be missed. For 232 the result is the UK row, for 213 it is the row of 215, and for
  // 999 it is end.
  const auto* row =
      std::lower_bound(std::begin(kCountries), end, value,
                       [](const CountryRow& r, long long mid) { return r.mid < mid; });
  // The test against end comes first because end must not be dereferenced. The equality test then
  // rejects a mere neighbour, so 213 does not come out as Malta.
  if (row != end && row->mid == value) return kh::aisText(row->name);
  // Numbers without a row still give text: 213 becomes "Country 213". Zero and negative numbers
  // end up here too.
  return kh::aisFormatInteger("Country %d", value);
}

std::shared_ptr<ZQAISCountryVT> ZQAISCountryVT::shared() {
  // Built on the first call. C++ makes the initialisation of a local static thread-safe, and later
  // calls return copies of the same pointer.
  static const std::shared_ptr<ZQAISCountryVT> instance = std::make_shared<ZQAISCountryVT>();
  return instance;
}

kh::Value ZQAISCountryVT::transformedValue(const kh::Value& value) const {
  const std::optional<long long> code = kh::aisIntegerFromValue(value);
  // Input that holds no integer gives a null value, whereas an integer without a row gives text.
  if (!code) return kh::Value();
  return kh::Value(textForValue(*code));
}
