// The status converters: every text of the message table, the unknown-status
// text, can-open and the three images by range, and the support address.
#include "charts/model/ZQARCSStatusTextTransformer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "charts/model/PortolanValueTransformers.hpp"
#include "charts/model/ZQARCSController.hpp"
#include "charts/model/ZQHCRFOperationStatusVT.hpp"
#include "charts/model/ZQHCRFStatusImageVT.hpp"
#include "platform/Files.hpp"
#include "platform/Resources.hpp"
#include "platform/UserDefaults.hpp"

namespace {

// Registers the converters before each lookup, so a test can run alone or in any order. The check
// on the result does not stop the test: a missing name is reported here, and the caller still
// receives the null pointer.
std::shared_ptr<kh::ValueTransformer> converter(std::string_view name) {
  kh::registerPortolanValueTransformers();
  auto vt = kh::ValueTransformer::valueTransformerForName(name);
  EXPECT_TRUE(vt) << name;
  return vt;
}

// Every code of the message table, with the start of its text. A code of a
// shared row shows itself in the brackets; the rest end in their own code.
struct TextCase {
  // Also gives the number expected in the closing brackets, so a case needs no separate field for
  // it.
  std::int32_t code;
  // Only as much of the text as tells the message apart. 207 and 212 agree for two whole
  // sentences, so their starts run into the third.
  const char* start;
};
// Written out by hand rather than derived from the table, so a wrong row cannot confirm itself. A
// code added to the table has to be added here too, or it goes untested. 115 and 116 have equal
// starts; the check of the closing brackets is what separates them.
constexpr TextCase kTexts[] = {
    {100, "Update not performed because session was cancelled."},
    {101, "The chart was not updated."},
    {102, "Update failed. Failed to copy"},
    {103, "Update failed. Failed to copy"},
    {104, "Update failed. Could not find a record"},
    {105, "Update not possible with this CD. The country"},
    {106, "Update not possible with this CD. This Update CD is designed only to update a later"},
    {107, "Update not possible with this CD. This Update CD is designed only to update an earlier"},
    {111, "Update not performed because the update data"},
    {112, "Update failed. Could not find necessary data on CD."},
    {113, "Update failed. Could not find necessary data on CD."},
    {114, "Update failed. Corrupted file on CD."},
    {115, "Update skipped. Expected a new version on a Charts CD"},
    {116, "Update skipped. Expected a new version on a Charts CD"},
    {117, "Update failed. Could not find necessary data on hard disk."},
    {118, "Update failed. Could not find necessary data on hard disk."},
    {119, "Update failed. Corrupted file on hard disk."},
    {120, "Update failed. Error reading data."},
    {123, "Update failed. Unable to delete old file."},
    {124, "Update failed. Unable to delete old file."},
    {125, "Update failed. Failed to save new file properly."},
    {126, "Update failed. Failed to save new file properly."},
    {131, "Update failed. Updated data appears to be corrupted."},
    {132, "Update failed. Updated data appears to be corrupted."},
    {201, "Failed to extract chart colour data from files."},
    {202, "Chart not found in your chart database."},
    {204, "Chart data damaged."},
    {205, "Chart data damaged."},
    {206, "Chart data damaged."},
    {207,
     "Failed to extract chart data from files. Try again. If the problem recurs the chart data"},
    {208, "Failed to build chart image."},
    {209, "Failed to build chart image."},
    {210, "Failed to build chart image."},
    {211, "Failed to build chart image."},
    {212,
     "Failed to extract chart data from files. Try again. If the problem recurs the chart "
     "catalogue"},
    {300, "Chart not removed because session was cancelled."},
    {301, "Failed to remove chart."},
    {302, "Cannot remove chart. Chart is currently open."},
    {303, "Cannot remove individual NZMariner charts."},
    {400, "Verification not performed"},
    {401, "Verification failed."},
    {402, "Verification failed."},
    {410, "Verification failed."},
    {411, "Verification failed."},
    {412, "Verification failed."},
    {420, "Verification failed."},
    {421, "Verification failed."},
    {422, "Verification failed."},
    {431, "Verification failed."},
    {432, "Could not verify chart."},
    {433, "Could not verify chart."},
    {501, "You cannot open this chart. Chart data may be corrupted."},
    {502, "You cannot open this chart. Chart data"},
    {510, "You cannot open this chart. Chart data"},
    {511, "You cannot open this chart. Chart data"},
    {512, "You cannot open this chart. Chart data"},
    {520, "You cannot open this chart. Chart data"},
    {521, "You cannot open this chart. Chart data"},
    {522, "You cannot open this chart. Chart data"},
    {531, "You cannot open this chart. Chart data"},
    {532, "You cannot open this chart. There was an error"},
    {533, "You cannot open this chart. There was an error"},
    {1000, "You have not installed this chart."},
    {2100, "Chart not installed. Click 'Install Charts'"},
    {2101, "Installation failed. Couldn't find chart on CD."},
    {2102, "Installation failed. Couldn't find header file"},
    {2103, "Installation not possible."},
    {2106, "Installation failed. Failed to copy files"},
    {2107, "Installation skipped."},
    {2108, "Installation failed. The chart is not in the catalogue"},
    {2109, "Chart not installed/updated"},
    {2198, "This chart is in the process of being installed."},
    {2199, "Chart not installed. Click 'NZMariner'"},
    {2202, "You cannot open this chart. It is for an unknown chart service."},
    {2249, "You can open this chart, but you may be able to update it."},
    {2254, "You can open this chart, but you should update it. Try using"},
    {2257, "You can open this chart. However, it may not be up to date (catalogue is missing)."},
    {2258,
     "You can open this chart. However, it may not be up to date (catalogue needs updating)."},
    {2259, "You can open this chart, but you should update it. Use the most recent"},
    {2260, "You can open this chart, but you should update it using your most recent NZMariner"},
    {2261, "Skipped during install phase."},
    {2265, "Chart successfully installed but not updated."},
    {2266, "Successfully installed new version, but failed"},
    {2272, "You can open this chart. However, this chart was subsequently withdrawn"},
    {2274, "You can open this chart. If you have an Update CD"},
    {2276, "You can open this chart. There appears to be a problem"},
    {2279, "You can open this chart. It is updated to the catalogue date"},
    {2290, "Successfully installed new version. [2290]"},
    {2291, "Successfully installed and updated. [2291]"},
    {2292, "Successfully installed new version and updated it."},
    {2293, "Successfully updated. [2293]"},
    {2294, "Successfully installed. [2294]"},
    {2295, "Successfully removed chart data."},
    {2297, "Successfully verified. [2297]"},
};

// Checks each case for its start, its closing brackets and the absence of leftover marks. The
// checks do not stop the loop, so one run reports every wrong text.
TEST(StatusText, EveryCodeOfTheTable) {
  for (const TextCase& c : kTexts) {
    // The address must hold no percent sign, or the last check in this loop would fail on the
    // texts that show it.
    const std::string text = ZQARCSStatusTextTransformer::textForStatus(c.code, "help@example.org");
    SCOPED_TRACE(text);
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test: it gives 0 on a match and npos otherwise.
    EXPECT_EQ(text.rfind(c.start, 0), 0u) << c.code;
    const std::string bracket = "[" + std::to_string(c.code) + "]";
    // Compares the tail of the text: for 102 the last five characters must be "[102]". The
    // subtraction relies on the text being no shorter than the brackets.
    EXPECT_EQ(text.compare(text.size() - bracket.size(), bracket.size(), bracket), 0) << c.code;
    // Shows that both marks were replaced. It also means that no table text may hold a percent
    // sign for any other purpose.
    EXPECT_EQ(text.find('%'), std::string::npos);
  }
}

// Pins whole texts where the marks matter, since the test above looks only at the start and the
// end.
TEST(StatusText, ExactTextsWithTheSupportAddress) {
  // This text has neither mark and no space before its brackets, and must come out exactly so.
  EXPECT_EQ(
      ZQARCSStatusTextTransformer::textForStatus(2265, "a@b"),
      "Chart successfully installed but not updated. Run the Update CD if/when available.[2265]");
  // A row shared by 532 and 533 that holds both marks, so both passes have to work on the same
  // text.
  EXPECT_EQ(ZQARCSStatusTextTransformer::textForStatus(533, "a@b"),
            "You cannot open this chart. There was an error verifying the data. If the problem "
            "persists, contact us at a@b. [533]");
  // The address stands in the middle of a sentence here, and the code is written out in the table
  // text.
  EXPECT_EQ(ZQARCSStatusTextTransformer::textForStatus(2106, "a@b"),
            "Installation failed. Failed to copy files from CD to hard disk. Try again. If the "
            "problem recurs, please email us at a@b for help. [2106]");
  // The row serves one code but still uses the code mark. The other bracketed number, 17, must
  // stay as it is.
  EXPECT_EQ(ZQARCSStatusTextTransformer::textForStatus(2254, "a@b"),
            "You can open this chart, but you should update it. Try using your most recent Update "
            "CD. [HCRF Message Code: 17][2254]");
  // An address holding format marks is shown as it is.
  EXPECT_NE(ZQARCSStatusTextTransformer::textForStatus(532, "%d%s%n@x").find("at %d%s%n@x. [532]"),
            std::string::npos);
}

// Goes through the registered converter, so the reading of a kh::Value is tested along with the
// lookup.
TEST(StatusText, UnknownCodesAndTheConverter) {
  auto vt = converter("ZQARCSStatusTextTransformer");
  // 2240 is one below the first code that can be opened and has no row of its own.
  EXPECT_EQ(vt->transformedValue(kh::Value(2240)), "Status unknown. [2240]");
  // 530 and 503 lie in gaps between listed codes, which shows that a neighbouring row is not used
  // for them.
  EXPECT_EQ(vt->transformedValue(kh::Value(530)), "Status unknown. [530]");
  EXPECT_EQ(vt->transformedValue(kh::Value(503)), "Status unknown. [503]");
  EXPECT_EQ(vt->transformedValue(kh::Value(-7)), "Status unknown. [-7]");
  // An empty value reads as 0, so the brackets show 0 and are not left blank.
  EXPECT_EQ(vt->transformedValue(kh::Value()), "Status unknown. [0]");
  // The converter takes its address from the controller while the direct call passes "x". The two
  // texts are equal because that of 531 shows no address; a code such as 532 would not do here.
  EXPECT_EQ(vt->transformedValue(kh::Value(531.0)),
            ZQARCSStatusTextTransformer::textForStatus(531, "x"));
  EXPECT_FALSE(vt->allowsReverseTransformation());
}

// Lends a local defaults object to the shared controller, which outlives this test, and looks at
// the message of 432 before and after the address is set.
TEST(StatusText, SupportAddressIsASetting) {
  kh::UserDefaults defaults;
  auto& controller = ZQARCSController::sharedARCSController();
  // The controller is given a plain pointer, so the local object has to stay alive until the
  // pointer is replaced at the end.
  controller.setDefaults_(&defaults);
  kh::registerSupportAddressDefault(defaults);
  EXPECT_NE(
      ZQARCSStatusTextTransformer::textForStatus(432).find(std::string(kh::kDefaultSupportAddress)),
      std::string::npos);
  // The set value must win over the registered one, and the next message must show it without any
  // refresh.
  defaults.setObject(kh::Value("charts@harbour.example"), kh::kSupportAddressKey);
  EXPECT_NE(
      ZQARCSStatusTextTransformer::textForStatus(432).find("at charts@harbour.example. [432]"),
      std::string::npos);
  // Has to come before the local defaults go out of scope, or the controller would keep a dangling
  // pointer for later tests. The checks above are EXPECT, not ASSERT, so that a failure does not
  // return before this line.
  controller.setDefaults_(nullptr);
}

// The two converters have limits of their own: 2240 already has the update image but cannot be
// opened yet, and opening starts at 2241.
TEST(StatusConverters, CanOpenAndImagesByRange) {
  auto canOpen = converter("ZQARCSStatusCanOpenTransformer");
  auto image = converter("ZQHCRFStatusImageVT");
  struct Case {
    std::int32_t code;
    bool canOpen;
    const char* image;
  };
  // Codes on both sides of each limit: 2239 and 2240, 2240 and 2241, 2269 and 2270, 3999 and 4000.
  // From 4000 on the image goes back to the update one while the chart still counts as openable.
  const Case cases[] = {
      {0, false, "SmallRedCross"},       {510, false, "SmallRedCross"},
      {2239, false, "SmallRedCross"},    {2240, false, "SmallYellowUpdate"},
      {2241, true, "SmallYellowUpdate"}, {2269, true, "SmallYellowUpdate"},
      {2270, true, "SmallGreenTick"},    {2274, true, "SmallGreenTick"},
      {3999, true, "SmallGreenTick"},    {4000, true, "SmallYellowUpdate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(canOpen->transformedValue(kh::Value(c.code)), kh::Value(c.canOpen));
    // Compares the characters of the names; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(ZQHCRFStatusImageVT::imageNameForStatus(c.code), c.image);
    // The image itself, from Portolan's resources: a PNG.
    const kh::Value png = image->transformedValue(kh::Value(c.code));
    // An ASSERT, because the lines below dereference the data and would be undefined on null.
    ASSERT_TRUE(png.data());
    const auto file = kh::pathForResource(c.image, "png", kh::kPortolanResourcesFolder);
    ASSERT_TRUE(file);
    EXPECT_EQ(*png.data(), *kh::readFile(*file));
    // Guarantees that the slice taken next, bytes 1 to 3, lies inside the data.
    ASSERT_GT(png.data()->size(), 8u);
    // Byte 0 of a PNG file is not a letter; the name follows it in bytes 1 to 3.
    EXPECT_EQ(std::string(png.data()->begin() + 1, png.data()->begin() + 4), "PNG");
  }
  // An empty value reads as 0, which lies below the limit, so a chart without a status cannot be
  // opened.
  EXPECT_EQ(canOpen->transformedValue(kh::Value()), kh::Value(false));
}

TEST(StatusConverters, AllEightAreRegistered) {
  kh::registerPortolanValueTransformers();
  for (std::string_view name : kh::kPortolanValueTransformerNames)
    EXPECT_TRUE(kh::ValueTransformer::valueTransformerForName(name)) << name;
  // Fetched once and used both before and after the texts are set, so the last check shows that
  // they are looked up at each conversion and not when the converter is made.
  auto operation = converter("ZQHCRFOperationStatusVT");
  // With no texts set, a code falls back to the unknown-status message.
  EXPECT_EQ(operation->transformedValue(kh::Value(7)), "Status unknown. [7]");
  // The return type is spelled out because the two returns differ in type, a literal and nullopt,
  // and could not be deduced. An empty result means that there is no text for the code.
  ZQHCRFOperationStatusVT::setTexts([](std::int32_t code) -> std::optional<std::string> {
    if (code == 7) return "Seven";
    return std::nullopt;
  });
  EXPECT_EQ(operation->transformedValue(kh::Value(7)), "Seven");
  // The texts belong to the class, not to this converter, so they are cleared here to keep "Seven"
  // out of later tests.
  ZQHCRFOperationStatusVT::setTexts(nullptr);
}

}  // namespace
