// Tests of the seven AIS display converters: every row of their tables, the
// fall-backs for unknown codes, their input forms, and the "AIS" string table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "ais/ZQAISAtoNTypeVT.hpp"
#include "ais/ZQAISCountryVT.hpp"
#include "ais/ZQAISNavigationStatusVT.hpp"
#include "ais/ZQAISPositionAccuracyVT.hpp"
#include "ais/ZQAISPositionFixingDeviceTypeVT.hpp"
#include "ais/ZQAISRateOfTurnVT.hpp"
#include "ais/ZQAISShipTypeVT.hpp"
#include "platform/Resources.hpp"
#include "platform/StringTable.hpp"

namespace {

// Checks the converters from number to text in two ways: through transformedValue on the shared
// instances, which covers the handling of input values, and through textForValue, which covers the
// texts alone. Row pairs a code with its expected text and serves both expectRows and the country
// test. Most tests expect the untranslated English texts, so they depend on the resources root and
// the string table cache, which are shared by the whole process. The last test changes both and
// has to put them back before it ends.
struct Row {
  long long code;
  const char* text;
};

// Goes through the base class interface, so one helper serves different converters. Each code is
// wrapped as an integer value and the results are compared as kh::Value, so a null result fails
// instead of passing as an empty text.
void expectRows(const kh::ValueTransformer& converter, std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    // Adds the code to any failure message below; without it a failing row could not be told from
    // the others, as they share one source line.
    SCOPED_TRACE(row.code);
    EXPECT_EQ(converter.transformedValue(kh::Value(row.code)), kh::Value(row.text));
  }
}

TEST(ZQAISConverters, CommonBehaviour) {
  // Held as base class pointers so that one loop can put the same demands on every converter. A
  // new converter has to be added here to be covered.
  const std::shared_ptr<kh::ValueTransformer> all[] = {ZQAISNavigationStatusVT::shared(),
                                                       ZQAISPositionAccuracyVT::shared(),
                                                       ZQAISPositionFixingDeviceTypeVT::shared(),
                                                       ZQAISRateOfTurnVT::shared(),
                                                       ZQAISShipTypeVT::shared(),
                                                       ZQAISAtoNTypeVT::shared(),
                                                       ZQAISCountryVT::shared()};
  for (const auto& converter : all) {
    EXPECT_TRUE(converter->transformedValue(kh::Value()).isNull());  // no input: none
    // An empty array is not null but has no integer in it, so this reaches the conversion failure
    // rather than the case of absent input.
    EXPECT_TRUE(converter->transformedValue(kh::Value(kh::Array{})).isNull());
    EXPECT_FALSE(converter->allowsReverseTransformation());
    EXPECT_EQ(converter->transformedValueClass(), kh::ValueTransformer::ValueClass::string);
  }
  // Comparing shared_ptr objects compares addresses, so two equal but separate instances would
  // fail.
  EXPECT_EQ(ZQAISShipTypeVT::shared(), ZQAISShipTypeVT::shared());  // one shared instance
  // A string of digits and a real number count as their integer value.
  EXPECT_EQ(ZQAISCountryVT::shared()->transformedValue(kh::Value("232")), kh::Value("UK"));
  // The real number 5.0 must select the same text as the integer 5.
  EXPECT_EQ(ZQAISNavigationStatusVT::shared()->transformedValue(kh::Value(5.0)),
            kh::Value("Moored"));
}

// Covers both sides of the named range 0 to 8. The code -1 has a text of its own, "?", while -2, 9
// and 15 share the general text for unknown codes, so negative codes can't be treated as one
// group.
TEST(ZQAISConverters, NavigationStatus) {
  expectRows(*ZQAISNavigationStatusVT::shared(), {{-1, "?"},
                                                  {0, "Under way using engine"},
                                                  {1, "At anchor"},
                                                  {2, "Not under command"},
                                                  {3, "Restricted manoeuvrability"},
                                                  {4, "Constrained by draught"},
                                                  {5, "Moored"},
                                                  {6, "Aground"},
                                                  {7, "Fishing"},
                                                  {8, "Under way sailing"},
                                                  {9, "Unknown navigation status"},
                                                  {15, "Unknown navigation status"},
                                                  {-2, "Unknown navigation status"}});
}

// For accuracy, 1 and -1 are the special codes and other numbers count as low: 7 gives the same
// text as 0. For the fixing device, codes outside 1 to 8 give "?", with 0 and 9 testing the two
// edges.
TEST(ZQAISConverters, PositionAccuracyAndFixingDevice) {
  expectRows(*ZQAISPositionAccuracyVT::shared(),
             {{1, "High (<10m)"}, {-1, "?"}, {0, "Low (>10m)"}, {7, "Low (>10m)"}});
  expectRows(*ZQAISPositionFixingDeviceTypeVT::shared(), {{0, "?"},
                                                          {1, "GPS"},
                                                          {2, "GLONASS"},
                                                          {3, "GPS & GLONASS"},
                                                          {4, "Loran C"},
                                                          {5, "Chayka"},
                                                          {6, "Integrated Navigation System"},
                                                          {7, "Surveyed"},
                                                          {8, "Galileo"},
                                                          {9, "?"},
                                                          {15, "?"},
                                                          {-1, "?"}});
}

TEST(ZQAISConverters, RateOfTurn) {
  expectRows(*ZQAISRateOfTurnVT::shared(), {{0, "Zero"},
                                            {1, "1\u00B0/min starboard"},
                                            {709, "709\u00B0/min starboard"},
                                            {719, "719\u00B0/min starboard"},
                                            {720, "> 10\u00B0/min starboard"},
                                            {-720, "> 10\u00B0/min port"},
                                            {-709, "-709\u00B0/min port"},
                                            {-1, "-1\u00B0/min port"},
                                            {-900, "?"},
                                            {721, "721\u00B0/min port"}});
  // The degree sign is UTF-8.
  EXPECT_EQ(ZQAISRateOfTurnVT::textForValue(5), std::string("5\xC2\xB0/min starboard"));
}

TEST(ZQAISConverters, ShipType) {
  struct Range {
    // Both bounds are inclusive; a single code has first equal to last.
    long long first, last;
    const char* text;
  };
  // In the tens 20, 40, 60, 70, 80 and 90, a last digit of 1 to 4 adds "hazardous", while 0 and 5
  // to 9 give the plain name: 63 is "Passenger vessel: hazardous" and 65 is "Passenger vessel".
  // The thirties and fifties are named code by code instead.
  const Range ranges[] = {
      {0, 0, "Unknown type"},
      {20, 20, "WIG"},
      {21, 24, "WIG: hazardous"},
      {25, 29, "WIG"},
      {30, 30, "Fishing"},
      {31, 31, "Towing"},
      {32, 32, "Towing long"},
      {33, 33, "Dredging"},
      {34, 34, "Diving"},
      {35, 35, "Military"},
      {36, 36, "Sailing"},
      {37, 37, "Pleasure craft"},
      {40, 40, "High speed craft"},
      {41, 44, "High speed craft: hazardous"},
      {45, 49, "High speed craft"},
      {50, 50, "Pilot vessel"},
      {51, 51, "Search and rescue vessel"},
      {52, 52, "Tug"},
      {53, 53, "Port tender"},
      {54, 54, "Vessel with anti-pollution facilities"},
      {55, 55, "Law enforcement vessel"},
      {56, 57, "Local vessel"},
      {58, 58, "Medical transport"},
      {59, 59, "RR Res 18 vessel"},
      {60, 60, "Passenger vessel"},
      {61, 64, "Passenger vessel: hazardous"},
      {65, 69, "Passenger vessel"},
      {70, 70, "Cargo vessel"},
      {71, 74, "Cargo vessel: hazardous"},
      {75, 79, "Cargo vessel"},
      {80, 80, "Tanker"},
      {81, 84, "Tanker: hazardous"},
      {85, 89, "Tanker"},
      {90, 90, "Other vessel"},
      {91, 94, "Other vessel: hazardous"},
      {95, 99, "Other vessel"},
  };
  for (const Range& r : ranges) {
    for (long long v = r.first; v <= r.last; ++v) {
      SCOPED_TRACE(v);
      EXPECT_EQ(ZQAISShipTypeVT::textForValue(v), r.text);
    }
  }
  // These codes lie in the gaps: 1 and 19 are the ends of the first one, 38 and 39 follow the last
  // named code of the thirties, and 100 is just past the table. The negative ones must keep their
  // sign; -25 would come out as "WIG" if it were dropped.
  for (long long v : {1LL, 19LL, 38LL, 39LL, 100LL, 255LL, -1LL, -25LL}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(ZQAISShipTypeVT::textForValue(v), "Ship Type " + std::to_string(v));
  }
}

TEST(ZQAISConverters, AidToNavigationType) {
  // The position in the array is the code, so inserting or removing an entry shifts all later
  // ones. The nullptr at index 4 marks a code without a name. Texts are compared exactly,
  // including the space that ends entry 9.
  const char* texts[] = {"Nav aid",
                         "Reference point",
                         "RACON",
                         "Oil rig, wind farm, etc",
                         nullptr,
                         "Light without sectors",
                         "Light with sectors",
                         "Leading light: front",
                         "Leading light: rear",
                         "Beacon: cardinal N ",
                         "Beacon: cardinal E",
                         "Beacon: cardinal S",
                         "Beacon: cardinal W",
                         "Beacon: port hand",
                         "Beacon: starboard hand",
                         "Beacon: preferred channel port",
                         "Beacon: preferred channel starboard",
                         "Beacon: isolated danger",
                         "Beacon: safe water",
                         "Beacon: special mark",
                         "Cardinal mark N",
                         "Cardinal mark E",
                         "Cardinal mark S",
                         "Cardinal mark W",
                         "Port hand mark",
                         "Starboard hand mark",
                         "Preferred channel: port hand",
                         "Preferred channel: starboard hand",
                         "Isolated danger",
                         "Safe water",
                         "Special mark",
                         "Light vessel / LANBY/ Rigs"};
  // The limit must equal the number of entries in texts, or the loop would skip some or read past
  // the end.
  for (long long v = 0; v < 32; ++v) {
    SCOPED_TRACE(v);
    // A null entry expects the numbered fall-back. The std::string on one side makes both branches
    // the same type and is built only when the pointer is not null.
    EXPECT_EQ(ZQAISAtoNTypeVT::textForValue(v),
              texts[v] != nullptr ? std::string(texts[v]) : "Nav Aid Type 4");
  }
  // The first code past the array and a negative one get the numbered text as well.
  EXPECT_EQ(ZQAISAtoNTypeVT::textForValue(32), "Nav Aid Type 32");
  EXPECT_EQ(ZQAISAtoNTypeVT::textForValue(-3), "Nav Aid Type -3");
}

TEST(ZQAISConverters, CountryByMid) {
  // Every MID of the table, then some that are not in it.
  const Row rows[] = {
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
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(ZQAISCountryVT::textForValue(row.code), row.text);
  }
  // Guards the list above against rows lost or added by accident. It counts the rows of this test,
  // not those of the converter, so a new country means changing the table, this list and the
  // number.
  EXPECT_EQ(std::size(rows), 119u);
  // Chosen around the table's edges: 201 and 204 lie below the first row, 205; 213 falls between
  // 212 and 215; 339 follows 338; and 999 is beyond the last row, 775. A search that accepted the
  // nearest row would fail here.
  for (long long mid : {0LL, 201LL, 204LL, 213LL, 339LL, 999LL, -5LL}) {
    SCOPED_TRACE(mid);
    EXPECT_EQ(ZQAISCountryVT::textForValue(mid), "Country " + std::to_string(mid));
  }
}

// Runs in the order write the table, switch to it, check, switch back. The checks use EXPECT,
// which carries on after a failure; an ASSERT would return early and leave the changed root to
// later tests.
TEST(ZQAISConverters, TextsComeFromTheAisTable) {
  // A table with two translations: those keys change, the fall-backs don't.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("lookout-strings-" + std::to_string(::getpid()));
  // The process id in the path keeps test runs that happen at the same time out of each other's
  // files.
  std::filesystem::create_directories(root / "strings");
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before anything reads it.
  std::ofstream(root / "strings" / "AIS.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\"><dict>"
         "<key>Moored</key><string>Amarr\xC3\xA9</string>"
         "<key>starboard</key><string>tribord</string>"
         "</dict></plist>\n";
  kh::setResourcesRoot(root);
  // Earlier tests may already have loaded texts, so the cache is emptied after the root changes
  // and before the first lookup.
  kh::clearStringTableCache();
  EXPECT_EQ(ZQAISNavigationStatusVT::textForValue(5), "Amarr\xC3\xA9");
  // Only the word "starboard" is a key in this table, so the translation replaces that word and
  // leaves the rest of the text as it was.
  EXPECT_EQ(ZQAISRateOfTurnVT::textForValue(720), "> 10\u00B0/min tribord");
  // "?" and "Country 201" have no entry in the table and must come out unchanged.
  EXPECT_EQ(ZQAISNavigationStatusVT::textForValue(-1), "?");
  EXPECT_EQ(ZQAISCountryVT::textForValue(201), "Country 201");
  // Dropping the root must be followed by another cache clear, or the translated texts would stay
  // in use.
  kh::setResourcesRoot(std::nullopt);
  kh::clearStringTableCache();
  std::filesystem::remove_all(root);
  // Confirms that the English text is back, so tests that run later in this process are not
  // affected.
  EXPECT_EQ(ZQAISNavigationStatusVT::textForValue(5), "Moored");
}

}  // namespace
