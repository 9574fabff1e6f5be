// ZQARCSStatusTextTransformer.cpp: the message table of chart status codes.
#include "charts/model/ZQARCSStatusTextTransformer.hpp"

#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "charts/model/ZQARCSController.hpp"
#include "platform/StringTable.hpp"
#include "platform/UserDefaults.hpp"

namespace kh {

// Reads the setting and falls back to the built-in constant, so a caller gets an address even if
// registerSupportAddressDefault has not run. The result is an own copy, independent of the
// defaults object after the call.
std::string supportAddress(const UserDefaults& defaults) {
  auto address = defaults.stringForKey(kSupportAddressKey);
  // An empty setting counts as unset; without that test a text such as that of 533 would read
  // "contact us at . [533]". The presence test must come first, because the string is dereferenced
  // right after it.
  return address && !address->empty() ? *address : std::string(kDefaultSupportAddress);
}

// Acts only when a lookup of the key gives null, so an address already found there is left as it
// is. It writes through registerDefaults rather than setObject, and a value set later under the
// same key takes precedence in the messages.
void registerSupportAddressDefault(UserDefaults& defaults) {
  if (defaults.objectForKey(kSupportAddressKey).isNull())
    defaults.registerDefaults({{std::string(kSupportAddressKey), kDefaultSupportAddress}});
}

}  // namespace kh

namespace {

// In the texts below "%d" stands for the code and "%S" for the support address;
// both are replaced as text.
constexpr std::string_view kCodeMark = "%d";
// This mark must keep a spelling different from the code mark, because each is replaced in its own
// pass over the whole text. A table text that needs a literal percent sign must not form either
// mark by accident.
constexpr std::string_view kAddressMark = "%S";
// Used for a code without a row. It carries the code mark but no address mark, so 2240 gives
// "Status unknown. [2240]" and the address pass then finds nothing to replace.
constexpr std::string_view kUnknownStatus = "Status unknown. [%d]";

// Keep this a plain aggregate. The initializer_list only refers to its array of codes, and that
// array lives as long as kRows because the rows are initialised in place. With a constructor
// taking the list, the array would end with the initialising expression and codes would dangle.
struct Row {
  // The codes that share one text. A row with more than one code has to use the code mark in its
  // brackets, since a number written out would be wrong for the others: {102, 103} ends in "[%d]"
  // and shows [102] or [103]. A row with one code may do either, as 2294 and 2254 show.
  std::initializer_list<std::int32_t> codes;
  // A view of a string literal, which lives for the whole program, so the map can hold the same
  // view without copying the text. Do not point it at a temporary string.
  std::string_view text;
};

// clang-format off
const Row kRows[] = {
    // Update outcomes.
    {{100}, "Update not performed because session was cancelled. [100]"},
    {{101}, "The chart was not updated. This CD contains no updates for this chart. [101]"},
    {{102, 103}, "Update failed. Failed to copy necessary files from the CD. Try again. [%d]"},
    {{104}, "Update failed. Could not find a record for this chart in the catalogue on the CD. The CD may be damaged. Consult your chart dealer. [104]"},
    {{105}, "Update not possible with this CD. The country of issue of this chart on your HD is different from that of the Update CD. Although they have the same number, they are different charts. Consult your chart dealer. [105]"},
    {{106}, "Update not possible with this CD. This Update CD is designed only to update a later edition of the chart. First make sure you have installed the newer edition. Consult your chart dealer if necessary. [HCRF Message Code: 03][106]"},
    {{107}, "Update not possible with this CD. This Update CD is designed only to update an earlier edition of the chart. Check that you are using your latest Update CD. Then run 'Update Charts' again. If this problem recurs, it could be that your chart dealer has not sent you the most recent Update CD. Check with the dealer exactly which CDs you should have (including their dates). If it seems you have all the right CDs, contact us at %S. [HCRF Message Code: 04][107]"},
    {{111}, "Update not performed because the update data on this CD has already been incorporated into the chart in a previous update. If you have a later Update CD, try that. [111]"},
    {{112, 113}, "Update failed. Could not find necessary data on CD. The CD may be damaged or dirty. Clean it and try again. If the problem persists, consult your chart dealer. [%d]"},
    {{114}, "Update failed. Corrupted file on CD. The CD may be damaged or dirty. Clean it and try again. If the problem persists, consult your chart dealer. [114]"},
    {{115}, "Update skipped. Expected a new version on a Charts CD, but it was not found on the CD you inserted. Check that you are using the latest edition of all your CDs. Then run 'Update Charts' again. If this problem recurs, it could be that your chart dealer has not sent you the most recent editions of some CDs. Check with the dealer exactly which CDs you should have (including their dates). If it seems you have all the right CDs, contact us at %S. [HCRF Message Code: 03][115]"},
    {{116}, "Update skipped. Expected a new version on a Charts CD, but it was not found on the CD you inserted. Check that you are using your latest Update CD. Then run 'Update Charts' again. If this problem recurs, it could be that your chart dealer has not sent you the most recent Update CD. Check with the dealer exactly which CDs you should have (including their dates). If it seems you have all the right CDs, contact us at %S. [HCRF Message Code: 04][116]"},
    {{117, 118}, "Update failed. Could not find necessary data on hard disk. Remove the chart from your portfolio and reinstall it. Then run the update again. [%d]"},
    {{119}, "Update failed. Corrupted file on hard disk. Remove the chart from your portfolio and reinstall it. Then run the update again. [119]"},
    {{120}, "Update failed. Error reading data. File may be corrupted. Remove the chart from your portfolio and reinstall it. Then run the update again. [120]"},
    {{123, 124}, "Update failed. Unable to delete old file. Remove the chart from your portfolio and reinstall it. Then run the update again. [%d]"},
    {{125, 126}, "Update failed. Failed to save new file properly. Chart will not be usable. Remove the chart from your portfolio and reinstall it. Then run the update again. [%d]"},
    {{131, 132}, "Update failed. Updated data appears to be corrupted. Remove the chart from your portfolio and reinstall it. Then run the update again. [%d]"},
    // Reasons for not opening a chart.
    {{201}, "Failed to extract chart colour data from files. Try again. If the problem recurs the chart data is probably damaged: remove the chart from your portfolio and reinstall it. [201]"},
    {{202}, "Chart not found in your chart database. [202]"},
    {{204, 205, 206}, "Chart data damaged. A necessary file is missing. Remove the chart from your portfolio and reinstall it. [%d]"},
    {{207}, "Failed to extract chart data from files. Try again. If the problem recurs the chart data is probably damaged: remove the chart from your portfolio and reinstall it. [207]"},
    {{208, 209, 210, 211}, "Failed to build chart image. Try again. If the problem recurs the chart data is probably damaged: remove the chart from your portfolio and reinstall it. [%d]"},
    {{212}, "Failed to extract chart data from files. Try again. If the problem recurs the chart catalogue is probably damaged: try running a chart update. [212]"},
    // Removal outcomes.
    {{300}, "Chart not removed because session was cancelled. [300]"},
    {{301}, "Failed to remove chart. Try again. [301]"},
    {{302}, "Cannot remove chart. Chart is currently open. [302]"},
    {{303}, "Cannot remove individual NZMariner charts. If you don't need NZMariner charts, delete the whole database (NZMarinerCharts.kcdb) in the Finder. [303]"},
    // Verification outcomes as the chart manager reports them.
    {{400}, "Verification not performed because session was cancelled. [400]"},
    {{401, 402, 410, 411, 412, 420, 421, 422, 431}, "Verification failed. Chart data may be corrupted. Remove the chart from your portfolio and reinstall it. [%d]"},
    {{432, 433}, "Could not verify chart. There was an error verifying the data. If the problem persists, contact us at %S. [%d]"},
    // Verification status as a chart's status.
    {{501, 502, 510, 511, 512, 520, 521, 522, 531}, "You cannot open this chart. Chart data may be corrupted. Remove the chart and reinstall it. If the problem persists, consult your chart dealer. [%d]"},
    {{532, 533}, "You cannot open this chart. There was an error verifying the data. If the problem persists, contact us at %S. [%d]"},
    // A catalogue record without an installed chart.
    {{1000}, "You have not installed this chart. [1000]"},
    // Chart status, install and update outcomes.
    {{2100}, "Chart not installed. Click 'Install Charts' if you wish to install it. [2100]"},
    {{2101}, "Installation failed. Couldn't find chart on CD. Make sure you are using the latest editions of all your CDs, then run 'Install Charts' again. If the problem recurs, confirm that your chart dealer has sent you the latest editions of all relevant CDs. [2101]"},
    {{2102}, "Installation failed. Couldn't find header file for chart on CD. The CD may be damaged. If the problem recurs, consult your chart dealer. [2102]"},
    {{2103}, "Installation not possible. Chart is under preparation and not yet on CD. [2103]"},
    {{2106}, "Installation failed. Failed to copy files from CD to hard disk. Try again. If the problem recurs, please email us at %S for help. [2106]"},
    {{2107}, "Installation skipped. You indicated that the relevant Chart CD was not available. [2107]"},
    {{2108}, "Installation failed. The chart is not in the catalogue on the Update CD you used. Make sure you are using your latest Update CD. [2108]"},
    {{2109}, "Chart not installed/updated because you cancelled the operation. [2109]"},
    {{2198}, "This chart is in the process of being installed. You cannot open it until the process is complete. [2198]"},
    {{2199}, "Chart not installed. Click 'NZMariner' and, when requested, insert your NZMariner Charts CD. [2199]"},
    {{2202}, "You cannot open this chart. It is for an unknown chart service. Please email us at %S for help. [%d]"},
    {{2249}, "You can open this chart, but you may be able to update it. Check whether you have received an Update CD more recent than the catalogue date shown below. [2249]"},
    {{2254}, "You can open this chart, but you should update it. Try using your most recent Update CD. [HCRF Message Code: 17][%d]"},
    {{2257}, "You can open this chart. However, it may not be up to date (catalogue is missing). If you have any Update CDs, choose your most recent one and try updating; or choose 'Update ARCS or Seafarer Catalogue' from the 'Manage' menu. [2257]"},
    {{2258}, "You can open this chart. However, it may not be up to date (catalogue needs updating). If you have any Update CDs, choose your most recent one and try updating; or choose 'Update ARCS or Seafarer Catalogue' from the 'Manage' menu. [2258]"},
    {{2259}, "You can open this chart, but you should update it. Use the most recent Update CD. If that fails, try the next most recent, and so on. There is a new version, which you can purchase from your chart dealer. [2259]"},
    {{2260}, "You can open this chart, but you should update it using your most recent NZMariner Update CD. [2260]"},
    {{2261}, "Skipped during install phase. Chart is on Update CD. Will install during update phase. [2261]"},
    {{2265}, "Chart successfully installed but not updated. Run the Update CD if/when available.[2265]"},
    {{2266}, "Successfully installed new version, but failed to update it. Try updating again. [2266]"},
    {{2272}, "You can open this chart. However, this chart was subsequently withdrawn from the catalogue. Contact your chart dealer to see whether a replacement is now available for purchase. [2272]"},
    {{2274}, "You can open this chart. If you have an Update CD more recent than the catalogue date shown below, select 'Update ARCS or Seafarer Catalogue' from the 'Manage' menu to find out whether more recent updates are available for purchase. [2274]"},
    {{2276}, "You can open this chart. There appears to be a problem with the catalogue. To fix it, find your most recent Update CD and choose 'Update ARCS or Seafarer Catalogue' from the 'Manage' menu. [2276]"},
    {{2279}, "You can open this chart. It is updated to the catalogue date shown below. If you have a more recent NZMariner Chart CD or Update CD, click the 'NZMariner' button to load the updates. [2279]"},
    {{2290}, "Successfully installed new version. [2290]"},
    {{2291}, "Successfully installed and updated. [2291]"},
    {{2292}, "Successfully installed new version and updated it. [2292]"},
    {{2293}, "Successfully updated. [2293]"},
    {{2294}, "Successfully installed. [2294]"},
    {{2295}, "Successfully removed chart data. [2295]"},
    {{2297}, "Successfully verified. [2297]"},
};
// clang-format on

const std::unordered_map<std::int32_t, std::string_view>& table() {
  // Built on the first call and kept for later ones; the language guarantees that a local static
  // is initialised once, even when several threads arrive together. After that the map is only
  // read, through a const pointer.
  static const auto* map = [] {
    // Allocated and deliberately never deleted, so no destructor runs at exit and a status text
    // can still be fetched while other static objects are being destroyed.
    auto* m = new std::unordered_map<std::int32_t, std::string_view>();
    // Flattens the rows into one entry per code: the row {204, 205, 206} becomes three entries
    // with the same text view. As emplace does not overwrite, a code listed in two rows would keep
    // the text of the earlier one, without any notice.
    for (const Row& row : kRows)
      for (std::int32_t code : row.codes) m->emplace(code, row.text);
    return m;
  }();
  return *map;
}

}  // namespace

// Finds the row's text, then fills the marks in two passes. For 533 and "a@b" the row ends in
// "contact us at %S. [%d]"; the first pass makes it "contact us at %S. [533]" and the second
// "contact us at a@b. [533]". The address is used as given: the fallback for an empty one lies in
// kh::supportAddress, not here.
std::string ZQARCSStatusTextTransformer::textForStatus(std::int32_t code,
                                                       std::string_view supportAddress) {
  // The match is exact, never by range: 530 is unknown although 522 and 531 have rows. Negative
  // codes and 0 are valid arguments and simply find nothing.
  auto found = table().find(code);
  // Copies the text into a string of its own, because the table entry is shared by later calls and
  // must keep its marks.
  std::string text(found == table().end() ? kUnknownStatus : found->second);
  // The code first: the address is put in last, so nothing in it is replaced.
  text = kh::substituteMarks(std::move(text), kCodeMark, {std::to_string(code)});
  // In the other order, the address "%d%s%n@x" with code 532 would come out as "532%s%n@x". A text
  // without the address mark, such as that of 2294, passes through unchanged.
  return kh::substituteMarks(std::move(text), kAddressMark, {supportAddress});
}

// The address is looked up anew on each call, so a changed setting shows in the next message
// without rebuilding the table. Since it goes through the shared controller, the defaults object
// set there must still be alive.
std::string ZQARCSStatusTextTransformer::textForStatus(std::int32_t code) {
  // The address is a temporary string passed as a view. That holds because the temporary lives
  // until the whole return expression is done and the callee returns a string of its own.
  return textForStatus(code,
                       kh::supportAddress(ZQARCSController::sharedARCSController().defaults()));
}

// Entry point for callers that hold a kh::Value. It uses the overload that reads the controller's
// defaults, so the result depends on the current address setting as well as on the code. An empty
// value reads as 0, which has no row, and gives "Status unknown. [0]".
kh::Value ZQARCSStatusTextTransformer::transformedValue(const kh::Value& value) const {
  // The cast brings the number to the table's 32-bit key type without a range check, so a number
  // outside that range is not reported as such. A floating value of 531.0 gives the same text as
  // the integer 531.
  return textForStatus(static_cast<std::int32_t>(value.integerValue()));
}
